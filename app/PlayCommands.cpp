// `lanesplit` and `lanesplit ride`: run the game loop.
#include <iostream>

#include "app/Commands.h"

namespace app {

int Play(const GlobalOptions&) {
    std::cerr << "lanesplit: the game loop is not wired yet\n";
    return 1;
}

int Ride(const GlobalOptions&) {
    std::cerr << "lanesplit: rides are not built yet\n";
    return 1;
}

}  // namespace app
