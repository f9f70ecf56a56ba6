// Sprites: rectangles of a texture, which the bundle reads once per image file.
#include <array>

#include "platform/assets/AssetKind.h"
#include "platform/assets/Bundle.h"
#include "platform/assets/Sprite.h"
#include "platform/assets/Texture.h"

namespace platform::assets {
namespace {

using nlohmann::json;

bool CheckRect(const AssetEntry& entry, std::string& error) {
    const json* rect = entry.options.contains("rect") ? &entry.options["rect"] : nullptr;
    if (rect == nullptr || !rect->is_array() || rect->size() != 4) {
        error = "sprite \"" + entry.name + "\" needs \"rect\": [x, y, width, height]";
        return false;
    }
    for (const json& v : *rect) {
        if (!v.is_number() || v.get<double>() < 0 || v.get<double>() > 1e6) {
            error = "sprite \"" + entry.name + "\" has a bad rect " + rect->dump();
            return false;
        }
    }
    return true;
}

std::unique_ptr<scene::Object> LoadSprite(const AssetLoad& load, std::string& why) {
    auto* texture =
        dynamic_cast<Texture*>(load.bundle.LoadFileAsset(AssetTypeOf<Texture>(), load.entry.file));
    if (texture == nullptr) {
        why = load.bundle.lastError();
        return nullptr;
    }
    const json& r = load.entry.options.at("rect");
    const std::array<double, 4> d{r[0].get<double>(), r[1].get<double>(), r[2].get<double>(),
                                  r[3].get<double>()};
    if (d[0] + d[2] > texture->width || d[1] + d[3] > texture->height) {
        why = "rect lies outside its " + std::to_string(texture->width) + "x" +
              std::to_string(texture->height) + " texture";
        return nullptr;
    }
    return std::make_unique<Sprite>(load.entry.name, texture,
                                    math::Rect{static_cast<float>(d[0]), static_cast<float>(d[1]),
                                               static_cast<float>(d[2]), static_cast<float>(d[3])});
}

void TextureOf(const scene::Object& asset, std::vector<const scene::Object*>& out) {
    out.push_back(static_cast<const Sprite&>(asset).texture.get());
}

[[maybe_unused]] const bool registered = RegisterAssetKind({
    .type = AssetType("sprite"),
    .cppType = &typeid(Sprite),
    .phase = AssetPhase::OtherAssets,
    .readsFile = false,
    .checkEntry = &CheckRect,
    .load = &LoadSprite,
    .uses = &TextureOf,
});

}  // namespace
}  // namespace platform::assets
