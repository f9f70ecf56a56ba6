/*
 * Collects what a class declares into one ClassInfo and hands it to the type registry during
 * static initialization. WL_DECLARE_CLASS defines a variable whose initializer calls
 * RegisterDeclared, which makes a builder, runs the declaration's body on it and then registers
 * the result. The builder's calls erase the C++ types: lambdas serve loading, saving and copying,
 * while plain function pointers with a shared data pointer serve Lua. What a type supports is
 * decided at compile time, so an entry it lacks is simply left unset.
 */
#pragma once

#include <memory>
#include <string>
#include <type_traits>

#include "platform/lua/Wrap.h"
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
//
// The same declaration is what scripts see: fields and properties become Lua
// properties, and Method, StaticMethod, StaticField, StaticProperty, Constructor and
// Enum add the rest. Declaring a name twice makes overloads, chosen by argument count
// and Lua types. Classes that are not scene objects cross to Lua by value.
template <class T>
class ClassBuilder {
  public:
    explicit ClassBuilder(std::string name) {
        info_.name = std::move(name);
        info_.type = typeid(T);
        info_.isObject = std::is_base_of_v<Object, T>;
        // Scene objects reach scripts as handles. Other classes become values only when a field,
        // method or constructor is declared, through MarkValueClass.
        if constexpr (std::is_base_of_v<Object, T>) {
            info_.scriptKind = ScriptKind::Handle;
        }
        // An abstract component, or one without a default constructor, gets no factory but can
        // still be registered, for example as a base.
        if constexpr (std::is_base_of_v<Component, T> && !std::is_abstract_v<T> &&
                      std::is_default_constructible_v<T>) {
            info_.createComponent = [] { return std::unique_ptr<Component>(new T()); };
        }
    }

    template <class B>
    ClassBuilder& Base() {
        static_assert(std::is_base_of_v<B, T>);
        // Only the base's type is recorded, so the base need not be registered yet. That matters
        // because static initialization has no fixed order between source files.
        info_.baseType = typeid(B);
        return *this;
    }

