/*
 * Wraps a data member or a getter and setter pair in a FieldInfo, whose functions load, save,
 * copy, read and write the value. The concrete types T and V are known only inside these lambdas;
 * callers such as ApplyFields and DumpNode hand over a plain Object. The casts down to T are
 * unchecked, so a FieldInfo may be used only on objects of the class it was made for. ClassEntry
 * and AddTemplatePart prepare the ClassInfo that carries such fields.
 */
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>

#include "platform/scene/Component.h"
#include "platform/scene/FieldCodec.h"
#include "platform/scene/TypeRegistry.h"

// The template part of a class, shared by every builder: the entry itself and the
// fields templates set, dumps show and Instantiate copies.
namespace platform::scene::detail {

// An entry of class T that holds no part yet.
template <class T>
ClassInfo ClassEntry() {
    ClassInfo info;
    info.type = typeid(T);
    info.isObject = std::is_base_of_v<Object, T>;
    if constexpr (std::is_base_of_v<Object, T>) {
        info.scriptKind = ScriptKind::Handle;
    }
    return info;
}

// createComponent is set just for concrete, default constructible components. For others it stays
// empty, and BuildNode refuses their name.
template <class T>
void AddTemplatePart(ClassInfo& info, std::string name) {
    info.hasTemplatePart = true;
    info.name = std::move(name);
    if constexpr (std::is_base_of_v<Component, T> && !std::is_abstract_v<T> &&
                  std::is_default_constructible_v<T>) {
        info.createComponent = [] { return std::unique_ptr<Component>(new T()); };
    }
}

// A data member as a template field.
template <class T, class V>
FieldInfo MemberField(std::string name, V T::*member) {
    static_assert(std::is_base_of_v<Object, T>);
    FieldInfo f;
    f.name = std::move(name);
    // Writes straight into the member, with no setter run; use AccessorField where a change must
    // have side effects.
    f.load = [member](Object& o, const nlohmann::json& j, LoadContext& ctx) {
        FieldCodec<V>::Load(j, static_cast<T&>(o).*member, ctx);
    };
    f.save = [member](const Object& o) {
        return FieldCodec<V>::Save(static_cast<const T&>(o).*member);
    };
    f.copy = [member](const Object& from, Object& to, const CopyContext& ctx) {
        FieldCodec<V>::Copy(static_cast<const T&>(from).*member, static_cast<T&>(to).*member, ctx);
    };
    f.valueType = typeid(std::remove_const_t<V>);
    f.readValue = [member](const Object& o, FieldInfo::ValueUse use, void* context) {
        use(&(static_cast<const T&>(o).*member), context);
    };
    // Assigning to a const member would not compile, so such a field leaves writeValue empty.
    if constexpr (!std::is_const_v<V>) {
        f.writeValue = [member](Object& o, const void* value) {
            static_cast<T&>(o).*member = *static_cast<const V*>(value);
        };
    }
    return f;
}

// A field reached through a getter and a setter.
template <class T, class Getter, class Setter>
FieldInfo AccessorField(std::string name, Getter getter, Setter setter) {
    static_assert(std::is_base_of_v<Object, T>);
    using V = std::decay_t<std::invoke_result_t<Getter, const T&>>;
    FieldInfo f;
    f.name = std::move(name);
    f.load = [getter, setter](Object& o, const nlohmann::json& j, LoadContext& ctx) {
        // Starts from the current value, so whatever Load leaves untouched is handed back to the
        // setter unchanged.
        V value = std::invoke(getter, static_cast<const T&>(o));
        FieldCodec<V>::Load(j, value, ctx);
        std::invoke(setter, static_cast<T&>(o), value);
    };
    f.save = [getter](const Object& o) {
        return FieldCodec<V>::Save(std::invoke(getter, static_cast<const T&>(o)));
    };
    f.copy = [getter, setter](const Object& from, Object& to, const CopyContext& ctx) {
        V value{};
        FieldCodec<V>::Copy(std::invoke(getter, static_cast<const T&>(from)), value, ctx);
        std::invoke(setter, static_cast<T&>(to), value);
    };
    f.valueType = typeid(V);
    f.readValue = [getter](const Object& o, FieldInfo::ValueUse use, void* context) {
        // The getter may return a temporary, which lives only until this lambda returns, so the
        // callback must not keep the pointer.
        const V& value = std::invoke(getter, static_cast<const T&>(o));
        use(&value, context);
    };
    // value must point to a V, as told by valueType; the cast cannot check it.
    f.writeValue = [setter](Object& o, const void* value) {
        std::invoke(setter, static_cast<T&>(o), *static_cast<const V*>(value));
    };
    return f;
}

}  // namespace platform::scene::detail
