#pragma once

#include <memory>

#include "SQLiteWrapper/NativeSqlite.h"
#include "SQLiteWrapper/SQLiteBase.h"

namespace wltest {

// The real library with faults on request: a step that fails with a chosen code after
// some rows (SQLITE_BUSY, say), and counts of the calls that show reuse and clean-up.
class FaultySqlite final : public SQLiteWrapper::NativeSqlite {
  public:
    int stepFailure = 0;  // the code a failing step returns; 0 for none
    int rowsBeforeFailure = 0;
    int openFailure = 0;  // the code open returns after it opened (the handle stays)
    int prepares = 0;
    int steps = 0;
    int closes = 0;
    int finalizes = 0;

    int Isqlite3_open_v2(const char* filename, sqlite3** db, std::int32_t flags,
                         const char* vfs) override {
        const int rc = NativeSqlite::Isqlite3_open_v2(filename, db, flags, vfs);
        return openFailure != 0 ? openFailure : rc;
    }
    int Isqlite3_prepare_v2(sqlite3* db, const char* sql, int nbytes, sqlite3_stmt** stmt,
                            const char** tail) override {
        ++prepares;
        return NativeSqlite::Isqlite3_prepare_v2(db, sql, nbytes, stmt, tail);
    }
    int Isqlite3_step(sqlite3_stmt* stmt) override {
        ++steps;
        if (stepFailure != 0) {
            if (rowsBeforeFailure == 0) {
                injected_ = stepFailure;
                return stepFailure;
            }
            --rowsBeforeFailure;
        }
        return NativeSqlite::Isqlite3_step(stmt);
    }
    // The message SQLite gives for an injected code, as it would after a real one.
    const char* Isqlite3_errmsg(sqlite3* db) override {
        return injected_ != 0 ? sqlite3_errstr(injected_) : NativeSqlite::Isqlite3_errmsg(db);
    }
    int Isqlite3_close(sqlite3* db) override {
        ++closes;
        return NativeSqlite::Isqlite3_close(db);
    }
    int Isqlite3_finalize(sqlite3_stmt* stmt) override {
        ++finalizes;
        return NativeSqlite::Isqlite3_finalize(stmt);
    }

  private:
    int injected_ = 0;
};

// Puts a double in as every new database's interface for the scope.
class UseSqlite {
  public:
    explicit UseSqlite(std::shared_ptr<SQLiteWrapper::ISqliteInterface> api) {
        SQLiteWrapper::SQLiteBase::sqliteInterface = std::move(api);
    }
    ~UseSqlite() { SQLiteWrapper::SQLiteBase::sqliteInterface.reset(); }
    UseSqlite(const UseSqlite&) = delete;
    UseSqlite& operator=(const UseSqlite&) = delete;
};

}  // namespace wltest
