// Sprites: rectangles of a texture, which the bundle reads once per image file.
#include <array>

#include "platform/assets/AssetKind.h"
#include "platform/assets/Bundle.h"
#include "platform/assets/Sprite.h"
#include "platform/assets/Texture.h"

namespace platform::assets {
namespace {

using nlohmann::json;

// x, y, width and height in pixels from the texture's top-left corner.
using Rect = std::array<double, 4>;

bool ReadRect(const json& source, AssetEntry& entry, std::string& error) {
    const json* rect = source.contains("rect") ? &source["rect"] : nullptr;
    if (rect == nullptr || !rect->is_array() || rect->size() != 4) {
        error = "sprite \"" + entry.name + "\" needs \"rect\": [x, y, width, height]";
        return false;
    }
    Rect r{};
    for (std::size_t i = 0; i < r.size(); ++i) {
        const json& v = (*rect)[i];
        if (!v.is_number() || v.get<double>() < 0 || v.get<double>() > 1e6) {
            error = "sprite \"" + entry.name + "\" has a bad rect " + rect->dump();
            return false;
        }
        r[i] = v.get<double>();
    }
    entry.options = r;
    return true;
}

std::unique_ptr<scene::Object> LoadSprite(const AssetLoad& load, std::string& why) {
    const auto* r = std::any_cast<Rect>(&load.entry.options);
    if (r == nullptr) {
        why = "has no rect";
        return nullptr;
    }
    const AssetKind* textureKind = FindAssetKind(typeid(Texture));
    auto* texture =
        textureKind != nullptr
            ? AssetCast<Texture>(load.bundle.LoadFileAsset(*textureKind, load.entry.file))
            : nullptr;
    if (texture == nullptr) {
        why = load.bundle.lastError();
        return nullptr;
    }
    const auto [x, y, w, h] = *r;
    if (x + w > texture->width || y + h > texture->height) {
        why = "rect lies outside its " + std::to_string(texture->width) + "x" +
              std::to_string(texture->height) + " texture";
        return nullptr;
    }
    return std::make_unique<Sprite>(load.entry.name, texture,
                                    math::Rect{static_cast<float>(x), static_cast<float>(y),
                                               static_cast<float>(w), static_cast<float>(h)});
}

void TextureOf(const scene::Object& asset, std::vector<const scene::Object*>& out) {
    out.push_back(static_cast<const Sprite&>(asset).texture.get());
}

[[maybe_unused]] const bool registered = RegisterAssetKind({
    .type = AssetType("sprite"),
    .cppType = &typeid(Sprite),
    .phase = AssetPhase::OtherAssets,
    .readsFile = false,
    .readEntry = &ReadRect,
    .load = &LoadSprite,
    .uses = &TextureOf,
});

}  // namespace
}  // namespace platform::assets
