#pragma once

#include <stdexcept>
#include <string>

namespace platform::lua {

// Where the Lua traceback starts in an error message.
inline constexpr const char* kTracebackMark = "\nstack traceback:";

// A Lua error seen from C++: the message and the Lua traceback where it was raised.
class LuaError : public std::runtime_error {
  public:
    explicit LuaError(const std::string& full);
    // The message without the traceback.
    const std::string& message() const { return message_; }
    const std::string& traceback() const { return traceback_; }

  private:
    std::string message_;
    std::string traceback_;
};

}  // namespace platform::lua
