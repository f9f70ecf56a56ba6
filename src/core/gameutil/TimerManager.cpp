#include "core/gameutil/TimerManager.h"

#include <atomic>
#include <charconv>
#include <chrono>
#include <cmath>
#include <limits>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "core/gameutil/KeyedPriorityQueue.h"
#include "core/gameutil/SequentialKeyIndex.h"

namespace core::gameutil {

namespace {

// What the queue holds for a timer: the callback itself for a one-shot timer without
// arguments, the most common kind, so that registering one allocates nothing and firing
// it reads no record elsewhere in memory; the record for every other timer.
struct Pending {
    std::shared_ptr<AbsTimerData> record;
    TimerCallback<> callback;  // when there is no record
};
// Timer ids are handed out in increasing order, so they index the queue without hashing.
using TimerQueue =
    KeyedPriorityQueue<std::uint32_t, Pending, std::uint64_t, std::less<std::uint64_t>,
                       detail::SequentialKeyIndex<std::uint32_t>>;
using CallList = std::vector<std::shared_ptr<AbsTimerData>>;

double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

struct State {
    // Counters are atomic because registration may come from another thread while the
    // main thread ticks; everything else in the queues is under m_queueLock.
    std::atomic<std::uint32_t> m_nNextTimerId{0};
    // Milliseconds since the last Reset. 64 bits, as 32 would wrap after 49.7 days.
    std::atomic<std::uint64_t> m_unTick{0};
    TimerQueue m_queue;
    CallList m_nextCall;
    // Whether m_nextCall has entries, so that a tick without next-frame calls does not
    // take the lock for them. Written under the lock.
    std::atomic<bool> hasNextCalls{false};
    // The last pass's records are released here, after the lock is dropped, so that a
    // callback's destructor may call back into the scheduler; it keeps its capacity.
    CallList m_spentCalls;
    std::mutex m_queueLock;
    std::shared_ptr<IStopwatch> m_stopWatch = std::make_shared<SteadyStopwatch>();
    // Seconds on the unscaled clock; double, as a float loses milliseconds within hours.
    double unscaleBeginTime = 0;
    std::function<double()> unscaledTime = SteadySeconds;
};

State& state() {
    static State s;
    return s;
}

}  // namespace

std::uint32_t TimerManager::AddTimer(std::uint32_t start, std::int32_t interval,
                                     TimerCallback<> handler) {
    if (interval > 0) {
        return AddWithAction<>(start, interval, std::move(handler));
    }
    State& s = state();
    const std::uint32_t id = NextId();
    const std::uint64_t due = DueAfter(start);
    const std::lock_guard lock(s.m_queueLock);
    s.m_queue.Enqueue(id, Pending{nullptr, std::move(handler)}, due);
    return id;
}

std::uint32_t TimerManager::AddTimer(std::shared_ptr<AbsTimerData> p) {
    if (p == nullptr) {
        return 0;
    }
    State& s = state();
    const std::uint32_t id = p->NTimerId();
    const std::uint64_t due = p->UnNextTick();
    const std::lock_guard lock(s.m_queueLock);
    s.m_queue.Enqueue(id, Pending{std::move(p), {}}, due);
    return id;
}

void TimerManager::Stamp(AbsTimerData& p, std::uint32_t start, std::int32_t interval) {
    p.set_NInterval(interval);
    p.set_NTimerId(NextId());
    p.set_UnNextTick(DueAfter(start));
}

std::uint32_t TimerManager::NextId() {
    return state().m_nNextTimerId.fetch_add(1, std::memory_order_relaxed) + 1;
}

std::uint64_t TimerManager::DueAfter(std::uint32_t start) {
    return std::uint64_t{start} + state().m_unTick.load(std::memory_order_relaxed) + 1;
}

void TimerManager::DelTimer(std::uint32_t timerId) {
    State& s = state();
    Pending removed;
    {
        const std::lock_guard lock(s.m_queueLock);
        removed = s.m_queue.Remove(timerId);
    }
    // `removed` dies here, outside the lock.
}

void TimerManager::CallNextFrame(TimerCallback<> handler) {
    AddNextFrameWithAction<>(std::move(handler));
}

void TimerManager::AddNextFrame(std::shared_ptr<AbsTimerData> p) {
    if (p == nullptr) {
        return;
    }
    State& s = state();
    const std::lock_guard lock(s.m_queueLock);
    for (const auto& pending : s.m_nextCall) {
        if (pending == p || pending->Action().SameAs(p->Action())) {
            return;
        }
    }
    s.m_nextCall.push_back(std::move(p));
    s.hasNextCalls.store(true, std::memory_order_release);
}

void TimerManager::Tick() {
    State& s = state();
    IStopwatch& stopwatch = *s.m_stopWatch;
    const auto elapsed = static_cast<std::uint64_t>(stopwatch.ElapsedMilliseconds());
    s.m_unTick.store(s.m_unTick.load(std::memory_order_relaxed) + elapsed,
                     std::memory_order_relaxed);
    stopwatch.Reset();
    stopwatch.Start();
    FireDueTimers();
    RunNextFrameCalls();
}

void TimerManager::FireDueTimers() {
    State& s = state();
    while (s.m_stopWatch->ElapsedMilliseconds() < MAX_TICK_TIME) {
        Pending head;
        {
            // Read afresh each time: a callback may have called Reset. Peek, take and
            // re-arm in one hold of the lock, so the timer taken is the one looked at.
            const std::uint64_t now = s.m_unTick.load(std::memory_order_relaxed);
            const std::lock_guard lock(s.m_queueLock);
            if (s.m_queue.Count() == 0 || now < s.m_queue.PeekPriority()) {
                return;
            }
            head = s.m_queue.Dequeue();
            if (head.record != nullptr && head.record->NInterval() > 0) {
                AbsTimerData& r = *head.record;
                const auto interval = static_cast<std::uint64_t>(r.NInterval());
                std::uint64_t next = r.UnNextTick() + interval;
                // Fell behind by more than a period: skip the missed calls rather than
                // replay them.
                if (next < now) {
                    next = now + interval;
                }
                r.set_UnNextTick(next);
                s.m_queue.Enqueue(r.NTimerId(), Pending{head.record, {}}, next);
            }
        }
        if (head.record != nullptr) {
            head.record->DoAction();
        } else if (head.callback) {
            head.callback();
        }
        // `head` dies here, outside the lock.
    }
}

void TimerManager::RunNextFrameCalls() {
    State& s = state();
    if (!s.hasNextCalls.load(std::memory_order_acquire)) {
        return;
    }
    std::size_t index = 0;
    try {
        for (;;) {
            std::shared_ptr<AbsTimerData> call;
            {
                std::unique_lock lock(s.m_queueLock);
                if (index >= s.m_nextCall.size()) {
                    if (index > 0) {
                        s.m_nextCall.swap(s.m_spentCalls);
                        s.hasNextCalls.store(false, std::memory_order_relaxed);
                        lock.unlock();
                        s.m_spentCalls.clear();
                    }
                    return;
                }
                call = s.m_nextCall[index];
            }
            ++index;
            call->DoAction();
        }
    } catch (...) {
        // The calls that ran, the failing one included, are done; the rest wait for the
        // next tick. Left in the list, the ones that ran would run again.
        {
            const std::lock_guard lock(s.m_queueLock);
            const auto ran = s.m_nextCall.begin() + static_cast<std::ptrdiff_t>(index);
            s.m_spentCalls.assign(std::make_move_iterator(s.m_nextCall.begin()),
                                  std::make_move_iterator(ran));
            s.m_nextCall.erase(s.m_nextCall.begin(), ran);
            s.hasNextCalls.store(!s.m_nextCall.empty(), std::memory_order_relaxed);
        }
        s.m_spentCalls.clear();
        throw;
    }
}

void TimerManager::Reset() {
    State& s = state();
    s.m_unTick.store(0, std::memory_order_relaxed);
    s.m_nNextTimerId.store(0, std::memory_order_relaxed);
    std::vector<Pending> dropped;
    {
        const std::lock_guard lock(s.m_queueLock);
        dropped = s.m_queue.TakeAll();
    }
    // `dropped` dies here, outside the lock.
}

void TimerManager::ResetCurrentTime() {
    State& s = state();
    s.unscaleBeginTime = s.unscaledTime();
}

std::int32_t TimerManager::getCurrentTime() {
    State& s = state();
    const double ms = (s.unscaledTime() - s.unscaleBeginTime) * 1000.0;
    constexpr double lowest = std::numeric_limits<std::int32_t>::min();
    constexpr double highest = std::numeric_limits<std::int32_t>::max();
    if (std::isnan(ms)) {
        return 0;
    }
    if (ms <= lowest) {
        return std::numeric_limits<std::int32_t>::min();
    }
    if (ms >= highest) {
        return std::numeric_limits<std::int32_t>::max();
    }
    return static_cast<std::int32_t>(ms);
}

std::string TimerManager::getTimeFmt(std::uint32_t second) {
    const auto part = [](std::uint32_t value) {
        return value < 10 ? "0" + std::to_string(value) : std::to_string(value);
    };
    return part(second / 3600) + ":" + part(second % 3600 / 60) + ":" + part(second % 60);
}

std::tm TimerManager::UnixConvertDate(std::string_view timeStamp) {
    std::string_view digits = timeStamp;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        digits.remove_prefix(1);
    }
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) {
        throw std::invalid_argument("not a time stamp: \"" + std::string(timeStamp) + "\"");
    }
    // from_chars takes a minus sign but no plus sign.
    const std::string_view number = timeStamp.front() == '-' ? timeStamp : digits;
    std::int64_t seconds = 0;
    const auto parsed = std::from_chars(number.data(), number.data() + number.size(), seconds);
    std::tm local{};
    const auto t = static_cast<std::time_t>(seconds);
    // The offset in force at that instant, so summer dates get summer time.
    if (parsed.ec != std::errc() || localtime_r(&t, &local) == nullptr) {
        throw std::out_of_range("time stamp out of range: \"" + std::string(timeStamp) + "\"");
    }
    return local;
}

void TimerManager::SetStopwatch(std::shared_ptr<IStopwatch> stopwatch) {
    state().m_stopWatch =
        stopwatch != nullptr ? std::move(stopwatch) : std::make_shared<SteadyStopwatch>();
}

void TimerManager::SetUnscaledTimeSource(std::function<double()> source) {
    state().unscaledTime = source ? std::move(source) : std::function<double()>(SteadySeconds);
}

}  // namespace core::gameutil
