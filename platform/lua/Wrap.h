#pragma once

// Turns C++ functions, members and constructors into Lua C functions at registration.
// Each generated function reads what it wraps from a data block (upvalue 1 of its
// closure) and the state's runtime from upvalue 2.

#include <lua.hpp>

#include <concepts>
#include <exception>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "platform/lua/Stack.h"
#include "platform/scene/TypeRegistry.h"

namespace platform::lua {

using scene::ScriptCall;

// The C entry points of the generated calls; upvalue 1 is the registry entry they
// serve (a ScriptOverload, MethodInfo, FieldInfo or StaticPropertyInfo). Each turns
// every C++ exception into a Lua error with a traceback, raised only after the C++
// frames of the call are gone.
int OverloadCallEntry(lua_State* L);
int OverloadSetEntry(lua_State* L);
int FieldGetEntry(lua_State* L);
int FieldSetEntry(lua_State* L);
int StaticGetEntry(lua_State* L);
int StaticSetEntry(lua_State* L);

namespace detail {

template <class F>
struct Signature;
template <class R, class... A>
struct Signature<R (*)(A...)> {
    using Return = R;
    using Args = std::tuple<A...>;
    using Self = void;
};
template <class R, class... A>
struct Signature<R (*)(A...) noexcept> : Signature<R (*)(A...)> {};
template <class R, class C, class... A>
struct Signature<R (C::*)(A...)> {
    using Return = R;
    using Args = std::tuple<A...>;
    using Self = C;
};
template <class R, class C, class... A>
struct Signature<R (C::*)(A...) const> : Signature<R (C::*)(A...)> {};
template <class R, class C, class... A>
struct Signature<R (C::*)(A...) noexcept> : Signature<R (C::*)(A...)> {};
template <class R, class C, class... A>
struct Signature<R (C::*)(A...) const noexcept> : Signature<R (C::*)(A...)> {};

template <class R, class RT>
int PushResult(RT& rt, lua_State* L, R&& r) {
    return StackOf<R>::Push(rt, L, std::forward<R>(r));
}

// Calls fn with the Lua arguments from index 1 on (from 2 after self, for a member);
// fn is a function, or a member function with self at index 1.
template <class Fn, class Self, class RT, class Call, class... A, std::size_t... I>
int CallWith(lua_State* L, RT& rt, const Call& call, std::tuple<A...>*, std::index_sequence<I...>) {
    using R = typename Signature<Fn>::Return;
    if constexpr (std::is_void_v<Self>) {
        if constexpr (std::is_void_v<R>) {
            call(StackOf<A>::Get(rt, L, static_cast<int>(I) + 1)...);
            return 0;
        } else {
            return PushResult<R>(rt, L, call(StackOf<A>::Get(rt, L, static_cast<int>(I) + 1)...));
        }
    } else {
        Self& self = Stack<Self>::Get(rt, L, 1);
        if constexpr (std::is_void_v<R>) {
            call(self, StackOf<A>::Get(rt, L, static_cast<int>(I) + 2)...);
            return 0;
        } else {
            return PushResult<R>(rt, L,
                                 call(self, StackOf<A>::Get(rt, L, static_cast<int>(I) + 2)...));
        }
    }
}

template <class Fn, class RT, class Call>
int CallSignature(lua_State* L, RT& rt, const Call& call) {
    using Sig = Signature<Fn>;
    using Args = typename Sig::Args;
    return CallWith<Fn, typename Sig::Self>(L, rt, call, static_cast<Args*>(nullptr),
                                            std::make_index_sequence<std::tuple_size_v<Args>>());
}

template <class Fn>
int InvokeFn(lua_State* L, const void* data, Runtime& rt) {
    const Fn& fn = *static_cast<const Fn*>(data);
    return CallSignature<Fn>(L, rt, [&fn](auto&&... a) -> decltype(auto) {
        return std::invoke(fn, std::forward<decltype(a)>(a)...);
    });
}

// The C entry point of a name with a single form: the call is inlined into it.
template <class Fn>
int DirectEntry(lua_State* L) {
    const auto& slot = *static_cast<const ClosureSlot*>(lua_touserdata(L, lua_upvalueindex(1)));
    const auto* o = static_cast<const scene::ScriptOverload*>(slot.entry);
    try {
        return InvokeFn<Fn>(L, o->data.get(), *slot.runtime);
    } catch (const std::exception& e) {
        lua_pushstring(L, e.what());
    } catch (...) {
        lua_pushliteral(L, "unknown C++ exception");
    }
    RaiseError(L);
}

// Stands in for the runtime when no parameter or result needs one: their Get and Push
// take any first argument.
struct NoRuntime {};

template <class T>
concept ReadsWithoutRuntime = requires(const NoRuntime& none, lua_State* L) {
    StackOf<T>::Get(none, L, 1);
};
template <class T>
concept PushesWithoutRuntime = std::is_void_v<T> ||
    requires(const NoRuntime& none, lua_State* L, const std::remove_cvref_t<T>& v) {
    StackOf<T>::Push(none, L, v);
};

template <class Tuple>
struct ReadAllWithoutRuntime;
template <class... A>
struct ReadAllWithoutRuntime<std::tuple<A...>> {
    static constexpr bool value = (ReadsWithoutRuntime<A> && ... && true);
};

// Whether a call of Fn reaches the state's runtime, which costs an upvalue read.
template <class Fn>
constexpr bool NeedsRuntime() {
    using Sig = Signature<Fn>;
    bool self = true;
    if constexpr (!std::is_void_v<typename Sig::Self>) {
        self = ReadsWithoutRuntime<typename Sig::Self&>;
    }
    return !(self && ReadAllWithoutRuntime<typename Sig::Args>::value &&
             PushesWithoutRuntime<typename Sig::Return>);
}

// How a compile-time form reaches its function: a pointer given as a template argument,
// or a captureless lambda made afresh for each call (it has no state to keep).
template <auto F>
struct ByPointer {
    template <class... A>
    static decltype(auto) Call(A&&... a) {
        return std::invoke(F, std::forward<A>(a)...);
    }
};
template <class L>
struct ByLambda {
    template <class... A>
    static decltype(auto) Call(A&&... a) {
        return L{}(std::forward<A>(a)...);
    }
};

template <class Fn, class Callee>
int InvokeFixed(lua_State* L, const void*, Runtime& rt) {
    return CallSignature<Fn>(L, rt, [](auto&&... a) -> decltype(auto) {
        return Callee::Call(std::forward<decltype(a)>(a)...);
    });
}

// The C entry point of a function known at compile time: it is called directly, and the
// closure's upvalue is read only when a parameter or the result needs the runtime.
template <class Fn, class Callee>
int FixedEntry(lua_State* L) {
    try {
        const auto call = [](auto&&... a) -> decltype(auto) {
            return Callee::Call(std::forward<decltype(a)>(a)...);
        };
        if constexpr (NeedsRuntime<Fn>()) {
            const auto& slot =
                *static_cast<const ClosureSlot*>(lua_touserdata(L, lua_upvalueindex(1)));
            return CallSignature<Fn>(L, *slot.runtime, call);
        } else {
            const NoRuntime none;
            return CallSignature<Fn>(L, none, call);
        }
    } catch (const std::exception& e) {
        lua_pushstring(L, e.what());
    } catch (...) {
        lua_pushliteral(L, "unknown C++ exception");
    }
    RaiseError(L);
}

// A lambda without captures, which needs no storage: its type is all a call needs.
template <class L>
concept StatelessLambda = std::is_class_v<L> && std::is_empty_v<L> &&
    std::default_initializable<L> && requires(const L& l) {
    +l;
};

// The function pointer type of a callable: a lambda's is the one its + gives.
template <class Fn>
struct FunctionOf {
    using Type = Fn;
};
template <StatelessLambda L>
struct FunctionOf<L> {
    using Type = decltype(+std::declval<const L&>());
};

template <class Tuple>
struct ArgList;
template <class... A>
struct ArgList<std::tuple<A...>> {
    static void Describe(scene::ScriptOverload& o) {
        (o.accepts.push_back(&StackOf<A>::Is), ...);
        (o.paramTypes.push_back(&StackOf<A>::Name), ...);
    }
    static constexpr bool supported = (StackOf<A>::supported && ... && true);
};

template <class R>
constexpr std::string (*ReturnName())() {
    if constexpr (std::is_void_v<R>) {
        return nullptr;
    } else {
        return &StackOf<R>::Name;
    }
}

inline std::string SelfName() {
    return "self";
}

template <class R>
constexpr bool ReturnSupported() {
    if constexpr (std::is_void_v<R>) {
        return true;
    } else {
        return StackOf<R>::supported;
    }
}

}  // namespace detail

// The Lua arguments a call takes, self included for a member function.
template <class Fn>
constexpr std::size_t ArityOf() {
    using Sig = detail::Signature<typename detail::FunctionOf<Fn>::Type>;
    return std::tuple_size_v<typename Sig::Args> + (std::is_void_v<typename Sig::Self> ? 0 : 1);
}

namespace detail {

// The overload's types, for choosing among forms and for the stubs.
template <class Fn>
scene::ScriptOverload DescribeOverload() {
    using Sig = Signature<Fn>;
    static_assert(ArgList<typename Sig::Args>::supported && ReturnSupported<typename Sig::Return>(),
                  "a parameter or result type cannot cross to Lua");
    scene::ScriptOverload o;
    if constexpr (!std::is_void_v<typename Sig::Self>) {
        o.accepts.push_back(&Stack<typename Sig::Self>::Is);
        o.paramTypes.push_back(&SelfName);
    }
    ArgList<typename Sig::Args>::Describe(o);
    o.arity = static_cast<int>(o.accepts.size());
    o.returnType = ReturnName<typename Sig::Return>();
    return o;
}

}  // namespace detail

// A method (member function pointer: self first) or a function (function pointer,
// including a captureless lambda with a leading +) as one overload. A captureless lambda
// given as it is (without the +) takes the compile-time form below.
template <class Fn>
scene::ScriptOverload MakeOverload([[maybe_unused]] Fn fn) {
    if constexpr (detail::StatelessLambda<Fn>) {
        using Ptr = typename detail::FunctionOf<Fn>::Type;
        scene::ScriptOverload o = detail::DescribeOverload<Ptr>();
        o.call = &detail::InvokeFixed<Ptr, detail::ByLambda<Fn>>;
        o.entry = &detail::FixedEntry<Ptr, detail::ByLambda<Fn>>;
        return o;
    } else {
        scene::ScriptOverload o = detail::DescribeOverload<Fn>();
        o.call = &detail::InvokeFn<Fn>;
        o.entry = &detail::DirectEntry<Fn>;
        o.data = std::make_shared<const Fn>(fn);
        return o;
    }
}

// The same for a function known at compile time: its entry point is its own, with the
// call made directly, which is what hot bindings want.
template <auto F>
scene::ScriptOverload MakeOverload() {
    scene::ScriptOverload o = detail::DescribeOverload<decltype(F)>();
    o.call = &detail::InvokeFixed<decltype(F), detail::ByPointer<F>>;
    o.entry = &detail::FixedEntry<decltype(F), detail::ByPointer<F>>;
    return o;
}

namespace detail {

// Aggregates are made with braces: not every compiler we build with takes them in
// parentheses yet.
template <class T, class... V>
T MakeValue(V&&... v) {
    if constexpr (std::is_aggregate_v<T>) {
        return T{std::forward<V>(v)...};
    } else {
        return T(std::forward<V>(v)...);
    }
}

template <class T, class... A, std::size_t... I>
int ConstructWith(lua_State* L, Runtime& rt, std::index_sequence<I...>) {
    const ClassBinding* cls = BindingOf<T>(rt);
    // The value is made first so a bad argument raises before the userdata exists.
    T value = MakeValue<T>(StackOf<A>::Get(rt, L, static_cast<int>(I) + 1)...);
    rt.PushValue(L, &value, cls);
    return 1;
}

template <class T, class... A>
int Construct(lua_State* L, const void*, Runtime& rt) {
    return ConstructWith<T, A...>(L, rt, std::index_sequence_for<A...>());
}

template <class T, class V>
int GetMember(lua_State* L, const void* data, Runtime& rt) {
    const auto member = *static_cast<V T::*const*>(data);
    return StackOf<V>::Push(rt, L, Stack<T>::Get(rt, L, 1).*member);
}

template <class T, class V>
int SetMember(lua_State* L, const void* data, Runtime& rt) {
    const auto member = *static_cast<V T::*const*>(data);
    T& self = Stack<T>::Get(rt, L, 1);
    self.*member = StackOf<V>::Get(rt, L, 2);
    return 0;
}

template <class T, class Getter, class Setter>
struct Accessors {
    Getter getter;
    Setter setter;
};

template <class T, class Getter, class Setter>
int GetProperty(lua_State* L, const void* data, Runtime& rt) {
    const auto& a = *static_cast<const Accessors<T, Getter, Setter>*>(data);
    using V = std::invoke_result_t<Getter, const T&>;
    return StackOf<V>::Push(rt, L, std::invoke(a.getter, Stack<T>::Get(rt, L, 1)));
}

template <class T, class Getter, class Setter>
int SetProperty(lua_State* L, const void* data, Runtime& rt) {
    const auto& a = *static_cast<const Accessors<T, Getter, Setter>*>(data);
    using V = std::decay_t<std::invoke_result_t<Getter, const T&>>;
    T& self = Stack<T>::Get(rt, L, 1);
    std::invoke(a.setter, self, V(StackOf<V>::Get(rt, L, 2)));
    return 0;
}

template <class V>
int GetStatic(lua_State* L, const void* data, Runtime& rt) {
    return StackOf<V>::Push(rt, L, **static_cast<V* const*>(data));
}

template <class V>
int SetStatic(lua_State* L, const void* data, Runtime& rt) {
    **static_cast<V* const*>(data) = StackOf<V>::Get(rt, L, 1);
    return 0;
}

template <class Fn>
int GetStaticBy(lua_State* L, const void* data, Runtime& rt) {
    const Fn& fn = *static_cast<const Fn*>(data);
    using V = decltype(fn());
    return StackOf<V>::Push(rt, L, fn());
}

template <class Fn>
int SetStaticBy(lua_State* L, const void* data, Runtime& rt) {
    const Fn& fn = *static_cast<const Fn*>(data);
    using Arg = std::tuple_element_t<0, typename Signature<Fn>::Args>;
    fn(StackOf<Arg>::Get(rt, L, 1));
    return 0;
}

template <class Getter, class Setter>
int GetStaticPair(lua_State* L, const void* data, Runtime& rt) {
    const auto& a = *static_cast<const Accessors<void, Getter, Setter>*>(data);
    using V = decltype(a.getter());
    return StackOf<V>::Push(rt, L, a.getter());
}

template <class Getter, class Setter>
int SetStaticPair(lua_State* L, const void* data, Runtime& rt) {
    const auto& a = *static_cast<const Accessors<void, Getter, Setter>*>(data);
    using Arg = std::tuple_element_t<0, typename Signature<Setter>::Args>;
    a.setter(StackOf<Arg>::Get(rt, L, 1));
    return 0;
}

}  // namespace detail

}  // namespace platform::lua
