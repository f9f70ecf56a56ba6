/*
 * Opens and closes a connection and turns SQL text into results or exceptions. Calls that need a
 * database pass through Open(), which raises when there is none, and reach SQLite through the
 * interface the connection was opened with. Queries return a reader that shares ownership of the
 * connection object, so that object can outlive CloseDatabase. Query leases a reusable statement,
 * whereas ExecuteQuery prepares a new one.
 */
#include "SQLiteWrapper/SQLiteBase.h"

#include <utility>

#include "SQLiteWrapper/NativeSqlite.h"
#include "SQLiteWrapper/SQLiteError.h"

namespace SQLiteWrapper {

SQLiteBase::SQLiteBase(const std::string& baseName, bool readonly) {
    OpenDatabase(baseName, readonly);
}

SQLiteBase::~SQLiteBase() {
    CloseDatabase();
}

void SQLiteBase::OpenDatabase(const std::string& baseName, bool readonly) {
    // Closing comes first, so a failed open leaves this object without a database instead of with
    // the previous one.
    CloseDatabase();
    // Chosen once per open: changing sqliteInterface later does not affect a connection that
    // already exists.
    std::shared_ptr<ISqliteInterface> api =
        sqliteInterface ? sqliteInterface : NativeSqlite::Shared();
    sqlite3* handle = nullptr;
    // One thread uses a connection at a time, so SQLite's own locking of it is not
    // needed (it would be taken for every column read).
    const std::int32_t flags =
        (readonly ? OpenReadonly : OpenReadWrite + OpenCreate) | SQLITE_OPEN_NOMUTEX;
    const int rc = api->Isqlite3_open_v2(baseName.c_str(), &handle, flags, nullptr);
    if (rc != SQL_OK) {
        std::string detail;
        if (handle != nullptr) {
            detail = PointerToString(api->Isqlite3_errmsg(handle));
            // SQLite hands out a handle even when opening fails; it must be closed.
            api->Isqlite3_close(handle);
        }
        throw SQLiteError("Error with opening database " + baseName + "!" +
                          (detail.empty() ? std::string() : "\n" + detail));
    }
    bReadonly = readonly;
    db_ = std::make_shared<Connection>(std::move(api), handle);
}

void SQLiteBase::CloseDatabase() {
    if (db_) {
        db_->Close();
        db_.reset();
    }
}

Connection& SQLiteBase::Open() const {
    if (!isOpen()) {
        throw SQLiteError("database is not open");
    }
    return *db_;
}

void SQLiteBase::ExecuteNonQuery(const std::string& query) {
    Connection& c = Open();
    char* error = nullptr;
    // Runs each statement in the text in turn and stops at the first error; without a transaction,
    // the earlier ones stay in effect. Rows are dropped because no callback is given.
    const int rc = c.api().Isqlite3_exec(c.db(), query.c_str(), nullptr, nullptr, &error);
    std::string detail = PointerToString(error);
    // The message was allocated by SQLite, so it needs sqlite3_free, and it is copied into detail
    // beforehand. Freeing null does nothing.
    sqlite3_free(error);
    if (rc != SQL_OK) {
        if (detail.empty()) {
            detail = c.ErrorText();
        }
        throw SQLiteError("Error with executing non-query: \"" + query + "\"!\n" + detail);
    }
}

SQliteDataReader SQLiteBase::ExecuteQuery(const std::string& query) {
    Connection& c = Open();
    return SQliteDataReader(db_, c.Prepare(query), query);
}

SQliteDataReader SQLiteBase::Query(const std::string& sql, const std::vector<SqlParam>& params) {
    Connection& c = Open();
    SQliteDataReader reader(db_, c.Acquire(sql), sql);
    for (std::size_t i = 0; i < params.size(); ++i) {
        // SQLite numbers parameters from 1, so params[0] goes to ?1. If a Bind raises, the
        // reader's destructor gives the statement back.
        reader.Bind(static_cast<int>(i + 1), params[i]);
    }
    return reader;
}

bool SQLiteBase::HasTable(std::string_view table) {
    SQliteDataReader reader = Query(
        "select 1 from sqlite_master where type in ('table', 'view') and name = ?1 "
        "collate nocase",
        {std::string(table)});
    return reader.Step();
}

std::vector<std::string> SQLiteBase::ColumnsOf(std::string_view table) {
    std::vector<std::string> columns;
    if (!HasTable(table)) {
        return columns;
    }
    // With limit 0 no row is needed: the column names are known once the statement is prepared, so
    // the reader is never stepped. The name cannot be a bound parameter, hence the quoting.
    SQliteDataReader reader = ExecuteQuery("select * from " + QuoteIdentifier(table) + " limit 0");
    const int n = reader.ColumnCount();
    for (int c = 0; c < n; ++c) {
        columns.emplace_back(reader.ColumnName(c));
    }
    return columns;
}

std::string SQLiteBase::PointerToString(const char* text) {
    return text != nullptr ? std::string(text) : std::string();
}

// Doubling an inner quote keeps it from ending the identifier: the name a"b becomes "a""b".
std::string SQLiteBase::QuoteIdentifier(std::string_view name) {
    std::string out = "\"";
    for (const char c : name) {
        out += c;
        if (c == '"') {
            out += '"';
        }
    }
    out += '"';
    return out;
}

}  // namespace SQLiteWrapper
