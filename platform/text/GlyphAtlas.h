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

    // The glyph, drawn now if it is new; valid until the next Find. Null only for a
    // glyph larger than a page (or a size above 1023 px).
    const AtlasGlyph* Find(const FontFace& face, std::uint32_t glyphId, int pixelSize,
                           FontStyle style);
    // Find for n glyphs of one face, size and style in a row: f(k, const AtlasGlyph*) for
    // glyph idOf(k), k = 0..n-1, the pointer valid during the call. Known glyphs cost an
    // index read each, the table looked up once.
    template <class IdOf, class F>
    void FindEach(const FontFace& face, int pixelSize, FontStyle style, std::size_t n, IdOf&& idOf,
                  F&& f);
    const GlyphAtlasTexture& texture() const { return *texture_; }
    GlyphAtlasTexture& texture() { return *texture_; }
    std::size_t glyphCount() const { return glyphs_.size(); }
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
    // Face (20 bits), style (2) and size (10) in one word: one glyph table each.
    static std::uint64_t KeyOf(std::uint32_t face, int size, FontStyle style);
    // A face's glyphs at one size and style, indexed by glyph id (fonts number their
    // glyphs densely from 0): a layout asks once per distinct glyph, and an index read
    // is all a known glyph costs. Grown on demand; ids past kDenseGlyphs go to sparse.
    static constexpr std::uint32_t kDenseGlyphs = 0x10000;
    struct Table {
        std::uint64_t key = 0;
        std::vector<std::int32_t> slot;  // glyph id -> index into glyphs_, -1 for none
        std::unordered_map<std::uint32_t, std::int32_t> sparse;
    };
    Table& TableOf(std::uint64_t key);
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
    std::vector<Table> tables_;
    std::size_t lastTable_ = 0;  // runs of requests share a table
    std::vector<AtlasGlyph> glyphs_;
    std::uint64_t generation_ = 0;
    std::uint64_t page_ = 0;
    std::shared_ptr<Callbacks> listeners_ = std::make_shared<Callbacks>();
};

template <class IdOf, class F>
void GlyphAtlas::FindEach(const FontFace& face, int pixelSize, FontStyle style, std::size_t n,
                          IdOf&& idOf, F&& f) {
    if (pixelSize <= 0 || pixelSize > 0x3FF) {
        for (std::size_t k = 0; k < n; ++k) {
            f(k, static_cast<const AtlasGlyph*>(nullptr));
        }
        return;
    }
    const std::uint64_t key = KeyOf(face.id(), pixelSize, style);
    const Table* t = &TableOf(key);
    constexpr std::size_t kAhead = 8;  // ids are in no order: their slots are fetched early
    for (std::size_t k = 0; k < n; ++k) {
        if (k + kAhead < n) {
            const std::uint32_t next = idOf(k + kAhead);
            if (next < t->slot.size()) {
                __builtin_prefetch(t->slot.data() + next);
            }
        }
        const std::uint32_t id = idOf(k);
        if (id < t->slot.size() && t->slot[id] >= 0) {
            f(k, static_cast<const AtlasGlyph*>(&glyphs_[static_cast<std::size_t>(t->slot[id])]));
            continue;
        }
        f(k, Find(face, id, pixelSize, style));
        t = &TableOf(key);  // a glyph drawn may have moved the tables
    }
}

}  // namespace platform::text
