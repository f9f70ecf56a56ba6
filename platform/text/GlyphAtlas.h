#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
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

    // The glyph, drawn now if it is new; valid until the next Find. Null only for a
    // glyph larger than a page (or a size above 1023 px).
    const AtlasGlyph* Find(const FontFace& face, std::uint32_t glyphId, int pixelSize,
                           FontStyle style);
    const GlyphAtlasTexture& texture() const { return *texture_; }
    GlyphAtlasTexture& texture() { return *texture_; }
    std::size_t glyphCount() const { return count_; }
    // Changes whenever texture coordinates of existing glyphs change (growth, new page).
    std::uint64_t generation() const { return generation_; }
    // Changes when a new page drops every glyph: rectangles found before are void.
    std::uint64_t page() const { return page_; }

    // A callback run when the generation changes, for as long as the handle lives (a
    // handle that outlives its atlas does nothing).
    using Callbacks = std::list<std::function<void()>>;
    class Listener {
      public:
        Listener() = default;
        Listener(const std::shared_ptr<Callbacks>& list, Callbacks::iterator it)
            : list_(list), it_(it) {}
        Listener(Listener&& o) noexcept : list_(std::move(o.list_)), it_(o.it_) {}
        Listener& operator=(Listener&& o) noexcept;
        ~Listener() { Reset(); }
        void Reset();

      private:
        std::weak_ptr<Callbacks> list_;
        Callbacks::iterator it_;
    };
    [[nodiscard]] Listener Listen(std::function<void()> onMoved);

  private:
    // Face (20 bits), style (2), size (10) and glyph (32) in one word; 0 is no key.
    static std::uint64_t KeyOf(std::uint32_t face, std::uint32_t glyph, int size, FontStyle style);
    // Open addressing with linear probing: a layout asks once per character, and most
    // answers are already there.
    struct Slot {
        std::uint64_t key = 0;
        AtlasGlyph glyph;
    };
    AtlasGlyph* Lookup(std::uint64_t key);
    AtlasGlyph* Insert(std::uint64_t key, const AtlasGlyph& g);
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
    std::vector<Slot> slots_ = std::vector<Slot>(1024);
    std::size_t count_ = 0;
    std::uint64_t generation_ = 0;
    std::uint64_t page_ = 0;
    std::shared_ptr<Callbacks> listeners_ = std::make_shared<Callbacks>();
};

}  // namespace platform::text
