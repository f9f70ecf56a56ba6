#pragma once

#include <cstddef>

namespace wltest {

// Allocations made so far by this test binary. The system test binary counts them (its
// operator new lives in tests/src/core/gameutil/TimerManager_test.cpp), so a test can show
// that a code path allocates nothing.
std::size_t AllocationCount();

}  // namespace wltest
