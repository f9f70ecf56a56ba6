/*
 * Boots the first scene in a player stepped by hand and checks what start-up does: application
 * settings, the order of script calls, panels, timers and the day sent to the scripts. The fixture
 * loads the scene, puts in recorded scripts and a URL nobody answers, and the tests then drive
 * frames by count or until a condition holds. The double boot does without the fixture, because it
 * has to look at the process after the player is gone. The last test checks the date parsing
 * alone, without a scene.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "AppConst.h"
#include "ProjectRoot.h"
#include "core/gameutil/DebuggerUtil.h"
#include "core/gameutil/TimerManager.h"
#include "core/manager/GameManager.h"
#include "platform/assets/BuiltinResources.h"
#include "platform/log/CaptureSink.h"
#include "platform/loop/Player.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Template.h"
#include "platform/ui/Button.h"
#include "support/CurrentRelease.h"
#include "support/RecordingScripts.h"
#include "support/ServerProcess.h"

namespace {

using platform::loop::NetworkReachability;
using platform::scene::GameObject;

// The first scene in a player on a virtual clock, with the scripts recorded.
class BootTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Keep the log readable after the root switches it off.
        platform::log::Logger::Engine().SetDiagnostic(true);
        const auto scene = platform::assets::BuiltinResources::LoadJson("FirstScene");
        ASSERT_TRUE(scene);
        platform::scene::LoadScene(*scene);
        root = GameObject::Find("ProjectRoot")->GetComponent<ProjectRoot>();
        ASSERT_NE(root, nullptr);
        // No frame has been stepped yet, so the recorder is in place before the tests run the
        // first one.
        root->scripts = scripts;
        root->netDayUrl = "http://127.0.0.1:9/";  // nothing listens on the discard port
    }
    void TearDown() override { platform::log::Logger::Engine().SetDiagnostic(false); }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            player.Step(1.0 / 30);
        }
    }
    // Runs frames until the condition holds; the network day arrives in real time.
    bool FramesUntil(const std::function<bool()>& done) {
        // The limit is in real time, so a condition that stays false fails the test after about
        // ten seconds instead of hanging it. The sleep in the loop leaves real time for work
        // outside the player, such as a server's answer.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return done();
    }
    bool Called(const std::string& call) const {
        // Whole strings are compared, arguments included: "PlayerData.SetDay" does not match
        // "PlayerData.SetDay(20240116)".
        return std::find(scripts->calls.begin(), scripts->calls.end(), call) !=
               scripts->calls.end();
    }

    // Members are destroyed in reverse order, so the release, which was given the player's
    // address, goes before the player, and the log sink outlives both.
    platform::log::CaptureSink log;
    platform::loop::Player player;
    // The update flow finds the installed release current and hands over.
    wltest::CurrentRelease release{&player};
    std::shared_ptr<wltest::RecordingScripts> scripts =
        std::make_shared<wltest::RecordingScripts>();
    ProjectRoot* root = nullptr;
};

TEST_F(BootTest, StartsTheManagersAndScriptsInOrderAndHandsOver) {
    Frames(1);
    EXPECT_EQ(AppConst::AppState, AppState::IsPlaying);
    EXPECT_FALSE(AppConst::LogMode);
    EXPECT_FALSE(core::gameutil::DebuggerUtil::useLog);
    EXPECT_EQ(player.application().targetFrameRate, 30);
    EXPECT_EQ(player.application().vSyncCount, 0);
    EXPECT_TRUE(player.application().runInBackground);

    ASSERT_TRUE(FramesUntil([&] { return root->updateEnd; }));
    Frames(1);
    EXPECT_TRUE(log.Contains("GameManager.Init.end"));
    EXPECT_TRUE(log.Contains("ProjectRoot.Initialize.end"));
    EXPECT_TRUE(log.Contains("ProjectRoot.InitLua.end"));
    const std::vector<std::string> startup = {
        "file:Common/define", "file:Core/DBData/ConfigAsset",
        "ConfigAsset.Init()", "file:Core/PanelManager/PanelManager",
        "file:model/Models",  "Models.Init()"};
    // Has to be an ASSERT: the next check takes six elements from the start and would run past the
    // end of a shorter list. Calls after the sixth are not compared.
    ASSERT_GE(scripts->calls.size(), startup.size());
    EXPECT_EQ(std::vector<std::string>(scripts->calls.begin(), scripts->calls.begin() + 6),
              startup);
    EXPECT_NE(GameObject::Find("luaManager"), nullptr);
    EXPECT_EQ(GameObject::Find("Canvas/panelRoot/CheckUpdate"), nullptr)
        << "the completion action removes the update panel";
    // The root has to end up in the scene that survives scene loads.
    EXPECT_EQ(&player.world().dontDestroyOnLoadScene(), root->gameObject()->scene());
    EXPECT_EQ(core::manager::GameManager::Instance().Managers().size(), 3u);
}

TEST_F(BootTest, FocusReachesTheScriptsOnlyAfterStartUp) {
    Frames(1);
    player.SetFocus(false);
    player.SetFocus(true);
    EXPECT_FALSE(Called("PlayerData.SaveAllDatas()"));
    EXPECT_FALSE(Called("AdsData.CheckAndUpdateAdsTime()"));
    ASSERT_TRUE(FramesUntil([&] { return root->updateEnd; }));
    // Dropping the start-up calls lets the whole list be compared, which also proves that the two
    // focus changes cause no further calls.
    scripts->calls.clear();
    player.SetFocus(false);
    player.SetFocus(true);
    EXPECT_EQ(scripts->calls,
              (std::vector<std::string>{"PlayerData.SaveAllDatas()", "AdsData.SaveOrDelAdsLastTm()",
                                        "AdsData.CheckAndUpdateAdsTime()"}));
}

TEST_F(BootTest, QuitMarksTheApplicationExiting) {
    Frames(1);
    player.Quit();
    Frames(1);
    EXPECT_EQ(AppConst::AppState, AppState::Exiting);
}

TEST_F(BootTest, WithoutNetworkTheNoNetworkPanelShowsAndItsRetryStartsTheGame) {
    // The network goes as the update flow hands over.
    ASSERT_TRUE(FramesUntil(&wltest::CurrentRelease::Comparing));
    // Cut once the release comparison has been reached, so the update flow has got that far with a
    // network.
    player.application().internetReachability = NetworkReachability::NotReachable;
    Frames(3);
    EXPECT_FALSE(root->updateEnd);
    // The managers must not exist while the panel waits for a retry.
    EXPECT_EQ(root->gameMgr, nullptr);
    GameObject* panel = GameObject::Find("Canvas/panelRoot/CheckNet");
    ASSERT_NE(panel, nullptr);

    // Mobile data has to be enough for the retry to go on.
    player.application().internetReachability = NetworkReachability::ReachableViaCarrierDataNetwork;
    panel->transform()->Find("retry")->gameObject()->GetComponent<platform::ui::Button>()->Press();
    Frames(4);
    EXPECT_TRUE(root->updateEnd);
    EXPECT_EQ(GameObject::Find("Canvas/panelRoot/CheckNet"), nullptr);
    // Polled, because the panel's removal need not fall within the four frames above.
    EXPECT_TRUE(FramesUntil([] {
        return GameObject::Find("Canvas/panelRoot/CheckUpdate") == nullptr;
    })) << "the update flow's completion still runs after the retry and removes its panel";
    EXPECT_FALSE(log.Contains("OnInitGame.end")) << "not the default completion";
}

TEST_F(BootTest, TimersTickFromTheFirstFrameEvenBeforeTheRegistryExists) {
    // Without a network start-up stops short of creating the managers, so the timer has to tick
    // without them.
    player.application().internetReachability = NetworkReachability::NotReachable;
    const auto stopwatch = std::make_shared<core::gameutil::ManualStopwatch>();
    core::gameutil::TimerManager::SetStopwatch(stopwatch);
    int fired = 0;
    core::gameutil::TimerManager::AddTimer(3, 0, [&fired] { ++fired; });
    // The stopwatch advances after each frame, so the three frames see it at 0, 2 and 4 ms, and
    // the last advance to 6 is followed by no frame. The timer of 3 therefore comes due once, in
    // the third frame.
    for (int i = 0; i < 3; ++i) {
        Frames(1);
        stopwatch->Advance(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(root->gameMgr, nullptr);
    EXPECT_EQ(fired, 1);
}

TEST_F(BootTest, TheNetworkDayComesFromTheServersDateHeader) {
    const wltest::ServerProcess server(
        {"python3", wltest::SupportFile("date_server.py"), "Mon, 15 Jan 2024 20:30:00 GMT"});
    root->netDayUrl = server.url();
    // 20:30 GMT is 04:30 on the next day at UTC+8, hence the 16th for a header of the 15th.
    EXPECT_TRUE(FramesUntil([&] { return Called("PlayerData.SetDay(20240116)"); }));
}

TEST_F(BootTest, NoDayIsSentWithoutAUsableDateHeaderOrAfterAFailedRequest) {
    const wltest::ServerProcess noHeader({"python3", wltest::SupportFile("date_server.py"), "-"});
    const wltest::ServerProcess badHeader(
        {"python3", wltest::SupportFile("date_server.py"), "yesterday at noon"});
    // Three ways to get no day: a reply without the header, a header that is not a date, and a
    // refused connection.
    for (const std::string& url :
         {noHeader.url(), badHeader.url(), std::string("http://127.0.0.1:9/")}) {
        scripts->calls.clear();
        root->netDayUrl = url;
        // Running the routine directly gives a handle that tells when the request is over; without
        // that wait, the absence of a call would prove nothing.
        const auto routine = root->GetNetTime();
        ASSERT_TRUE(FramesUntil([&] { return !routine.running(); })) << url;
        EXPECT_FALSE(Called("PlayerData.SetDay")) << url;
        // Called compares whole strings and would miss a call with an argument, so the name is
        // searched for in every recorded call.
        for (const auto& call : scripts->calls) {
            EXPECT_EQ(call.find("SetDay"), std::string::npos) << url;
        }
    }
}

// Boots one after the other in one process, each in its own player: each starts as the
// first did and, once its player is gone, leaves the process as it found it.
TEST(BootTwiceTest, EachBootStartsAsTheFirstAndLeavesNothingBehind) {
    for (int boot = 1; boot <= 2; ++boot) {
        {
            // The enclosing block ends the lives of the release and the player before the checks
            // that follow it.
            platform::loop::Player player;
            const wltest::CurrentRelease release{&player};
            const auto scene = platform::assets::BuiltinResources::LoadJson("FirstScene");
            ASSERT_TRUE(scene);
            platform::scene::LoadScene(*scene);
            auto* root = GameObject::Find("ProjectRoot")->GetComponent<ProjectRoot>();
            ASSERT_NE(root, nullptr);
            root->scripts = std::make_shared<wltest::RecordingScripts>();
            root->netDayUrl = "http://127.0.0.1:9/";
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            // Both conditions are awaited, since the flag and the removal of the panel need not
            // come in the same frame.
            while (
                (!root->updateEnd || GameObject::Find("Canvas/panelRoot/CheckUpdate") != nullptr) &&
                std::chrono::steady_clock::now() < deadline) {
                player.Step(1.0 / 30);
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            EXPECT_TRUE(root->updateEnd) << "boot " << boot;
            EXPECT_EQ(GameObject::Find("Canvas/panelRoot/CheckUpdate"), nullptr) << "boot " << boot;
            EXPECT_EQ(core::manager::GameManager::Instance().Managers().size(), 3u)
                << "boot " << boot;
            // The boot switches the log off; after the player is gone it has to be on again.
            EXPECT_FALSE(platform::log::Logger::Engine().enabled()) << "boot " << boot;
        }
        // This state belongs to the process, not to the player, so anything left over would leak
        // into the second boot.
        EXPECT_TRUE(core::manager::GameManager::Instance().Managers().empty()) << "boot " << boot;
        EXPECT_EQ(AppConst::AppState, AppState::None) << "boot " << boot;
        EXPECT_TRUE(AppConst::LogMode) << "boot " << boot;
        EXPECT_TRUE(platform::log::Logger::Engine().enabled()) << "boot " << boot;
        EXPECT_TRUE(core::gameutil::DebuggerUtil::useLog) << "boot " << boot;
    }
}

TEST(NetDayTest, ReadsRfc1123DatesAtUtcPlusEight) {
    // Eight hours are added before the day is taken: 15:59:59 becomes 23:59:59 on the same day,
    // 16:00:00 on 31 December becomes midnight of 1 January, and 23:00 on 28 February 2024 falls
    // on the 29th, as it is a leap year.
    const struct {
        const char* header;
        int day;
    } cases[] = {
        {"Mon, 15 Jan 2024 20:30:00 GMT", 20240116},
        {"Mon, 15 Jan 2024 15:59:59 GMT", 20240115},
        {"Sun, 31 Dec 2023 16:00:00 GMT", 20240101},
        {"Wed, 28 Feb 2024 23:00:00 GMT", 20240229},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ProjectRoot::NetDayFromDateHeader(c.header), c.day) << c.header;
    }
    // The rejected forms in turn: empty, no time, day 32, an unknown month, a zone other than GMT,
    // the older RFC 850 layout, and text after the zone.
    for (const char* bad : {"", "Mon, 15 Jan 2024", "Mon, 32 Jan 2024 20:30:00 GMT",
                            "Mon, 15 Foo 2024 20:30:00 GMT", "Mon, 15 Jan 2024 20:30:00 PST",
                            "Monday, 15-Jan-24 20:30:00 GMT", "Mon, 15 Jan 2024 20:30:00 GMT x"}) {
        EXPECT_FALSE(ProjectRoot::NetDayFromDateHeader(bad)) << bad;
    }
}

}  // namespace
