#include "platform/text/GlyphAtlas.h"

#include <algorithm>

namespace platform::text {

namespace {
constexpr int kPadding = 1;  // keeps bilinear sampling from bleeding into a neighbour
}

GlyphAtlas::GlyphAtlas(int initialSize, int maxSize)
    : maxSize_(std::max(initialSize, maxSize)),
      texture_(std::make_unique<GlyphAtlasTexture>("Glyph Atlas", initialSize, initialSize)) {}

const AtlasGlyph* GlyphAtlas::Find(const FontFace& face, std::uint32_t glyphId, int pixelSize,
                                   FontStyle style) {
    const Key key{face.id(), glyphId, pixelSize, style};
    if (auto it = glyphs_.find(key); it != glyphs_.end()) {
        return &it->second;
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
    return &glyphs_.emplace(key, g).first->second;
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
    glyphs_.clear();
    ++page_;
    Moved();
}

void GlyphAtlas::Moved() {
    ++generation_;
    for (const auto& f : listeners_) {
        f();
    }
}

GlyphAtlas::Listener GlyphAtlas::Listen(std::function<void()> onMoved) {
    listeners_.push_front(std::move(onMoved));
    return Listener(this, listeners_.begin());
}

GlyphAtlas::Listener& GlyphAtlas::Listener::operator=(Listener&& o) noexcept {
    if (this != &o) {
        Reset();
        atlas_ = o.atlas_;
        it_ = o.it_;
        o.atlas_ = nullptr;
    }
    return *this;
}

void GlyphAtlas::Listener::Reset() {
    if (atlas_ != nullptr) {
        atlas_->listeners_.erase(it_);
        atlas_ = nullptr;
    }
}

}  // namespace platform::text
