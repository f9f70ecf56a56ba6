// Sprites: rectangles of a texture, which the bundle reads once per image file.
//
//   {"name": "frame", "type": "sprite", "file": "common.png", "rect": [x, y, w, h],
//    "border": [left, bottom, right, top], "pivot": [x, y], "pixelsPerUnit": 100}
//
// rect is in pixels from the image's top-left corner (as image editors show it); border
// in pixels, pivot as fractions of the rect from its lower-left corner. Only rect is
// required: bundles written before borders and pivots existed load with none and the
// centre.
#include <array>
#include <cmath>

#include "platform/assets/AssetKind.h"
#include "platform/assets/Bundle.h"
#include "platform/assets/Sprite.h"
#include "platform/assets/Texture.h"

namespace platform::assets {
namespace {

using nlohmann::json;

struct SpriteEntry {
    // x, y, width and height in pixels from the texture's top-left corner.
    std::array<double, 4> rect{};
    Sprite::Shape shape;
};

bool ReadNumbers(const json& source, const char* key, std::size_t count, double min, double max,
                 double* out, const AssetEntry& entry, std::string& error) {
    const json& v = source[key];
    if (!v.is_array() || v.size() != count) {
        error = "sprite \"" + entry.name + "\" has a bad " + key + " " + v.dump();
        return false;
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (!v[i].is_number() || !std::isfinite(v[i].get<double>()) || v[i].get<double>() < min ||
            v[i].get<double>() > max) {
            error = "sprite \"" + entry.name + "\" has a bad " + key + " " + v.dump();
            return false;
        }
        out[i] = v[i].get<double>();
    }
    return true;
}

bool ReadSprite(const json& source, AssetEntry& entry, std::string& error) {
    if (!source.contains("rect") || !source["rect"].is_array() || source["rect"].size() != 4) {
        error = "sprite \"" + entry.name + "\" needs \"rect\": [x, y, width, height]";
        return false;
    }
    SpriteEntry s;
    if (!ReadNumbers(source, "rect", 4, 0, 1e6, s.rect.data(), entry, error)) {
        return false;
    }
    if (source.contains("border")) {
        double b[4];
        if (!ReadNumbers(source, "border", 4, 0, 1e6, b, entry, error)) {
            return false;
        }
        s.shape.border = {static_cast<float>(b[0]), static_cast<float>(b[1]),
                          static_cast<float>(b[2]), static_cast<float>(b[3])};
    }
    if (source.contains("pivot")) {
        double p[2];
        if (!ReadNumbers(source, "pivot", 2, -1e6, 1e6, p, entry, error)) {
            return false;
        }
        s.shape.pivot = {static_cast<float>(p[0]), static_cast<float>(p[1])};
    }
    if (source.contains("pixelsPerUnit")) {
        const json& ppu = source["pixelsPerUnit"];
        if (!ppu.is_number() || !(ppu.get<double>() > 0) || ppu.get<double>() > 1e6) {
            error = "sprite \"" + entry.name + "\" has a bad pixelsPerUnit " + ppu.dump();
            return false;
        }
        s.shape.pixelsPerUnit = static_cast<float>(ppu.get<double>());
    }
    entry.options = s;
    return true;
}

std::unique_ptr<scene::Object> LoadSprite(const AssetLoad& load, std::string& why) {
    const auto* s = std::any_cast<SpriteEntry>(&load.entry.options);
    if (s == nullptr) {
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
    const auto [x, y, w, h] = s->rect;
    if (x + w > texture->width || y + h > texture->height) {
        why = "rect lies outside its " + std::to_string(texture->width) + "x" +
              std::to_string(texture->height) + " texture";
        return nullptr;
    }
    // Stored from the top; kept from the bottom, as UI geometry and texture coordinates
    // count.
    const double bottom = texture->height - y - h;
    return std::make_unique<Sprite>(load.entry.name, texture,
                                    math::Rect{static_cast<float>(x), static_cast<float>(bottom),
                                               static_cast<float>(w), static_cast<float>(h)},
                                    s->shape);
}

void TextureOf(const scene::Object& asset, std::vector<const scene::Object*>& out) {
    out.push_back(static_cast<const Sprite&>(asset).texture.get());
}

[[maybe_unused]] const bool registered = RegisterAssetKind({
    .type = AssetType("sprite"),
    .cppType = &typeid(Sprite),
    .phase = AssetPhase::OtherAssets,
    .readsFile = false,
    .readEntry = &ReadSprite,
    .load = &LoadSprite,
    .uses = &TextureOf,
});

}  // namespace
}  // namespace platform::assets
