/*
 * Converts field values between JSON and C++ and copies them from object to object, with the
 * FieldCodec specialisation picked at compile time from the field's type. Load throws
 * TemplateError for a value that does not fit, Save produces the JSON for a dump, and Copy
 * assigns. Plain values ignore the two contexts; references need LoadContext to find their target
 * and CopyContext to point at a copy instead of its original. The vector codec passes the context
 * on to its element codec, so lists of references and nested lists follow the same rules.
 */
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/math/Color.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"

namespace platform::scene {

// Raised for a template whose content does not fit the declared fields.
class TemplateError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// What a field needs while a template is read: the root that {"ref": path} is relative
// to, and the resolver of {"asset": bundle, "name": name} values.
struct LoadContext {
    // While this is null, a {"ref": path} value throws TemplateError.
    GameObject* templateRoot = nullptr;
    // May be empty, in which case an asset value throws. A null result is accepted and leaves the
    // reference empty.
    std::function<Object*(const nlohmann::json& assetRef, const std::type_info& type)> resolveAsset;
};

// Originals inside the copied tree mapped to their copies, sorted by original (one
// allocation for a whole tree, where a hash map would make one per object).
struct CopyContext {
    // Must be sorted with std::less on the first pointer before Map is called, or the binary
    // search can miss entries.
    std::vector<std::pair<const Object*, Object*>> remap;
    // Returns the original itself when it has no entry, so references to assets or to objects
    // outside the tree, and null ones, survive a copy unchanged. With entries for A and C and
    // addresses A < B < C, Map(C) gives C's copy, while Map(B) lands on C's entry, sees another
    // key and returns B.
    Object* Map(Object* original) const {
        const auto it = std::lower_bound(remap.begin(), remap.end(), original,
                                         [](const auto& entry, const Object* o) {
                                             // std::less orders unrelated pointers consistently,
                                             // which the built-in < does not promise.
                                             return std::less<const Object*>()(entry.first, o);
                                         });
        return it != remap.end() && it->first == original ? it->second : original;
    }
};

// How one field type is read from a template, written to a dump and copied.
template <class V, class Enable = void>
struct FieldCodec;

namespace detail {
// The tests run in this order because indexing a const JSON array does no bounds check of its own;
// a short array has to throw before j[i] is reached.
inline float ReadFloat(const nlohmann::json& j, std::size_t i) {
    if (!j.is_array() || i >= j.size() || !j[i].is_number()) {
        throw TemplateError("expected an array of numbers, got " + j.dump());
    }
    return j[i].get<float>();
}
}  // namespace detail

template <class V>
struct FieldCodec<V, std::enable_if_t<std::is_arithmetic_v<V> || std::is_same_v<V, std::string>>> {
    static void Load(const nlohmann::json& j, V& out, LoadContext&) {
        // Library exceptions are turned into TemplateError so that callers have one type to catch.
        // The TemplateErrors thrown inside are not JSON exceptions and pass the handler untouched.
        try {
            if constexpr (std::is_same_v<V, bool>) {
                if (!j.is_boolean()) {
                    throw TemplateError("expected true or false, got " + j.dump());
                }
            } else if constexpr (std::is_arithmetic_v<V>) {
                // true and false are not numbers here, although the library would convert them to
                // 1 and 0 for an int field. A fraction is accepted for an integer field and cut
                // towards zero: 2.7 loads as 2.
                if (!j.is_number()) {
                    throw TemplateError("expected a number, got " + j.dump());
                }
            } else {
                if (!j.is_string()) {
                    throw TemplateError("expected a string, got " + j.dump());
                }
            }
            out = j.get<V>();
        } catch (const nlohmann::json::exception& e) {
            throw TemplateError(e.what());
        }
    }
    static nlohmann::json Save(const V& v) { return v; }
    static void Copy(const V& from, V& to, const CopyContext&) { to = from; }
};

// Enums are stored as their integer value, so renumbering enumerators changes what existing
// templates mean.
template <class V>
struct FieldCodec<V, std::enable_if_t<std::is_enum_v<V>>> {
    static void Load(const nlohmann::json& j, V& out, LoadContext&) {
        if (!j.is_number_integer()) {
            throw TemplateError("expected an integer, got " + j.dump());
        }
        out = static_cast<V>(j.get<std::int64_t>());
    }
    static nlohmann::json Save(const V& v) { return static_cast<std::int64_t>(v); }
    static void Copy(const V& from, V& to, const CopyContext&) { to = from; }
};

template <>
struct FieldCodec<math::Vector2> {
    static void Load(const nlohmann::json& j, math::Vector2& out, LoadContext&) {
        out = {detail::ReadFloat(j, 0), detail::ReadFloat(j, 1)};
    }
    // A braced list becomes a JSON object only if each item is a pair led by a string; plain
    // floats give an array.
    static nlohmann::json Save(const math::Vector2& v) { return {v.x, v.y}; }
    static void Copy(const math::Vector2& f, math::Vector2& t, const CopyContext&) { t = f; }
};

template <>
struct FieldCodec<math::Vector3> {
    static void Load(const nlohmann::json& j, math::Vector3& out, LoadContext&) {
        // The third number is optional: [3, 4] loads as (3, 4, 0). Braced initialisers run left to
        // right, so ReadFloat has refused a non-array before size() is asked.
        out = {detail::ReadFloat(j, 0), detail::ReadFloat(j, 1),
               j.size() > 2 ? detail::ReadFloat(j, 2) : 0.0f};
    }
    static nlohmann::json Save(const math::Vector3& v) { return {v.x, v.y, v.z}; }
    static void Copy(const math::Vector3& f, math::Vector3& t, const CopyContext&) { t = f; }
};

template <>
struct FieldCodec<math::Vector4> {
    static void Load(const nlohmann::json& j, math::Vector4& out, LoadContext&) {
        out = {detail::ReadFloat(j, 0), detail::ReadFloat(j, 1), detail::ReadFloat(j, 2),
               detail::ReadFloat(j, 3)};
    }
    static nlohmann::json Save(const math::Vector4& v) { return {v.x, v.y, v.z, v.w}; }
    static void Copy(const math::Vector4& f, math::Vector4& t, const CopyContext&) { t = f; }
};

// Rotations are written as Euler angles in degrees.
template <>
struct FieldCodec<math::Quaternion> {
    static void Load(const nlohmann::json& j, math::Quaternion& out, LoadContext&) {
        out = math::Quaternion::Euler(detail::ReadFloat(j, 0), detail::ReadFloat(j, 1),
                                      detail::ReadFloat(j, 2));
    }
    // One rotation can be written as several sets of angles, so a dump may show other numbers than
    // the template held.
    static nlohmann::json Save(const math::Quaternion& q) {
        const auto e = q.eulerAngles();
        return {e.x, e.y, e.z};
    }
    static void Copy(const math::Quaternion& f, math::Quaternion& t, const CopyContext&) { t = f; }
};

// Colours are [r, g, b] or [r, g, b, a] with components from 0 to 1.
template <>
struct FieldCodec<math::Color> {
    static void Load(const nlohmann::json& j, math::Color& out, LoadContext&) {
        // Alpha defaults to opaque: [1, 0, 0] loads as (1, 0, 0, 1).
        out = {detail::ReadFloat(j, 0), detail::ReadFloat(j, 1), detail::ReadFloat(j, 2),
               j.size() > 3 ? detail::ReadFloat(j, 3) : 1.0f};
    }
    static nlohmann::json Save(const math::Color& c) { return {c.r, c.g, c.b, c.a}; }
    static void Copy(const math::Color& f, math::Color& t, const CopyContext&) { t = f; }
};

template <>
struct FieldCodec<math::Rect> {
    static void Load(const nlohmann::json& j, math::Rect& out, LoadContext&) {
        out = {detail::ReadFloat(j, 0), detail::ReadFloat(j, 1), detail::ReadFloat(j, 2),
               detail::ReadFloat(j, 3)};
    }
    static nlohmann::json Save(const math::Rect& r) { return {r.x, r.y, r.width, r.height}; }
    static void Copy(const math::Rect& f, math::Rect& t, const CopyContext&) { t = f; }
};

// References: {"ref": "path/from/template/root"} to an object of the same tree (the
// game object, its transform or its first component of the field's type), or
// {"asset": "bundle stem", "name": "asset name"} to an asset; null for none.
template <class T>
struct FieldCodec<Ref<T>> {
    static void Load(const nlohmann::json& j, Ref<T>& out, LoadContext& ctx) {
        if (j.is_null()) {
            out.reset();
            return;
        }
        if (!j.is_object()) {
            throw TemplateError("expected {\"ref\": path} or {\"asset\": ...}, got " + j.dump());
        }
        // When a value holds both keys, "ref" wins and "asset" is not looked at.
        if (j.contains("ref")) {
            out = ResolvePath(j.at("ref"), ctx);
            return;
        }
        if (j.contains("asset")) {
            if (!ctx.resolveAsset) {
                throw TemplateError("asset reference with no asset source: " + j.dump());
            }
            Object* asset = ctx.resolveAsset(j, typeid(T));
            // Casting null gives null, so an asset that resolved to nothing leaves the field
            // empty; the error below is for a real object of another type.
            T* typed = dynamic_cast<T*>(asset);
            if (asset != nullptr && typed == nullptr) {
                throw TemplateError("asset has the wrong type for this field: " + j.dump());
            }
            out = typed;
            return;
        }
        throw TemplateError("expected {\"ref\": path} or {\"asset\": ...}, got " + j.dump());
    }
    // Meant for reading a dump: the result has neither a "ref" nor an "asset" key, so Load refuses
    // it unless it is null.
    static nlohmann::json Save(const Ref<T>& r) {
        T* obj = r.get();
        if (obj == nullptr) {
            return nullptr;
        }
        return {{"instance", obj->GetInstanceID()}, {"name", obj->name()}};
    }
    static void Copy(const Ref<T>& from, Ref<T>& to, const CopyContext& ctx) {
        // Map works on Object pointers, so the result has to be cast back to the field's type;
        // null stays null.
        to = dynamic_cast<T*>(ctx.Map(from.get()));
    }

