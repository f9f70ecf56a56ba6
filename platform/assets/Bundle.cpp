#include "platform/assets/Bundle.h"

#include <array>
#include <fstream>
#include <iterator>
#include <set>

#include "platform/assets/Decoders.h"
#include "platform/scene/Template.h"

namespace platform::assets {
namespace {

using nlohmann::json;

constexpr std::array<std::pair<AssetType, std::string_view>, 10> kTypeNames{{
    {AssetType::Template, "template"},
    {AssetType::Texture, "texture"},
    {AssetType::Sprite, "sprite"},
    {AssetType::Audio, "audio"},
    {AssetType::Text, "text"},
    {AssetType::Font, "font"},
    {AssetType::Shader, "shader"},
    {AssetType::ShaderVariants, "shadervariants"},
    {AssetType::Material, "material"},
    {AssetType::Manifest, "manifest"},
}};

bool IsJsonAsset(AssetType type) {
    return type == AssetType::Template || type == AssetType::Material ||
           type == AssetType::ShaderVariants || type == AssetType::Manifest;
}

std::string_view StemOf(std::string_view logicalName) {
    return logicalName.substr(0, logicalName.find('.'));
}

std::string Text(const std::vector<std::uint8_t>& bytes) {
    return {bytes.begin(), bytes.end()};
}

bool IsTrueType(const std::vector<std::uint8_t>& b) {
    if (b.size() < 12) {
        return false;
    }
    const std::string tag(b.begin(), b.begin() + 4);
    return tag == std::string("\0\1\0\0", 4) || tag == "true" || tag == "OTTO" || tag == "ttcf";
}

std::optional<std::vector<Bundle::AssetEntry>> ReadEntries(const json& doc, const ZipReader& zip,
                                                           std::string& name, std::string& error) {
    if (!doc.is_object() || !doc.contains("name") || !doc["name"].is_string() ||
        doc["name"].get<std::string>().empty()) {
        error = "bundle.json has no \"name\" text";
        return std::nullopt;
    }
    name = doc["name"].get<std::string>();
    if (!doc.contains("assets") || !doc["assets"].is_array()) {
        error = "bundle.json has no \"assets\" array";
        return std::nullopt;
    }
    std::vector<Bundle::AssetEntry> entries;
    std::set<std::pair<AssetType, std::string>> seen;
    for (const json& a : doc["assets"]) {
        if (!a.is_object() || !a.contains("name") || !a["name"].is_string() ||
            !a.contains("type") || !a["type"].is_string() || !a.contains("file") ||
            !a["file"].is_string()) {
            error = "bundle.json: each asset needs \"name\", \"type\" and \"file\" texts";
            return std::nullopt;
        }
        Bundle::AssetEntry e;
        e.name = a["name"].get<std::string>();
        e.file = a["file"].get<std::string>();
        const auto type = ParseAssetType(a["type"].get<std::string>());
        if (e.name.empty() || !type) {
            error = "bundle.json: asset \"" + e.name + "\" has an unknown type " + a["type"].dump();
            return std::nullopt;
        }
        e.type = *type;
        if (!zip.Contains(e.file)) {
            error = "asset \"" + e.name + "\" names the missing file \"" + e.file + "\"";
            return std::nullopt;
        }
        if (e.type == AssetType::Sprite) {
            const json* rect = a.contains("rect") ? &a["rect"] : nullptr;
            if (rect == nullptr || !rect->is_array() || rect->size() != 4) {
                error = "sprite \"" + e.name + "\" needs \"rect\": [x, y, width, height]";
                return std::nullopt;
            }
            for (const json& v : *rect) {
                if (!v.is_number() || v.get<double>() < 0 || v.get<double>() > 1e6) {
                    error = "sprite \"" + e.name + "\" has a bad rect " + rect->dump();
                    return std::nullopt;
                }
                e.rect.push_back(v.get<double>());
            }
        }
        if (!seen.emplace(e.type, e.name).second) {
            error = "bundle.json lists the " + std::string(AssetTypeName(e.type)) + " \"" + e.name +
                    "\" twice";
            return std::nullopt;
        }
        entries.push_back(std::move(e));
    }
    return entries;
}

}  // namespace

std::string_view AssetTypeName(AssetType type) {
    for (const auto& [t, n] : kTypeNames) {
        if (t == type) {
            return n;
        }
    }
    return "unknown";
}

AssetType AssetTypeFor(const std::type_info& type) {
    if (type == typeid(Texture)) {
        return AssetType::Texture;
    }
    if (type == typeid(audio::AudioClip)) {
        return AssetType::Audio;
    }
    if (type == typeid(Material)) {
        return AssetType::Material;
    }
    if (type == typeid(Font)) {
        return AssetType::Font;
    }
    if (type == typeid(TextAsset)) {
        return AssetType::Text;
    }
    if (type == typeid(scene::GameObject)) {
        return AssetType::Template;
    }
    return AssetType::Sprite;
}

std::optional<AssetType> ParseAssetType(std::string_view name) {
    for (const auto& [t, n] : kTypeNames) {
        if (n == name) {
            return t;
        }
    }
    return std::nullopt;
}

std::unique_ptr<Bundle> Bundle::LoadFromFile(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read \"" + path + "\"";
        return nullptr;
    }
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    return LoadFromMemory(std::move(bytes), error);
}

