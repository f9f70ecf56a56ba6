#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "core/configs/IConfigObj.h"

namespace core::configs {

// Any table's row as name and value pairs, in column order: what scripts get as a Lua
// table, so a game reads a table without a record type of its own. Integers stay
// integers, reals reals; text, blobs and NULL (empty) are strings.
class ConfigRow final : public IConfigObj {
  public:
    using Value = std::variant<std::int64_t, double, std::string>;

    void Read(const SQLiteWrapper::SQliteDataReader& row) override;
    const std::vector<std::pair<std::string, Value>>& fields() const { return fields_; }
    // The value of a column, or none.
    const Value* Find(std::string_view name) const;

  private:
    std::vector<std::pair<std::string, Value>> fields_;
};

}  // namespace core::configs
