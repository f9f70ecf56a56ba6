/*
 * Forwards each call of the interface to the libsqlite3 function of the same name and returns its
 * result code or pointer unchanged, so judging errors is left to the callers. The objects hold no
 * state: the connection or statement handle travels in as an argument each time. The usual path is
 * open, prepare, bind, step with column reads, then finalize and close. The one argument added
 * here is the lifetime rule for bound text.
 */
#include "SQLiteWrapper/NativeSqlite.h"

namespace SQLiteWrapper {

// The static local is made once, on the first call, even when several threads arrive together.
// Sharing one object is possible because the class has no data members.
std::shared_ptr<ISqliteInterface> NativeSqlite::Shared() {
    static const std::shared_ptr<ISqliteInterface> native = std::make_shared<NativeSqlite>();
    return native;
}

int NativeSqlite::Isqlite3_open(const char* filename, sqlite3** db) {
    return sqlite3_open(filename, db);
}
int NativeSqlite::Isqlite3_open_v2(const char* filename, sqlite3** db, std::int32_t flags,
                                   const char* vfs) {
    return sqlite3_open_v2(filename, db, flags, vfs);
}
// SQLite answers SQLITE_BUSY and keeps the connection open while prepared statements on it are not
// finalized, so statements have to go first.
int NativeSqlite::Isqlite3_close(sqlite3* db) {
    return sqlite3_close(db);
}
int NativeSqlite::Isqlite3_exec(sqlite3* db, const char* sql,
                                int (*callback)(void*, int, char**, char**), void* arg,
                                char** errmsg) {
    return sqlite3_exec(db, sql, callback, arg, errmsg);
}
const char* NativeSqlite::Isqlite3_errmsg(sqlite3* db) {
    return sqlite3_errmsg(db);
}
int NativeSqlite::Isqlite3_prepare_v2(sqlite3* db, const char* sql, int nbytes, sqlite3_stmt** stmt,
                                      const char** tail) {
    return sqlite3_prepare_v2(db, sql, nbytes, stmt, tail);
}
int NativeSqlite::Isqlite3_step(sqlite3_stmt* stmt) {
    return sqlite3_step(stmt);
}
std::int32_t NativeSqlite::Isqlite3_column_count(sqlite3_stmt* stmt) {
    return sqlite3_column_count(stmt);
}
const char* NativeSqlite::Isqlite3_column_name(sqlite3_stmt* stmt, std::int32_t col) {
    return sqlite3_column_name(stmt, col);
}
std::int32_t NativeSqlite::Isqlite3_column_type(sqlite3_stmt* stmt, std::int32_t col) {
    return sqlite3_column_type(stmt, col);
}
std::int32_t NativeSqlite::Isqlite3_column_int(sqlite3_stmt* stmt, std::int32_t col) {
    return sqlite3_column_int(stmt, col);
}
double NativeSqlite::Isqlite3_column_double(sqlite3_stmt* stmt, std::int32_t col) {
    return sqlite3_column_double(stmt, col);
}
// The pointer belongs to SQLite and lasts until the statement is stepped, reset or finalized, or
// the column is converted to another type.
const unsigned char* NativeSqlite::Isqlite3_column_text(sqlite3_stmt* stmt, std::int32_t col) {
    return sqlite3_column_text(stmt, col);
}
const void* NativeSqlite::Isqlite3_column_blob(sqlite3_stmt* stmt, std::int32_t col) {
    return sqlite3_column_blob(stmt, col);
}
int NativeSqlite::Isqlite3_finalize(sqlite3_stmt* stmt) {
    return sqlite3_finalize(stmt);
}
std::int64_t NativeSqlite::Isqlite3_column_int64(sqlite3_stmt* stmt, std::int32_t col) {
    return sqlite3_column_int64(stmt, col);
}
std::int32_t NativeSqlite::Isqlite3_column_bytes(sqlite3_stmt* stmt, std::int32_t col) {
    return sqlite3_column_bytes(stmt, col);
}
int NativeSqlite::Isqlite3_bind_int64(sqlite3_stmt* stmt, std::int32_t index, std::int64_t value) {
    return sqlite3_bind_int64(stmt, index, value);
}
int NativeSqlite::Isqlite3_bind_text(sqlite3_stmt* stmt, std::int32_t index, const char* text,
                                     std::int32_t nbytes) {
    // SQLITE_TRANSIENT makes SQLite copy the text before returning. SQLiteBase::Query depends on
    // this: its parameters may be temporaries that are gone when the returned reader is stepped.
    return sqlite3_bind_text(stmt, index, text, nbytes, SQLITE_TRANSIENT);
}
// Resetting keeps the bound values; Isqlite3_clear_bindings is what sets them back to NULL.
int NativeSqlite::Isqlite3_reset(sqlite3_stmt* stmt) {
    return sqlite3_reset(stmt);
}
int NativeSqlite::Isqlite3_clear_bindings(sqlite3_stmt* stmt) {
    return sqlite3_clear_bindings(stmt);
}

}  // namespace SQLiteWrapper
