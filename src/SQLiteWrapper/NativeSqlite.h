/*
 * Declares the implementation of ISqliteInterface that talks to the real library, and the shared
 * instance SQLiteBase falls back on when no other one is set. Since the methods are virtual, a
 * derived class can replace a single call and leave the others going to SQLite.
 */
#pragma once

#include <memory>

#include "SQLiteWrapper/ISqliteInterface.h"

namespace SQLiteWrapper {

// The interface as direct calls into libsqlite3. Tests derive from it to inject faults.
class NativeSqlite : public ISqliteInterface {
  public:
    // Returned as the interface type, so callers hold it the same way as a replacement put into
    // SQLiteBase::sqliteInterface.
    static std::shared_ptr<ISqliteInterface> Shared();

    int Isqlite3_open(const char* filename, sqlite3** db) override;
    int Isqlite3_open_v2(const char* filename, sqlite3** db, std::int32_t flags,
                         const char* vfs) override;
    int Isqlite3_close(sqlite3* db) override;
    int Isqlite3_exec(sqlite3* db, const char* sql, int (*callback)(void*, int, char**, char**),
                      void* arg, char** errmsg) override;
    const char* Isqlite3_errmsg(sqlite3* db) override;
    int Isqlite3_prepare_v2(sqlite3* db, const char* sql, int nbytes, sqlite3_stmt** stmt,
                            const char** tail) override;
    int Isqlite3_step(sqlite3_stmt* stmt) override;
    std::int32_t Isqlite3_column_count(sqlite3_stmt* stmt) override;
    const char* Isqlite3_column_name(sqlite3_stmt* stmt, std::int32_t col) override;
    std::int32_t Isqlite3_column_type(sqlite3_stmt* stmt, std::int32_t col) override;
    std::int32_t Isqlite3_column_int(sqlite3_stmt* stmt, std::int32_t col) override;
    double Isqlite3_column_double(sqlite3_stmt* stmt, std::int32_t col) override;
    const unsigned char* Isqlite3_column_text(sqlite3_stmt* stmt, std::int32_t col) override;
    const void* Isqlite3_column_blob(sqlite3_stmt* stmt, std::int32_t col) override;
    // Returns the error of the last failed step, if there was one; the statement is gone in either
    // case.
    int Isqlite3_finalize(sqlite3_stmt* stmt) override;
    std::int64_t Isqlite3_column_int64(sqlite3_stmt* stmt, std::int32_t col) override;
    // For text and blobs this is the length in bytes, not characters. Ask for it after fetching
    // the text or blob, since that fetch may convert the value.
    std::int32_t Isqlite3_column_bytes(sqlite3_stmt* stmt, std::int32_t col) override;
    int Isqlite3_bind_int64(sqlite3_stmt* stmt, std::int32_t index, std::int64_t value) override;
    // Parameters count from 1, while the column methods count from 0. nbytes is a byte length; a
    // negative one makes SQLite read up to the first zero byte.
    int Isqlite3_bind_text(sqlite3_stmt* stmt, std::int32_t index, const char* text,
                           std::int32_t nbytes) override;
    int Isqlite3_reset(sqlite3_stmt* stmt) override;
    int Isqlite3_clear_bindings(sqlite3_stmt* stmt) override;
};

}  // namespace SQLiteWrapper
