// Fuzzes ride scenario files: the checked parse, then every field reader of the scenario.
#include <cstddef>
#include <cstdint>

#include "app/RideScenario.h"
#include "engine/core/JsonDocument.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto document = engine::ParseJson(fuzz::Text(data, size), "scenario.json");
    if (!document)
        return 0;
    const auto scenario = app::ParseScenario(document.Value());
    if (scenario) {
        // What a scenario test does with its expectations: copy and print them.
        const nlohmann::json expect = scenario.Value().expect;
        (void)expect.dump();
    }
    return 0;
}
