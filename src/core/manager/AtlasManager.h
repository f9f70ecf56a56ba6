/*
 * Declares the sprite cache: two name indexes lead to a group, and each group has a pool that
 * remembers its bundle stem and the sprites taken so far.
 */
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/manager/IResPool.h"
#include "platform/assets/Sprite.h"
#include "platform/scene/Ref.h"

namespace core::manager {

class ResourceManager;

// The sprites taken from one bundle.
class Sprites {
  public:
    // A reference in here can be empty; FromPool then loads the sprite again.
    std::map<std::string, platform::scene::Ref<platform::assets::Sprite>, std::less<>> _items;
    // The lower-cased stem, used both for later loads and for the unload.
    std::string abName;
    std::int32_t count = 1;
};

// Sprites by name, found through the atlas and big-sprite name indexes.
class AtlasManager : public IResPool {
  public:
    // Keeps a reference, so the resource manager must outlive this object.
    explicit AtlasManager(ResourceManager& resources) : res_(resources) {}

    void LoadAllAtlasIndex();
    void LoadAtlasIndex();
    void LoadBigSpriteIndex();
    platform::assets::Sprite* LoadSprite(const std::string& sName);
    platform::assets::Sprite* LoadBigSprite(const std::string& sName);
    void DelAsset(const std::string& sName);
    void Dispose() override;

    std::unordered_map<std::string, std::string> atlasIndex;
    std::unordered_map<std::string, std::string> bigSpriteIndex;
    // Keyed by group name as the indexes give it, not by bundle stem; icon and big-sprite groups
    // share this table.
    std::map<std::string, Sprites, std::less<>> pools;

  private:
    platform::assets::Sprite* FromPool(const std::string& group, const std::string& folder,
                                       const std::string& sName, const char* missingInBundle);
    ResourceManager& res_;
};

}  // namespace core::manager
