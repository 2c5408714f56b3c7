#include "app/Cli.h"
namespace app {
int RunCli(int, char**) { return 0; }
}
