#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "SQLiteWrapper/SQLiteBase.h"

namespace core::configs {

// One table as the open database has it: its name checked against the schema, its id
// columns checked against its columns, and the statements of the lookup forms with every
// name quoted and every value a parameter.
class ConfigTable {
  public:
    // Throws ConfigError for a table the database does not have.
    ConfigTable(SQLiteWrapper::SQLiteBase& db, const std::string& name,
                std::vector<std::string> ids, bool cached);

    const std::string& name() const { return name_; }
    bool cached() const { return cached_; }
    std::size_t idCount() const { return ids_.size(); }

    // "select * from T where c0 = ?1 [and c1 = ?2 [and c2 = ?3]]" for n ids; throws
    // "no second id in T" / "no third id in T", or names an id column T lacks.
    const std::string& ByIds(std::size_t n) const;
    const std::string& All() const { return all_; }
    const std::string& Count() const { return count_; }
    // "select * from T where <field> = ?1"; throws for a column T lacks.
    const std::string& ByField(std::string_view field);

  private:
    bool HasColumn(std::string_view column) const;

    std::string name_;
    std::vector<std::string> ids_;
    std::vector<std::string> columns_;
    bool cached_;
    std::string quoted_;
    std::string byIds_[3];
    std::string all_;
    std::string count_;
    std::map<std::string, std::string, std::less<>> byField_;
};

}  // namespace core::configs
