/*
 * Hands out content generations from one atomic counter, starting at 1 because 0 marks streamed
 * batches.
 */
#include "platform/gpu/DrawBatch.h"

#include <atomic>

namespace platform::gpu {
namespace {
std::atomic<std::uint64_t> lastContentGeneration{0};
}  // namespace

std::uint64_t DrawBatch::NewContentGeneration() {
    return lastContentGeneration.fetch_add(1, std::memory_order_relaxed) + 1;
}

}  // namespace platform::gpu
