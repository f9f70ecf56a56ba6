/*
 * Keeps one GPU texture per asset, keyed by instance ID and paired with a reference that tells
 * whether the asset still lives. Ordinary textures are uploaded once in full, while glyph atlases
 * take their own path that sends changed blocks. Returned references last until their entry is
 * replaced or swept, so drawing has to finish before Sweep.
 */
#include "platform/draw/TextureCache.h"

#include <algorithm>
#include <vector>

#include "platform/log/Log.h"
#include "platform/text/GlyphAtlasTexture.h"

namespace platform::draw {

const gpu::GpuTexture& TextureCache::Get(assets::Texture& texture) {
    if (auto* atlas = dynamic_cast<text::GlyphAtlasTexture*>(&texture)) {
        return GetGlyphAtlas(*atlas);
    }
    auto it = entries_.find(texture.GetInstanceID());
    // The ID alone is not enough: an entry that no longer refers to this very object is replaced.
    if (it == entries_.end() || it->second.asset.get() != &texture) {
        const auto& pixels = texture.pixels();
        std::unique_ptr<gpu::GpuTexture> made;
        // Widened before multiplying so that large sizes do not overflow int; 256 by 256 needs
        // 262144 bytes.
        const std::size_t need = static_cast<std::size_t>(texture.width) * texture.height * 4;
        if (texture.width > 0 && texture.height > 0 && pixels.size() >= need) {
            made = std::make_unique<gpu::GpuTexture>(texture.width, texture.height,
                                                     gpu::TextureFormat::Rgba8, pixels);
        } else {
            log::Error("texture " + texture.name() + " does not decode; drawn as the placeholder");
            // The placeholder is cached like a real copy, so the error is logged on the first use
            // and not on each draw.
            made = std::make_unique<gpu::GpuTexture>(gpu::GpuTexture::Placeholder());
        }
        Entry entry{scene::Ref<assets::Texture>(&texture), std::move(made)};
        it = entries_.insert_or_assign(texture.GetInstanceID(), std::move(entry)).first;
    }
    return *it->second.texture;
}

// The glyph atlas grows as texts ask for glyphs: only what changed since the last upload
// goes up, and a grown atlas is made anew.
const gpu::GpuTexture& TextureCache::GetGlyphAtlas(text::GlyphAtlasTexture& atlas) {
    auto it = entries_.find(atlas.GetInstanceID());
    const bool fits = it != entries_.end() && it->second.asset.get() == &atlas &&
                      it->second.texture->width() == atlas.width &&
                      it->second.texture->height() == atlas.height;
    if (!fits) {
        auto made = std::make_unique<gpu::GpuTexture>(atlas.width, atlas.height,
                                                      gpu::TextureFormat::R8, atlas.alpha());
        Entry entry{scene::Ref<assets::Texture>(&atlas), std::move(made)};
        it = entries_.insert_or_assign(atlas.GetInstanceID(), std::move(entry)).first;
    } else if (const text::PixelRect dirty = atlas.dirtyRect(); !dirty.empty()) {
        // The update block has tightly packed rows, while atlas rows are atlas.width apart. For a
        // 3 by 2 block at (4, 5) in an atlas 256 wide, rows start at 1284 and 1540 and land at 0
        // and 3.
        std::vector<std::uint8_t> block(static_cast<std::size_t>(dirty.width) * dirty.height);
        for (int row = 0; row < dirty.height; ++row) {
            const auto* from = atlas.alpha().data() +
                               static_cast<std::size_t>(dirty.y + row) * atlas.width + dirty.x;
            std::copy_n(from, dirty.width,
                        block.data() + static_cast<std::size_t>(row) * dirty.width);
        }
        it->second.texture->Update(dirty.x, dirty.y, dirty.width, dirty.height, block);
    }
    // Needed after a full upload too; otherwise the same region would count as changed on the next
    // call.
    atlas.MarkUploaded();
    return *it->second.texture;
}

void TextureCache::Sweep() {
    std::erase_if(entries_, [](const auto& e) { return e.second.asset.get() == nullptr; });
}

}  // namespace platform::draw
