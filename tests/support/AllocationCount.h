#pragma once

#include <cstddef>

namespace wltest {

// Allocations through operator new so far in this process. Counted only in the system
// test binary (tests/src/AllocationCounter_test.cpp replaces its operator new); a test
// compares two readings around the code that must not allocate.
std::size_t AllocationCount();

}  // namespace wltest
