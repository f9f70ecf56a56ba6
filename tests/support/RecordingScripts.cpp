/*
 * Turns a script call into one line of text and appends it to calls, so a test can compare calls
 * in order.
 */
#include "support/RecordingScripts.h"

#include <variant>

namespace wltest {

void RecordingScripts::CallMethodNoReturn(std::string_view table, std::string_view function,
                                          const Client::Define::ScriptArgs& args) {
    std::string line = std::string(table) + "." + std::string(function) + "(";
    for (std::size_t i = 0; i < args.size(); ++i) {
        line += i > 0 ? "," : "";
        // Strings are written without quotes, so the string "nil" reads like an empty argument. A
        // call of Game.Start with nil and "abc" becomes Game.Start(nil,abc).
        std::visit(
            [&line](const auto& v) {
                using V = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<V, std::monostate>) {
                    line += "nil";
                } else if constexpr (std::is_same_v<V, std::string>) {
                    line += v;
                } else {
                    // A floating-point 1.5 comes out as 1.500000.
                    line += std::to_string(v);
                }
            },
            args[i]);
    }
    calls.push_back(line + ")");
}

}  // namespace wltest
