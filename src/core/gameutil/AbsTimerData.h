#pragma once

#include <cstdint>

#include "core/gameutil/TimerCallback.h"

namespace core::gameutil {

// One scheduled call: when it is due, how often it repeats and what it runs.
class AbsTimerData {
  public:
    virtual ~AbsTimerData();

    // Runs the callback with the stored arguments; a record without a callback does
    // nothing.
    virtual void DoAction() = 0;
    virtual const AnyTimerCallback& Action() const = 0;
    // Keeps the callback only if it has this record's signature, else keeps none.
    virtual void set_Action(const AnyTimerCallback& action) = 0;

    // Repeat period in milliseconds; 0 or less means one-shot.
    std::int32_t NInterval() const { return m_nInterval; }
    void set_NInterval(std::int32_t value) { m_nInterval = value; }
    std::uint32_t NTimerId() const { return m_nTimerId; }
    void set_NTimerId(std::uint32_t value) { m_nTimerId = value; }
    // Due time on the scheduler clock, in milliseconds.
    std::uint64_t UnNextTick() const { return m_unNextTick; }
    void set_UnNextTick(std::uint64_t value) { m_unNextTick = value; }

  protected:
    AbsTimerData() = default;
    AbsTimerData(const AbsTimerData&) = default;
    AbsTimerData& operator=(const AbsTimerData&) = default;

  private:
    std::int32_t m_nInterval = 0;
    std::uint32_t m_nTimerId = 0;
    std::uint64_t m_unNextTick = 0;
};

}  // namespace core::gameutil
