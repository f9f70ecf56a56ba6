/*
 * Prepares SQLite statements and lends them out as leases that come back through Release. Prepare
 * makes a one-off statement, while Acquire looks in the cache first; either way the statement is
 * recorded in live_, which Release and Close go by. After Close, db() throws, Release does nothing
 * and a second Close returns at once.
 */
#include "SQLiteWrapper/Connection.h"

#include <utility>

#include "SQLiteWrapper/SQLiteError.h"

namespace SQLiteWrapper {

namespace {
// Semicolons count as blank, so "SELECT 1; ;" is still one statement. A trailing SQL comment does
// not count as blank.
bool Blank(std::string_view s) {
    for (const char c : s) {
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != '\v' && c != ';') {
            return false;
        }
    }
    return true;
}
}  // namespace

std::string QueryErrorText(std::string_view sql, std::string_view detail) {
    return "Error with executing  query: \"" + std::string(sql) + "\"!\n" + std::string(detail);
}

Connection::Connection(std::shared_ptr<ISqliteInterface> api, sqlite3* db)
    : api_(std::move(api)), db_(db) {}

Connection::~Connection() {
    Close();
}

sqlite3* Connection::db() const {
    if (db_ == nullptr) {
        throw SQLiteError("database is not open");
    }
    return db_;
}

std::string Connection::ErrorText() const {
    if (db_ == nullptr) {
        return "database is not open";
    }
    // SQLite owns this text and may overwrite it on the next call, so it is copied at once.
    const char* msg = api_->Isqlite3_errmsg(db_);
    return msg != nullptr ? std::string(msg) : std::string();
}

Connection::Lease Connection::Prepare(std::string_view sql) {
    sqlite3* handle = db();
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    const int rc =
        api_->Isqlite3_prepare_v2(handle, sql.data(), static_cast<int>(sql.size()), &stmt, &tail);
    if (rc != SQLITE_OK) {
        if (stmt != nullptr) {
            api_->Isqlite3_finalize(stmt);
        }
        throw SQLiteError(QueryErrorText(sql, ErrorText()));
    }
    // SQLite reports success without a statement for text that is empty or just a comment.
    if (stmt == nullptr) {
        throw SQLiteError(QueryErrorText(sql, "no statement in the text"));
    }
    // The tail points just past the first statement: for "SELECT 1; SELECT 2" used is 9, and the
    // rest, " SELECT 2", is refused.
    const std::size_t used =
        tail != nullptr ? static_cast<std::size_t>(tail - sql.data()) : sql.size();
    if (used < sql.size() && !Blank(sql.substr(used))) {
        // Only the first statement would run; the rest must not pass silently.
        api_->Isqlite3_finalize(stmt);
        throw SQLiteError(QueryErrorText(sql, "more than one statement in the text"));
    }
    // Recorded after the checks, so a refused statement, already finalized, never gets into live_.
    live_.insert(stmt);
    return {stmt, nullptr, nullptr};
}

Connection::Lease Connection::Acquire(const std::string& sql) {
    const auto it = cache_.find(sql);
    if (it != cache_.end()) {
        if (!it->second.inUse) {
            it->second.inUse = true;
            return {it->second.stmt, &it->second.inUse, &it->second.names};
        }
        // The cached statement is still being read, and sharing it would disturb that reader. This
        // extra one has no inUse pointer, so Release finalizes it.
        return Prepare(sql);
    }
    const Lease fresh = Prepare(sql);
    // The lease points into the map entry. That is sound because std::map does not move its
    // entries on insertion, and they are removed only in Close.
    auto& cached = cache_.emplace(sql, Cached{fresh.stmt, true, {}}).first->second;
    return {fresh.stmt, &cached.inUse, &cached.names};
}

void Connection::Release(const Lease& lease) {
    // Must come before inUse is touched: Close clears the cache, which leaves that pointer
    // dangling.
    if (!Owns(lease.stmt)) {
        return;  // closed meanwhile: the close finalized it
    }
    if (lease.inUse != nullptr) {
        api_->Isqlite3_reset(lease.stmt);
        // A reset keeps the bound values, so they are cleared separately; otherwise the next user
        // would inherit them.
        api_->Isqlite3_clear_bindings(lease.stmt);
        *lease.inUse = false;
        return;
    }
    // Taken out of live_ so that Close does not finalize it a second time.
    live_.erase(lease.stmt);
    api_->Isqlite3_finalize(lease.stmt);
}

void Connection::Close() {
    if (db_ == nullptr) {
        return;
    }
    // Cached statements are in live_ as well, so this loop covers them and the cache is merely
    // cleared. It runs before the close because sqlite3_close refuses a handle that still has
    // statements.
    for (sqlite3_stmt* stmt : live_) {
        api_->Isqlite3_finalize(stmt);
    }
    live_.clear();
    cache_.clear();
    api_->Isqlite3_close(db_);
    db_ = nullptr;
}

}  // namespace SQLiteWrapper
