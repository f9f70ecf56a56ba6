#include "platform/text/GlyphAtlas.h"

#include <algorithm>

namespace platform::text {

namespace {
constexpr int kPadding = 1;  // keeps bilinear sampling from bleeding into a neighbour
}

GlyphAtlas::GlyphAtlas(int initialSize, int maxSize)
    : maxSize_(std::max(initialSize, maxSize)),
      texture_(std::make_unique<GlyphAtlasTexture>("Glyph Atlas", initialSize, initialSize)) {}

std::uint64_t GlyphAtlas::KeyOf(std::uint32_t face, std::uint32_t glyph, int size,
                                FontStyle style) {
    return (static_cast<std::uint64_t>(face & 0xFFFFF) << 44) |
           (static_cast<std::uint64_t>(style) << 42) |
           (static_cast<std::uint64_t>(size & 0x3FF) << 32) | glyph;
}

AtlasGlyph* GlyphAtlas::Lookup(std::uint64_t key) {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = (key * 0x9E3779B97F4A7C15ull) >> 40 & mask;; i = (i + 1) & mask) {
        Slot& s = slots_[i];
        if (s.key == key) {
            return &s.glyph;
        }
        if (s.key == 0) {
            return nullptr;
        }
    }
}

AtlasGlyph* GlyphAtlas::Insert(std::uint64_t key, const AtlasGlyph& g) {
    if ((count_ + 1) * 2 > slots_.size()) {
        std::vector<Slot> old(slots_.size() * 2);
        old.swap(slots_);
        count_ = 0;
        for (const Slot& s : old) {
            if (s.key != 0) {
                Insert(s.key, s.glyph);
            }
        }
    }
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = (key * 0x9E3779B97F4A7C15ull) >> 40 & mask;
    while (slots_[i].key != 0) {
        i = (i + 1) & mask;
    }
    slots_[i] = {key, g};
    ++count_;
    return &slots_[i].glyph;
}

const AtlasGlyph* GlyphAtlas::Find(const FontFace& face, std::uint32_t glyphId, int pixelSize,
                                   FontStyle style) {
    if (pixelSize <= 0 || pixelSize > 0x3FF) {
        return nullptr;
    }
    const std::uint64_t key = KeyOf(face.id(), glyphId, pixelSize, style);
    if (AtlasGlyph* found = Lookup(key)) {
        return found;
    }
    const GlyphBitmap bm = face.Render(glyphId, pixelSize, style);
    AtlasGlyph g{{}, bm.left, bm.top};
    if (bm.width > 0 && bm.height > 0) {
        if (bm.width + kPadding > maxSize_ || bm.height + kPadding > maxSize_) {
            return nullptr;
        }
        while (!Place(bm.width, bm.height, g.rect)) {
            if (!Grow()) {
                NewPage();
            }
        }
        texture_->Write(g.rect.x, g.rect.y, bm.width, bm.height, bm.pixels.data());
    }
    return Insert(key, g);
}

bool GlyphAtlas::Place(int w, int h, PixelRect& out) {
    const int tw = texture_->width;
    const int th = texture_->height;
    // The lowest shelf that is tall enough without wasting more than a third of it.
    Shelf* best = nullptr;
    for (Shelf& s : shelves_) {
        if (s.height >= h && s.height * 2 <= h * 3 + 2 && s.x + w + kPadding <= tw &&
            (best == nullptr || s.height < best->height)) {
            best = &s;
        }
    }
    if (best == nullptr) {
        const int y = shelves_.empty() ? 0 : shelves_.back().y + shelves_.back().height;
        if (y + h + kPadding > th || w + kPadding > tw) {
            return false;
        }
        shelves_.push_back({y, h + kPadding, 0});
        best = &shelves_.back();
    }
    out = {best->x, best->y, w, h};
    best->x += w + kPadding;
    return true;
}

bool GlyphAtlas::Grow() {
    const int w = texture_->width;
    const int h = texture_->height;
    if (w >= maxSize_ && h >= maxSize_) {
        return false;
    }
    const int nw = h > w ? std::min(w * 2, maxSize_) : w;
    const int nh = h > w ? h : std::min(h * 2, maxSize_);
    auto bigger = std::make_unique<GlyphAtlasTexture>(texture_->name(), nw, nh);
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
    slots_.assign(slots_.size(), Slot{});
    count_ = 0;
    ++page_;
    Moved();
}

void GlyphAtlas::Moved() {
    ++generation_;
    for (const auto& f : *listeners_) {
        f();
    }
}

GlyphAtlas::Listener GlyphAtlas::Listen(std::function<void()> onMoved) {
    listeners_->push_front(std::move(onMoved));
    return Listener(listeners_, listeners_->begin());
}

GlyphAtlas::Listener& GlyphAtlas::Listener::operator=(Listener&& o) noexcept {
    if (this != &o) {
        Reset();
        list_ = std::move(o.list_);
        it_ = o.it_;
    }
    return *this;
}

void GlyphAtlas::Listener::Reset() {
    if (const auto list = list_.lock()) {
        list->erase(it_);
    }
    list_.reset();
}

}  // namespace platform::text
