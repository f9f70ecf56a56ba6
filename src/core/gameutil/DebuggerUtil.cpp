/*
 * Writes debug text to the engine log at info, warning or error level, provided useLog is set or
 * the logger is in diagnostic mode. Plain text goes straight to the gated Write; the overloads
 * with arguments first fill numbered placeholders through Format, then pass the result to the
 * plain overload. The binding at the end gives scripts both forms under the same names, along with
 * the useLog switch.
 */
#include "core/gameutil/DebuggerUtil.h"

#include <cctype>

#include "platform/log/Log.h"
#include "platform/lua/ClassBuilder.h"

namespace core::gameutil {
namespace {

bool Active() {
    return DebuggerUtil::Writes();
}

void Write(platform::log::Level level, std::string_view text) {
    if (Active()) {
        platform::log::Logger::Engine().Write(level, text);
    }
}

}  // namespace

// Replaces {n} with args[n] in a single pass, so braces inside an inserted argument are not
// expanded. "{0} of {1}" with "3" and "5" gives "3 of 5".
std::string DebuggerUtil::Format(std::string_view format, const std::vector<std::string>& args) {
    std::string out;
    out.reserve(format.size());
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '{') {
            std::size_t j = i + 1;
            std::size_t index = 0;
            bool digits = false;
            // The cast matters because std::isdigit is undefined for negative char values, which
            // non-ASCII bytes can be.
            while (j < format.size() && std::isdigit(static_cast<unsigned char>(format[j]))) {
                index = index * 10 + static_cast<std::size_t>(format[j] - '0');
                // Tells "{}" from "{0}", as index is 0 for both.
                digits = true;
                ++j;
            }
            if (digits && j < format.size() && format[j] == '}' && index < args.size()) {
                out += args[index];
                // Lands on the closing brace, which the loop's ++i then steps over.
                i = j;
                continue;
            }
        }
        // Anything that is not a complete placeholder with a matching argument is copied as it
        // stands, such as "{}", "{0:x}" or "{2}" with two arguments.
        out += format[i];
    }
    return out;
}

void DebuggerUtil::Log(std::string_view text) {
    Write(platform::log::Level::Info, text);
}
void DebuggerUtil::LogWarning(std::string_view text) {
    Write(platform::log::Level::Warning, text);
}
void DebuggerUtil::LogError(std::string_view text) {
    Write(platform::log::Level::Error, text);
}

void DebuggerUtil::Log(std::string_view format, const std::vector<std::string>& args) {
    // Tested here as well as in Write, so that no string is built when nothing would be written.
    if (Active()) {
        Log(Format(format, args));
    }
}
void DebuggerUtil::LogWarning(std::string_view format, const std::vector<std::string>& args) {
    if (Active()) {
        LogWarning(Format(format, args));
    }
}
void DebuggerUtil::LogError(std::string_view format, const std::vector<std::string>& args) {
    if (Active()) {
        LogError(Format(format, args));
    }
}

bool DebuggerUtil::Writes() {
    return useLog || platform::log::Logger::Engine().diagnostic();
}

}  // namespace core::gameutil

// The overloads of each name, told apart for the binding.
namespace {
using Log1 = void (*)(std::string_view);
using LogN = void (*)(std::string_view, const std::vector<std::string>&);
}  // namespace

using core::gameutil::DebuggerUtil;

WL_DECLARE_CLASS(DebuggerUtil, "DebuggerUtil") {
    c.StaticField("useLog", &DebuggerUtil::useLog)
        .StaticMethod<static_cast<Log1>(&DebuggerUtil::Log)>("Log", {"text"})
        .StaticMethod<static_cast<LogN>(&DebuggerUtil::Log)>("Log", {"format", "args"})
        .StaticMethod<static_cast<Log1>(&DebuggerUtil::LogWarning)>("LogWarning", {"text"})
        .StaticMethod<static_cast<LogN>(&DebuggerUtil::LogWarning)>("LogWarning",
                                                                    {"format", "args"})
        .StaticMethod<static_cast<Log1>(&DebuggerUtil::LogError)>("LogError", {"text"})
        .StaticMethod<static_cast<LogN>(&DebuggerUtil::LogError)>("LogError", {"format", "args"});
}
