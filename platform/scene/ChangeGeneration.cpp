#include "platform/scene/ChangeGeneration.h"

#include <atomic>

namespace platform::scene {
namespace {
// Relaxed: objects change on the main thread; the atomic only keeps a stray bump from
// another thread from tearing the count.
std::atomic<std::uint64_t> generation{1};
}  // namespace

std::uint64_t ChangeGeneration::Current() {
    return generation.load(std::memory_order_relaxed);
}

void ChangeGeneration::Bump() {
    generation.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace platform::scene
