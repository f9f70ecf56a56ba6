// Sorting by registered properties: several keys with their own directions, the order
// of equal items, the types that compare and those that do not, and the errors for bad
// keys; from C++ and from scripts.
#include "core/configutil/ListSortUtil.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/loop/Player.h"
#include "platform/lua/ClassBuilder.h"
#include "platform/lua/LuaState.h"
#include "platform/math/Vector.h"
#include "support/LuaCases.h"

namespace wltest {
struct SortRecord {
    int id = 0;
    int level = 0;
    std::string name;
    bool active = false;
    double score = 0.0;
    platform::math::Vector3 pos;
};
}  // namespace wltest

// Sort keys are the names registered here, not the C++ members, so a key missing from this list
// counts as unknown. The score goes through a getter where the others are plain fields, so both
// kinds of property get sorted.
WL_DECLARE_CLASS(wltest::SortRecord, "wltest.SortRecord") {
    c.Constructor<>()
        .Field("id", &wltest::SortRecord::id)
        .Field("level", &wltest::SortRecord::level)
        .Field("name", &wltest::SortRecord::name)
        .Field("active", &wltest::SortRecord::active)
        .Property("score", [](const wltest::SortRecord& r) { return r.score; })
        .Field("pos", &wltest::SortRecord::pos);
}

namespace {

using core::configutil::ListSortError;
using core::configutil::ListSortUtil;
using wltest::SortRecord;

// Ids follow the starting order, so a result such as "243156" reads directly as the permutation
// made. Records 2 and 4 agree in level, name and score, and 1, 3 and 5 share a level, which gives
// ties whose order can be checked.
std::vector<SortRecord> Records() {
    // id, level, name, active, score
    return {
        {1, 2, "bram", true, 0.5, {}},  {2, 1, "ada", false, 2.0, {}},
        {3, 2, "zoe", false, -1.0, {}}, {4, 1, "ada", true, 2.0, {}},
        {5, 2, "bram", false, 7.0, {}}, {6, 3, "", true, 0.0, {}},
    };
}

// Joins the ids without a separator, which stays readable because they are single digits.
std::string Ids(const std::vector<SortRecord>& list) {
    std::string out;
    for (const auto& r : list) {
        out += std::to_string(r.id);
    }
    return out;
}

// The player is declared first, so it exists before the Lua state and outlives it.
class ListSortUtilTest : public ::testing::Test {
  protected:
    platform::loop::Player player;
    platform::lua::LuaState lua;
};

TEST_F(ListSortUtilTest, SortsByEachKeyInTurnAndKeepsTheOrderOfEqualItems) {
    // Descending does not mean reversed. For level downwards the result is 6, then 1, 3, 5, then
    // 2, 4: the groups turn round, but equal items inside a group stay in their starting order.
    const struct {
        std::vector<std::string> keys;
        std::vector<bool> ascending;
        const char* ids;
    } cases[] = {
        // level up, then name from Z to A; 2 and 4 are equal in both and keep their order
        {{"level", "name"}, {true, false}, "243156"},
        {{"level"}, {false}, "613524"},
        {{"name"}, {true}, "624153"},
        {{"active", "score"}, {true, false}, "523416"},  // false first, then higher scores
        {{"score"}, {true}, "361245"},
        {{"pos"}, {true}, "123456"},  // a type that does not compare: all equal
        {{"level"}, {}, "241356"},    // a missing direction is ascending
    };
    for (const auto& c : cases) {
        // Sorting works in place, so each case needs a fresh list.
        auto list = Records();
        auto& sorted = ListSortUtil<SortRecord>(lua.runtime(), list, c.keys, c.ascending).Sort();
        // The sorter is a temporary that is gone by now. The returned reference is still good
        // because it names the caller's list, not something inside the sorter.
        EXPECT_EQ(&sorted, &list);
        EXPECT_EQ(Ids(list), c.ids) << c.keys[0];
    }
    auto list = Records();
    ListSortUtil<SortRecord> all(lua.runtime(), list, {"level", "id"});
    // Directions left out are filled in at construction, one true for each key, before Sort is
    // called.
    EXPECT_EQ(all.SortBy(), (std::vector<bool>{true, true}));
    all.Sort();
    EXPECT_EQ(Ids(list), "241356");
}

TEST_F(ListSortUtilTest, BadKeysRaiseOnceThereIsSomethingToCompare) {
    // Keys are checked when there are at least two items. In the first case the two records
    // already differ in level, 2 against 1, yet the empty second key still raises: an earlier key
    // that settles the order does not hide a bad later one.
    const struct {
        std::vector<std::string> keys;
        std::size_t items;
        const char* error;  // "" for none
    } cases[] = {
        {{"level", ""}, 2, core::configutil::kEmptySortKey},
        {{"height"}, 2, core::configutil::kUnknownSortKey},
        {{"height"}, 1, ""},
        {{""}, 0, ""},
    };
    for (const auto& c : cases) {
        auto list = Records();
        // Cuts the six records down to the number the case needs.
        list.resize(c.items);
        std::string error;
        try {
            ListSortUtil<SortRecord>(lua.runtime(), list, c.keys).Sort();
        } catch (const ListSortError& e) {
            error = e.what();
        }
        EXPECT_EQ(error, c.error) << c.keys[0] << " over " << c.items;
        // A failed sort must not lose or add items.
        EXPECT_EQ(list.size(), c.items);
    }
}

TEST_F(ListSortUtilTest, ScriptsSortBoundValuesAndTables) {
    // In the script, levels 2, 1, 2, 1 with names b, a, z, a sort to 2, 4, 3, 1: level upwards,
    // then z before b. Plain tables need no registration, and whole and fractional levels compare
    // together: 0, 1, 1.5, 2 gives 3, 2, 4, 1. By name downwards "x" comes first, and the three
    // without a name tie and fall to id downwards. Sort changes the script's own table and returns
    // that same table.
    wltest::ExpectLuaCases(lua, std::string(wltest::kResultHelpers) + R"(
local Sort = core.configutil.ListSortUtil.Sort
local function ids(list) local s = "" for _, v in ipairs(list) do s = s .. v.id end return s end
local function record(id, level, name)
    local r = wltest.SortRecord() r.id = id r.level = level r.name = name return r
end
local records = { record(1, 2, "b"), record(2, 1, "a"), record(3, 2, "z"), record(4, 1, "a") }
local same = Sort(records, { "level", "name" }, { true, false })
r.values = ids(records)
r.same = tostring(same == records)
local tables = { { id = 1, level = 2 }, { id = 2, level = 1 }, { id = 3 }, { id = 4, level = 1.5, name = "x" } }
Sort(tables, { "level" })
r.tables = ids(tables)
Sort(tables, { "name", "id" }, { false, false })
r.tablesByName = ids(tables)
r.empty = err(Sort, records, { "" })
r.unknown = err(Sort, records, { "height" })
r.one = err(Sort, { record(1, 1, "a") }, { "height" })
r.none = #Sort({}, { "level" })
)",
                           {
                               {"values", "r.values", "2431"},
                               {"same", "r.same", "true"},
                               {"tables", "r.tables", "3241"},  // an absent level reads as 0
                               {"tablesByName", "r.tablesByName", "4321"},
                               {"empty", "r.empty", "没有指字对象的排序字段属性名!"},
                               {"unknown", "r.unknown", "在对象中没有找到指定属性!"},
                               {"one", "r.one", "no error"},
                               {"none", "r.none", "0"},
                           });
}

}  // namespace
