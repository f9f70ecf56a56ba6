// Configuration lookups against raw libsqlite3 on the same 10,000-row file, in the same
// run: an uncached GetById(int) against a prepared statement bound, stepped and reset
// by hand (goal: at most 1.3), a cached hit against that raw lookup (goal: at most 0.1),
// and GetAll against the raw step loop building the same records (goal: at most 1.3).
#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "SQLiteWrapper/SQLiteBase.h"
#include "core/configs/ConfigAsset.h"
#include "core/configutil/SqlUtil.h"

namespace {

namespace fs = std::filesystem;
using core::configutil::SqlUtil;
using SQLiteWrapper::SQLiteDataTypes;
using SQLiteWrapper::SqlValue;

// Fills a temporary SQLite file with two equal tables of 10,000 rows and a third of one row, then
// times ConfigAsset against direct sqlite3 calls on it. Db() creates the file and registers the
// record types on first use, and both sides get the path from it, so the data is ready whichever
// benchmark runs first. The record type given to GetById or GetAll selects the table. Opening
// files and preparing statements happen before the timed loops.
constexpr int kRows = 10000;

struct Item : core::configs::IConfigObj {
    std::int32_t id = 0;
    std::string name;
    std::int32_t price = 0;
    float weight = 0;
    std::string kind;
    void Read(const SQLiteWrapper::SQliteDataReader& row) override {
        // Columns are matched by name, so their order does not matter. An unknown name is ignored,
        // and a field whose column does not arrive keeps its default.
        row.ReadRow([this](std::string_view n, const SqlValue& v, SQLiteDataTypes t) {
            if (n == "id") {
                id = SqlUtil::SafeGetInt(v, t);
            } else if (n == "name") {
                name = SqlUtil::SafeGetStr(v, t);
            } else if (n == "price") {
                price = SqlUtil::SafeGetInt(v, t);
            } else if (n == "weight") {
                weight = SqlUtil::SafeGetFloat(v, t);
            } else if (n == "kind") {
                kind = SqlUtil::SafeGetStr(v, t);
            }
        });
    }
};
// These add no fields. They exist because each table is registered under a type of its own.
struct Cached : Item {};
struct Tiny : Item {};

// The same record straight from the columns, as hand-written code would.
Item RawRecord(sqlite3_stmt* s) {
    Item r;
    // The positions 0 to 4 follow the column order of CREATE TABLE, because the baselines use
    // select *. Reordering the table's columns means changing these numbers too.
    r.id = sqlite3_column_int(s, 0);
    // The text belongs to the statement and lasts only until the next step or reset, so it is
    // copied. The inserted rows have no NULL text, which would come back as a null pointer.
    r.name.assign(reinterpret_cast<const char*>(sqlite3_column_text(s, 1)),
                  static_cast<std::size_t>(sqlite3_column_bytes(s, 1)));
    r.price = sqlite3_column_int(s, 2);
    r.weight = static_cast<float>(sqlite3_column_double(s, 3));
    r.kind.assign(reinterpret_cast<const char*>(sqlite3_column_text(s, 4)),
                  static_cast<std::size_t>(sqlite3_column_bytes(s, 4)));
    return r;
}

// One database for the whole run, removed when the program ends. "BenchConfig" is not a
// cached table; "ItemConfig" (the same rows) is.
class BenchDb {
  public:
    BenchDb()
        : path_(fs::temp_directory_path() /
                ("wl-config-bench-" + std::to_string(::getpid()) + ".db")) {
        SQLiteWrapper::SQLiteBase db(path_.string(), false);
        for (const char* table : {"BenchConfig", "ItemConfig"}) {
            // The recursive query counts i from 1 to kRows, so the ids have no gaps. Row 3 gets
            // the name 物品-00003, price 9 and weight 1.5. The primary key lets a lookup by id go
            // straight to its row instead of scanning the table.
            db.ExecuteNonQuery(std::string("CREATE TABLE ") + table +
                               " (id INTEGER PRIMARY KEY, name TEXT, price INTEGER, weight REAL,"
                               " kind TEXT);"
                               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                               "WHERE i < " +
                               std::to_string(kRows) + ") INSERT INTO " + table +
                               " SELECT i, printf('物品-%05d', i), i * 3, i * 0.5, 'bulk' FROM n;");
        }
        db.ExecuteNonQuery(
            "CREATE TABLE TinyConfig (id INTEGER, name TEXT, price INTEGER,"
            " weight REAL, kind TEXT); INSERT INTO TinyConfig VALUES (1, 'a', 1, 1, 'k');");
        // Registration sits here so that it is done before any lookup: every benchmark that opens
        // a ConfigAsset calls Db() for the path first.
        core::configs::AllCfgs::Register<Item>("BenchConfig");
        core::configs::AllCfgs::Register<Cached>("ItemConfig");
        core::configs::AllCfgs::Register<Tiny>("TinyConfig");
    }
    ~BenchDb() {
        // The overload with an error code does not throw when the file cannot be removed, which
        // matters in a destructor.
        std::error_code ignored;
        fs::remove(path_, ignored);
    }
    std::string path() const { return path_.string(); }

