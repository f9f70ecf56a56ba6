#pragma once

#include <memory>
#include <string>
#include <type_traits>

#include "platform/scene/Behaviour.h"
#include "platform/scene/Component.h"
#include "platform/scene/FieldCodec.h"
#include "platform/scene/TypeRegistry.h"

namespace platform::scene {

// Declares a class to the type registry:
//
//   WL_DECLARE_CLASS(Slider, "platform.ui.Slider") {
//       c.Base<Selectable>().Field("value", &Slider::value_);
//   }
//
// in the class's own .cpp file. The class must befriend DeclareClass if its fields are
// private.
template <class T>
class ClassBuilder {
  public:
    explicit ClassBuilder(std::string name) {
        info_.name = std::move(name);
        info_.type = typeid(T);
        if constexpr (std::is_base_of_v<Component, T> && !std::is_abstract_v<T> &&
                      std::is_default_constructible_v<T>) {
            info_.createComponent = [] { return std::unique_ptr<Component>(new T()); };
        }
    }

    template <class B>
    ClassBuilder& Base() {
        static_assert(std::is_base_of_v<B, T>);
        info_.baseType = typeid(B);
        return *this;
    }

    template <class V>
    ClassBuilder& Field(std::string name, V T::*member) {
        FieldInfo f;
        f.name = std::move(name);
        f.load = [member](Object& o, const nlohmann::json& j, LoadContext& ctx) {
            FieldCodec<V>::Load(j, static_cast<T&>(o).*member, ctx);
        };
        f.save = [member](const Object& o) {
            return FieldCodec<V>::Save(static_cast<const T&>(o).*member);
        };
        f.copy = [member](const Object& from, Object& to, const CopyContext& ctx) {
            FieldCodec<V>::Copy(static_cast<const T&>(from).*member, static_cast<T&>(to).*member,
                                ctx);
        };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // A field reached through a getter and a setter.
    template <class Getter, class Setter>
    ClassBuilder& Property(std::string name, Getter getter, Setter setter) {
        using V = std::decay_t<std::invoke_result_t<Getter, const T&>>;
        FieldInfo f;
        f.name = std::move(name);
        f.load = [getter, setter](Object& o, const nlohmann::json& j, LoadContext& ctx) {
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
        info_.fields.push_back(std::move(f));
        return *this;
    }

    ClassInfo& Register() { return TypeRegistry::Instance().Add(std::move(info_)); }

  private:
    ClassInfo info_;
};

template <class T>
struct DeclareClass {
    static void Declare(ClassBuilder<T>& c);
};

namespace detail {
template <class T>
bool RegisterDeclared(const char* name) {
    ClassBuilder<T> builder(name);
    DeclareClass<T>::Declare(builder);
    builder.Register();
    return true;
}
}  // namespace detail

}  // namespace platform::scene

#define WL_DECLARE_CLASS_CAT2(a, b) a##b
#define WL_DECLARE_CLASS_CAT(a, b) WL_DECLARE_CLASS_CAT2(a, b)
#define WL_DECLARE_CLASS(Type, dottedName)                                                         \
    template <>                                                                                    \
    void ::platform::scene::DeclareClass<Type>::Declare(::platform::scene::ClassBuilder<Type>& c); \
    namespace {                                                                                    \
    [[maybe_unused]] const bool WL_DECLARE_CLASS_CAT(wlDeclared_, __LINE__) =                      \
        ::platform::scene::detail::RegisterDeclared<Type>(dottedName);                             \
    }                                                                                              \
    template <>                                                                                    \
    void ::platform::scene::DeclareClass<Type>::Declare(                                           \
        [[maybe_unused]] ::platform::scene::ClassBuilder<Type>& c)
