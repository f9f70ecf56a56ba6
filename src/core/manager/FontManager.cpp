/*
 * Keeps fonts by name, asks them to prepare characters ahead of use, and destroys them in their
 * bundles on disposal.
 */
#include "core/manager/FontManager.h"

#include "core/manager/AssetBundleManager.h"
#include "core/manager/ResourceManager.h"

namespace core::manager {

// An unknown font or an empty text is silently ignored.
void FontManager::InitFont(const std::string& fontName, const std::string& content) {
    if (platform::assets::Font* font = GetFont(fontName); font != nullptr && !content.empty()) {
        font->RequestCharactersInTexture(content);
    }
}

// The first font under a name wins; try_emplace leaves an existing entry alone.
void FontManager::AddFont(platform::assets::Font* font) {
    if (font != nullptr) {
        fonts.try_emplace(font->name(), font);
    }
}

platform::assets::Font* FontManager::GetFont(const std::string& fontName) const {
    const auto it = fonts.find(fontName);
    return it != fonts.end() ? it->second.get() : nullptr;
}

// Destroys the fonts themselves, not just the references. The table is cleared only after the
// loop, which reads from it.
void FontManager::Dispose() {
    for (auto& [name, font] : fonts) {
        if (AssetBundleManager* bundles = res_.mABMgr.get()) {
            bundles->DestroyAsset(font.get());
        }
    }
    fonts.clear();
}

}  // namespace core::manager
