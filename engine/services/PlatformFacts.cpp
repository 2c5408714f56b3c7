// Holds the device facts in force and reads this machine's own when no
// device has reported any.
#include "engine/services/PlatformFacts.h"

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <thread>

#include "engine/core/Process.h"

namespace engine {
namespace {

std::optional<PlatformFacts>& Installed() {
    static std::optional<PlatformFacts> facts;
    return facts;
}

int SystemMemoryMegabytes() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageBytes = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageBytes <= 0) {
        return 0;
    }
    const std::int64_t megabytes = std::int64_t{pages} * pageBytes / (1024 * 1024);
    return static_cast<int>(std::min<std::int64_t>(megabytes, INT32_MAX));
}

}  // namespace

const PlatformFacts& PlatformFacts::Current() {
    auto& facts = Installed();
    if (!facts) {
        facts = FromOperatingSystem();
    }
    return *facts;
}

void PlatformFacts::Set(const PlatformFacts& facts) {
    Installed() = facts;
}

PlatformFacts PlatformFacts::FromOperatingSystem() {
    PlatformFacts facts;
    // hardware_concurrency may answer 0 when it cannot tell; one core is the safe guess.
    facts.ProcessorCount = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    facts.SystemMemoryMb = SystemMemoryMegabytes();
    return facts;
}

void PlatformFacts::ResetState() {
    Installed().reset();
}

LANESPLIT_REGISTER_RESET(PlatformFacts, &PlatformFacts::ResetState);

}  // namespace engine
