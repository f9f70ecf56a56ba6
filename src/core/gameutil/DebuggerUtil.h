#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace core::gameutil {

// The debug log: engine log lines that vanish once the root has switched useLog off
// (the runner's diagnosis switch keeps them).
class DebuggerUtil {
  public:
    static inline bool useLog = true;
    // Whether a line logged now is written, so a busy caller can skip building it.
    static bool Writes();

    static void Log(std::string_view text);
    static void LogWarning(std::string_view text);
    static void LogError(std::string_view text);
    static void Log(std::string_view format, const std::vector<std::string>& args);
    static void LogWarning(std::string_view format, const std::vector<std::string>& args);
    static void LogError(std::string_view format, const std::vector<std::string>& args);

    // Fills "{0}", "{1}", ... with the arguments; unknown placeholders stay as written.
    static std::string Format(std::string_view format, const std::vector<std::string>& args);
};

}  // namespace core::gameutil
