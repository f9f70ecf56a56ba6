#include "platform/draw/TextureCache.h"

#include "platform/log/Log.h"

namespace platform::draw {

const gpu::GpuTexture& TextureCache::Get(assets::Texture& texture) {
    auto it = entries_.find(texture.GetInstanceID());
    if (it == entries_.end() || it->second.asset.get() != &texture) {
        const auto& pixels = texture.pixels();
        std::unique_ptr<gpu::GpuTexture> made;
        const std::size_t need = static_cast<std::size_t>(texture.width) * texture.height * 4;
        if (texture.width > 0 && texture.height > 0 && pixels.size() >= need) {
            made = std::make_unique<gpu::GpuTexture>(texture.width, texture.height,
                                                     gpu::TextureFormat::Rgba8, pixels);
        } else {
            log::Error("texture " + texture.name() + " does not decode; drawn as the placeholder");
            made = std::make_unique<gpu::GpuTexture>(gpu::GpuTexture::Placeholder());
        }
        Entry entry{scene::Ref<assets::Texture>(&texture), std::move(made)};
        it = entries_.insert_or_assign(texture.GetInstanceID(), std::move(entry)).first;
    }
    return *it->second.texture;
}

void TextureCache::Sweep() {
    std::erase_if(entries_, [](const auto& e) { return e.second.asset.get() == nullptr; });
}

}  // namespace platform::draw