    // Binds a name to a data member. In a scene class it can be loaded, saved and copied, and
    // scripts reach it too if Lua supports its type; in a value class it serves scripts alone.
    template <class V>
    ClassBuilder& Field(std::string name, V T::*member) {
        FieldInfo f;
        f.name = std::move(name);
        if constexpr (std::is_base_of_v<Object, T>) {
            // The cast is unchecked: the object passed in must really be a T or derive from it.
            // The same holds for save and copy.
            f.load = [member](Object& o, const nlohmann::json& j, LoadContext& ctx) {
                FieldCodec<V>::Load(j, static_cast<T&>(o).*member, ctx);
            };
            f.save = [member](const Object& o) {
                return FieldCodec<V>::Save(static_cast<const T&>(o).*member);
            };
            f.copy = [member](const Object& from, Object& to, const CopyContext& ctx) {
                FieldCodec<V>::Copy(static_cast<const T&>(from).*member,
                                    static_cast<T&>(to).*member, ctx);
            };
        } else {
            MarkValueClass();
        }
        // A member of a type Lua cannot hold still loads, saves and copies; it just gets no script
        // access.
        if constexpr (lua::Stack<V>::supported) {
            f.scriptGet = &lua::detail::GetMember<T, V>;
            // A const member gets no setter and so is read-only to scripts.
            if constexpr (!std::is_const_v<V>) {
                f.scriptSet = &lua::detail::SetMember<T, V>;
            }
            // Plain function pointers cannot capture anything, so the member pointer travels
            // beside them as shared data.
            f.scriptData = std::make_shared<V T::*const>(member);
            f.scriptType = &lua::Stack<V>::Name;
        }
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // A field reached through a getter and a setter.
    template <class Getter, class Setter>
    ClassBuilder& Property(std::string name, Getter getter, Setter setter) {
        using V = std::decay_t<std::invoke_result_t<Getter, const T&>>;
        // Loading, saving and copying go through the accessors, so whatever the setter does
        // besides storing happens on load and copy too. The lambdas cast from Object, which limits
        // this form to scene classes.
        FieldInfo f;
        f.name = std::move(name);
        f.load = [getter, setter](Object& o, const nlohmann::json& j, LoadContext& ctx) {
            // Decoding starts from the object's current value, not from a default one, and the
            // setter is called with the result even if nothing changed.
            V value = std::invoke(getter, static_cast<const T&>(o));
            FieldCodec<V>::Load(j, value, ctx);
            std::invoke(setter, static_cast<T&>(o), value);
        };
        f.save = [getter](const Object& o) {
            return FieldCodec<V>::Save(std::invoke(getter, static_cast<const T&>(o)));
        };
        f.copy = [getter, setter](const Object& from, Object& to, const CopyContext& ctx) {
            // The copy is built in a default-made value and then handed to the target's setter, so
            // V must be default constructible.
            V value{};
            FieldCodec<V>::Copy(std::invoke(getter, static_cast<const T&>(from)), value, ctx);
            std::invoke(setter, static_cast<T&>(to), value);
        };
        if constexpr (lua::Stack<V>::supported) {
            f.scriptGet = &lua::detail::GetProperty<T, Getter, Setter>;
            f.scriptSet = &lua::detail::SetProperty<T, Getter, Setter>;
            f.scriptData = std::make_shared<const lua::detail::Accessors<T, Getter, Setter>>(
                lua::detail::Accessors<T, Getter, Setter>{getter, setter});
            f.scriptType = &lua::Stack<V>::Name;
        }
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // A value scripts read but templates neither set nor copy.
    template <class Getter>
    ClassBuilder& Property(std::string name, Getter getter) {
        using V = std::decay_t<std::invoke_result_t<Getter, const T&>>;
        FieldInfo f;
        f.name = std::move(name);
        // The nullptr_t takes the setter's place in the accessor types, and scriptSet stays unset,
        // which leaves the property read-only.
        f.scriptGet = &lua::detail::GetProperty<T, Getter, std::nullptr_t>;
        f.scriptData = std::make_shared<const lua::detail::Accessors<T, Getter, std::nullptr_t>>(
            lua::detail::Accessors<T, Getter, std::nullptr_t>{getter, nullptr});
        f.scriptType = &lua::Stack<V>::Name;
        // Going into scriptProperties instead of fields is what separates it from the loaded and
        // copied members; load, save and copy are not filled in.
        info_.scriptProperties.push_back(std::move(f));
        return *this;
    }

    // A value scripts read and write but templates neither set nor copy.
    template <class Getter, class Setter>
    ClassBuilder& ScriptProperty(std::string name, Getter getter, Setter setter) {
        using V = std::decay_t<std::invoke_result_t<Getter, const T&>>;
        FieldInfo f;
        f.name = std::move(name);
        f.scriptGet = &lua::detail::GetProperty<T, Getter, Setter>;
        f.scriptSet = &lua::detail::SetProperty<T, Getter, Setter>;
        f.scriptData = std::make_shared<const lua::detail::Accessors<T, Getter, Setter>>(
            lua::detail::Accessors<T, Getter, Setter>{getter, setter});
        f.scriptType = &lua::Stack<V>::Name;
        info_.scriptProperties.push_back(std::move(f));
        return *this;
    }

    // A member function (self first) or a free function taking the object first.
    template <class Fn>
    ClassBuilder& Method(const std::string& name, Fn fn) {
        // Methods that need an object make a plain class a value class. Static members and enums
        // do not, so a class declaring only those is never marked.
        if constexpr (!std::is_base_of_v<Object, T>) {
            MarkValueClass();
        }
        AddOverload(info_.methods, name, lua::MakeOverload(fn));
        return *this;
    }

    // A function on the class table, such as core.gameutil.Util.LuaPath.
    template <class Fn>
    ClassBuilder& StaticMethod(const std::string& name, Fn fn) {
        AddOverload(info_.staticMethods, name, lua::MakeOverload(fn));
        return *this;
    }

    // A static variable scripts read and write on the class table.
    template <class V>
    ClassBuilder& StaticField(std::string name, V* variable) {
        StaticPropertyInfo p;
        p.name = std::move(name);
        p.get = &lua::detail::GetStatic<V>;
        if constexpr (!std::is_const_v<V>) {
            p.set = &lua::detail::SetStatic<V>;
        }
        // Keeps the variable's address, not its value, so scripts see later changes and the
        // variable must live as long as the registration.
        p.data = std::make_shared<V* const>(variable);
        p.scriptType = &lua::Stack<std::remove_const_t<V>>::Name;
        info_.staticProperties.push_back(std::move(p));
        return *this;
    }

    // A static value read through a function (and written through one when given).
    template <class Getter>
    ClassBuilder& StaticProperty(std::string name, Getter getter) {
        StaticPropertyInfo p;
        p.name = std::move(name);
        p.get = &lua::detail::GetStaticBy<Getter>;
        p.data = std::make_shared<const Getter>(getter);
        p.scriptType = &lua::StackOf<decltype(getter())>::Name;
        info_.staticProperties.push_back(std::move(p));
        return *this;
    }
    template <class Getter, class Setter>
    ClassBuilder& StaticProperty(std::string name, Getter getter, Setter setter) {
        using A = lua::detail::Accessors<void, Getter, Setter>;
        StaticPropertyInfo p;
        p.name = std::move(name);
        p.get = &lua::detail::GetStaticPair<Getter, Setter>;
        p.set = &lua::detail::SetStaticPair<Getter, Setter>;
        // The void takes the place of the object type, since static accessors are called without
        // an object.
        p.data = std::make_shared<const A>(A{getter, setter});
        p.scriptType = &lua::StackOf<decltype(getter())>::Name;
        info_.staticProperties.push_back(std::move(p));
        return *this;
    }

    // Scripts make a value with Class(args...) or Class.New(args...).
    template <class... A>
    ClassBuilder& Constructor() {
        // This also rejects scene classes at compile time, through the assertion in
        // MarkValueClass.
        MarkValueClass();
        scene::ScriptOverload o;
        // The argument types expand in order into a type check and a type name each:
        // Constructor<float, float>() gives two of both and an arity of 2. Calling Constructor
        // again with other types adds another overload.
        o.call = &lua::detail::Construct<T, A...>;
        (o.accepts.push_back(&lua::StackOf<A>::Is), ...);
        (o.paramTypes.push_back(&lua::StackOf<A>::Name), ...);
        o.arity = static_cast<int>(sizeof...(A));
        o.returnType = &lua::ClassNameOf<T>;
        info_.constructors.push_back(std::move(o));
        return *this;
    }

    // Named integers: Class.<name>.<value> (or Class.<value> for an empty name).
    ClassBuilder& Enum(std::string name, std::vector<std::pair<std::string, std::int64_t>> values) {
        info_.enums.push_back(EnumInfo{std::move(name), std::move(values)});
        return *this;
    }

    // Moves the collected info out, so it must be the last call on a builder and be made once.
    ClassInfo& Register() { return TypeRegistry::Instance().Add(std::move(info_)); }

  private:
    // Can run many times for one class, since each declared field or method calls it; repeats
    // write the same values.
    void MarkValueClass() {
        static_assert(!std::is_base_of_v<Object, T>);
        // A class that cannot be copied is left unmarked, though its fields and methods are still
        // recorded.
        if constexpr (std::is_copy_constructible_v<T>) {
            // The value sits at the start of the userdata, which Lua aligns to 8.
            static_assert(alignof(T) <= 8, "value classes need an alignment of at most 8");
            info_.scriptKind = ScriptKind::Value;
            // Size and alignment describe the raw storage one value needs; a struct of three
            // floats gives 12 and 4.
            info_.valueSize = sizeof(T);
            info_.valueAlign = alignof(T);
            // Constructs a new T in raw memory instead of assigning to one. The target must be
            // large enough, suitably aligned and not already hold a live value.
            info_.copyValue = [](void* to, const void* from) {
                new (to) T(*static_cast<const T*>(from));
            };
            // An unset destroyValue means the value needs no cleanup before its memory is
            // released.
            if constexpr (!std::is_trivially_destructible_v<T>) {
                info_.destroyValue = [](void* v) { static_cast<T*>(v)->~T(); };
            }
        }
    }
    static void AddOverload(std::vector<MethodInfo>& list, const std::string& name,
                            ScriptOverload o) {
        // Two Method calls named "Set" end up as one entry with two overloads, kept in the order
        // of declaration.
        for (auto& m : list) {
            if (m.name == name) {
                m.overloads.push_back(std::move(o));
                return;
            }
        }
        list.push_back(MethodInfo{name, {}});
        list.back().overloads.push_back(std::move(o));
    }

    ClassInfo info_;
};

// Declares the hook that each class's declaration fills in by specializing it. There is no general
// body, so registering a type without such a declaration fails at link time.
template <class T>
struct DeclareClass {
    static void Declare(ClassBuilder<T>& c);
};

namespace detail {
// Declare must run before Register, which empties the builder. The result is always true and
// exists only so that the call can initialize a variable.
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
// The specialization is declared first because the variable's initializer already uses it, and a
// specialization must be declared before its first use. The macro ends in an open function header,
// so the braces after it become the body, with the builder as c. Use it outside any namespace, as
// it specializes a template of platform::scene by its full name. The variable is never read; its
// initializer does the work.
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
