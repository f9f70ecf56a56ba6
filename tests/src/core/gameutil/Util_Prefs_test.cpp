/*
 * Checks the stored preferences behind Util: keys get the application prefix, setters save at
 * once, and a removal waits for the next save. The fixture points persistentDataPath at a
 * temporary folder, and a second PreferencesStore opened on that folder shows what has really been
 * saved. For the restart test the binary runs itself as a child process, which learns the folder
 * from an environment variable.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "AppConst.h"
#include "core/gameutil/Util.h"
#include "platform/io/PreferencesStore.h"
#include "platform/loop/Player.h"
#include "support/SelfProcess.h"
#include "support/TempDir.h"

namespace {

using core::gameutil::Util;
using platform::io::PreferencesStore;

constexpr const char* kChildRoot = "WL_UTIL_PREFS_CHILD_ROOT";

class UtilPrefsTest : public ::testing::Test {
  protected:
    UtilPrefsTest() { player.application().persistentDataPath = root.str(); }
    // Declared before player, so the folder object outlives it.
    wltest::TempDir root;
    platform::loop::Player player;
};

TEST_F(UtilPrefsTest, KeysCarryTheApplicationPrefix) {
    EXPECT_EQ(Util::GetKey("coins"), AppConst::AppPrefix() + "coins");
    Util::SetInt("coins", 5);
    Util::SetFloat("volume", 0.25f);
    Util::SetString("name", "Ayla");
    const PreferencesStore raw(root.path());
    EXPECT_EQ(raw.GetInt(AppConst::AppPrefix() + "coins"), 5);
    EXPECT_EQ(raw.GetFloat(AppConst::AppPrefix() + "volume"), 0.25f);
    EXPECT_EQ(raw.GetString(AppConst::AppPrefix() + "name"), "Ayla");
    EXPECT_FALSE(raw.HasKey("coins"));
    EXPECT_TRUE(Util::HasKey("coins"));
    EXPECT_EQ(Util::GetInt("missing", 9), 9);
}

TEST_F(UtilPrefsTest, SettersSaveAtOnceAndRemoveDataDoesNot) {
    Util::SetInt("a", 1);
    Util::SetString("a", "now text");  // replaces the int
    // Reading text as an int gives the caller's default, not a conversion.
    EXPECT_EQ(Util::GetInt("a", -1), -1);
    EXPECT_EQ(Util::GetString("a"), "now text");
    EXPECT_EQ(PreferencesStore(root.path()).GetString(Util::GetKey("a")), "now text");

    Util::RemoveData("a");
    EXPECT_FALSE(Util::HasKey("a"));
    EXPECT_TRUE(PreferencesStore(root.path()).HasKey(Util::GetKey("a"))) << "not saved yet";
    Util::SetInt("b", 2);  // the next save carries the removal along
    EXPECT_FALSE(PreferencesStore(root.path()).HasKey(Util::GetKey("a")));
}

// Child side: a client process that sets a value and ends without anything else.
TEST(UtilPrefsChild, SetsAndExits) {
    // Without the variable, as in an ordinary run, the case is skipped.
    const char* folder = std::getenv(kChildRoot);
    if (folder == nullptr) {
        GTEST_SKIP() << "runs as the child of AValueSurvivesARestart";
    }
    platform::loop::Player player;
    player.application().persistentDataPath = folder;
    Util::SetInt("level", 17);
    // _Exit skips destructors and atexit handlers, so 17 survives just because SetInt saved it.
    std::_Exit(0);  // no clean-up of any kind
}

TEST_F(UtilPrefsTest, AValueSurvivesARestart) {
    wltest::SelfProcess child("UtilPrefsChild.SetsAndExits", {{kChildRoot, root.str()}});
    ASSERT_EQ(child.Wait(), 0);
    EXPECT_EQ(Util::GetInt("level"), 17);
}

}  // namespace
