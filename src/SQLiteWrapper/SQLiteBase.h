#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "SQLiteWrapper/Connection.h"
#include "SQLiteWrapper/ISqliteInterface.h"
#include "SQLiteWrapper/SQliteDataReader.h"
#include "SQLiteWrapper/SqlValue.h"

namespace SQLiteWrapper {

// One database file: open, run a statement without rows, prepare a query and read its
// rows. Every failure raises SQLiteError with SQLite's own message.
class SQLiteBase {
  public:
    // The implementation every instance opens with; none means direct calls into
    // libsqlite3. Tests put a fault-injecting double here.
    static inline std::shared_ptr<ISqliteInterface> sqliteInterface;

    static constexpr int SQL_OK = 0;
    static constexpr int SQL_ROW = 100;
    static constexpr int SQL_DONE = 101;
    // The open flags (sqlite3.h has the SQLITE_OPEN_* names as macros).
    static constexpr std::int32_t OpenReadonly = 1;
    static constexpr std::int32_t OpenReadWrite = 2;
    static constexpr std::int32_t OpenCreate = 4;

    bool bReadonly = true;

    SQLiteBase() = default;
    SQLiteBase(const std::string& baseName, bool readonly);
    ~SQLiteBase();
    SQLiteBase(const SQLiteBase&) = delete;
    SQLiteBase& operator=(const SQLiteBase&) = delete;

    // Read-only, or read-write and created when missing. A database already open is
    // closed first. A failure closes the handle SQLite gave and raises "Error with
    // opening database <name>!" followed by SQLite's message.
    void OpenDatabase(const std::string& baseName, bool readonly);
    // Finalizes every statement and closes; readers kept after raise on use.
    void CloseDatabase();
    bool isOpen() const { return db_ && db_->open(); }

    void ExecuteNonQuery(const std::string& query);
    // A freshly prepared reader of the first statement; a non-blank tail is an error.
    SQliteDataReader ExecuteQuery(const std::string& query);
    // The statement of sql, prepared once per open database and reused, with the
    // values bound as parameters ?1, ?2, ...
    SQliteDataReader Query(const std::string& sql, const std::vector<SqlParam>& params);

    // The tables and views of the schema, and a table's columns in order (empty for an
    // unknown table); names are compared as SQLite does, without regard to ASCII case.
    bool HasTable(std::string_view table);
    std::vector<std::string> ColumnsOf(std::string_view table);

    static std::string PointerToString(const char* text);
    // name between double quotes, inner quotes doubled: safe to put into SQL text.
    static std::string QuoteIdentifier(std::string_view name);

  private:
    Connection& Open() const;

    std::shared_ptr<Connection> db_;
};

}  // namespace SQLiteWrapper
