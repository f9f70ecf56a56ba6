#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace core::gameutil {

// Which function a callback calls and on which object. Two callbacks are "the same" when
// both have an identity and it is equal; a callback without one (a bare lambda, a
// std::function) is the same as no other, so it is never merged with another request.
struct CallbackIdentity {
    std::uintptr_t function = 0;
    const void* target = nullptr;

    bool known() const { return function != 0; }
};

namespace detail {
// One distinct address per bound member function, to stand for it in an identity.
template <auto Method>
inline constexpr char kMethodTag = 0;
// One distinct address per argument list, to check a callback's signature at run time.
template <typename... Args>
inline constexpr char kSignatureTag = 0;
// Stands for "the caller named this callback by a key of its own".
inline constexpr char kKeyedTag = 0;
}  // namespace detail

template <typename... Args>
class TimerCallback;

// Any TimerCallback, whatever its signature: what a timer record hands out as its action.
class AnyTimerCallback {
  public:
    const CallbackIdentity& Identity() const { return identity; }
    bool SameAs(const AnyTimerCallback& other) const {
        return identity.known() && identity.function == other.identity.function &&
               identity.target == other.identity.target;
    }

    // The callback itself when it takes exactly Args, else null.
    template <typename... Args>
    const TimerCallback<Args...>* As() const {
        return signature == &detail::kSignatureTag<Args...>
                   ? static_cast<const TimerCallback<Args...>*>(this)
                   : nullptr;
    }

  protected:
    explicit AnyTimerCallback(const void* signatureTag) : signature(signatureTag) {}
    AnyTimerCallback(const AnyTimerCallback&) = default;
    AnyTimerCallback& operator=(const AnyTimerCallback&) = default;
    ~AnyTimerCallback() = default;

    CallbackIdentity identity;

  private:
    const void* signature;
};

// A callable with arguments Args and an identity. Build one from
//  - a function pointer: identity = the function;
//  - Bind<&Class::Method>(object): identity = the method and the object (the object is
//    not owned when given as a pointer, shared when given as a shared_ptr);
//  - Keyed(key, callable): identity = the key, for lambdas that should be merged;
//  - any other callable: no identity.
template <typename... Args>
class TimerCallback final : public AnyTimerCallback {
  public:
    using Function = std::function<void(Args...)>;

    TimerCallback() : AnyTimerCallback(&detail::kSignatureTag<Args...>) {}

    template <typename F>
    requires(!std::derived_from<std::remove_cvref_t<F>, AnyTimerCallback> &&
             std::is_invocable_v<std::decay_t<F>&, Args...>)
        TimerCallback(F&& f)  // NOLINT(google-explicit-constructor): callers pass plain callables
        : TimerCallback() {
        using Decayed = std::decay_t<F>;
        if constexpr (std::is_pointer_v<Decayed> &&
                      std::is_function_v<std::remove_pointer_t<Decayed>>) {
            const Decayed pointer = f;
            if (pointer != nullptr) {
                identity.function = reinterpret_cast<std::uintptr_t>(pointer);
                function = pointer;
            }
        } else {
            function = std::forward<F>(f);
        }
    }

    TimerCallback(const TimerCallback&) = default;
    TimerCallback(TimerCallback&&) noexcept = default;
    TimerCallback& operator=(const TimerCallback&) = default;
    TimerCallback& operator=(TimerCallback&&) noexcept = default;
    ~TimerCallback() = default;

    template <auto Method, typename T>
    static TimerCallback Bind(T* target) {
        TimerCallback callback;
        if (target != nullptr) {
            callback.function = [target](Args... args) {
                std::invoke(Method, target, std::forward<Args>(args)...);
            };
            callback.identity = {reinterpret_cast<std::uintptr_t>(&detail::kMethodTag<Method>),
                                 target};
        }
        return callback;
    }

    template <auto Method, typename T>
    static TimerCallback Bind(std::shared_ptr<T> target) {
        TimerCallback callback = Bind<Method>(target.get());
        if (target != nullptr) {
            callback.function = [target = std::move(target)](Args... args) {
                std::invoke(Method, target.get(), std::forward<Args>(args)...);
            };
        }
        return callback;
    }

    // The key only names the callback; it is never dereferenced.
    template <typename F>
    static TimerCallback Keyed(const void* key, F&& f) {
        TimerCallback callback;
        callback.function = std::forward<F>(f);
        if (callback.function) {
            callback.identity = {reinterpret_cast<std::uintptr_t>(&detail::kKeyedTag), key};
        }
        return callback;
    }

    explicit operator bool() const { return static_cast<bool>(function); }

    void operator()(Args... args) const { function(std::forward<Args>(args)...); }

  private:
    Function function;
};

}  // namespace core::gameutil
