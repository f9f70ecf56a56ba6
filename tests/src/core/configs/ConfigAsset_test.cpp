// Typed lookups on a real file the sqlite3 tool built: every form, the caches (owned by
// the open database), values bound rather than spliced, names checked, walks, counts.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "SQLiteWrapper/SQLiteError.h"
#include "core/configs/ConfigAsset.h"
#include "platform/log/CaptureSink.h"
#include "src/core/configs/ConfigRecords.h"
#include "support/FaultySqlite.h"
#include "support/SqliteFixture.h"
#include "support/TempDir.h"

namespace {

using core::configs::ConfigAsset;
using namespace configtest;

// Turns a call into a string, so that one EXPECT_EQ checks both that it threw and with which
// message. A call that returns normally gives "no error", and an exception not derived from
// std::exception passes through and fails the test.
template <class F>
std::string ErrorOf(F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "no error";
}

template <class T>
std::string NameOf(const std::shared_ptr<const T>& r) {
    return r ? r->name : "<none>";
}

class ConfigAssetTest : public ::testing::Test {
  protected:
    // The body runs after all members are built, so file already names a finished database.
    // Registration is repeated for each test, because gtest builds a new fixture every time.
    ConfigAssetTest() {
        RegisterRecords();
        config.Open(file.string());
    }

