/*
 * Wraps C++ and Lua functions as typed listeners that can be compared, and converts their
 * arguments to and from the Value variant. A typed call goes straight to the stored function,
 * while InvokeArray checks the argument count, reads each element with FromValue and then calls.
 * Fits applies the same reading rules without calling, so a broadcast can test an array
 * beforehand. ToValue carries arguments and answers the other way. Equality rests on Identity,
 * which is what lets a listener be found again for removal.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/lua/Integers.h"
#include "platform/lua/LuaRef.h"
#include "platform/lua/Value.h"
#include "platform/scene/GameObject.h"

// The callback types the messenger keeps. Each holds its function by shared handle, so
// copies compare equal and the one added is the one removed; callbacks made from the same
// Lua function compare equal too.

namespace messenger_detail {

// Names serve messages only; listener types are compared by typeid. References and const are
// stripped first, so const std::string& reads "string".
template <class T>
std::string TypeName() {
    using U = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<U, bool>) {
        return "bool";
    } else if constexpr (std::is_same_v<U, int>) {
        return "int";
    } else if constexpr (std::is_same_v<U, std::uint32_t>) {
        return "uint";
    } else if constexpr (std::is_same_v<U, std::int64_t>) {
        return "long";
    } else if constexpr (std::is_same_v<U, float>) {
        return "float";
    } else if constexpr (std::is_same_v<U, double>) {
        return "double";
    } else if constexpr (std::is_same_v<U, std::string>) {
        return "string";
    } else if constexpr (std::is_same_v<U, platform::scene::GameObject*>) {
        return "GameObject";
    } else if constexpr (std::is_same_v<U, platform::lua::Value>) {
        return "object";
    } else {
        // The text from typeid depends on the compiler, so add a branch above for a type that
        // should read well in messages.
        return typeid(U).name();
    }
}

// For int and std::string the result is "int,string"; for no parameters it is empty.
template <class... A>
std::string ArgNames() {
    std::string out;
    ((out += (out.empty() ? "" : ",") + TypeName<A>()), ...);
    return out;
}

// One argument of an argument array read as T; none when it does not fit. Integer
// types take integral numbers in their range only.
template <class T>
std::optional<T> TryFromValue(const platform::lua::Value& v) {
    using platform::lua::Value;
    if constexpr (std::is_same_v<T, Value>) {
        // Value accepts anything, nil included.
        return v;
    } else if constexpr (std::is_same_v<T, bool>) {
        // Must come before the arithmetic branch, since bool counts as arithmetic in C++ and would
        // otherwise be read as a number.
        if (const auto* b = std::get_if<bool>(&v)) {
            return *b;
        }
    } else if constexpr (std::is_arithmetic_v<T>) {
        if (const auto n = platform::lua::AsNumber(v)) {
            if constexpr (std::is_integral_v<T>) {
                // Tested before the cast, because casting a floating value outside the range of an
                // integer type is undefined. For float and double no test is made, and a cast to
                // float may round.
                if (!platform::lua::IsIntegerOf<T>(*n)) {
                    return std::nullopt;
                }
            }
            return static_cast<T>(*n);
        }
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (const auto* s = std::get_if<std::string>(&v)) {
            return *s;
        }
    } else if constexpr (std::is_same_v<T, platform::scene::GameObject*>) {
        if (std::holds_alternative<std::monostate>(v)) {
            // Nil fits: the result is present and holds a null pointer, which differs from none. A
            // callback with a GameObject parameter must therefore expect null.
            return static_cast<platform::scene::GameObject*>(nullptr);
        }
        if (const auto* r = std::get_if<platform::scene::Ref<platform::scene::Object>>(&v)) {
            // An Object that is not a GameObject falls through to none.
            if (auto* go = dynamic_cast<platform::scene::GameObject*>(r->get())) {
                return go;
            }
        }
    }
    return std::nullopt;
}

// The same, raising std::invalid_argument when it does not fit.
template <class T>
T FromValue(const platform::lua::Value& v) {
    if (auto out = TryFromValue<T>(v)) {
        return *std::move(out);
    }
    throw std::invalid_argument("an argument of the wrong type for " + TypeName<T>());
}

// Whether an argument array is what a callback of these parameters takes.
template <class... A, std::size_t... I>
bool FitsIndexed(const platform::lua::Args& args, std::index_sequence<I...>) {
    // Stops at the first element that does not fit. The converted values are thrown away, and the
    // later call converts again.
    return (TryFromValue<A>(args[I]).has_value() && ...);
}
template <class... A>
bool Fits(const platform::lua::Args& args) {
    // The size is compared first, so indexing stays inside the array. With no parameters, only an
    // empty array fits.
    return args.size() == sizeof...(A) && FitsIndexed<A...>(args, std::index_sequence_for<A...>{});
}

// Chooses by the exact type T. Integers widen to 64 bits, so the uint32 value 4294967295 stays
// positive; a type without a branch becomes nil without an error.
template <class T>
platform::lua::Value ToValue(const T& v) {
    using platform::lua::Value;
    if constexpr (std::is_same_v<T, Value>) {
        // Placed before the integral branch, where true would become the integer 1.
        return v;
    } else if constexpr (std::is_same_v<T, bool>) {
        return Value(v);
    } else if constexpr (std::is_integral_v<T>) {
        return Value(static_cast<std::int64_t>(v));
    } else if constexpr (std::is_floating_point_v<T>) {
        return Value(static_cast<double>(v));
    } else if constexpr (std::is_same_v<T, std::string>) {
        return Value(v);
    } else if constexpr (std::is_same_v<T, platform::scene::GameObject*>) {
        return Value(platform::scene::Ref<platform::scene::Object>(v));
    } else {
        return Value(std::monostate{});
    }
}

// Who a callback is: the shared function, or the Lua function it was made from.
struct Identity {
    // Typed as void so that one Identity serves callbacks of any signature. It shares ownership,
    // so the address cannot be reused by another function while this identity exists.
    std::shared_ptr<const void> fn;
    // Nil unless the callback was made by FromLua.
    platform::lua::LuaRef lua;
    bool operator==(const Identity& o) const {
        // Once either side comes from Lua, the Lua functions decide. FromLua makes a new wrapper
        // each time, so comparing fn would make two callbacks of one Lua function differ.
        if (!lua.isNil() || !o.lua.isNil()) {
            return lua == o.lua;
        }
        return fn == o.fn;
    }
};

}  // namespace messenger_detail

// A listener without an answer. A default-constructed one holds no function and must not be
// called; operator bool tells the two apart.
template <class... A>
class Callback {
  public:
    using Function = std::function<void(A...)>;
    Callback() = default;
    // Each construction makes a new shared function and so a new identity: the same lambda wrapped
    // twice gives two unequal callbacks. Keep the Callback, or a copy of it, to remove it later.
    // The constraint stops a Callback from being wrapped in another, which would lose its
    // identity.
    template <class F>
    requires(!std::is_same_v<std::decay_t<F>, Callback> && std::is_invocable_v<F&, A...>)
        Callback(F f)
        : fn_(std::make_shared<const Function>(std::move(f))) {
        id_.fn = fn_;
    }
    // Made from a Lua function: equal to every other callback made from it.
    static Callback FromLua(platform::lua::LuaFunction lua) {
        Callback cb([lua](A... args) { lua.Call(args...); });
        // Without this, the new wrapper would decide equality, and a callback made again from the
        // same Lua function could not remove the first.
        cb.id_.lua = lua;
        return cb;
    }
    void operator()(A... args) const { (*fn_)(args...); }
    explicit operator bool() const { return fn_ != nullptr; }
    friend bool operator==(const Callback& a, const Callback& b) { return a.id_ == b.id_; }
    static std::string TypeName() {
        return sizeof...(A) == 0 ? "Callback"
                                 : "Callback<" + messenger_detail::ArgNames<A...>() + ">";
    }
    static constexpr std::size_t kArity = sizeof...(A);
    // A broadcast with these arguments reaches callbacks of this type.
    static bool TakesBroadcast(const platform::lua::Args& args) {
        return messenger_detail::Fits<A...>(args);
    }
    // The count check must come first, because InvokeIndexed reads the array by position. The
    // empty Value returned stands for no answer from this callback.
    platform::lua::Value InvokeArray(const platform::lua::Args& args) const {
        Check(args.size());
        InvokeIndexed(args, std::index_sequence_for<A...>{});
        return {};
    }

  private:
    // One element given to Callback<int,string> raises "Callback<int,string> takes 2 arguments,
    // given 1".
    static void Check(std::size_t n) {
        if (n != sizeof...(A)) {
            throw std::invalid_argument(TypeName() + " takes " + std::to_string(sizeof...(A)) +
                                        " arguments, given " + std::to_string(n));
        }
    }
    // Every argument is converted before the function starts, so an element of the wrong type
    // throws without the function having run. If several are wrong, which one is reported is
    // unspecified.
    template <std::size_t... I>
    void InvokeIndexed(const platform::lua::Args& args, std::index_sequence<I...>) const {
        (*fn_)(messenger_detail::FromValue<A>(args[I])...);
    }
    // Copying a callback copies this handle, not the function, so the copies share captured state.
    std::shared_ptr<const Function> fn_;
    messenger_detail::Identity id_;
};

// A listener that answers with an R. Construction, identity and the empty state follow the same
// rules as in Callback.
template <class R, class... A>
class CallbackReturn {
  public:
    using Function = std::function<R(A...)>;
    CallbackReturn() = default;
    template <class F>
    requires(!std::is_same_v<std::decay_t<F>, CallbackReturn> && std::is_invocable_r_v<R, F&, A...>)
        CallbackReturn(F f)
        : fn_(std::make_shared<const Function>(std::move(f))) {
        id_.fn = fn_;
    }
    static CallbackReturn FromLua(platform::lua::LuaFunction lua) {
        // Invoke<R> has to produce an R from what the Lua function returns, so R limits what it
        // may answer.
        CallbackReturn cb([lua](A... args) { return lua.Invoke<R>(args...); });
        cb.id_.lua = lua;
        return cb;
    }
    R operator()(A... args) const { return (*fn_)(args...); }
    // Answering callbacks are asked with RequireValue, never reached by a broadcast.
    static bool TakesBroadcast(const platform::lua::Args&) { return false; }
    explicit operator bool() const { return fn_ != nullptr; }
    friend bool operator==(const CallbackReturn& a, const CallbackReturn& b) {
        return a.id_ == b.id_;
    }
    static std::string TypeName() {
        std::string args = messenger_detail::ArgNames<A...>();
        // The answer type comes last: R string with one int parameter gives
        // "CallbackReturn<int,string>", and R Value without parameters gives
        // "CallbackReturn<object>".
        return "CallbackReturn<" + (args.empty() ? "" : args + ",") +
               messenger_detail::TypeName<R>() + ">";
    }
    platform::lua::Value InvokeArray(const platform::lua::Args& args) const {
        if (args.size() != sizeof...(A)) {
            throw std::invalid_argument(TypeName() + " takes " + std::to_string(sizeof...(A)) +
                                        " arguments, given " + std::to_string(args.size()));
        }
        return InvokeIndexed(args, std::index_sequence_for<A...>{});
    }

  private:
    template <std::size_t... I>
    platform::lua::Value InvokeIndexed(const platform::lua::Args& args,
                                       std::index_sequence<I...>) const {
        // The answer goes back through ToValue, so an R that it has no branch for reaches the
        // caller as nil.
        return messenger_detail::ToValue<R>((*fn_)(messenger_detail::FromValue<A>(args[I])...));
    }
    std::shared_ptr<const Function> fn_;
    messenger_detail::Identity id_;
};

// The bridge into the Lua side: event name and argument array; none, or the value that
// a Lua listener answered with.
using LuaCallback = std::function<std::optional<platform::lua::Value>(const std::string&,
                                                                      const platform::lua::Args&)>;
