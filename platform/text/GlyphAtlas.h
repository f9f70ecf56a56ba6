#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/text/FontFace.h"
#include "platform/text/GlyphAtlasTexture.h"

namespace platform::text {

// Where a glyph sits in the atlas and how it sits against the pen (bearings in pixels,
// y up). A glyph without ink has an empty rectangle.
struct AtlasGlyph {
    PixelRect rect;
    int left = 0;
    int top = 0;
};

// The shared dynamic glyph atlas: glyphs of every face, size and style drawn on demand
// into one single-channel texture, packed on shelves (rows of similar height). When a
// glyph does not fit, the texture doubles (height, then width) up to maxSize; at
// maxSize the atlas starts a new page: everything is dropped and drawn again as asked.
// Both move glyphs' texture coordinates, so the atlas then tells its listeners (the
// texts), which rebuild their meshes. A glyph asked for again is not drawn again.
class GlyphAtlas {
  public:
    explicit GlyphAtlas(int initialSize = 256, int maxSize = 4096);

    // The glyph, drawn now if it is new. Null only for a glyph larger than a page.
    const AtlasGlyph* Find(const FontFace& face, std::uint32_t glyphId, int pixelSize,
                           FontStyle style);
    const GlyphAtlasTexture& texture() const { return *texture_; }
    GlyphAtlasTexture& texture() { return *texture_; }
    std::size_t glyphCount() const { return glyphs_.size(); }
    // Changes whenever texture coordinates of existing glyphs change (growth, new page).
    std::uint64_t generation() const { return generation_; }
    // Changes when a new page drops every glyph: rectangles found before are void.
    std::uint64_t page() const { return page_; }

    // A callback run when the generation changes, for as long as the handle lives.
    class Listener {
      public:
        Listener() = default;
        Listener(GlyphAtlas* atlas, std::list<std::function<void()>>::iterator it)
            : atlas_(atlas), it_(it) {}
        Listener(Listener&& o) noexcept : atlas_(o.atlas_), it_(o.it_) { o.atlas_ = nullptr; }
        Listener& operator=(Listener&& o) noexcept;
        ~Listener() { Reset(); }
        void Reset();

      private:
        GlyphAtlas* atlas_ = nullptr;
        std::list<std::function<void()>>::iterator it_;
    };
    [[nodiscard]] Listener Listen(std::function<void()> onMoved);

  private:
    struct Key {
        std::uint32_t face;
        std::uint32_t glyph;
        int size;
        FontStyle style;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const {
            std::uint64_t h = (static_cast<std::uint64_t>(k.face) << 40) ^
                              (static_cast<std::uint64_t>(k.glyph) << 12) ^
                              (static_cast<std::uint64_t>(k.size) << 2) ^
                              static_cast<std::uint64_t>(k.style);
            return std::hash<std::uint64_t>{}(h);
        }
    };
    struct Shelf {
        int y;
        int height;
        int x;
    };

    bool Place(int w, int h, PixelRect& out);
    bool Grow();
    void NewPage();
    void Moved();

    int maxSize_;
    std::unique_ptr<GlyphAtlasTexture> texture_;
    std::vector<Shelf> shelves_;
    std::unordered_map<Key, AtlasGlyph, KeyHash> glyphs_;
    std::uint64_t generation_ = 0;
    std::uint64_t page_ = 0;
    std::list<std::function<void()>> listeners_;
};

}  // namespace platform::text
