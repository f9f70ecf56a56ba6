#pragma once

#include <string>
#include <utility>
#include <vector>

#include "support/LuaResults.h"

namespace wltest {

// One line of a table-driven script test: a Lua expression and the text tostring gives
// for its value. num(x) rounds to hundredths, vec(v) as in kResultHelpers.
struct LuaExpressionCase {
    const char* key;
    const char* expression;
    const char* expected;
};

constexpr const char* kNumHelper = R"(
function num(x) return math.floor(x * 100 + 0.5) / 100 end
)";

// Runs setup, then records every expression under its key, and compares.
inline void ExpectLuaCases(platform::lua::LuaState& lua, const std::string& setup,
                           const std::vector<LuaExpressionCase>& cases) {
    std::string code = setup;
    std::vector<std::pair<std::string, std::string>> expected;
    for (const auto& c : cases) {
        code += "\nr['" + std::string(c.key) + "'] = " + c.expression;
        expected.emplace_back(c.key, c.expected);
    }
    ExpectResults(ScriptResults(lua, code), expected);
}

}  // namespace wltest
