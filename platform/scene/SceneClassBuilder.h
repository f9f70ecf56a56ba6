#pragma once

#include <string>
#include <type_traits>
#include <utility>

#include "platform/scene/DeclareClass.h"
#include "platform/scene/TemplateFields.h"
#include "platform/scene/TypeRegistry.h"

namespace platform::scene {

// Declares the template part of a scene class, next to its definition:
//
//   WL_DECLARE_SCENE_CLASS(platform::scene::Transform, "platform.scene.Transform") {
//       using platform::scene::Transform;
//       c.Base<platform::scene::Component>().Property("localScale", &Transform::localScale,
//                                                     &Transform::set_localScale);
//   }
//
// Its fields reach scripts as properties too, once the binding is linked in; what else
// scripts see comes from WL_DECLARE_SCRIPT_SURFACE in platform/lua/. Classes above the
// scene declare themselves whole with WL_DECLARE_CLASS instead.
template <class T>
class SceneClassBuilder {
    static_assert(std::is_base_of_v<Object, T>, "templates hold scene objects only");

  public:
    explicit SceneClassBuilder(std::string name) : info_(detail::ClassEntry<T>()) {
        detail::AddTemplatePart<T>(info_, std::move(name));
    }

    template <class B>
    SceneClassBuilder& Base() {
        static_assert(std::is_base_of_v<B, T>);
        info_.baseType = typeid(B);
        return *this;
    }

    template <class V>
    SceneClassBuilder& Field(std::string name, V T::*member) {
        info_.fields.push_back(detail::MemberField(std::move(name), member));
        return *this;
    }

    template <class Getter, class Setter>
    SceneClassBuilder& Property(std::string name, Getter getter, Setter setter) {
        info_.fields.push_back(detail::AccessorField<T>(std::move(name), getter, setter));
        return *this;
    }

    ClassInfo& Register() { return TypeRegistry::Instance().Add(std::move(info_)); }

  private:
    ClassInfo info_;
};

}  // namespace platform::scene

#define WL_DECLARE_SCENE_CLASS(Type, dottedName) \
    WL_DECLARE_CLASS_WITH(Type, ::platform::scene::SceneClassBuilder<Type>, dottedName)
