// A routine's wait step as scripts hold it, such as AppConst.WaitTenthSecond; a Lua
// routine started on the root component yields one to wait as it says.
#include <cstdio>
#include <string>

#include "platform/loop/Routine.h"
#include "platform/lua/ClassBuilder.h"

using platform::loop::WaitAwaiter;
using platform::loop::WaitCondition;

namespace {
std::string Describe(const WaitAwaiter& w) {
    const WaitCondition& c = w.condition;
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%g", c.seconds);
    switch (c.kind) {
        case WaitCondition::Kind::NextFrame:
            return "NextFrame";
        case WaitCondition::Kind::Frames:
            return "WaitFrames(" + std::to_string(c.frames) + ")";
        case WaitCondition::Kind::Seconds:
            return std::string("WaitForSeconds(") + seconds + ")";
        case WaitCondition::Kind::RealSeconds:
            return std::string("WaitForSecondsRealtime(") + seconds + ")";
        case WaitCondition::Kind::Until:
            return "WaitUntil";
        case WaitCondition::Kind::EndOfFrame:
            return "WaitForEndOfFrame";
    }
    return "Wait";
}
}  // namespace

WL_DECLARE_CLASS(WaitAwaiter, "platform.loop.WaitAwaiter") {
    c.Method<&Describe>("__tostring");
}
