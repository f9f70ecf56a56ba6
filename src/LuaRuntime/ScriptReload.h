#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace LuaRuntime {

class LuaManager;

struct ScriptReload {
    // The scripts run again, by the name they were first asked under.
    std::vector<std::string> modules;
    // One message per failure: a script that does not compile ("file:line: message",
    // its previous version keeps running), or a run-time error with its traceback.
    std::vector<std::string> errors;
};

// Runs again each script read so far from one of the changed files: a required module
// leaves package.loaded and is required anew, a file run by dofile is run again. A file
// that does not compile is not run and keeps what it defined before. Then the global
// OnReload(changedModules), when the game has one, gets the names as an array so it can
// rebuild its state. Files never read are left for the game to load when it wants.
ScriptReload ReloadScripts(LuaManager& manager,
                           const std::vector<std::filesystem::path>& changedFiles);

}  // namespace LuaRuntime
