#pragma once

#include <cstddef>
#include <filesystem>

namespace platform::lua {

// Writes Lua annotation files (the ---@class / ---@field / ---@param form Lua language
// servers read) for every class of the type registry, one file per class named after
// it, plus "routine.lua" and "looper.lua" for the script routines and per-frame
// events. Returns the number of files written; throws std::filesystem::filesystem_error
// when the folder cannot be written.
std::size_t EmitLuaStubs(const std::filesystem::path& folder);

}  // namespace platform::lua
