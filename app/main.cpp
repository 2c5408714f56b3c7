// The lanesplit executable: everything is in app/Cli so tests can run it in-process.
#include "app/Cli.h"

int main(int argc, char** argv) {
    return app::RunCli(argc, argv);
}
