#pragma once

#include <cstddef>

namespace wltest {

// Allocations through operator new so far in this process. A binary that calls it links
// support/AllocationCount.cpp, which replaces operator new; a test compares two readings
// around the code that must not allocate.
std::size_t AllocationCount();

}  // namespace wltest