    wltest::TempDir dir;
    const std::filesystem::path file = wltest::BuildDatabase(dir.path(), "lookups");
    std::shared_ptr<wltest::FaultySqlite> api = std::make_shared<wltest::FaultySqlite>();
    wltest::UseSqlite use{api};
    ConfigAsset config;
};

TEST_F(ConfigAssetTest, EachLookupFormFindsItsRowWithValuesBoundNotSpliced) {
    // Several rows come in pairs that a careless key would confuse. The ids 3, 45 and 34, 5 both
    // join to "345", yet name different rows, and "7" and "07" are equal as numbers but differ as
    // text. The injection text would match every row if it were spliced into the statement; bound
    // as a value, it is just an id that no row has.
    const struct {
        const char* what;
        std::function<std::string()> lookup;
        std::string expected;
    } cases[] = {
        {"int id", [&] { return NameOf(config.GetById<Item>(1)); }, "青铜剑"},
        {"int id, no row", [&] { return NameOf(config.GetById<Item>(99)); }, "<none>"},
        {"string id with a quote", [&] { return NameOf(config.GetById<Plain>("o'brien")); },
         "quoted"},
        {"an injection finds nothing",
         [&] { return NameOf(config.GetById<Plain>("x' or '1'='1")); }, "<none>"},
        {"7", [&] { return NameOf(config.GetById<Npc>("7")); }, "seven"},
        {"07", [&] { return NameOf(config.GetById<Npc>("07")); }, "oh-seven"},
        {"two ids 3, 45", [&] { return NameOf(config.GetById<Dup>(3, 45)); }, "three-45"},
        {"two ids 34, 5", [&] { return NameOf(config.GetById<Dup>(34, 5)); }, "thirtyfour-5"},
        {"two ids as text",
         [&] { return NameOf(config.GetById<Dup>(std::string("1"), std::string("1"))); },
         "one-one"},
        {"three ids ..3", [&] { return NameOf(config.GetById<Effect>(1, 2, 3)); }, "one-two-three"},
        {"three ids ..4", [&] { return NameOf(config.GetById<Effect>(1, 2, 4)); }, "one-two-four"},
        {"three ids, no row", [&] { return NameOf(config.GetById<Effect>(1, 2, 5)); }, "<none>"},
    };
    // Twice: the second round answers the cached tables from memory, and must agree.
    for (int round = 0; round < 2; ++round) {
        for (const auto& c : cases) {
            EXPECT_EQ(c.lookup(), c.expected) << c.what << ", round " << round;
        }
    }
    const auto item = config.GetById<Item>(3);
    ASSERT_TRUE(item);
    // A zero inside the list keeps its place, so the positions of the later values do not shift.
    EXPECT_EQ(item->effects, (std::vector<std::int32_t>{2, 0, 6}));
    EXPECT_FLOAT_EQ(item->weight, 1.25f);
}

TEST_F(ConfigAssetTest, CachedTablesAnswerRepeatsFromMemoryMissesIncluded) {
    const auto first = config.GetById<Item>(2);
    EXPECT_EQ(config.GetById<Item>(99), nullptr);
    config.GetById<Npc>("none");  // the table's schema is read on first use
    const int steps = api->steps;
    // Comparing shared pointers compares addresses, so this fails if an equal record is read
    // afresh. The test still holds first, so its address cannot have been reused.
    EXPECT_EQ(config.GetById<Item>(2), first);  // the same record
    EXPECT_EQ(config.GetById<Item>(99), nullptr);
    // The two sides may be evaluated in either order: whichever runs first does the query and the
    // other finds its record.
    EXPECT_EQ(config.GetById<Npc>("7"), config.GetById<Npc>("7"));
    EXPECT_EQ(api->steps, steps + 1);  // only the first "7" ran a query

    // Not cached: each lookup runs its query, on the one statement of the form.
    config.GetById<Plain>("plain");
    // Taken after one warm-up lookup, which has already prepared the statement. From here the
    // three lookups below should add three steps and no prepare; "plain" occurs twice to show that
    // a repeat queries again.
    const int prepares = api->prepares;
    const int before = api->steps;
    for (const char* id : {"plain", "o'brien", "plain"}) {
        config.GetById<Plain>(id);
    }
    EXPECT_EQ(api->steps, before + 3);
    EXPECT_EQ(api->prepares, prepares);
}

TEST_F(ConfigAssetTest, NamesAreCheckedAgainstTheSchemaAndQuoted) {
    // The lookup gives back the records themselves, not pointers, and a field may match several
    // rows. The value can be text or, as with price below, an integer.
    const auto potions = config.getByField<Item>("kind", std::string("potion"));
    ASSERT_EQ(potions.size(), 2u);
    EXPECT_EQ(potions[0].name, "回春丹");
    EXPECT_EQ(potions[1].name, "Ration");
    EXPECT_EQ(config.getByField<Item>("price", 80).size(), 1u);
    // A column named like a keyword works because it is quoted.
    EXPECT_EQ(config.getByField<Plain>("group", std::string("guards")).size(), 2u);

    // SQL can bind values but not column names, so a field name has to be matched against the
    // table's columns. The first case passes a whole expression as the name, and it comes back
    // unchanged in the error as an unknown column.
    const struct {
        const char* what;
        std::function<void()> call;
        std::string error;
    } cases[] = {
        {"field with SQL", [&] { config.getByField<Item>("kind = kind or 1", 1); },
         "no column kind = kind or 1 in table ItemConfig"},
        {"unknown field", [&] { config.getByField<Item>("colour", std::string("red")); },
         "no column colour in table ItemConfig"},
        {"unknown table", [&] { config.GetById<Missing>(1); }, "no such table: MissingConfig"},
        {"two ids on a one-id table", [&] { config.GetById<Item>(1, 2); },
         "no second id in ItemConfig"},
        {"three ids on a two-id table", [&] { config.GetById<Dup>(1, 2, 3); },
         "no third id in DupConfig"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ErrorOf(c.call), c.error) << c.what;
    }
}

TEST_F(ConfigAssetTest, AnUnregisteredTypeRaisesBeforeAnySql) {
    platform::log::CaptureSink log;
    // A baseline for the check below that the failed lookup prepared nothing.
    const int prepares = api->prepares;
    const std::string error = ErrorOf([&] { config.GetById<Unregistered>(1); });
    EXPECT_EQ(error, "no table registered for configtest::Unregistered");
    EXPECT_TRUE(log.Contains("failed to get name for type:configtest::Unregistered"));
    EXPECT_EQ(api->prepares, prepares);
    // The same message without a database shows that the type is checked before the connection. A
    // registered type on a closed asset gets null instead, as the next test shows.
    ConfigAsset closed;
    EXPECT_EQ(ErrorOf([&] { closed.GetById<Unregistered>(1); }), error);
}

// Closed assets answer in two ways: lookups by id, counts and walks behave as if the tables were
// empty, while the calls that return lists throw. A caller cannot take an empty walk as proof that
// a table has no rows.
TEST_F(ConfigAssetTest, WithoutADatabaseLookupsFindNothingAndListsRaise) {
    ConfigAsset closed;
    EXPECT_FALSE(closed.ready());
    EXPECT_EQ(closed.GetById<Item>(1), nullptr);
    EXPECT_EQ(closed.GetById<Dup>(3, 45), nullptr);
    EXPECT_EQ(closed.GetLen<Level>(), 0);
    // A walk made while closed simply ends. One made on an open database that is later disposed
    // raises instead, see the walk test.
    auto walk = closed.WalkAll<Step>();
    EXPECT_EQ(walk.Next(), nullptr);
    EXPECT_EQ(ErrorOf([&] { closed.GetAll<Item>(); }), "database is not open");
    EXPECT_EQ(ErrorOf([&] { closed.getByField<Item>("kind", 1); }), "database is not open");
}

TEST_F(ConfigAssetTest, GetAllKeepsTheLastTableOnly) {
    const auto a = config.GetAll<Item>();
    ASSERT_EQ(a->size(), 4u);
    EXPECT_EQ((*a)[3].name, "Ration");
    // The same pointer again, so a repeat for the table held last does not rebuild the list.
    EXPECT_EQ(config.GetAll<Item>(), a);
    EXPECT_EQ(config.cacheListName, "ItemConfig");
    // Loading another table pushes the Item list out of the single slot, which the next
    // GetAll<Item> has to pay for.
    EXPECT_EQ(config.GetAll<Level>()->size(), 12u);
    const int steps = api->steps;
    const auto again = config.GetAll<Item>();
    // Since a still owns the first list, the new one cannot land at the same address, and
    // differing pointers prove a rebuild.
    EXPECT_NE(again, a);  // queried again
    // Four rows take four steps, and a fifth reports that there are no more.
    EXPECT_EQ(api->steps, steps + 5);
    EXPECT_EQ(again->size(), 4u);

    // With an argument, GetAll narrows the list to rows whose first id matches, given as a number
    // or as text.
    EXPECT_EQ(config.GetAll<Item>(2).size(), 1u);
    EXPECT_EQ(config.GetAll<Npc>(std::string("07")).size(), 1u);
    EXPECT_EQ(config.GetLen<Level>(), 12);
}

TEST_F(ConfigAssetTest, AWalkRefillsOneRecordLazilyAndCannotOutliveTheDatabase) {
    EXPECT_EQ(config.GetLen<Step>(), 3);  // the table's schema is read on first use
    const int prepares = api->prepares;
    const int steps = api->steps;
    // Creating the walk only describes the query; the counters taken above must not move until the
    // loop asks for its first row.
    auto walk = config.WalkAll<Step>();
    EXPECT_EQ(api->prepares, prepares);  // nothing runs before the first advance
    EXPECT_EQ(api->steps, steps);
    std::vector<std::string> names;
    std::vector<const Step*> records;
    for (const Step& s : walk) {
        // The name is copied because the next advance overwrites the record. Of the record itself
        // just the address is kept, and it is compared later, not read.
        names.push_back(s.name);
        records.push_back(&s);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"first", "second", "third"}));
    ASSERT_EQ(records.size(), 3u);
    // The first and third rows were read into the same object, so a reference kept from a walk
    // shows the latest row, not the one it was taken at.
    EXPECT_EQ(records[0], records[2]);

    auto byId = config.WalkByFirstId<Level>(4);
    ASSERT_NE(byId.Next(), nullptr);
    EXPECT_EQ(byId.Next(), nullptr);

    // One walk is stopped halfway, with its query under way, and the other never started. Dispose
    // has to reach both: each must raise on its next advance rather than touch a closed database.
    auto kept = config.WalkAll<Step>();
    ASSERT_NE(kept.Next(), nullptr);
    auto unstarted = config.WalkAll<Step>();
    config.Dispose();
    EXPECT_EQ(ErrorOf([&] { kept.Next(); }), "database is not open");
    EXPECT_EQ(ErrorOf([&] { unstarted.Next(); }), "database is not open");
}

