/*
 * Draws glyphs on first request into one shared texture and remembers where each went. Find looks
 * in a table per face, style and size; on a miss it renders the glyph, places a bordered cell on a
 * shelf, growing or restarting the texture until it fits, and records an index into glyphs_.
 * Growth keeps shelves and pixel rectangles, while a new page empties them. Both run the listeners
 * from inside Find, before the new glyph is recorded.
 */
#include "platform/text/GlyphAtlas.h"

#include <algorithm>

namespace platform::text {

namespace {
// Clear texels on every side of a glyph: bilinear filtering at the edge of a glyph's
// rectangle then reads its own border, never a neighbour's ink (or the texture's edge).
constexpr int kBorder = 1;
}  // namespace

GlyphAtlas::GlyphAtlas(int initialSize, int maxSize)
    : maxSize_(std::max(initialSize, maxSize)),
      texture_(std::make_unique<GlyphAtlasTexture>("Glyph Atlas", initialSize, initialSize)) {}

// Face 1, Bold, size 20 gives 4096 + 1024 + 20 = 5140. Find admits sizes 1 to 1023, which fit the
// low ten bits.
std::uint64_t GlyphAtlas::KeyOf(std::uint32_t face, int size, FontStyle style) {
    // Never 0, so a table's key is never an unset one.
    return (static_cast<std::uint64_t>(face & 0xFFFFF) << 12) |
           (static_cast<std::uint64_t>(style) << 10) | static_cast<std::uint64_t>(size & 0x3FF);
}

GlyphAtlas::Table& GlyphAtlas::TableOf(std::uint64_t key) {
    // The bounds check matters after NewPage, which empties tables_ but leaves lastTable_ as it
    // was.
    if (lastTable_ < tables_.size() && tables_[lastTable_].key == key) {
        return tables_[lastTable_];
    }
    for (std::size_t i = 0; i < tables_.size(); ++i) {
        if (tables_[i].key == key) {
            lastTable_ = i;
            return tables_[i];
        }
    }
    // May move the other tables, so a reference from an earlier call does not outlast this one.
    tables_.push_back(Table{key, {}, {}});
    lastTable_ = tables_.size() - 1;
    return tables_.back();
}

const AtlasGlyph* GlyphAtlas::Find(const FontFace& face, std::uint32_t glyphId, int pixelSize,
                                   FontStyle style) {
    if (pixelSize <= 0 || pixelSize > 0x3FF) {
        return nullptr;
    }
    const std::uint64_t key = KeyOf(face.id(), pixelSize, style);
    {
        Table& t = TableOf(key);
        if (glyphId < kDenseGlyphs) {
            if (glyphId < t.slot.size() && t.slot[glyphId] >= 0) {
                return &glyphs_[static_cast<std::size_t>(t.slot[glyphId])];
            }
        } else if (const auto it = t.sparse.find(glyphId); it != t.sparse.end()) {
            return &glyphs_[static_cast<std::size_t>(it->second)];
        }
    }
    const GlyphBitmap bm = face.Render(glyphId, pixelSize, style);
    AtlasGlyph g{{}, bm.left, bm.top};
    // A glyph without ink skips placement but is still recorded below, so it is not rendered
    // again.
    if (bm.width > 0 && bm.height > 0) {
        const int cellW = bm.width + 2 * kBorder;
        const int cellH = bm.height + 2 * kBorder;
        // Without this check the loop below would never end, since even an empty page at full size
        // could not hold the cell.
        if (cellW > maxSize_ || cellH > maxSize_) {
            return nullptr;
        }
        PixelRect cell;
        while (!Place(cellW, cellH, cell)) {
            if (!Grow()) {
                NewPage();
            }
        }
        // The border stays as the page was made: clear.
        g.rect = {cell.x + kBorder, cell.y + kBorder, bm.width, bm.height};
        texture_->Write(g.rect.x, g.rect.y, bm.width, bm.height, bm.pixels.data());
    }
    // Looked up again: a new page drops every table.
    Table& t = TableOf(key);
    const auto index = static_cast<std::int32_t>(glyphs_.size());
    glyphs_.push_back(g);
    if (glyphId < kDenseGlyphs) {
        if (glyphId >= t.slot.size()) {
            // At least doubles, so rising ids do not resize each time: id 300 in an empty table
            // makes 301 slots, then id 301 makes 602.
            const std::size_t grown = std::max<std::size_t>(glyphId + 1, t.slot.size() * 2);
            t.slot.resize(std::min<std::size_t>(grown, kDenseGlyphs), -1);
        }
        t.slot[glyphId] = index;
    } else {
        t.sparse[glyphId] = index;
    }
    return &glyphs_.back();
}

bool GlyphAtlas::Place(int w, int h, PixelRect& out) {
    // Cells (a glyph with its border) never overlap: a shelf holds cells no taller
    // than itself, side by side.
    const int tw = texture_->width;
    const int th = texture_->height;
    // The lowest shelf that is tall enough without wasting more than a third of it.
    Shelf* best = nullptr;
    for (Shelf& s : shelves_) {
        // A cell 20 high accepts shelves 20 to 31 high; among equal heights the earliest wins.
        if (s.height >= h && s.height * 2 <= h * 3 + 2 && s.x + w <= tw &&
            (best == nullptr || s.height < best->height)) {
            best = &s;
        }
    }
    if (best == nullptr) {
        // New shelves open directly below the last one, so the list stays ordered from the top
        // down and its back marks the used height.
        const int y = shelves_.empty() ? 0 : shelves_.back().y + shelves_.back().height;
        if (y + h > th || w > tw) {
            return false;
        }
        shelves_.push_back({y, h, 0});
        best = &shelves_.back();
    }
    out = {best->x, best->y, w, h};
    best->x += w;
    return true;
}

bool GlyphAtlas::Grow() {
    const int w = texture_->width;
    const int h = texture_->height;
    if (w >= maxSize_ && h >= maxSize_) {
        return false;
    }
    // The shorter side doubles, height first when equal: 1024x1024, 1024x2048, 2048x2048, and so
    // on up to maxSize_.
    const int nw = h > w ? std::min(w * 2, maxSize_) : w;
    const int nh = h > w ? h : std::min(h * 2, maxSize_);
    auto bigger = std::make_unique<GlyphAtlasTexture>(texture_->name(), nw, nh);
    // The old pixels keep their place at the origin, so recorded rectangles stay right and old
    // shelves gain room on their right when the width grows.
    bigger->Write(0, 0, w, h, texture_->alpha().data());
    texture_ = std::move(bigger);
    Moved();
    return true;
}

void GlyphAtlas::NewPage() {
    const int w = texture_->width;
    const int h = texture_->height;
    texture_ = std::make_unique<GlyphAtlasTexture>(texture_->name(), w, h);
    shelves_.clear();
    tables_.clear();
    glyphs_.clear();
    ++page_;
    Moved();
}

void GlyphAtlas::Moved() {
    // Counted up before the callbacks run, so they read the new value. A callback must not release
    // its own Listener, because the loop still stands on that list entry.
    ++generation_;
    for (const auto& f : *listeners_) {
        f();
    }
}

GlyphAtlas::Listener GlyphAtlas::Listen(std::function<void()> onMoved) {
    // Added at the front, so a listener registered by a callback is not run in the walk under way;
    // list iterators stay valid as others come and go.
    listeners_->push_front(std::move(onMoved));
    return Listener(listeners_, listeners_->begin());
}

GlyphAtlas::Listener& GlyphAtlas::Listener::operator=(Listener&& o) noexcept {
    // Moving onto itself would otherwise unregister the callback. Reset drops the one held so far,
    // and the source's emptied pointer keeps its destructor from erasing the entry taken over.
    if (this != &o) {
        Reset();
        list_ = std::move(o.list_);
        it_ = o.it_;
    }
    return *this;
}

void GlyphAtlas::Listener::Reset() {
    // The lock fails once the atlas and its list are gone, and the iterator is then left
    // untouched.
    if (const auto list = list_.lock()) {
        list->erase(it_);
    }
    list_.reset();
}

}  // namespace platform::text