  private:
    fs::path path_;
};

const BenchDb& Db() {
    static const BenchDb db;
    return db;
}

// Owns one read-only connection and one prepared statement, both made outside the timed loop, so
// the baselines pay for stepping and reading but not for parsing SQL.
class RawDb {
  public:
    explicit RawDb(const std::string& sql) {
        sqlite3_open_v2(Db().path().c_str(), &db_, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt_, nullptr);
    }
    ~RawDb() {
        // The statement goes first: sqlite3_close refuses to close a connection that still has
        // unfinalized statements.
        sqlite3_finalize(stmt_);
        sqlite3_close(db_);
    }
    sqlite3_stmt* stmt() const { return stmt_; }

  private:
    sqlite3* db_ = nullptr;
    sqlite3_stmt* stmt_ = nullptr;
};

void Ours_GetById(benchmark::State& state) {
    core::configs::ConfigAsset config;
    config.Open(Db().path());
    std::int32_t id = 0;
    for (auto _ : state) {
        // Runs through 1 to 10000 and wraps, since 10000 % 10000 + 1 = 1, so each lookup finds a
        // row.
        id = id % kRows + 1;
        auto r = config.GetById<Item>(id);
        benchmark::DoNotOptimize(r);
    }
}

void Baseline_GetById(benchmark::State& state) {
    const RawDb raw("select * from BenchConfig where id = ?1");
    std::int32_t id = 0;
    for (auto _ : state) {
        id = id % kRows + 1;
        sqlite3_bind_int64(raw.stmt(), 1, id);
        std::shared_ptr<const Item> r;
        if (sqlite3_step(raw.stmt()) == SQLITE_ROW) {
            // Allocates a shared record for each row found, so the baseline also pays for handing
            // out an owned object.
            r = std::make_shared<const Item>(RawRecord(raw.stmt()));
        }
        // A stepped statement must be reset before it can be bound again. The old binding survives
        // the reset and is overwritten by the next bind.
        sqlite3_reset(raw.stmt());
        benchmark::DoNotOptimize(r);
    }
}

void Ours_CachedHit(benchmark::State& state) {
    core::configs::ConfigAsset config;
    config.Open(Db().path());
    // Loads ids 1 to 100 before timing; the timed loop then asks the same ConfigAsset for those
    // ids and no others.
    for (std::int32_t id = 1; id <= 100; ++id) {
        config.GetById<Cached>(id);
    }
    std::int32_t id = 0;
    for (auto _ : state) {
        id = id % 100 + 1;
        auto r = config.GetById<Cached>(id);
        benchmark::DoNotOptimize(r);
    }
}

void Ours_GetAll(benchmark::State& state) {
    core::configs::ConfigAsset config;
    config.Open(Db().path());
    for (auto _ : state) {
        // Listing the one-row table first drops the remembered list, so each GetAll reads.
        benchmark::DoNotOptimize(config.GetAll<Tiny>());
        auto all = config.GetAll<Item>();
        if (all->size() != static_cast<std::size_t>(kRows)) {
            state.SkipWithError("wrong row count");
        }
        benchmark::DoNotOptimize(all);
    }
}

void Baseline_GetAll(benchmark::State& state) {
    const RawDb raw("select * from BenchConfig");
    for (auto _ : state) {
        auto all = std::make_shared<std::vector<Item>>();
        // Steps until SQLite stops returning rows. The reset after the loop puts the statement
        // back before the first row, so the next iteration reads the full table again.
        while (sqlite3_step(raw.stmt()) == SQLITE_ROW) {
            all->push_back(RawRecord(raw.stmt()));
        }
        sqlite3_reset(raw.stmt());
        if (all->size() != static_cast<std::size_t>(kRows)) {
            state.SkipWithError("wrong row count");
        }
        benchmark::DoNotOptimize(all);
    }
}

}  // namespace

BENCHMARK(Ours_GetById)->Name("ours/get_by_id_uncached_10k_rows");
BENCHMARK(Baseline_GetById)->Name("baseline/get_by_id_uncached_10k_rows");
BENCHMARK(Ours_CachedHit)->Name("ours/get_by_id_cached_hit");
// The cached hit's yardstick is the raw lookup itself.
BENCHMARK(Baseline_GetById)->Name("baseline/get_by_id_cached_hit");
BENCHMARK(Ours_GetAll)->Name("ours/get_all_10k_rows")->Unit(benchmark::kMillisecond);
BENCHMARK(Baseline_GetAll)->Name("baseline/get_all_10k_rows")->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
