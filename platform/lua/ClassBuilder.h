#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/lua/FunctionStack.h"
#include "platform/lua/ValueCrossings.h"
#include "platform/lua/Wrap.h"
#include "platform/scene/DeclareClass.h"
#include "platform/scene/Ref.h"
#include "platform/scene/TemplateFields.h"
#include "platform/scene/TypeRegistry.h"

namespace platform::lua {

namespace detail {
// The C side of FastBytes and FastStaticCall, called from compiled Lua through the FFI
// with the userdata's payload.
template <class T, auto F>
int FastBytesEntry(void* payload, const char** data) noexcept {
    static constexpr char kEmpty[] = "";
    std::string_view bytes;
    if (payload == nullptr || !F(*static_cast<const T*>(payload), bytes) ||
        bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        return -1;
    }
    *data = bytes.data() != nullptr ? bytes.data() : kEmpty;
    return static_cast<int>(bytes.size());
}
template <class A, auto F>
int FastCallEntry(void* payload) noexcept {
    return payload != nullptr && F(*static_cast<A*>(payload)) ? 0 : 1;
}
}  // namespace detail

// Which part of a class a builder declares: the whole class, or the script part of a
// scene class whose template part is declared in scene/.
enum class ClassPart { Whole, Script };

// Declares a class to the type registry and to scripts, in the class's own .cpp file:
//
//   #include "platform/lua/ClassBuilder.h"
//   #include "platform/scene/Behaviour.h"
//
//   namespace game {
//   class Counter : public platform::scene::Behaviour {
//     public:
//       int count = 0;
//       int Add(int amount) { return count += amount; }
//   };
//   }  // namespace game
//
//   WL_DECLARE_CLASS(game::Counter, "game.Counter") {
//       c.Base<platform::scene::Behaviour>()
//           .Field("count", &game::Counter::count)
//           .Method("Add", &game::Counter::Add, {"amount"});
//   }
//
// Fields and properties are template fields and Lua properties; ScriptProperty and
// Property with a getter alone are seen by scripts only; Method, StaticMethod,
// StaticField, StaticProperty, Constructor and Enum add the rest. Declaring a name
// twice makes overloads, chosen by argument count and Lua types. The names after a
// function are its parameters' (self left out), for the IDE stubs. Classes that are
// not scene objects cross to Lua by value. A class must befriend
// platform::scene::DeclareClass<T> if its fields are private.
//
// A scene class declares its template part next to it (WL_DECLARE_SCENE_CLASS) and its
// script part in platform/lua/classes/ with WL_DECLARE_SCRIPT_SURFACE(Type), which has no
// name, base, fields or two-way properties of its own.
template <class T, ClassPart P = ClassPart::Whole>
class ClassBuilder {
    static constexpr bool kWhole = P == ClassPart::Whole;

  public:
    explicit ClassBuilder(std::string name) requires kWhole
        : info_(scene::detail::ClassEntry<T>()) {
        scene::detail::AddTemplatePart<T>(info_, std::move(name));
        Begin();
    }
    ClassBuilder() requires(!kWhole) : info_(scene::detail::ClassEntry<T>()) {
        static_assert(std::is_base_of_v<scene::Object, T>,
                      "only scene classes declare their script part apart");
        Begin();
    }

    template <class B>
    ClassBuilder& Base() requires kWhole {
        static_assert(std::is_base_of_v<B, T>);
        info_.baseType = typeid(B);
        return *this;
    }

