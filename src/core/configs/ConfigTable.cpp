/*
 * Checks one table against the database schema and prepares the SQL texts for reading it. The
 * constructor builds the whole-table, count and id forms once; ByField adds one text per column on
 * demand. Values appear only as numbered parameters, which the caller binds in id order.
 */
#include "core/configs/ConfigTable.h"

#include <algorithm>
#include <utility>

#include "core/configs/ConfigError.h"

namespace core::configs {

namespace {
using SQLiteWrapper::SQLiteBase;

// Folds ASCII letters only, by adding 32 ('A' 65 to 'a' 97). The size test comes first because
// std::equal would otherwise read past a shorter b.
bool SameName(std::string_view a, std::string_view b) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](char x, char y) { return lower(x) == lower(y); });
}

constexpr const char* kOrdinal[3] = {"first", "second", "third"};
}  // namespace

ConfigTable::ConfigTable(SQLiteBase& db, const std::string& name, std::vector<std::string> ids,
                         bool cached)
    : name_(name), ids_(std::move(ids)), cached_(cached) {
    if (!db.HasTable(name_)) {
        throw ConfigError("no such table: " + name_);
    }
    columns_ = db.ColumnsOf(name_);
    quoted_ = SQLiteBase::QuoteIdentifier(name_);
    all_ = "select * from " + quoted_;
    count_ = "select count(*) from " + quoted_;
    std::string where = all_ + " where ";
    // The clause grows by one id per turn and each stage is kept. With ids "id" and "level", slot
    // 0 tests id against ?1, and slot 1 tests id against ?1 and level against ?2.
    for (std::size_t i = 0; i < ids_.size() && i < 3; ++i) {
        if (!HasColumn(ids_[i])) {
            break;  // this and the later forms stay empty and raise when used
        }
        if (i > 0) {
            where += " and ";
        }
        where += SQLiteBase::QuoteIdentifier(ids_[i]) + " = ?" + std::to_string(i + 1);
        byIds_[i] = where;
    }
}

bool ConfigTable::HasColumn(std::string_view column) const {
    return std::any_of(columns_.begin(), columns_.end(),
                       [&](const std::string& c) { return SameName(c, column); });
}

const std::string& ConfigTable::ByIds(std::size_t n) const {
    if (n == 0 || n > 3) {
        throw ConfigError("lookups take one to three ids");
    }
    // Walks from the first id so that the error names the earliest one lacking: either no id is
    // configured at that place, or its column is not in the table.
    for (std::size_t i = 0; i < n; ++i) {
        if (i >= ids_.size()) {
            throw ConfigError("no " + std::string(kOrdinal[i]) + " id in " + name_);
        }
        if (byIds_[i].empty()) {
            throw ConfigError("no column " + ids_[i] + " in table " + name_);
        }
    }
    return byIds_[n - 1];
}

// Texts are kept by the spelling given, so "Level" and "level" pass the same column check but get
// an entry each. An unknown column raises before anything is stored.
const std::string& ConfigTable::ByField(std::string_view field) {
    const auto it = byField_.find(field);
    if (it != byField_.end()) {
        return it->second;
    }
    if (!HasColumn(field)) {
        throw ConfigError("no column " + std::string(field) + " in table " + name_);
    }
    std::string sql = all_ + " where " + SQLiteBase::QuoteIdentifier(field) + " = ?1";
    return byField_.emplace(std::string(field), std::move(sql)).first->second;
}

}  // namespace core::configs
