#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "SQLiteWrapper/ISqliteInterface.h"

namespace SQLiteWrapper {

// One open database handle and every statement made on it. Readers hold it shared, so
// a reader kept past the close finds it closed (and its statement finalized) instead of
// reading through a freed handle. Statements of the lookup forms are prepared once and
// handed out again after a reset.
class Connection {
  public:
    Connection(std::shared_ptr<ISqliteInterface> api, sqlite3* db);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool open() const { return db_ != nullptr; }
    ISqliteInterface& api() const { return *api_; }
    // Throws "database is not open" once closed.
    sqlite3* db() const;
    std::string ErrorText() const;

    struct Lease {
        sqlite3_stmt* stmt = nullptr;
        // Set for a cached statement: reset on release instead of finalized.
        bool* inUse = nullptr;
        // The column names of a cached statement, kept with it once read.
        std::vector<std::string>* names = nullptr;
    };
    // A fresh statement of the first statement in sql; a non-blank tail is an error.
    Lease Prepare(std::string_view sql);
    // The cached statement of sql (a fresh one while the cached one is in use).
    Lease Acquire(const std::string& sql);
    void Release(const Lease& lease);
    // Whether stmt is a live statement of this open connection.
    bool Owns(sqlite3_stmt* stmt) const { return open() && live_.count(stmt) != 0; }

    // Finalizes every statement and closes the handle; later calls raise.
    void Close();

  private:
    std::shared_ptr<ISqliteInterface> api_;
    sqlite3* db_;
    std::set<sqlite3_stmt*> live_;
    struct Cached {
        sqlite3_stmt* stmt;
        bool inUse;
        std::vector<std::string> names;
    };
    std::map<std::string, Cached, std::less<>> cache_;
};

// "Error with executing  query: \"<sql>\"!\n" + detail (two spaces, as callers match it).
std::string QueryErrorText(std::string_view sql, std::string_view detail);

}  // namespace SQLiteWrapper
