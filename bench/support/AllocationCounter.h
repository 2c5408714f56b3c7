// Counts heap allocations made through the replaced global operator new, so a
// benchmark can show that a steady frame allocates nothing.
#pragma once

#include <cstdint>

namespace benchsupport {

std::uint64_t AllocationCount();

}  // namespace benchsupport
