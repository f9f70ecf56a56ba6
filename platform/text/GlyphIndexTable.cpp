/*
 * Starts a layout by moving the stamp on instead of clearing entries, and leases the shared table
 * to one holder at a time, the others getting a fresh one.
 */
#include "platform/text/GlyphIndexTable.h"

#include <algorithm>

namespace platform::text {

GlyphIndexTable::GlyphIndexTable(std::uint32_t size)
    : entries_(std::make_unique<Entry[]>(size)), size_(size) {}

void GlyphIndexTable::Begin() {
    if (++stamp_ == 0) {  // after 2^32 layouts: once, the stamps start over
        // Without this refill, an entry stamped 1 long ago would read as set again.
        std::fill_n(entries_.get(), size_, Entry{0, -1});
        stamp_ = 1;
    }
}

GlyphIndexTable::Lease::Lease(GlyphIndexTable& shared, std::atomic<bool>& busy) {
    // exchange returns the old value, so of several racing threads one sees false.
    if (!busy.exchange(true, std::memory_order_acquire)) {
        busy_ = &busy;
        table_ = &shared;
    } else {
        own_ = std::make_unique<GlyphIndexTable>(shared.size());
        table_ = own_.get();
    }
    table_->Begin();
}

GlyphIndexTable::Lease::~Lease() {
    if (busy_ != nullptr) {
        busy_->store(false, std::memory_order_release);
    }
}

}  // namespace platform::text
