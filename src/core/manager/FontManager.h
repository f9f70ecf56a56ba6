/*
 * Declares a font table filled through AddFont and read through GetFont, with disposal going
 * through the resource manager's bundles.
 */
#pragma once

#include <functional>
#include <map>
#include <string>

#include "core/manager/IResPool.h"
#include "platform/assets/Font.h"
#include "platform/scene/Ref.h"

namespace core::manager {

class ResourceManager;

// Fonts by name.
class FontManager : public IResPool {
  public:
    // The resource manager is kept by reference and must outlive this object.
    explicit FontManager(ResourceManager& resources) : res_(resources) {}

    // Nothing to load yet; initOK is not called.
    void LoadFonts(const std::function<void()>& initOK) { (void)initOK; }
    void InitFont(const std::string& fontName, const std::string& content);
    void AddFont(platform::assets::Font* font);
    // Null for a name that was not added; the table keeps its own reference.
    platform::assets::Font* GetFont(const std::string& fontName) const;
    void Dispose() override;

    std::map<std::string, platform::scene::Ref<platform::assets::Font>, std::less<>> fonts;

  private:
    ResourceManager& res_;
};

}  // namespace core::manager