    template <class V>
    ClassBuilder& Field(std::string name, V T::*member) requires kWhole {
        scene::FieldInfo f;
        if constexpr (std::is_base_of_v<scene::Object, T>) {
            f = scene::detail::MemberField(std::move(name), member);
        } else {
            f.name = std::move(name);
            MarkValueClass();
        }
        if constexpr (Stack<V>::supported) {
            f.scriptGet = &detail::GetMember<T, V>;
            if constexpr (!std::is_const_v<V>) {
                f.scriptSet = &detail::SetMember<T, V>;
            }
            f.scriptData = std::make_shared<V T::*const>(member);
            f.scriptType = &Stack<V>::Name;
        }
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // A field reached through a getter and a setter.
    template <class Getter, class Setter>
    ClassBuilder& Property(std::string name, Getter getter, Setter setter) requires kWhole {
        using V = std::decay_t<std::invoke_result_t<Getter, const T&>>;
        scene::FieldInfo f = scene::detail::AccessorField<T>(std::move(name), getter, setter);
        if constexpr (Stack<V>::supported) {
            f.scriptGet = &detail::GetProperty<T, Getter, Setter>;
            f.scriptSet = &detail::SetProperty<T, Getter, Setter>;
            f.scriptData = std::make_shared<const detail::Accessors<T, Getter, Setter>>(
                detail::Accessors<T, Getter, Setter>{getter, setter});
            f.scriptType = &Stack<V>::Name;
        }
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // A value scripts read but templates neither set nor copy.
    template <class Getter>
    ClassBuilder& Property(std::string name, Getter getter) {
        using V = std::decay_t<std::invoke_result_t<Getter, const T&>>;
        scene::FieldInfo f;
        f.name = std::move(name);
        f.scriptGet = &detail::GetProperty<T, Getter, std::nullptr_t>;
        f.scriptData = std::make_shared<const detail::Accessors<T, Getter, std::nullptr_t>>(
            detail::Accessors<T, Getter, std::nullptr_t>{getter, nullptr});
        f.scriptType = &Stack<V>::Name;
        info_.scriptProperties.push_back(std::move(f));
        return *this;
    }

    // A value scripts read and write but templates neither set nor copy.
    template <class Getter, class Setter>
    ClassBuilder& ScriptProperty(std::string name, Getter getter, Setter setter) {
        using V = std::decay_t<std::invoke_result_t<Getter, const T&>>;
        scene::FieldInfo f;
        f.name = std::move(name);
        f.scriptGet = &detail::GetProperty<T, Getter, Setter>;
        f.scriptSet = &detail::SetProperty<T, Getter, Setter>;
        f.scriptData = std::make_shared<const detail::Accessors<T, Getter, Setter>>(
            detail::Accessors<T, Getter, Setter>{getter, setter});
        f.scriptType = &Stack<V>::Name;
        info_.scriptProperties.push_back(std::move(f));
        return *this;
    }

    // A member function (self first) or a free function taking the object first.
    template <class Fn>
    ClassBuilder& Method(const std::string& name, Fn fn) {
        if constexpr (!std::is_base_of_v<scene::Object, T>) {
            MarkValueClass();
        }
        AddOverload(info_.methods, name, MakeOverload(fn));
        return *this;
    }
    template <class Fn, std::size_t N>
    ClassBuilder& Method(const std::string& name, Fn fn, const char* const (&params)[N]) {
        static_assert(N + 1 == ArityOf<Fn>(), "one name per parameter after self");
        Method(name, fn);
        Named(info_.methods, name, params);
        return *this;
    }

    // The same with the function as a template argument, Method<&T::Add>("Add", {"n"}):
    // the call gets an entry point of its own and is made directly, without reading
    // the closure's upvalue unless a parameter or the result needs the state. The form
    // for hot calls.
    template <auto F>
    ClassBuilder& Method(const std::string& name) {
        if constexpr (!std::is_base_of_v<scene::Object, T>) {
            MarkValueClass();
        }
        AddOverload(info_.methods, name, MakeOverload<F>());
        return *this;
    }
    template <auto F, std::size_t N>
    ClassBuilder& Method(const std::string& name, const char* const (&params)[N]) {
        static_assert(N + 1 == ArityOf<decltype(F)>(), "one name per parameter after self");
        Method<F>(name);
        Named(info_.methods, name, params);
        return *this;
    }

    // Reads of the byte-string property name (declared before) made by the Lua side
    // through the FFI, which the JIT compiles into the script's trace: F(const T&,
    // std::string_view& bytes) noexcept sets the bytes and answers true, or false to
    // leave the read to the property's getter. For hot reads of values.
    template <auto F>
    ClassBuilder& FastBytes(const std::string& name) {
        static_assert(!std::is_base_of_v<scene::Object, T>, "values only: the payload is a T");
        static_assert(noexcept(F(std::declval<const T&>(), std::declval<std::string_view&>())));
        for (auto* list : {&info_.fields, &info_.scriptProperties}) {
            for (auto& f : *list) {
                if (f.name == name) {
                    f.fastBytes = &detail::FastBytesEntry<T, F>;
                }
            }
        }
        return *this;
    }

    // Calls of the static function name (declared before) with one value of class A made
    // by the Lua side through the FFI: F(A&) noexcept answers true when it is done, false
    // to leave the call to the declared forms, which also get every other argument.
    template <class A, auto F>
    ClassBuilder& FastStaticCall(const std::string& name) {
        static_assert(!std::is_base_of_v<scene::Object, A>, "values only: the payload is an A");
        static_assert(noexcept(F(std::declval<A&>())));
        for (auto& m : info_.staticMethods) {
            if (m.name == name) {
                m.fastCall = &detail::FastCallEntry<A, F>;
                m.fastArgType = typeid(A);
            }
        }
        return *this;
    }

    // A function on the class table, such as core.gameutil.Util.LuaPath.
    template <class Fn>
    ClassBuilder& StaticMethod(const std::string& name, Fn fn) {
        AddOverload(info_.staticMethods, name, MakeOverload(fn));
        return *this;
    }
    template <class Fn, std::size_t N>
    ClassBuilder& StaticMethod(const std::string& name, Fn fn, const char* const (&params)[N]) {
        static_assert(N == ArityOf<Fn>(), "one name per parameter");
        StaticMethod(name, fn);
        Named(info_.staticMethods, name, params);
        return *this;
    }

    template <auto F>
    ClassBuilder& StaticMethod(const std::string& name) {
        AddOverload(info_.staticMethods, name, MakeOverload<F>());
        return *this;
    }
    template <auto F, std::size_t N>
    ClassBuilder& StaticMethod(const std::string& name, const char* const (&params)[N]) {
        static_assert(N == ArityOf<decltype(F)>(), "one name per parameter");
        StaticMethod<F>(name);
        Named(info_.staticMethods, name, params);
        return *this;
    }

    // A static variable scripts read and write on the class table.
    template <class V>
    ClassBuilder& StaticField(std::string name, V* variable) {
        scene::StaticPropertyInfo p;
        p.name = std::move(name);
        p.get = &detail::GetStatic<V>;
        if constexpr (!std::is_const_v<V>) {
            p.set = &detail::SetStatic<V>;
        }
        p.data = std::make_shared<V* const>(variable);
        p.scriptType = &Stack<std::remove_const_t<V>>::Name;
        info_.staticProperties.push_back(std::move(p));
        return *this;
    }

    // A static value read through a function (and written through one when given).
    template <class Getter>
    ClassBuilder& StaticProperty(std::string name, Getter getter) {
        scene::StaticPropertyInfo p;
        p.name = std::move(name);
        p.get = &detail::GetStaticBy<Getter>;
        p.data = std::make_shared<const Getter>(getter);
        p.scriptType = &StackOf<decltype(getter())>::Name;
        info_.staticProperties.push_back(std::move(p));
        return *this;
    }
    template <class Getter, class Setter>
    ClassBuilder& StaticProperty(std::string name, Getter getter, Setter setter) {
        using A = detail::Accessors<void, Getter, Setter>;
        scene::StaticPropertyInfo p;
        p.name = std::move(name);
        p.get = &detail::GetStaticPair<Getter, Setter>;
        p.set = &detail::SetStaticPair<Getter, Setter>;
        p.data = std::make_shared<const A>(A{getter, setter});
        p.scriptType = &StackOf<decltype(getter())>::Name;
        info_.staticProperties.push_back(std::move(p));
        return *this;
    }

    // Scripts make a value with Class(args...) or Class.New(args...).
    template <class... A>
    ClassBuilder& Constructor() {
        MarkValueClass();
        scene::ScriptOverload o;
        o.call = &detail::Construct<T, A...>;
        (o.accepts.push_back(&StackOf<A>::Is), ...);
        (o.paramTypes.push_back(&StackOf<A>::Name), ...);
        o.arity = static_cast<int>(sizeof...(A));
        o.returnType = &ClassNameOf<T>;
        info_.constructors.push_back(std::move(o));
        return *this;
    }
    template <class... A, std::size_t N>
    ClassBuilder& Constructor(const char* const (&params)[N]) {
        static_assert(N == sizeof...(A), "one name per parameter");
        Constructor<A...>();
        info_.constructors.back().paramNames.assign(params, params + N);
        return *this;
    }

    // Scripts make a scene object with Class(args...) or Class.New(args...) through fn,
    // which puts it where it belongs; scene objects never cross as copies.
    template <class Fn>
    ClassBuilder& Constructor(Fn fn) requires std::is_base_of_v<scene::Object, T> {
        info_.constructors.push_back(MakeOverload(fn));
        return *this;
    }
    template <class Fn, std::size_t N>
    ClassBuilder& Constructor(
        Fn fn, const char* const (&params)[N]) requires std::is_base_of_v<scene::Object, T> {
        static_assert(N == ArityOf<Fn>(), "one name per parameter");
        Constructor(fn);
        info_.constructors.back().paramNames.assign(params, params + N);
        return *this;
    }

    // Named integers: Class.<name>.<value> (or Class.<value> for an empty name).
    ClassBuilder& Enum(std::string name, std::vector<std::pair<std::string, std::int64_t>> values) {
        info_.enums.push_back(scene::EnumInfo{std::move(name), std::move(values)});
        return *this;
    }

    scene::ClassInfo& Register() { return scene::TypeRegistry::Instance().Add(std::move(info_)); }

  private:
    void Begin() {
        info_.hasScriptPart = true;
        // How values of this class cross when only their type is known (fields
        // declared in scene/).
        if constexpr (std::is_base_of_v<scene::Object, T>) {
            ValueCrossings::Instance().Add<T*>();
            ValueCrossings::Instance().Add<scene::Ref<T>>();
        } else if constexpr (std::is_copy_constructible_v<T> && alignof(T) <= 8) {
            ValueCrossings::Instance().Add<T>();
        }
    }
    void MarkValueClass() {
        static_assert(!std::is_base_of_v<scene::Object, T>);
        if constexpr (std::is_copy_constructible_v<T>) {
            // The value sits at the start of the userdata, which Lua aligns to 8.
            static_assert(alignof(T) <= 8, "value classes need an alignment of at most 8");
            info_.scriptKind = scene::ScriptKind::Value;
            info_.valueSize = sizeof(T);
            info_.valueAlign = alignof(T);
            info_.copyValue = [](void* to, const void* from) {
                new (to) T(*static_cast<const T*>(from));
            };
            if constexpr (!std::is_trivially_destructible_v<T>) {
                info_.destroyValue = [](void* v) { static_cast<T*>(v)->~T(); };
            }
        }
    }
    static void AddOverload(std::vector<scene::MethodInfo>& list, const std::string& name,
                            scene::ScriptOverload o) {
        for (auto& m : list) {
            if (m.name == name) {
                m.overloads.push_back(std::move(o));
                return;
            }
        }
        list.emplace_back();
        list.back().name = name;
        list.back().overloads.push_back(std::move(o));
    }
    // Names the overload just added to name.
    template <std::size_t N>
    static void Named(std::vector<scene::MethodInfo>& list, const std::string& name,
                      const char* const (&params)[N]) {
        for (auto& m : list) {
            if (m.name == name) {
                m.overloads.back().paramNames.assign(params, params + N);
            }
        }
    }

    scene::ClassInfo info_;
};

// The script part of a scene class.
template <class T>
using ScriptSurfaceBuilder = ClassBuilder<T, ClassPart::Script>;

}  // namespace platform::lua

#define WL_DECLARE_CLASS(Type, dottedName) \
    WL_DECLARE_CLASS_WITH(Type, ::platform::lua::ClassBuilder<Type>, dottedName)
#define WL_DECLARE_SCRIPT_SURFACE(Type) \
    WL_DECLARE_CLASS_WITH(Type, ::platform::lua::ScriptSurfaceBuilder<Type>)