std::unique_ptr<Bundle> Bundle::LoadFromMemory(std::vector<std::uint8_t> bytes,
                                               std::string& error) {
    auto zip = ZipReader::Open(std::move(bytes), error);
    if (!zip) {
        return nullptr;
    }
    if (!zip->Contains("bundle.json")) {
        error = "the archive has no bundle.json";
        return nullptr;
    }
    const auto manifestBytes = zip->Read("bundle.json", error);
    if (!manifestBytes) {
        return nullptr;
    }
    const json doc = json::parse(manifestBytes->begin(), manifestBytes->end(), nullptr, false);
    if (doc.is_discarded()) {
        error = "bundle.json is not valid JSON";
        return nullptr;
    }
    std::string name;
    auto entries = ReadEntries(doc, *zip, name, error);
    if (!entries) {
        return nullptr;
    }
    // JSON assets are checked now, so a broken one fails the open rather than a later
    // load half way through a screen.
    for (const auto& e : *entries) {
        if (!IsJsonAsset(e.type)) {
            continue;
        }
        const auto content = zip->Read(e.file, error);
        if (!content) {
            return nullptr;
        }
        if (!json::accept(content->begin(), content->end())) {
            error = std::string(AssetTypeName(e.type)) + " \"" + e.name + "\" (" + e.file +
                    ") is not valid JSON";
            return nullptr;
        }
    }
    std::unique_ptr<Bundle> bundle(new Bundle(std::move(*zip)));
    bundle->set_name(std::move(name));
    bundle->entries_ = std::move(*entries);
    for (std::size_t i = 0; i < bundle->entries_.size(); ++i) {
        const auto& e = bundle->entries_[i];
        bundle->byName_.emplace(std::make_pair(e.type, e.name), i);
    }
    return bundle;
}

Bundle::~Bundle() {
    Unload();
}

const Bundle::AssetEntry* Bundle::Find(std::string_view assetName, AssetType type) const {
    const auto it = byName_.find(std::make_pair(type, std::string(assetName)));
    return it != byName_.end() ? &entries_[it->second] : nullptr;
}

bool Bundle::Contains(std::string_view assetName, AssetType type) const {
    return Find(assetName, type) != nullptr;
}

scene::Object* Bundle::LoadAsset(std::string_view assetName, AssetType type) {
    lastError_.clear();
    if (type == AssetType::Texture) {
        const AssetEntry* entry = Find(assetName, type);
        if (entry == nullptr) {
            lastError_ = "no texture \"" + std::string(assetName) + "\" in " + name();
            return nullptr;
        }
        return TextureOf(entry->file, entry->name);
    }
    const auto key = std::make_pair(type, std::string(assetName));
    if (const auto it = loaded_.find(key); it != loaded_.end()) {
        return it->second.get();
    }
    const AssetEntry* entry = Find(assetName, type);
    if (entry == nullptr) {
        lastError_ =
            "no " + std::string(AssetTypeName(type)) + " \"" + key.second + "\" in " + name();
        return nullptr;
    }
    auto made = Make(*entry);
    if (!made) {
        return nullptr;
    }
    scene::Object* raw = made.get();
    loaded_.emplace(key, std::move(made));
    return raw;
}

