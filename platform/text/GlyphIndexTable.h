#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

namespace platform::text {

// Glyph id -> an index, for one layout at a time, never cleared between layouts: each
// entry carries the stamp of the layout that wrote it and reads as unset in any other,
// so a layout touches only the entries of the glyphs it has.
class GlyphIndexTable {
  public:
    explicit GlyphIndexTable(std::uint32_t size);

    std::uint32_t size() const { return size_; }
    // A new layout: every entry reads as unset.
    void Begin();
    // The index set in this layout, -1 for none; glyph < size().
    [[gnu::always_inline]] std::int32_t Get(std::uint32_t glyph) const {
        const Entry& e = entries_[glyph];
        return e.stamp == stamp_ ? e.index : -1;
    }
    [[gnu::always_inline]] void Set(std::uint32_t glyph, std::int32_t index) {
        entries_[glyph] = {stamp_, index};
    }

    // A face's table for one layout; a layout on another thread at the same time gets a
    // table of its own.
    class Lease {
      public:
        Lease(GlyphIndexTable& shared, std::atomic<bool>& busy);
        ~Lease();
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        GlyphIndexTable& operator*() const { return *table_; }
        GlyphIndexTable* operator->() const { return table_; }

      private:
        std::atomic<bool>* busy_ = nullptr;  // set while the shared table is held
        std::unique_ptr<GlyphIndexTable> own_;
        GlyphIndexTable* table_ = nullptr;
    };

  private:
    struct Entry {
        std::uint32_t stamp;
        std::int32_t index;
    };
    std::unique_ptr<Entry[]> entries_;  // stamps 0: unset for every layout
    std::uint32_t size_;
    std::uint32_t stamp_ = 0;
};

}  // namespace platform::text
