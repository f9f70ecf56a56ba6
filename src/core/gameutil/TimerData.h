/*
 * Ties a callback to the arguments it will be called with, so that the scheduler can hold and fire
 * calls of different signatures through AbsTimerData. TimerManager builds a record from the
 * arguments, stamps it, gives it the callback through set_Action and later calls DoAction. The
 * shared base holds the callback and checks its signature; the specializations store the arguments
 * and pass them on.
 */
#pragma once

#include <concepts>
#include <utility>

#include "core/gameutil/AbsTimerData.h"

namespace core::gameutil {

namespace detail {
// What the records of every arity share: a callback typed to their signature.
template <typename... Args>
class TypedTimerData : public AbsTimerData {
  public:
    const AnyTimerCallback& Action() const override { return m_action; }
    // The signature must match exactly, without conversions: a TimerCallback<int> given to a
    // TimerData<long> leaves the record with an empty callback, and DoAction then does nothing.
    void set_Action(const AnyTimerCallback& action) override {
        const auto* typed = action.As<Args...>();
        m_action = typed != nullptr ? *typed : TimerCallback<Args...>();
    }
    void set_Action(TimerCallback<Args...> action) { m_action = std::move(action); }

  protected:
    TimerCallback<Args...> m_action;
};
}  // namespace detail

// A scheduled call with no, one, two or three stored arguments; the arguments are
// passed to the callback as copies, so a repeating timer sees the same ones every time.
template <typename... Args>
class TimerData;

// The primary template is only declared, so a record with four or more arguments does not compile.
template <>
class TimerData<> final : public detail::TypedTimerData<> {
  public:
    void DoAction() override {
        // Calling an empty std::function would throw, and from a timer that would end the whole
        // tick.
        if (m_action) {
            m_action();
        }
    }
};

template <typename T>
class TimerData<T> final : public detail::TypedTimerData<T> {
  public:
    // A T that cannot be default-initialized still works through the constructor below.
    TimerData() requires std::default_initializable<T>
    = default;
    explicit TimerData(T arg1) : m_arg1(std::move(arg1)) {}

    void DoAction() override {
        // The base depends on T, so a bare m_action would not be found; hence this->.
        if (this->m_action) {
            this->m_action(m_arg1);
        }
    }

    const T& Arg1() const { return m_arg1; }
    void set_Arg1(T value) { m_arg1 = std::move(value); }

  private:
    T m_arg1{};
};

template <typename T, typename U>
class TimerData<T, U> final : public detail::TypedTimerData<T, U> {
  public:
    TimerData() requires std::default_initializable<T> && std::default_initializable<U>
    = default;
    TimerData(T arg1, U arg2) : m_arg1(std::move(arg1)), m_arg2(std::move(arg2)) {}

    void DoAction() override {
        if (this->m_action) {
            this->m_action(m_arg1, m_arg2);
        }
    }

    const T& Arg1() const { return m_arg1; }
    void set_Arg1(T value) { m_arg1 = std::move(value); }
    const U& Arg2() const { return m_arg2; }
    void set_Arg2(U value) { m_arg2 = std::move(value); }

  private:
    T m_arg1{};
    U m_arg2{};
};

template <typename T, typename U, typename V>
class TimerData<T, U, V> final : public detail::TypedTimerData<T, U, V> {
  public:
    TimerData() requires std::default_initializable<T> && std::default_initializable<U> &&
        std::default_initializable<V>
    = default;
    TimerData(T arg1, U arg2, V arg3)
        : m_arg1(std::move(arg1)), m_arg2(std::move(arg2)), m_arg3(std::move(arg3)) {}

    void DoAction() override {
        if (this->m_action) {
            // Not moved from, or a repeating timer's second call would get emptied values.
            this->m_action(m_arg1, m_arg2, m_arg3);
        }
    }

    const T& Arg1() const { return m_arg1; }
    void set_Arg1(T value) { m_arg1 = std::move(value); }
    const U& Arg2() const { return m_arg2; }
    void set_Arg2(U value) { m_arg2 = std::move(value); }
    const V& Arg3() const { return m_arg3; }
    void set_Arg3(V value) { m_arg3 = std::move(value); }

  private:
    T m_arg1{};
    U m_arg2{};
    V m_arg3{};
};

}  // namespace core::gameutil
