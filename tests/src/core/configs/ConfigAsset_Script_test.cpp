// core.configs.ConfigAsset as scripts use it: any table's rows as Lua tables, by one,
// two or three ids, whole, by field, counted; the same safety as the typed lookups.
#include <gtest/gtest.h>

#include <string>

#include "AppConst.h"
#include "core/configs/ConfigAsset.h"
#include "platform/loop/Player.h"
#include "support/ScriptHost.h"
#include "support/SqliteFixture.h"
#include "support/TempDir.h"

namespace {

using wltest::ExpectLua;

class ConfigAssetScriptTest : public ::testing::Test {
  protected:
    // The order matters: the data path is set first, then ResetPaths drops paths worked out for an
    // earlier one, and the database is built where OpenInstalled will look. The database is not
    // opened here, so a test can still check the closed state or remove the file.
    ConfigAssetScriptTest() {
        player.application().persistentDataPath = dir.str();
        AppConst::ResetPaths();
        std::filesystem::create_directories(dir.path() / "wanderlore" / "tables");
        wltest::BuildDatabase(dir.path() / "wanderlore" / "tables", "lookups");
        // The helper err keeps only the first line of a message, so expected texts leave out the
        // second line, where SQLite's own words stand. The helper names falls back to note for
        // tables whose rows have no name.
        host.Run(R"(
            Tables = core.configs.ConfigAsset
            function err(f, ...)
                local ok, msg = pcall(f, ...)
                if ok then return "no error" end
                return (tostring(msg):match("[^\n]*"))
            end
            function names(rows)
                local out = {}
                for i, r in ipairs(rows) do out[i] = r.name or r.note end
                return table.concat(out, ",")
            end
        )");
    }
    // ConfigAsset is a singleton and outlives the fixture. This body runs before the members are
    // destroyed, so the database is closed while its directory still exists, and the next test
    // starts with nothing open.
    ~ConfigAssetScriptTest() override {
        core::configs::ConfigAsset::Instance().Dispose();
        AppConst::ResetPaths();
    }

    // Declared first and so destroyed last, after the script host and the player that work with
    // files in it.
    wltest::TempDir dir;
    platform::loop::Player player;
    wltest::ScriptHost host;
};

// The rows run in order on one host and share its state: the first few need the database closed,
// SetIds holds for the lookups after it, and the last two follow Dispose. By then GetAll raises,
// whereas GetLen answers 0.
TEST_F(ConfigAssetScriptTest, ScriptsReadAnyTableAsPlainRows) {
    // Several ids are matched column by column and not joined: 34 with 5 and 3 with 45 would both
    // read 345, yet they find different rows. The second argument of GetAll is an id and not a
    // limit, so 4 gives one row. An id with a quote in it is compared as plain text, so "o'brien"
    // finds its row and the one with "or" in it finds none.
    ExpectLua(
        host,
        {
            {"return Tables.ready()", "false"},
            {"return Tables.DatabaseFile", "tables/config.db"},
            {"return Tables.GetById('ItemConfig', 1)", "nil"},  // nothing open yet
            {"Tables.OpenInstalled() return Tables.ready()", "true"},
            {"local r = Tables.GetById('ItemConfig', 1)\n"
             "return r.id .. ' ' .. r.name .. ' ' .. r.price .. ' ' .. r.weight .. ' ' .. "
             "r.effects",
             "1 青铜剑 120 2.5 3|5"},
            {"return Tables.GetById('ItemConfig', 99)", "nil"},
            {"return Tables.GetById('NpcConfig', '07').name", "oh-seven"},
            {"return Tables.GetById('NpcConfig', \"o'brien\").name", "Mr O'Brien"},
            {"return Tables.GetById('PlainConfig', \"x' or '1'='1\")", "nil"},
            {"Tables.SetIds('DupConfig', {'dupId', 'floor'})\n"
             "return Tables.GetById('DupConfig', 34, 5).name",
             "thirtyfour-5"},
            {"return Tables.GetById('DupConfig', 3, 45).name", "three-45"},
            {"Tables.SetIds('EffectConfig', {'a', 'b', 'c'})\n"
             "return Tables.GetById('EffectConfig', 1, 2, 4).name",
             "one-two-four"},
            {"return names(Tables.GetAll('ItemConfig'))", "青铜剑,回春丹,旅人斗篷,Ration"},
            {"return #Tables.GetAll('LevelConfig', 4)", "1"},
            {"return names(Tables.getByField('ItemConfig', 'kind', 'potion'))", "回春丹,Ration"},
            {"return names(Tables.getByField('PlainConfig', 'group', 'guards'))", "quoted,plain"},
            {"return Tables.GetLen('LevelConfig')", "12"},
            {"local r = Tables.GetById('ValueConfig', 1)\n"
             "return string.format('%.0f %d %q', r.big, #r.raw, r.empty)",
             "1099511627776 3 \"\""},
            {"return Tables.convertToString(7)", "0000000000000007"},
            {"return game.config.BasicConfigUtil.getFuncDesc('bag.title')", "行囊"},
            {"return game.config.BasicConfigUtil.getFuncDesc('nothing')", ""},
            {"return err(Tables.getByField, 'ItemConfig', 'kind or 1', 1)",
             "no column kind or 1 in table ItemConfig"},
            {"return err(Tables.GetById, 'ItemConfig', 1, 2)", "no second id in ItemConfig"},
            {"return err(Tables.GetById, 'Nowhere', 1)", "no such table: Nowhere"},
            {"return err(Tables.GetById, 'ItemConfig', 1.5)",
             "ids and values are whole numbers or strings"},
            {"Tables.Dispose() return err(Tables.GetAll, 'ItemConfig')", "database is not open"},
            {"return Tables.GetLen('LevelConfig')", "0"},
        });
}

TEST_F(ConfigAssetScriptTest, AMissingDatabaseRaisesSqlitesOpenError) {
    // The fixture has built the file but not opened it, so it can be removed here. Opening must
    // then raise and not create an empty database.
    std::filesystem::remove(dir.path() / "wanderlore" / "tables" / "config.db");
    const std::string expected =
        "Error with opening database " + AppConst::appABDir() + "tables/config.db!";
    // OpenInstalled is passed uncalled, so that pcall inside err makes the call and catches the
    // error.
    EXPECT_EQ(host.Eval("return err(Tables.OpenInstalled)"), expected);
}

}  // namespace