TEST_F(ConfigAssetTest, ReopeningANewerFileAfterAnUpdateGivesItsRows) {
    const auto before = config.GetById<Item>(1);
    ASSERT_TRUE(before);
    EXPECT_EQ(before->name, "青铜剑");
    // Row 5 exists in the newer file alone. If the remembered miss survived the reopening, the
    // lookup after it would still find nothing.
    EXPECT_EQ(config.GetById<Item>(5), nullptr);  // a cached miss
    // Fills the list cache with the old four rows, so the later size of 2 shows that this cache
    // was dropped too.
    const auto list = config.GetAll<Item>();

    config.Dispose();
    // The second file gets its own name in the same directory, so the first is left in place.
    const auto newer = wltest::BuildDatabase(dir.path(), "newer", "newer.db");
    config.Open(newer.string());
    EXPECT_EQ(NameOf(config.GetById<Item>(1)), "青铜剑·改");
    EXPECT_EQ(NameOf(config.GetById<Item>(5)), "铁盾");
    EXPECT_EQ(config.GetAll<Item>()->size(), 2u);
    EXPECT_EQ(before->name, "青铜剑");  // records already handed out stay as they were
}

TEST_F(ConfigAssetTest, ErrorsWhileReadingRowsReachTheCaller) {
    const auto many = wltest::BuildDatabase(dir.path(), "many", "many.db");
    const auto damaged = wltest::DamagedCopy(many, dir.path() / "damaged.db");
    ConfigAsset broken;
    // Open is not wrapped in ErrorOf: the damage must not show here, but when rows are read. A
    // list cut short without an error would look like a smaller table.
    broken.Open(damaged.string());
    for (const auto& call : std::vector<std::function<void()>>{
             [&] { broken.GetAll<Item>(); },
             [&] { broken.GetAll<Item>(1); },
             [&] { broken.getByField<Item>("kind", std::string("bulk")); },
         }) {
        // Looks for SQLite's own text inside the message, so wording around it does not matter.
        EXPECT_NE(ErrorOf(call).find("database disk image is malformed"), std::string::npos);
    }
}

