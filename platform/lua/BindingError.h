#pragma once

#include <lua.hpp>

#include <stdexcept>
#include <string>
#include <string_view>

namespace platform::lua {

// Raised from binding code; the entry point turns it into a Lua error.
class BindingError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A Lua argument that does not fit: "bad argument #<position> (<detail>)", where the
// detail says what was expected and what came.
class ArgError : public BindingError {
  public:
    ArgError(int position, std::string detail);
    int position() const { return position_; }
    const std::string& detail() const { return detail_; }

  private:
    int position_;
    std::string detail_;
};

// Throws ArgError for the value at idx, named by its type ("number", or a class name).
[[noreturn]] void ThrowArgError(lua_State* L, int idx, std::string_view expected);
// The same for a number that is not the one wanted, shown as Lua writes it.
[[noreturn]] void ThrowNumberError(int idx, std::string_view expected, double n);

}  // namespace platform::lua
