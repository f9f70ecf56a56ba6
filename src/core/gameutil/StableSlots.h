#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

namespace core::gameutil {

// A sequence whose elements never move while it grows: fixed-size chunks behind a chunk
// table reserved once, so a walk by index stays valid while callbacks (or another thread,
// under the owner's lock) append. Removing is a separate, explicit compaction.
template <class T, std::size_t ChunkSize = 256>
class StableSlots {
  public:
    static constexpr std::size_t kMaxChunks = 1 << 14;
    static constexpr std::ptrdiff_t kPrefetchAhead = 2;

    StableSlots() { chunks_.reserve(kMaxChunks); }

    std::size_t size() const { return size_; }
    T& operator[](std::size_t i) { return (*chunks_[i / ChunkSize])[i % ChunkSize]; }
    const T& operator[](std::size_t i) const { return (*chunks_[i / ChunkSize])[i % ChunkSize]; }

    T& push_back(T value) {
        if (size_ == chunks_.size() * ChunkSize) {
            if (chunks_.size() == kMaxChunks) {
                throw std::length_error("too many entries");
            }
            chunks_.push_back(std::make_unique<std::array<T, ChunkSize>>());
        }
        T& slot = (*this)[size_];
        slot = std::move(value);
        ++size_;
        return slot;
    }

    // Calls visit(element) for the first count elements, last to first, while it returns
    // true. Chunk by chunk, so the walk costs what a plain array's does.
    template <class Visit>
    void VisitBackward(std::size_t count, Visit&& visit) {
        while (count > 0) {
            const std::size_t chunk = (count - 1) / ChunkSize;
            T* const base = chunks_[chunk]->data();
            for (std::size_t i = count - chunk * ChunkSize; i-- > 0;) {
                // A visit may run long enough (a script call) to push the next
                // elements out of the nearest cache: ask for them ahead.
                __builtin_prefetch(&base[i] - kPrefetchAhead);
                if (!visit(base[i])) {
                    return;
                }
            }
            count = chunk * ChunkSize;
        }
    }

    // Keeps, in order, the elements for which keep(element) is true; moved(element, index)
    // is told each kept element's new index. The elements dropped are reset to T{}.
    template <class Keep, class Moved>
    void Compact(Keep&& keep, Moved&& moved) {
        std::size_t kept = 0;
        for (std::size_t i = 0; i < size_; ++i) {
            T& e = (*this)[i];
            if (!keep(e)) {
                e = T{};
                continue;
            }
            if (kept != i) {
                (*this)[kept] = std::move(e);
                e = T{};
            }
            moved((*this)[kept], kept);
            ++kept;
        }
        size_ = kept;
    }

  private:
    std::vector<std::unique_ptr<std::array<T, ChunkSize>>> chunks_;
    std::size_t size_ = 0;
};

}  // namespace core::gameutil