Texture* Bundle::TextureOf(const std::string& file, const std::string& textureName) {
    if (const auto it = textures_.find(file); it != textures_.end()) {
        return it->second.get();
    }
    const auto bytes = zip_.Read(file, lastError_);
    if (!bytes) {
        return nullptr;
    }
    const auto size = PngSize(*bytes, lastError_);
    if (!size) {
        lastError_ = file + ": " + lastError_;
        return nullptr;
    }
    auto texture = std::make_unique<Texture>(textureName, size->width, size->height, *bytes);
    Texture* raw = texture.get();
    textures_.emplace(file, std::move(texture));
    return raw;
}

scene::Object* Bundle::ResolveOwn(const json& ref, const std::type_info& type) {
    const std::string stem = ref.value("asset", std::string());
    const std::string assetName = ref.value("name", std::string());
    if (stem != StemOf(name())) {
        throw scene::TemplateError("reference to the bundle \"" + stem +
                                   "\", which this bundle cannot reach");
    }
    const AssetType wanted = AssetTypeFor(type);
    scene::Object* found = LoadAsset(assetName, wanted);
    if (found == nullptr) {
        throw scene::TemplateError(lastError_);
    }
    return found;
}

std::unique_ptr<scene::Object> Bundle::Make(const AssetEntry& entry) {
    const auto fail = [&](const std::string& why) -> std::unique_ptr<scene::Object> {
        lastError_ = std::string(AssetTypeName(entry.type)) + " \"" + entry.name + "\" in " +
                     name() + ": " + why;
        return nullptr;
    };
    // Sprites share their image, which is read once for the texture.
    if (entry.type == AssetType::Sprite) {
        Texture* texture = TextureOf(entry.file, entry.file);
        if (texture == nullptr) {
            return fail(lastError_);
        }
        const auto& r = entry.rect;
        if (r[0] + r[2] > texture->width || r[1] + r[3] > texture->height) {
            return fail("rect lies outside its " + std::to_string(texture->width) + "x" +
                        std::to_string(texture->height) + " texture");
        }
        return std::make_unique<Sprite>(
            entry.name, texture,
            math::Rect{static_cast<float>(r[0]), static_cast<float>(r[1]), static_cast<float>(r[2]),
                       static_cast<float>(r[3])});
    }
    const auto bytes = zip_.Read(entry.file, lastError_);
    if (!bytes) {
        return nullptr;
    }
    try {
        switch (entry.type) {
            case AssetType::Template: {
                scene::LoadContext context;
                context.resolveAsset =
                    resolver_ ? resolver_ : [this](const json& ref, const std::type_info& t) {
                        return ResolveOwn(ref, t);
                    };
                auto root = scene::ParseTemplate(Text(*bytes), std::move(context));
                return root;
            }
            case AssetType::Audio: {
                std::string why;
                const auto length = AudioLength(*bytes, why);
                if (!length) {
                    return fail(why);
                }
                return std::make_unique<audio::AudioClip>(entry.name, *length, *bytes);
            }
            case AssetType::Text:
                return std::make_unique<TextAsset>(entry.name, Text(*bytes));
            case AssetType::Font:
                if (!IsTrueType(*bytes)) {
                    return fail("not a TrueType font");
                }
                return std::make_unique<Font>(entry.name, *bytes);
            case AssetType::Shader:
                return std::make_unique<Shader>(entry.name);
            case AssetType::ShaderVariants: {
                const json doc = json::parse(bytes->begin(), bytes->end());
                std::vector<std::string> shaders;
                for (const json& s : doc.at("shaders")) {
                    shaders.push_back(s.get<std::string>());
                }
                return std::make_unique<ShaderVariantCollection>(entry.name, std::move(shaders));
            }
            case AssetType::Material: {
                const json doc = json::parse(bytes->begin(), bytes->end());
                auto material = std::make_unique<Material>(doc.at("shader").get<std::string>());
                material->set_name(entry.name);
                const json floats = doc.value("floats", json::object());
                for (const auto& [k, v] : floats.items()) {
                    material->SetFloat(k, v.get<float>());
                }
                const json colors = doc.value("colors", json::object());
                for (const auto& [k, v] : colors.items()) {
                    const auto c = v.get<std::vector<float>>();
                    if (c.size() < 3) {
                        return fail("colour \"" + k + "\" needs 3 or 4 numbers");
                    }
                    material->SetColor(k, {c[0], c[1], c[2], c.size() > 3 ? c[3] : 1.0f});
                }
                const json vectors = doc.value("vectors", json::object());
                for (const auto& [k, v] : vectors.items()) {
                    const auto c = v.get<std::vector<float>>();
                    if (c.size() != 4) {
                        return fail("vector \"" + k + "\" needs 4 numbers");
                    }
                    material->SetVector(k, {c[0], c[1], c[2], c[3]});
                }
                const json keywords = doc.value("keywords", json::array());
                for (const json& k : keywords) {
                    material->EnableKeyword(k.get<std::string>());
                }
                return material;
            }
            case AssetType::Manifest: {
                const json doc = json::parse(bytes->begin(), bytes->end());
                std::vector<BundleManifest::Entry> list;
                for (const json& b : doc.at("bundles")) {
                    BundleManifest::Entry e;
                    e.name = b.at("name").get<std::string>();
                    const json dependencies = b.value("dependencies", json::array());
                    for (const json& d : dependencies) {
                        e.dependencies.push_back(d.get<std::string>());
                    }
                    list.push_back(std::move(e));
                }
                return std::make_unique<BundleManifest>(std::move(list));
            }
            case AssetType::Texture:
            case AssetType::Sprite:
                break;
        }
    } catch (const scene::TemplateError& e) {
        return fail(e.what());
    } catch (const json::exception& e) {
        return fail(e.what());
    }
    return fail("cannot be made");
}

