/*
 * Checks GameManager as a registry of named managers: what Init registers, how lookups and
 * duplicates behave, and how updates and focus changes are passed on. A small recording manager
 * appends to one shared list, so the order of calls across several managers can be compared as a
 * whole. The last test covers DebuggerUtil, its placeholder formatting and its global switch.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/gameutil/DebuggerUtil.h"
#include "core/manager/GameManager.h"
#include "core/manager/ObjectManager.h"
#include "core/manager/ResourceManager.h"
#include "core/manager/UiManager.h"
#include "platform/log/CaptureSink.h"
#include "platform/loop/Player.h"

namespace {

using core::manager::BaseManager;
using core::manager::GameManager;

// Shared by all the recording managers and not reset between tests, so a test that reads it clears
// it first.
std::vector<std::string> updates;

struct Counting : BaseManager {
    // The key used when AddManager is given no name, and the one that GetManager looks up by type.
    static constexpr const char* kManagerName = "Counting";
    std::string name = "counting";
    bool fail = false;
    void Initialize() override {}
    void OnUpdate(float) override {
        // Recorded before the throw, so a failing update still appears in the list.
        updates.push_back(name);
        if (fail) {
            throw std::runtime_error("manager failed");
        }
    }
    void OnDispose() override {}
    void OnApplicationFocus(bool hasFocus) override {
        updates.push_back(name + (hasFocus ? ":focus" : ":lost"));
    }
};

TEST(GameManagerTest, InitRegistersInOrderAndLogsItsStages) {
    const platform::log::CaptureSink log;
    const platform::loop::Player player;  // the managers make their scene objects
    GameManager registry;
    registry.Init();
    std::vector<std::string> keys;
    for (const auto& [key, manager] : registry.Managers()) {
        keys.push_back(key);
    }
    // Exactly these three are registered by Init, so the two network accessors below give null, as
    // does any lookup of an unknown name.
    EXPECT_EQ(keys, (std::vector<std::string>{"ObjectManager", "ResourceManager", "UiManager"}));
    EXPECT_NE(registry.objManager(), nullptr);
    EXPECT_NE(registry.resManager(), nullptr);
    EXPECT_NE(registry.uiManager(), nullptr);
    EXPECT_EQ(registry.netSendManager(), nullptr);
    EXPECT_EQ(registry.netReceiveManager(), nullptr);
    EXPECT_EQ(registry.GetManager<Counting>(), nullptr);
    EXPECT_EQ(registry.GetManager("Nothing"), nullptr);
    EXPECT_EQ(registry.GetExtManager("Nothing"), nullptr);
    for (const char* stage :
         {"GameManager.Initialize.end", "GameManager.InitializeMgrs.end", "GameManager.Init.end"}) {
        EXPECT_TRUE(log.Contains(stage)) << stage;
    }
}

TEST(GameManagerTest, ASecondManagerOfTheSameNameFailsAndTheFirstStays) {
    const platform::log::CaptureSink log;
    GameManager registry;
    auto* first = registry.AddManager<Counting>();
    // The duplicate is refused by an exception and not by replacement, so the pointer handed out
    // first stays valid.
    EXPECT_THROW(registry.AddManager<Counting>(), std::invalid_argument);
    EXPECT_TRUE(log.Contains("Name:Counting"));
    EXPECT_EQ(registry.GetManager<Counting>(), first);
    EXPECT_EQ(registry.Managers().size(), 1u);
}

TEST(GameManagerTest, AnUpdateErrorEndsThatPassAndTheNextPassRunsAgain) {
    GameManager registry;
    auto* a = registry.AddManager<Counting>("A");
    auto* b = registry.AddManager<Counting>("B");
    auto* idle = registry.AddManager<Counting>("Idle");
    a->name = "A";
    b->name = "B";
    idle->name = "Idle";
    a->isOnUpdate = b->isOnUpdate = true;  // Idle keeps the default: no updates
    updates.clear();

    a->fail = true;
    // The exception leaves OnUpdate itself; it is not caught for each manager, so those after A
    // get no update in that pass.
    EXPECT_THROW(registry.OnUpdate(0.033f), std::runtime_error);
    EXPECT_EQ(updates, (std::vector<std::string>{"A"})) << "B is skipped in the failed pass";

    a->fail = false;
    registry.OnUpdate(0.033f);
    // The list was not cleared, so the first A is from the failed pass and the following A and B
    // are from this one. Idle never appears.
    EXPECT_EQ(updates, (std::vector<std::string>{"A", "A", "B"}));
}

TEST(GameManagerTest, FocusReachesEveryManagerInOrderUpdatedOrNot) {
    GameManager registry;
    registry.AddManager<Counting>("A")->name = "A";
    // Focus changes do not depend on isOnUpdate, unlike the frame updates.
    registry.AddManager<Counting>("Idle")->name = "Idle";  // not updated each frame
    updates.clear();
    registry.OnApplicationFocus(false);
    registry.OnApplicationFocus(true);
    EXPECT_EQ(updates, (std::vector<std::string>{"A:lost", "Idle:lost", "A:focus", "Idle:focus"}));
}

TEST(GameManagerTest, TheObjectManagerIsTheOneRegisteredUntilShutdown) {
    const platform::loop::Player player;
    GameManager registry;
    EXPECT_EQ(registry.objManager(), nullptr);
    // Registering some other manager must not fill the accessor for the object manager.
    registry.AddManager<Counting>();
    EXPECT_EQ(registry.objManager(), nullptr);
    auto* first = registry.AddManager<core::manager::ObjectManager>();
    EXPECT_EQ(registry.objManager(), first);
    EXPECT_EQ(registry.GetManager<core::manager::ObjectManager>(), first);
    // Clears the accessor along with the registration, so the same type can be added again below
    // without the duplicate error.
    registry.Shutdown();
    EXPECT_EQ(registry.objManager(), nullptr);
    auto* second = registry.AddManager<core::manager::ObjectManager>();
    EXPECT_EQ(registry.objManager(), second);
    registry.Shutdown();
}

TEST(DebuggerUtilTest, FormatsPlaceholdersAndFallsSilentWhenSwitchedOff) {
    using core::gameutil::DebuggerUtil;
    // An index without an argument, {2}, and a placeholder that is not a number, {x}, are left in
    // the text as they stand.
    EXPECT_EQ(DebuggerUtil::Format("{0} of {1}, {0}! {2} {x}", {"one", "two"}),
              "one of two, one! {2} {x}");
    const platform::log::CaptureSink log;
    DebuggerUtil::useLog = false;
    DebuggerUtil::Log("hidden {0}", {"line"});
    DebuggerUtil::LogError("hidden error");
    // The switch is static and shared by the whole process, so it has to be turned back on or
    // later tests would log nothing.
    DebuggerUtil::useLog = true;
    DebuggerUtil::LogWarning("shown {0}", {"line"});
    EXPECT_FALSE(log.Contains("hidden"));
    EXPECT_TRUE(log.Contains(platform::log::Level::Warning, "shown line"));
}

}  // namespace
