#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace core::gameutil::detail {

// Hands out small non-negative handles for per-handle arrays, always the lowest free one:
// after a burst of releases in any order, the next burst of takes walks those arrays
// from the front instead of jumping around them.
class HandlePool {
  public:
    // The lowest free handle, or Limit() as a new one when none is free.
    std::int32_t Take() {
        while (firstSummary < summary.size() && summary[firstSummary] == 0) {
            ++firstSummary;
        }
        if (firstSummary == summary.size()) {
            const std::int32_t handle = limit++;
            if (static_cast<std::size_t>(handle) / 64 == free.size()) {
                free.push_back(0);
                if (free.size() > summary.size() * 64) {
                    summary.push_back(0);
                }
            }
            return handle;
        }
        const std::size_t word =
            firstSummary * 64 + static_cast<std::size_t>(std::countr_zero(summary[firstSummary]));
        const int bit = std::countr_zero(free[word]);
        free[word] &= free[word] - 1;
        if (free[word] == 0) {
            summary[word / 64] &= ~(std::uint64_t{1} << (word % 64));
        }
        return static_cast<std::int32_t>(word * 64 + static_cast<std::size_t>(bit));
    }

    // Frees a handle that Take gave out.
    void Give(std::int32_t handle) {
        const auto word = static_cast<std::size_t>(handle) / 64;
        free[word] |= std::uint64_t{1} << (static_cast<std::size_t>(handle) % 64);
        summary[word / 64] |= std::uint64_t{1} << (word % 64);
        if (word / 64 < firstSummary) {
            firstSummary = word / 64;
        }
    }

    // How many handles were ever made: the size the per-handle arrays need.
    std::int32_t Limit() const { return limit; }

    // Forgets every handle and keeps the capacity.
    void Clear() {
        free.clear();
        summary.clear();
        firstSummary = 0;
        limit = 0;
    }

  private:
    std::vector<std::uint64_t> free;     // one bit per handle, set when free
    std::vector<std::uint64_t> summary;  // one bit per word of `free`, set when it has a free bit
    std::size_t firstSummary = 0;        // no summary word before this one has a set bit
    std::int32_t limit = 0;
};

}  // namespace core::gameutil::detail
