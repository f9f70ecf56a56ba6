/*
 * Replaces the global operator new and delete so that allocations pass through one counter. The
 * new operators go through two helpers, one for plain and one for aligned requests, which count
 * and then take memory from malloc or aligned_alloc. The nothrow forms wrap the same helpers. The
 * delete operators all call free, which is valid for memory from either source, so the two sides
 * must be changed together.
 */
#include <atomic>
#include <cstdlib>
#include <new>

#include "support/AllocationCount.h"

// Counts every allocation of a test binary that asks for the count (linking this object
// replaces its operator new), so a test can show that a code path allocates nothing.
// Everything else behaves as with the default allocator.
namespace {
// Atomic because any thread may allocate. It is initialised at compile time, so allocations made
// by static constructors before main are counted correctly too.
std::atomic<std::size_t> allocationCount{0};

void* CountedAllocate(std::size_t size) {
    // Relaxed order is enough, since only the total matters and no other data depends on it. The
    // request is counted before it is tried, so a failed one counts as well.
    allocationCount.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would look like a failure here, while operator new must
    // return a real pointer even for size 0.
    void* p = std::malloc(size == 0 ? 1 : size);
    if (p == nullptr) {
        throw std::bad_alloc();
    }
    return p;
}

void* CountedAllocate(std::size_t size, std::align_val_t alignment) {
    allocationCount.fetch_add(1, std::memory_order_relaxed);
    const auto align = static_cast<std::size_t>(alignment);
    // Rounds up to a multiple of the alignment, as aligned_alloc requires: 20 bytes at alignment
    // 16 become 35 / 16 * 16 = 32. Size 0 stays 0 and is replaced by one alignment unit below.
    const std::size_t rounded = (size + align - 1) / align * align;
    void* p = std::aligned_alloc(align, rounded == 0 ? align : rounded);
    if (p == nullptr) {
        throw std::bad_alloc();
    }
    return p;
}

// Extra is either empty or the alignment, and picks the matching helper. The exception is turned
// into null here because the nothrow operators must not throw.
template <typename... Extra>
void* CountedAllocateNoThrow(std::size_t size, Extra... extra) noexcept {
    try {
        return CountedAllocate(size, extra...);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
}  // namespace

void* operator new(std::size_t size) {
    return CountedAllocate(size);
}
void* operator new[](std::size_t size) {
    return CountedAllocate(size);
}
void* operator new(std::size_t size, std::align_val_t a) {
    return CountedAllocate(size, a);
}
void* operator new[](std::size_t size, std::align_val_t a) {
    return CountedAllocate(size, a);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return CountedAllocateNoThrow(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return CountedAllocateNoThrow(size);
}
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return CountedAllocateNoThrow(size, a);
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return CountedAllocateNoThrow(size, a);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
// The sized and aligned forms ignore their extra arguments, as free needs only the pointer.
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
std::size_t wltest::AllocationCount() {
    return allocationCount.load();
}
