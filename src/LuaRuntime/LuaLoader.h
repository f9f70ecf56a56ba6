#pragma once

#include <map>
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

    // The developer's loop: scripts found in this folder come first and are read as
    // plain text, so a changed line runs without a release. Only the desktop runner's
    // --dev sets it; an installed game never has one.
    void UsePlainFolder(std::string folder);
    const std::string& plainFolder() const { return plainFolder_; }
    // The file a plain script name reads, empty when it is not in the plain folder.
    std::string FindPlainFile(std::string_view fileName) const;
    // Errors of plain scripts name their files, so an editor can open the line.
    std::string ChunkName(std::string_view fileName) const override;
    // Every script read so far: the name it was asked under, and its file.
    const std::map<std::string, std::string, std::less<>>& filesRead() const { return read_; }

  private:
    std::vector<std::string> patterns_;
    std::string plainFolder_;
    std::map<std::string, std::string, std::less<>> read_;
};

}  // namespace LuaRuntime
