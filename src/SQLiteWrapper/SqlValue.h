#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace SQLiteWrapper {

// The column type codes of SQLite, as the reader reports them.
enum class SQLiteDataTypes : std::int32_t { INT = 1, FLOAT = 2, TEXT = 3, BLOB = 4, NULL_ = 5 };

// One column value of the current row, as a reader hands it to its callback. Text
// views the statement's own bytes (with their length: text may hold zero bytes) and is
// valid during the callback only.
using SqlValue = std::variant<std::int64_t, double, std::string_view>;

// A value bound to a statement's parameter.
using SqlParam = std::variant<std::int64_t, std::string>;

}  // namespace SQLiteWrapper
