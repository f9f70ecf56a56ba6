// Sprite atlases: every sprite of the bundle cut from the atlas entry's image.
//
//   {"name": "common", "type": "spriteatlas", "file": "common.png"}
#include "platform/assets/AssetKind.h"
#include "platform/assets/Bundle.h"
#include "platform/assets/SpriteAtlas.h"

namespace platform::assets {
namespace {

std::unique_ptr<scene::Object> LoadAtlas(const AssetLoad& load, std::string& why) {
    const AssetType spriteType = AssetTypeOf<Sprite>();
    std::vector<Sprite*> sprites;
    for (const AssetEntry& e : load.bundle.assets()) {
        if (e.type != spriteType || e.file != load.entry.file) {
            continue;
        }
        auto* sprite = AssetCast<Sprite>(load.bundle.LoadAsset(e.name, spriteType));
        if (sprite == nullptr) {
            why = "sprite \"" + e.name + "\": " + load.bundle.lastError();
            return nullptr;
        }
        sprites.push_back(sprite);
    }
    return std::make_unique<SpriteAtlas>(load.entry.name, std::move(sprites));
}

void SpritesOf(const scene::Object& asset, std::vector<const scene::Object*>& out) {
    for (const Sprite* s : static_cast<const SpriteAtlas&>(asset).GetSprites()) {
        out.push_back(s);
    }
}

[[maybe_unused]] const bool registered = RegisterAssetKind({
    .type = AssetType("spriteatlas"),
    .cppType = &typeid(SpriteAtlas),
    // After the sprites it gathers, and torn down before them.
    .phase = AssetPhase::Templates,
    .readsFile = false,
    .load = &LoadAtlas,
    .uses = &SpritesOf,
});

}  // namespace
}  // namespace platform::assets
