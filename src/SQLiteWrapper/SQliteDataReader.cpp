/*
 * Walks the rows of one leased statement and gives the lease back when done. Parameters are bound
 * first, then Step moves from row to row, and ReadRow in the header reads the current one using
 * the names cached here. The reader shares ownership of the connection object, and Checked() asks
 * it before each use whether the statement still exists. Dispose, the destructor and move
 * assignment all end the lease through the same path.
 */
#include "SQLiteWrapper/SQliteDataReader.h"

#include <utility>
#include <variant>

#include "SQLiteWrapper/SQLiteError.h"

namespace SQLiteWrapper {

namespace {
std::string SQLiteDataReaderName(const char* name) {
    return name != nullptr ? std::string(name) : std::string();
}
}  // namespace

SQliteDataReader::SQliteDataReader(std::shared_ptr<Connection> db, Connection::Lease lease,
                                   std::string sql)
    : db_(std::move(db)), lease_(lease), sql_(std::move(sql)) {}

SQliteDataReader::~SQliteDataReader() {
    Dispose();
}

// The source is left with a null db_ and an empty lease, so its destructor does not release the
// statement a second time.
SQliteDataReader::SQliteDataReader(SQliteDataReader&& other) noexcept
    : db_(std::move(other.db_)),
      lease_(std::exchange(other.lease_, {})),
      sql_(std::move(other.sql_)),
      done_(other.done_),
      ownNames_(std::move(other.ownNames_)) {}

SQliteDataReader& SQliteDataReader::operator=(SQliteDataReader&& other) noexcept {
    if (this != &other) {
        // The statement held so far is released before its lease is overwritten; otherwise nothing
        // would give it back.
        Dispose();
        db_ = std::move(other.db_);
        lease_ = std::exchange(other.lease_, {});
        sql_ = std::move(other.sql_);
        done_ = other.done_;
        ownNames_ = std::move(other.ownNames_);
    }
    return *this;
}

// A non-null db_ does not prove that the statement is alive, because the connection object
// outlasts the closing of the database. That is why Owns is asked on each call.
sqlite3_stmt* SQliteDataReader::Checked() const {
    if (!db_ || lease_.stmt == nullptr || !db_->Owns(lease_.stmt)) {
        throw SQLiteError("database is not open");
    }
    return lease_.stmt;
}

void SQliteDataReader::Bind(int index, const SqlParam& value) {
    sqlite3_stmt* stmt = Checked();
    ISqliteInterface& api = db_->api();
    int rc = SQLITE_OK;
    if (const auto* i = std::get_if<std::int64_t>(&value)) {
        rc = api.Isqlite3_bind_int64(stmt, index, *i);
    } else {
        const auto& s = std::get<std::string>(value);
        // The explicit length keeps zero bytes inside the text.
        rc = api.Isqlite3_bind_text(stmt, index, s.data(), static_cast<std::int32_t>(s.size()));
    }
    if (rc != SQLITE_OK) {
        throw SQLiteError(QueryErrorText(sql_, db_->ErrorText()));
    }
}

bool SQliteDataReader::Step() {
    if (done_) {
        // Stepping on would start the statement over.
        Checked();
        return false;
    }
    sqlite3_stmt* stmt = Checked();
    const int rc = db_->api().Isqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        return true;
    }
    // Set before the code is examined, so after an error too the statement is not stepped again.
    done_ = true;
    if (rc == SQLITE_DONE) {
        return false;
    }
    throw SQLiteError("Error with reading query: \"" + sql_ + "\"!\n" + db_->ErrorText());
}

const std::vector<std::string>& SQliteDataReader::Names(sqlite3_stmt* stmt) const {
    // Uses the name list that comes with the lease when there is one, otherwise the reader's own.
    // A filled list is returned as it is, so the lookup is done for the first row and skipped for
    // later ones.
    std::vector<std::string>& names = lease_.names != nullptr ? *lease_.names : ownNames_;
    if (names.empty()) {
        ISqliteInterface& api = db_->api();
        const int n = api.Isqlite3_column_count(stmt);
        names.reserve(static_cast<std::size_t>(n));
        for (int c = 0; c < n; ++c) {
            names.push_back(SQLiteDataReaderName(api.Isqlite3_column_name(stmt, c)));
        }
    }
    return names;
}

int SQliteDataReader::ColumnCount() const {
    return db_->api().Isqlite3_column_count(Checked());
}

std::string_view SQliteDataReader::ColumnName(int col) const {
    const char* name = db_->api().Isqlite3_column_name(Checked(), col);
    return name != nullptr ? std::string_view(name) : std::string_view();
}

// May be called repeatedly: the first call clears the lease and db_, so later ones find nothing to
// release.
void SQliteDataReader::Dispose() {
    if (db_ && lease_.stmt != nullptr) {
        db_->Release(lease_);
    }
    lease_ = {};
    db_.reset();
}

}  // namespace SQLiteWrapper