  private:
    // An empty path or "." means the template root itself; other paths are looked up from the
    // root's transform. A missing object or component throws, so a bad path does not load as an
    // empty reference.
    static T* ResolvePath(const nlohmann::json& path, LoadContext& ctx) {
        if (!path.is_string() || ctx.templateRoot == nullptr) {
            throw TemplateError("a ref needs a path text inside a template");
        }
        const std::string p = path.get<std::string>();
        Transform* t = (p.empty() || p == ".") ? ctx.templateRoot->transform()
                                               : ctx.templateRoot->transform()->Find(p);
        if (t == nullptr) {
            throw TemplateError("ref to a missing object: \"" + p + "\"");
        }
        GameObject* go = t->gameObject();
        T* found = nullptr;
        // True for GameObject and for its base Object, so a Ref<Object> field receives the game
        // object. Other types, Transform included, are looked up among its components.
        if constexpr (std::is_base_of_v<T, GameObject>) {
            found = go;
        } else {
            found = go->GetComponent<T>();
        }
        if (found == nullptr) {
            throw TemplateError("ref \"" + p + "\" has no " + typeid(T).name());
        }
        return found;
    }
};

template <class V>
struct FieldCodec<std::vector<V>> {
    static void Load(const nlohmann::json& j, std::vector<V>& out, LoadContext& ctx) {
        if (!j.is_array()) {
            throw TemplateError("expected an array, got " + j.dump());
        }
        // Clearing before the resize gives each element a fresh default value, so nothing of the
        // old list shows through. If an element throws, the list is left partly loaded.
        out.clear();
        out.resize(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            FieldCodec<V>::Load(j[i], out[i], ctx);
        }
    }
    static nlohmann::json Save(const std::vector<V>& v) {
        nlohmann::json a = nlohmann::json::array();
        for (const auto& e : v) {
            a.push_back(FieldCodec<V>::Save(e));
        }
        return a;
    }
    // from and to must be different vectors, since to is emptied before from is read.
    static void Copy(const std::vector<V>& from, std::vector<V>& to, const CopyContext& ctx) {
        to.clear();
        to.resize(from.size());
        for (std::size_t i = 0; i < from.size(); ++i) {
            FieldCodec<V>::Copy(from[i], to[i], ctx);
        }
    }
};

}  // namespace platform::scene