TEST_F(ConfigAssetTest, ARecordThatFailsToReadRaisesAndGivesItsStatementBack) {
    EXPECT_EQ(NameOf(config.GetById<Picky>(1)), "first");
    // By now the by-id form is prepared. Ids 2 and 3 below must reuse it even though reading row 2
    // throws in between, which leaves the whole-table query as the one new prepare.
    const int prepares = api->prepares;
    EXPECT_EQ(ErrorOf([&] { config.GetById<Picky>(2); }), "cannot read second");
    EXPECT_EQ(ErrorOf([&] { config.GetAll<Picky>(); }), "cannot read second");
    // The statement went back after the failure: the next lookup of the form reuses it.
    EXPECT_EQ(NameOf(config.GetById<Picky>(3)), "third");
    EXPECT_EQ(api->prepares, prepares + 1);  // the whole-table form's first use
}

TEST(ConfigAssetKeys, IdsArePaddedToSixteen) {
    // These checks use static members and no fixture, so the tables have to be registered here.
    RegisterRecords();
    // Padding goes on the left with zeros, fifteen of them for "7". An id already longer than
    // sixteen characters is left whole, as the twenty letters below show, so long ids are not cut
    // to a shared prefix.
    EXPECT_EQ(ConfigAsset::convertToString(7), "0000000000000007");
    EXPECT_EQ(ConfigAsset::convertToString("abcdefghijklmnopqrst"), "abcdefghijklmnopqrst");
    EXPECT_EQ(ConfigAsset::getId("DupConfig"), "dupId");
    // A table nobody registered falls back to "id" instead of raising.
    EXPECT_EQ(ConfigAsset::getId("NoSuchTable"), "id");
}

}  // namespace
