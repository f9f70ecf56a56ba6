#pragma once

#include <stdexcept>
#include <string>

namespace SQLiteWrapper {

// Raised by the SQLite layer: opening, executing, preparing and stepping; the text
// carries the statement and SQLite's own message.
class SQLiteError : public std::runtime_error {
  public:
    explicit SQLiteError(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace SQLiteWrapper
