#pragma once

#include <sqlite3.h>

#include <cstdint>

namespace SQLiteWrapper {

// Every native call of the wrapper, one to one with the SQLite functions of the same
// name without the leading I, so a test can put a double in between and inject faults.
class ISqliteInterface {
  public:
    virtual ~ISqliteInterface() = default;

    virtual int Isqlite3_open(const char* filename, sqlite3** db) = 0;
    virtual int Isqlite3_open_v2(const char* filename, sqlite3** db, std::int32_t flags,
                                 const char* vfs) = 0;
    virtual int Isqlite3_close(sqlite3* db) = 0;
    virtual int Isqlite3_exec(sqlite3* db, const char* sql,
                              int (*callback)(void*, int, char**, char**), void* arg,
                              char** errmsg) = 0;
    virtual const char* Isqlite3_errmsg(sqlite3* db) = 0;
    virtual int Isqlite3_prepare_v2(sqlite3* db, const char* sql, int nbytes, sqlite3_stmt** stmt,
                                    const char** tail) = 0;
    virtual int Isqlite3_step(sqlite3_stmt* stmt) = 0;
    virtual std::int32_t Isqlite3_column_count(sqlite3_stmt* stmt) = 0;
    virtual const char* Isqlite3_column_name(sqlite3_stmt* stmt, std::int32_t col) = 0;
    virtual std::int32_t Isqlite3_column_type(sqlite3_stmt* stmt, std::int32_t col) = 0;
    virtual std::int32_t Isqlite3_column_int(sqlite3_stmt* stmt, std::int32_t col) = 0;
    virtual double Isqlite3_column_double(sqlite3_stmt* stmt, std::int32_t col) = 0;
    virtual const unsigned char* Isqlite3_column_text(sqlite3_stmt* stmt, std::int32_t col) = 0;
    virtual const void* Isqlite3_column_blob(sqlite3_stmt* stmt, std::int32_t col) = 0;
    virtual int Isqlite3_finalize(sqlite3_stmt* stmt) = 0;

    // What reading values safely needs beyond the list above: 64-bit integers, byte
    // lengths (a blob has no terminating zero), bound parameters and statement reuse.
    virtual std::int64_t Isqlite3_column_int64(sqlite3_stmt* stmt, std::int32_t col) = 0;
    virtual std::int32_t Isqlite3_column_bytes(sqlite3_stmt* stmt, std::int32_t col) = 0;
    virtual int Isqlite3_bind_int64(sqlite3_stmt* stmt, std::int32_t index, std::int64_t value) = 0;
    virtual int Isqlite3_bind_text(sqlite3_stmt* stmt, std::int32_t index, const char* text,
                                   std::int32_t nbytes) = 0;
    virtual int Isqlite3_reset(sqlite3_stmt* stmt) = 0;
    virtual int Isqlite3_clear_bindings(sqlite3_stmt* stmt) = 0;
};

}  // namespace SQLiteWrapper
