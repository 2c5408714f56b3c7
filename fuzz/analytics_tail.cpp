// Fuzzes the reader of `analytics tail`: the first byte is how many lines are asked for, the
// rest is the sink file.
#include <cstddef>
#include <cstdint>

#include "engine/services/AnalyticsService.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::size_t count = data[0];
    const auto sink = fuzz::Scratch() / "analytics.jsonl";
    fuzz::WriteFile(sink, data + 1, size - 1);
    const auto lines = engine::AnalyticsService::Tail(sink, count);
    if (lines && lines.Value().size() > count)
        __builtin_trap();  // more lines than asked for
    return 0;
}
