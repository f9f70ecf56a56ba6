#pragma once

#include <concepts>
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "core/gameutil/AbsTimerData.h"
#include "core/gameutil/Stopwatch.h"
#include "core/gameutil/TimerCallback.h"
#include "core/gameutil/TimerData.h"

namespace core::gameutil {

// Process-wide scheduler of callbacks on a millisecond clock of real time. The main
// loop calls Tick once per frame; the clock advances by the real time between ticks and
// stands still during a tick.
//
// Registration may happen from any thread. Callbacks run on the thread that calls Tick,
// with the scheduler's lock released, so they may add and delete timers, their own
// included.
//
// Next-frame calls are merged by callback identity (see TimerCallback): a second request
// for the same function on the same object before the next tick is dropped together with
// its arguments. Callbacks without an identity are never merged.
class TimerManager {
  public:
    TimerManager() = delete;

    // Time budget of one tick for firing timers, in milliseconds.
    static constexpr std::int64_t MAX_TICK_TIME = 20;

    // Returns the timer's id for DelTimer. `start` is the delay before the first call
    // in milliseconds; `interval` the period after it (0 or less: call once).
    static std::uint32_t AddTimer(std::uint32_t start, std::int32_t interval,
                                  TimerCallback<> handler);
    template <typename T>
    static std::uint32_t AddTimer(std::uint32_t start, std::int32_t interval,
                                  std::type_identity_t<TimerCallback<T>> handler, T arg1) {
        return AddWithAction(start, interval, std::move(handler), std::move(arg1));
    }
    template <typename T, typename U>
    static std::uint32_t AddTimer(std::uint32_t start, std::int32_t interval,
                                  std::type_identity_t<TimerCallback<T, U>> handler, T arg1,
                                  U arg2) {
        return AddWithAction(start, interval, std::move(handler), std::move(arg1), std::move(arg2));
    }
    template <typename T, typename U, typename V>
    static std::uint32_t AddTimer(std::uint32_t start, std::int32_t interval,
                                  std::type_identity_t<TimerCallback<T, U, V>> handler, T arg1,
                                  U arg2, V arg3) {
        return AddWithAction(start, interval, std::move(handler), std::move(arg1), std::move(arg2),
                             std::move(arg3));
    }
    // Queues a record stamped by GetTimerData; a null record is ignored and gets 0.
    static std::uint32_t AddTimer(std::shared_ptr<AbsTimerData> p);

    // Gives p its period, a new id and its due time: `start` + 1 ms after the clock now.
    template <std::derived_from<AbsTimerData> R>
    static std::shared_ptr<R> GetTimerData(std::shared_ptr<R> p, std::uint32_t start,
                                           std::int32_t interval) {
        if (p != nullptr) {
            Stamp(*p, start, interval);
        }
        return p;
    }

    // An id that is not pending changes nothing.
    static void DelTimer(std::uint32_t timerId);

    // Runs the handler once at the end of the next tick.
    static void CallNextFrame(TimerCallback<> handler);
    template <typename T>
    static void CallNextFrame(std::type_identity_t<TimerCallback<T>> handler, T arg1) {
        AddNextFrameWithAction(std::move(handler), std::move(arg1));
    }
    template <typename T, typename U>
    static void CallNextFrame(std::type_identity_t<TimerCallback<T, U>> handler, T arg1, U arg2) {
        AddNextFrameWithAction(std::move(handler), std::move(arg1), std::move(arg2));
    }
    template <typename T, typename U, typename V>
    static void CallNextFrame(std::type_identity_t<TimerCallback<T, U, V>> handler, T arg1, U arg2,
                              V arg3) {
        AddNextFrameWithAction(std::move(handler), std::move(arg1), std::move(arg2),
                               std::move(arg3));
    }
    // Queues p for the end of the next tick unless a pending request has the same callback
    // (or is p itself); a null record is ignored.
    static void AddNextFrame(std::shared_ptr<AbsTimerData> p);

    // Advances the clock by the time since the last tick, fires the due timers for at most
    // MAX_TICK_TIME milliseconds (the first due timer always runs), then runs the
    // next-frame calls. An exception from a callback ends the tick and reaches the caller;
    // the timers still due wait for the next tick.
    static void Tick();

    // Clock and ids back to 0 and every pending timer dropped. Next-frame calls stay.
    static void Reset();

    // Marks now on the unscaled real-time clock as the origin of getCurrentTime.
    static void ResetCurrentTime();
    // Milliseconds since ResetCurrentTime, saturated to the int32 range.
    static std::int32_t getCurrentTime();

    // Hours, minutes and seconds as "hh:mm:ss", each part at least two digits (hours may
    // have more).
    static std::string getTimeFmt(std::uint32_t second);

    // The local date and time of a Unix time stamp in decimal seconds. Throws
    // std::invalid_argument for text that is not an optionally signed decimal integer and
    // std::out_of_range for a stamp too far from the epoch.
    static std::tm UnixConvertDate(std::string_view timeStamp);

    // Replaces the stopwatch that measures frames and the tick budget; null brings back a
    // steady-clock one. Meant to be called between ticks.
    static void SetStopwatch(std::shared_ptr<IStopwatch> stopwatch);
    // Replaces the unscaled real-time clock (seconds) behind getCurrentTime; an empty
    // function brings back the steady clock.
    static void SetUnscaledTimeSource(std::function<double()> source);

  private:
    static void Stamp(AbsTimerData& p, std::uint32_t start, std::int32_t interval);
    static std::uint32_t NextId();
    // The clock now plus `start` plus 1 ms.
    static std::uint64_t DueAfter(std::uint32_t start);

    template <typename... Args>
    static std::uint32_t AddWithAction(std::uint32_t start, std::int32_t interval,
                                       TimerCallback<std::type_identity_t<Args>...> handler,
                                       Args... args) {
        auto p =
            GetTimerData(std::make_shared<TimerData<Args...>>(std::move(args)...), start, interval);
        p->set_Action(std::move(handler));
        return AddTimer(std::move(p));
    }

    template <typename... Args>
    static void AddNextFrameWithAction(TimerCallback<std::type_identity_t<Args>...> handler,
                                       Args... args) {
        auto p = GetTimerData(std::make_shared<TimerData<Args...>>(std::move(args)...), 0, 0);
        p->set_Action(std::move(handler));
        AddNextFrame(std::move(p));
    }

    static void FireDueTimers();
    static void RunNextFrameCalls();
};

}  // namespace core::gameutil
