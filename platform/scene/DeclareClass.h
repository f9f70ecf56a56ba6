#pragma once

#include <utility>

#include "platform/scene/Object.h"

namespace platform::scene {

// A class's declaration, once per kind of builder: WL_DECLARE_SCENE_CLASS (the template
// part, platform/scene/SceneClassBuilder.h), WL_DECLARE_CLASS (the whole class) and
// WL_DECLARE_SCRIPT_SURFACE (the script part; both platform/lua/ClassBuilder.h).
// Classes with private fields befriend DeclareClass<T>, which covers every kind.
template <class T>
struct DeclareClass {
    template <class Builder>
    static void Declare(Builder& c);
};

namespace detail {
template <class T, class Builder, class... A>
bool RegisterDeclared(A&&... args) {
    Builder builder(std::forward<A>(args)...);
    DeclareClass<T>::Declare(builder);
    builder.Register();
    return true;
}
}  // namespace detail

}  // namespace platform::scene

#define WL_DECLARE_CLASS_CAT2(a, b) a##b
#define WL_DECLARE_CLASS_CAT(a, b) WL_DECLARE_CLASS_CAT2(a, b)
// Declares DeclareClass<Type>::Declare for Builder, registers it during static
// initialisation and opens its body, in which the builder is c.
#define WL_DECLARE_CLASS_WITH(Type, Builder, ...)                                \
    template <>                                                                  \
    template <>                                                                  \
    void ::platform::scene::DeclareClass<Type>::Declare(Builder& c);             \
    namespace {                                                                  \
    [[maybe_unused]] const bool WL_DECLARE_CLASS_CAT(wlDeclared_, __LINE__) =    \
        ::platform::scene::detail::RegisterDeclared<Type, Builder>(__VA_ARGS__); \
    }                                                                            \
    template <>                                                                  \
    template <>                                                                  \
    void ::platform::scene::DeclareClass<Type>::Declare([[maybe_unused]] Builder& c)
