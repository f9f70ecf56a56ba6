// The sample record through the process's configuration tables.
#include <gtest/gtest.h>

#include "core/configs/ConfigAsset.h"
#include "game/config/BasicConfig.h"
#include "support/SqliteFixture.h"
#include "support/TempDir.h"

namespace {

// The tables belong to one instance shared by the process, so the test expects them closed at the
// start and closes them again. An unknown key gives an empty text, the same as having no database
// open.
TEST(BasicConfigUtil, DescriptionsByKeyFromTheOpenDatabase) {
    auto& config = core::configs::ConfigAsset::Instance();
    EXPECT_EQ(game::config::BasicConfigUtil::getFuncDesc("bag.title"), "");  // nothing open
    wltest::TempDir dir;
    config.Open(wltest::BuildDatabase(dir.path(), "lookups").string());
    EXPECT_EQ(game::config::BasicConfigUtil::getFuncDesc("bag.title"), "行囊");
    EXPECT_EQ(game::config::BasicConfigUtil::getFuncDesc("shop.title"), "杂货铺");
    EXPECT_EQ(game::config::BasicConfigUtil::getFuncDesc("nothing"), "");
    // Closes the database before dir goes out of scope and removes its file.
    config.Dispose();
    EXPECT_FALSE(config.ready());
}

}  // namespace
