// The SQLite layer on real files the sqlite3 tool built: opening, errors with SQLite's
// own messages, values read whole, stepping errors, statements reused and cleaned up.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "SQLiteWrapper/SQLiteBase.h"
#include "SQLiteWrapper/SQLiteError.h"
#include "support/FaultySqlite.h"
#include "support/SqliteFixture.h"
#include "support/TempDir.h"

namespace {

using SQLiteWrapper::SQLiteBase;
using SQLiteWrapper::SQliteDataReader;
using SQLiteWrapper::SQLiteDataTypes;
using SQLiteWrapper::SQLiteError;
using SQLiteWrapper::SqlValue;

// The message an operation raises, or "no error".
template <class F>
std::string ErrorOf(F&& f) {
    // Only SQLiteError is turned into text. Another exception type passes through and fails the
    // test, so a wrong error type can't be mistaken for a wrong message.
    try {
        f();
    } catch (const SQLiteError& e) {
        return e.what();
    }
    return "no error";
}

struct Column {
    std::string name;
    // For text this is a view into memory it does not own, so once the reader is gone only the
    // copy in text may be read. Numbers are held by value.
    SqlValue value;
    std::string text;  // a text value's bytes, copied while they are valid
    SQLiteDataTypes type;
};

// Runs the query, steps once and copies that row. It uses EXPECT because ASSERT needs a function
// returning void, so a query without rows records a failure and still goes on to ReadRow.
std::vector<Column> FirstRow(SQLiteBase& db, const std::string& sql) {
    SQliteDataReader reader = db.ExecuteQuery(sql);
    EXPECT_TRUE(reader.Step());
    std::vector<Column> out;
    reader.ReadRow([&](std::string_view name, const SqlValue& v, SQLiteDataTypes type) {
        // Gives null when the value holds a number, and the text column then stays empty.
        const auto* text = std::get_if<std::string_view>(&v);
        out.push_back({std::string(name), v, text ? std::string(*text) : "", type});
    });
    return out;
}

class SQLiteBaseTest : public ::testing::Test {
  protected:
    wltest::TempDir dir;
    // Built inside dir, so dir has to be declared before it.
    const std::filesystem::path file = wltest::BuildDatabase(dir.path(), "lookups");
};

TEST_F(SQLiteBaseTest, OpeningAMissingFileReadOnlyFailsWithSqlitesMessageAndClosesTheHandle) {
    auto api = std::make_shared<wltest::FaultySqlite>();
    // Has to be in place before the database is opened for the double to count its calls. As db is
    // declared later it is destroyed first, while the double is still installed.
    wltest::UseSqlite use(api);
    const std::string missing = (dir.path() / "missing.db").string();
    SQLiteBase db;
    EXPECT_EQ(ErrorOf([&] { db.OpenDatabase(missing, true); }),
              "Error with opening database " + missing + "!\nunable to open database file");
    EXPECT_EQ(api->closes, 1);  // the handle SQLite gave despite the failure
    EXPECT_FALSE(db.isOpen());

    // Read-write creates it.
    db.OpenDatabase(missing, false);
    EXPECT_TRUE(db.isOpen());
    EXPECT_TRUE(std::filesystem::exists(missing));
}

TEST_F(SQLiteBaseTest, AnOpenReportedAsFailedIsClosedAndRaises) {
    auto api = std::make_shared<wltest::FaultySqlite>();
    // The file itself is good, so the failure comes from the double alone. The close counted below
    // shows that the handle is released on this path too.
    api->openFailure = SQLITE_CORRUPT;
    wltest::UseSqlite use(api);
    SQLiteBase db;
    EXPECT_NE(
        ErrorOf([&] { db.OpenDatabase(file.string(), true); }).find("Error with opening database"),
        std::string::npos);
    EXPECT_EQ(api->closes, 1);
    EXPECT_FALSE(db.isOpen());
}

TEST_F(SQLiteBaseTest, StatementErrorsCarryTheTextAndSqlitesMessage) {
    // Opened read-only, which is what makes the create table statement at the end fail.
    SQLiteBase db(file.string(), true);
    const struct {
        std::string sql;
        std::string error;
    } cases[] = {
        {"selec * from ItemConfig",
         "Error with executing  query: \"selec * from ItemConfig\"!\nnear \"selec\": syntax error"},
        {"select * from Nowhere",
         "Error with executing  query: \"select * from Nowhere\"!\nno such table: Nowhere"},
        // Only one statement may run: a second one after it is refused, not dropped.
        {"select * from ItemConfig; drop table ItemConfig",
         "Error with executing  query: \"select * from ItemConfig; drop table ItemConfig\"!\n"
         "more than one statement in the text"},
    };
    for (const auto& c : cases) {
        // No Step is called, so these errors have to come from ExecuteQuery itself. The whole
        // message is compared, including the two blanks before "query".
        EXPECT_EQ(ErrorOf([&] { db.ExecuteQuery(c.sql); }), c.error) << c.sql;
    }
    // A blank or empty tail is fine.
    EXPECT_EQ(ErrorOf([&] { db.ExecuteQuery("select 1;  \n"); }), "no error");
    EXPECT_EQ(ErrorOf([&] { db.ExecuteNonQuery("create table t (a)"); }),
              "Error with executing non-query: \"create table t (a)\"!\n"
              "attempt to write a readonly database");
}

TEST_F(SQLiteBaseTest, ValuesArriveWholeWithTheirTypes) {
    SQLiteBase db(file.string(), true);
    const auto row = FirstRow(db, "select big, raw, empty, small, ratio from ValueConfig");
    // Stops the test here on a wrong count, since the lines below index into the row.
    ASSERT_EQ(row.size(), 5u);
    EXPECT_EQ(row[0].name, "big");
    EXPECT_EQ(row[0].type, SQLiteDataTypes::INT);
    EXPECT_EQ(std::get<std::int64_t>(row[0].value), 1099511627776);  // not cut to 32 bits
    // A blob keeps its bytes past a zero; it reaches the callback as TEXT.
    EXPECT_EQ(row[1].type, SQLiteDataTypes::TEXT);
    // The length 3 is needed: built from the literal alone, the expected string would end at the
    // zero byte and hold just "a".
    EXPECT_EQ(row[1].text, std::string("a\0b", 3));
    EXPECT_EQ(row[2].type, SQLiteDataTypes::TEXT);  // NULL
    EXPECT_EQ(row[2].text, "");
    EXPECT_EQ(row[4].type, SQLiteDataTypes::FLOAT);
    // Far beyond the range of a float, so the value survives only if it is carried as a double
    // throughout.
    EXPECT_EQ(std::get<double>(row[4].value), 1e300);
}

TEST_F(SQLiteBaseTest, AStepErrorRaisesInsteadOfEndingTheRows) {
    // A damaged file: the schema reads, the table's pages do not.
    const auto many = wltest::BuildDatabase(dir.path(), "many", "many.db");
    // Preparing the query needs only the schema, so ExecuteQuery succeeds on the damaged copy and
    // the error first appears in Step.
    const auto damaged = wltest::DamagedCopy(many, dir.path() / "damaged.db");
    SQLiteBase db(damaged.string(), true);
    SQliteDataReader reader = db.ExecuteQuery("select * from ItemConfig");
    const std::string error = ErrorOf([&] {
        // If Step answered false on an error, this loop would end as if the rows had run out and
        // ErrorOf would give "no error".
        while (reader.Step()) {
        }
    });
    EXPECT_EQ(error,
              "Error with reading query: \"select * from ItemConfig\"!\n"
              "database disk image is malformed");

    // A busy database after two rows, through the double.
    auto api = std::make_shared<wltest::FaultySqlite>();
    wltest::UseSqlite use(api);
    SQLiteBase busy(file.string(), true);
    SQliteDataReader rows = busy.ExecuteQuery("select * from LevelConfig");
    // Set after the query is prepared, so only stepping is affected. With rowsBeforeFailure at 2,
    // the first two steps give rows and the third raises.
    api->stepFailure = SQLITE_BUSY;
    api->rowsBeforeFailure = 2;
    EXPECT_TRUE(rows.Step());
    EXPECT_TRUE(rows.Step());
    EXPECT_EQ(ErrorOf([&] { rows.Step(); }),
              "Error with reading query: \"select * from LevelConfig\"!\ndatabase is locked");
}

TEST_F(SQLiteBaseTest, AfterCloseEveryCallAndEveryKeptReaderRaises) {
    auto api = std::make_shared<wltest::FaultySqlite>();
    wltest::UseSqlite use(api);
    SQLiteBase db(file.string(), true);
    SQliteDataReader kept = db.ExecuteQuery("select * from LevelConfig");
    // Leaves the reader on a row, so the close below meets a statement that is still in use.
    ASSERT_TRUE(kept.Step());
    // The statement has to be finalized before the connection closes, because sqlite3_close
    // refuses with SQLITE_BUSY while statements remain. The reader outlives its statement and must
    // notice that on its next use.
    db.CloseDatabase();
    EXPECT_EQ(api->closes, 1);
    EXPECT_EQ(api->finalizes, 1);  // the kept reader's statement, before the close
    EXPECT_FALSE(db.isOpen());
    EXPECT_EQ(ErrorOf([&] { kept.Step(); }), "database is not open");
    EXPECT_EQ(ErrorOf([&] { kept.ReadRow([](auto, auto, auto) {}); }), "database is not open");
    EXPECT_EQ(ErrorOf([&] { db.ExecuteQuery("select 1"); }), "database is not open");
    EXPECT_EQ(ErrorOf([&] { db.ExecuteNonQuery("select 1"); }), "database is not open");
    kept.Dispose();  // nothing left to finalize
    // The count stays at 1: finalizing the same statement a second time would touch memory SQLite
    // has already released.
    EXPECT_EQ(api->finalizes, 1);
}

TEST_F(SQLiteBaseTest, AQueryStatementIsPreparedOnceAndReusedWithNewValues) {
    auto api = std::make_shared<wltest::FaultySqlite>();
    wltest::UseSqlite use(api);
    SQLiteBase db(file.string(), true);
    const std::string sql = "select exp from LevelConfig where id = ?1";
    std::vector<std::int64_t> found;
    // The reader ends with each turn of the loop and so gives the statement back before the next
    // id asks for it. In this table exp is a hundred times the id for these rows, so 3, 7 and 12
    // give 300, 700 and 1200, and a value left over from the turn before would show.
    for (const std::int64_t id : {3, 7, 12}) {
        SQliteDataReader r = db.Query(sql, {id});
        ASSERT_TRUE(r.Step());
        r.ReadRow(
            [&](auto, const SqlValue& v, auto) { found.push_back(std::get<std::int64_t>(v)); });
    }
    EXPECT_EQ(found, (std::vector<std::int64_t>{300, 700, 1200}));
    EXPECT_EQ(api->prepares, 1);
    // Nothing is finalized when a reader ends: the statement is kept for the next query with the
    // same text.
    EXPECT_EQ(api->finalizes, 0);

    // While one reader holds it, a second of the same text gets a statement of its own.
    SQliteDataReader outer = db.Query(sql, {std::int64_t{1}});
    SQliteDataReader inner = db.Query(sql, {std::int64_t{2}});
    ASSERT_TRUE(outer.Step());
    ASSERT_TRUE(inner.Step());
    // Both readers have stepped before either is read, so values mixed up between them would show
    // as something other than 100 and 200.
    std::int64_t a = 0, b = 0;
    outer.ReadRow([&](auto, const SqlValue& v, auto) { a = std::get<std::int64_t>(v); });
    inner.ReadRow([&](auto, const SqlValue& v, auto) { b = std::get<std::int64_t>(v); });
    EXPECT_EQ(a, 100);
    EXPECT_EQ(b, 200);
    EXPECT_EQ(api->prepares, 2);
    inner.Dispose();
    // Only the extra statement made for the inner reader goes. The outer reader still holds the
    // first one.
    EXPECT_EQ(api->finalizes, 1);
}

TEST(SQLiteBaseNames, IdentifiersAreQuotedWithInnerQuotesDoubled) {
    EXPECT_EQ(SQLiteBase::QuoteIdentifier("ItemConfig"), "\"ItemConfig\"");
    EXPECT_EQ(SQLiteBase::QuoteIdentifier("a\"b"), "\"a\"\"b\"");
    // A null pointer, such as SQLite gives for a NULL text column, becomes an empty string.
    // Building a std::string from it directly would be undefined.
    EXPECT_EQ(SQLiteBase::PointerToString(nullptr), "");
}

}  // namespace
