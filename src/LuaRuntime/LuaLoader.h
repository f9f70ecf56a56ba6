#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/lua/LuaState.h"

namespace LuaRuntime {

// Finds script files in the search folders and deciphers each when it is read; the
// Lua state reads every require and dofile through it.
class LuaLoader : public platform::lua::FileSource {
  public:
    // Scripts are read from files (there is no archive mode).
    bool beZip = false;

    // Adds folder + "?.lua" at the end of the search order.
    void AddSearchPath(const std::string& folder);
    const std::vector<std::string>& searchPaths() const { return patterns_; }

    // The file for a script name: empty for an empty name or when no folder has it. A
    // rooted path is taken as it is (".lua" added unless present).
    std::string FindFile(std::string_view fileName) const;

    // The deciphered text, or none when the file is missing. Throws for a file that is
    // not valid enciphered text.
    std::optional<std::string> ReadFile(std::string_view fileName) override;

  private:
    std::vector<std::string> patterns_;
};

}  // namespace LuaRuntime
