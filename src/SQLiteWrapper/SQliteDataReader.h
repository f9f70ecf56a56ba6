#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "SQLiteWrapper/Connection.h"
#include "SQLiteWrapper/SqlValue.h"

namespace SQLiteWrapper {

// The rows of one prepared statement. Owns its statement until Dispose (or its
// destructor); after the database closed, every call raises "database is not open".
class SQliteDataReader {
  public:
    using OnReadField =
        std::function<void(std::string_view name, const SqlValue& value, SQLiteDataTypes type)>;

    SQliteDataReader() = default;
    SQliteDataReader(std::shared_ptr<Connection> db, Connection::Lease lease, std::string sql);
    ~SQliteDataReader();
    SQliteDataReader(SQliteDataReader&& other) noexcept;
    SQliteDataReader& operator=(SQliteDataReader&& other) noexcept;
    SQliteDataReader(const SQliteDataReader&) = delete;
    SQliteDataReader& operator=(const SQliteDataReader&) = delete;

    // Binds parameter index (from 1) before the first Step.
    void Bind(int index, const SqlParam& value);
    // True with a row; false at the end. An error while stepping (a busy or damaged
    // file) raises with SQLite's message rather than looking like the end.
    bool Step();
    // Hands every column of the current row to cb(name, value, type), in order. Integers
    // come as 64-bit values; text and blobs with their byte length (a blob as TEXT);
    // NULL as empty TEXT.
    template <class F>
    void ReadRow(F&& cb) const;
    void ReadRow(const OnReadField& cb) const { ReadRow<const OnReadField&>(cb); }

    int ColumnCount() const;
    std::string_view ColumnName(int col) const;
    void Dispose();
    const std::string& sql() const { return sql_; }

  private:
    sqlite3_stmt* Checked() const;
    // The statement's column names, read once: SQLite's name lookup costs more than
    // the values themselves.
    const std::vector<std::string>& Names(sqlite3_stmt* stmt) const;

    std::shared_ptr<Connection> db_;
    Connection::Lease lease_;
    std::string sql_;
    bool done_ = false;
    mutable std::vector<std::string> ownNames_;
};

template <class F>
void SQliteDataReader::ReadRow(F&& cb) const {
    sqlite3_stmt* stmt = Checked();
    ISqliteInterface& api = db_->api();
    const std::vector<std::string>& names = Names(stmt);
    const int n = static_cast<int>(names.size());
    for (int c = 0; c < n; ++c) {
        const std::string_view name = names[static_cast<std::size_t>(c)];
        switch (api.Isqlite3_column_type(stmt, c)) {
            case SQLITE_INTEGER:
                cb(name, SqlValue(api.Isqlite3_column_int64(stmt, c)), SQLiteDataTypes::INT);
                break;
            case SQLITE_FLOAT:
                cb(name, SqlValue(api.Isqlite3_column_double(stmt, c)), SQLiteDataTypes::FLOAT);
                break;
            case SQLITE_TEXT: {
                const auto* text = api.Isqlite3_column_text(stmt, c);
                const auto len = static_cast<std::size_t>(api.Isqlite3_column_bytes(stmt, c));
                cb(name,
                   SqlValue(text != nullptr
                                ? std::string_view(reinterpret_cast<const char*>(text), len)
                                : std::string_view()),
                   SQLiteDataTypes::TEXT);
                break;
            }
            case SQLITE_BLOB: {
                const void* blob = api.Isqlite3_column_blob(stmt, c);
                const auto len = static_cast<std::size_t>(api.Isqlite3_column_bytes(stmt, c));
                cb(name,
                   SqlValue(blob != nullptr ? std::string_view(static_cast<const char*>(blob), len)
                                            : std::string_view()),
                   SQLiteDataTypes::TEXT);
                break;
            }
            default:
                cb(name, SqlValue(std::string_view()), SQLiteDataTypes::TEXT);
                break;
        }
    }
}

}  // namespace SQLiteWrapper