void Bundle::Unload() {
    // Sprites before their textures, so nothing points at a texture being torn down.
    loaded_.clear();
    textures_.clear();
}

bool Bundle::IsLoaded(const scene::Object* asset) const {
    for (const auto& [key, object] : loaded_) {
        if (object.get() == asset) {
            return true;
        }
    }
    for (const auto& [file, texture] : textures_) {
        if (texture.get() == asset) {
            return true;
        }
    }
    return false;
}

bool Bundle::DestroyAsset(const scene::Object* asset) {
    if (asset == nullptr) {
        return false;
    }
    for (auto it = loaded_.begin(); it != loaded_.end(); ++it) {
        if (it->second.get() == asset) {
            loaded_.erase(it);
            return true;
        }
    }
    for (auto it = textures_.begin(); it != textures_.end(); ++it) {
        if (it->second.get() == asset) {
            textures_.erase(it);
            return true;
        }
    }
    return false;
}

std::size_t Bundle::DropUnused(const std::function<bool(const scene::Object*)>& held) {
    std::size_t dropped = 0;
    for (auto it = loaded_.begin(); it != loaded_.end();) {
        if (held(it->second.get())) {
            ++it;
        } else {
            it = loaded_.erase(it);
            ++dropped;
        }
    }
    // A texture stays while a kept sprite still draws from it.
    for (auto it = textures_.begin(); it != textures_.end();) {
        bool inUse = held(it->second.get());
        for (const auto& [key, object] : loaded_) {
            if (const auto* sprite = dynamic_cast<const Sprite*>(object.get());
                sprite != nullptr && sprite->texture.get() == it->second.get()) {
                inUse = true;
            }
        }
        if (inUse) {
            ++it;
        } else {
            it = textures_.erase(it);
            ++dropped;
        }
    }
    return dropped;
}

}  // namespace platform::assets
