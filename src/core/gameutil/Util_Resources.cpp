#include <array>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "AppConst.h"
#include "core/gameutil/Util.h"
#include "core/manager/GameManager.h"
#include "core/manager/ObjectManager.h"
#include "core/manager/ResLog.h"
#include "core/manager/ResourceManager.h"
#include "platform/io/RelativePath.h"
#include "platform/log/Log.h"
#include "platform/ui/Graphics.h"

namespace core::gameutil {

using game::util::ResPathType;

namespace {

manager::ResourceManager* Resources() {
    return manager::GameManager::Instance().resManager();
}

}  // namespace

void Util::SetSprite(platform::ui::Image* img, const std::string& sName,
                     const std::function<void()>& func) {
    if (auto* res = Resources()) {
        res->SetSprite(img, sName, func);
    }
}

void Util::SetWorldSprite(platform::render::SpriteRenderer* sr, const std::string& sName,
                          const std::function<void()>& func) {
    if (auto* res = Resources()) {
        res->SetWorldSprite(sr, sName, func);
    }
}

void Util::SetBigSprite(platform::render::SpriteRenderer* sr, const std::string& sName,
                        const std::function<void()>& func) {
    if (auto* res = Resources()) {
        res->SetBigSprite(sr, sName, func);
    }
}

platform::scene::GameObject* Util::LoadGameObj(
    const std::string& folder, const std::string& sName,
    const std::function<void(platform::scene::GameObject*)>& func) {
    auto* res = Resources();
    return res != nullptr ? res->LoadModel(folder, sName, {}, func) : nullptr;
}

void Util::DestroyGameObj(platform::scene::GameObject* go, bool unLoadAB) {
    auto* res = Resources();
    if (res != nullptr && res->prefabsMgr) {
        res->prefabsMgr->UnLoadPrefab(go, unLoadAB);
    } else {
        platform::scene::Object::Destroy(go);
    }
}

platform::scene::GameObject* Util::LoadUiEff(platform::scene::Transform* p,
                                             const std::string& effName,
                                             platform::math::Vector3 scale,
                                             const std::function<void()>& effFunc,
                                             platform::math::Vector3 offset) {
    auto* res = Resources();
    return res != nullptr ? res->LoadUiEff(p, effName, scale, effFunc, offset) : nullptr;
}

platform::scene::GameObject* Util::Load3dEff(platform::scene::Transform* p,
                                             const std::string& effName,
                                             platform::math::Vector3 scale,
                                             const std::function<void()>& effFunc,
                                             platform::math::Vector3 offset) {
    auto* res = Resources();
    return res != nullptr ? res->Load3dEff(p, effName, scale, effFunc, offset) : nullptr;
}

platform::scene::GameObject* Util::LoadPrefab(
    const std::string& filePath, const std::function<void(platform::scene::GameObject*)>& func) {
    auto* res = Resources();
    return res != nullptr ? res->LoadUi(filePath, func) : nullptr;
}

std::string Util::LoadTxt(const std::string& folder, const std::string& sName,
                          const std::function<void()>& func) {
    auto* res = Resources();
    const std::string text = res != nullptr ? res->LoadText(folder, sName, {}, func) : "";
    return Decode(text);
}

std::optional<std::string> Util::GetFinalFullPath(const std::string& resPath) {
    if (resPath.empty()) {
        manager::LogModeError("resPath is null or empty");
        return std::nullopt;
    }
    // Scripts pass the path, so it must not climb out of the resource root.
    if (!platform::io::StaysInsideRoot(resPath)) {
        platform::log::Error("resPath leaves the resource root: " + resPath);
        return std::nullopt;
    }
    // Other files under the root are reached by their own names, so nothing is appended.
    return AppConst::appABDir() + resPath;
}

std::string Util::AdjustStreamingAssetsUrl(const std::string& url) {
    if (url.find("://") != std::string::npos) {
        return url;
    }
    return (url.starts_with("/") ? "file://" : "file:///") + url;
}

void Util::ClearMemory() {
    manager::ResourceManager::ClearMemory();
}

void Util::UnloadAsset(platform::scene::GameObject* gameObj) {
    if (gameObj == nullptr) {
        return;
    }
    std::vector<platform::ui::Text*> texts;
    gameObj->GetComponentsInChildren<platform::ui::Text>(true, texts);
    std::unordered_set<platform::assets::Font*> fonts;
    for (const auto* text : texts) {
        if (auto* font = text->font(); font != nullptr && fonts.insert(font).second) {
            font->Unload();
        }
    }
    std::vector<platform::ui::Image*> images;
    gameObj->GetComponentsInChildren<platform::ui::Image>(true, images);
    std::unordered_set<platform::assets::Texture*> textures;
    for (const auto* image : images) {
        const platform::assets::Sprite* sprite = image->sprite();
        auto* texture = sprite != nullptr ? sprite->texture.get() : nullptr;
        if (texture != nullptr && textures.insert(texture).second) {
            texture->Unload();
        }
    }
}

}  // namespace core::gameutil
