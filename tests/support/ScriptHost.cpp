/*
 * Runs Lua text on a LuaManager component and reads results back through the Lua global __result,
 * which a successful Eval overwrites.
 */
#include "support/ScriptHost.h"

#include <gtest/gtest.h>

#include <exception>

#include "LuaRuntime/LuaManager.h"
#include "platform/scene/GameObject.h"
#include "support/LuaText.h"

namespace wltest {

ScriptHost::ScriptHost()
    : manager_(platform::scene::GameObject::Create("luaManager")
                   ->AddComponent<LuaRuntime::LuaManager>()) {}

void ScriptHost::Run(const std::string& code) const {
    manager_->lua->DoString(code);
}

std::string ScriptHost::Eval(const std::string& body) const {
    try {
        // The newline keeps a trailing -- comment in body from swallowing "end". The assignment
        // keeps the first of several results, and a body without a return gives nil.
        Run("__result = (function() " + body + "\nend)()");
    } catch (const std::exception& e) {
        return std::string("error: ") + e.what();
    }
    return GlobalText(manager_->lua->L(), "__result");
}

void ExpectLua(const ScriptHost& host, const std::vector<LuaCase>& cases) {
    for (const auto& c : cases) {
        EXPECT_EQ(host.Eval(c.body), c.expected) << c.body;
    }
}

}  // namespace wltest
