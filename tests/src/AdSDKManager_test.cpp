// The reward-video flow from the scripts' Util.ShowAD to AdsData.GetReward, through the
// scene's AdSdkObj and controller and the desktop SDK stand-in, for each outcome. The
// reward is paid once per completed show, a load event shows a video only while one was
// asked for, events from the SDK's threads reach the scripts on the main thread, and
// the crash-log callback does not feed itself.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "AdSDKManager.h"
#include "AdSdkObj.h"
#include "LuaRuntime/LuaManager.h"
#include "RewardAdController.h"
#include "core/gameutil/DebuggerUtil.h"
#include "platform/device/StandInRewardAd.h"
#include "platform/log/CaptureSink.h"
#include "platform/loop/Player.h"
#include "platform/scene/GameObject.h"
#include "support/ScriptHost.h"

namespace {
using platform::device::AdOutcome;
using platform::device::StandInAdOptions;
using platform::device::StandInRewardAdSdk;
using platform::log::CaptureSink;
using platform::log::Level;

class AdFlowTest : public ::testing::Test {
  protected:
    AdFlowTest() {
        platform::log::Logger::Engine().SetEnabled(true);
        core::gameutil::DebuggerUtil::useLog = true;
        AdSDKManager::Instance().Reset();
        host.Run(
            "rewards = {}\n"
            "AdsData = { GetReward = function(a) rewards[#rewards + 1] = a[1] end }");
    }
    ~AdFlowTest() override {
        AdSDKManager::Instance().Reset();
        RewardAdController::SetSdkFactory({});
    }
    // The scene's ad object, its controller driving a stand-in with these options.
    std::shared_ptr<StandInRewardAdSdk> Place(StandInAdOptions options) {
        auto sdk = std::make_shared<StandInRewardAdSdk>(options);
        RewardAdController::SetSdkFactory([sdk] { return sdk; });
        platform::scene::GameObject::Create("AdSdk")->AddComponent<AdSdkObj>();
        Frames(1);  // it registers its controller when it starts
        return sdk;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            player.Step(1.0 / 30);
        }
    }
    std::string Rewards() const { return host.Eval("return table.concat(rewards, ',')"); }

    platform::loop::Player player;
    wltest::ScriptHost host;
};

TEST_F(AdFlowTest, EachOutcomeFromShowADToTheReward) {
    const struct {
        const char* name;
        AdOutcome outcome;
        int delay;
        const char* calls;      // the script's calls
        const char* rewards;    // what GetReward received, in order
        const char* closeLine;  // the close's report, "" for none
    } cases[] = {
        {"complete", AdOutcome::Complete, 1, "Util.ShowAD(3, 0)", "3", "adsShowComplete=True"},
        {"skip", AdOutcome::Skip, 1, "Util.ShowAD(3, 0)", "", "adsShowComplete=False"},
        {"fail", AdOutcome::Fail, 2, "Util.ShowAD(3, 0)", "", ""},
        // The second close finds the flag down: nothing more is paid.
        {"double close", AdOutcome::DoubleClose, 1, "Util.ShowAD(5, 1)", "5",
         "adsShowComplete=False"},
        {"late answers", AdOutcome::Complete, 4, "Util.ShowAD(7, 0)", "7", "adsShowComplete=True"},
        // A second request before the first video closes: its index is paid, once.
        {"two requests", AdOutcome::Complete, 1, "Util.ShowAD(1, 0) Util.ShowAD(2, 0)", "2",
         "adsShowComplete=True"},
    };
    for (const auto& c : cases) {
        AdSDKManager::Instance().Reset();
        host.Run("rewards = {}");
        Place({c.outcome, c.delay, false});
        CaptureSink log;
        host.Run(std::string("Util = core.gameutil.Util ") + c.calls);
        // Load answer, then show answer, each c.delay frames after its call.
        Frames(2 * c.delay - 1);
        EXPECT_EQ(Rewards(), "") << c.name << ": paid before the video closed";
        Frames(1 + 10);
        EXPECT_EQ(Rewards(), c.rewards) << c.name;
        if (*c.closeLine != '\0') {
            EXPECT_TRUE(log.Contains(Level::Error, c.closeLine)) << c.name;
        } else {
            EXPECT_FALSE(log.Contains("adsShowComplete=")) << c.name;
            EXPECT_TRUE(log.Contains("reward video failed: code=20001")) << c.name;
        }
        EXPECT_EQ(AdSDKManager::Instance().flow(), AdSDKManager::Flow::Idle) << c.name;
        EXPECT_FALSE(AdSDKManager::Instance().adsShowComplete) << c.name;
    }
}

TEST_F(AdFlowTest, ALoadEventShowsOnlyWhileAVideoWasAskedFor) {
    Place({AdOutcome::Complete, 1, false});
    CaptureSink log;
    auto& manager = AdSDKManager::Instance();
    manager.OnRewardVideoLoaded();  // nobody asked
    Frames(3);
    EXPECT_FALSE(log.Contains("AdSDKManager->ShowPangleRewardAd"));
    manager.LoadRewardAd(4, 0);
    Frames(2);
    EXPECT_EQ(Rewards(), "4");
    log.Clear();
    manager.OnRewardVideoLoaded();  // a repeat after the flow ended
    Frames(3);
    EXPECT_FALSE(log.Contains("AdSDKManager->ShowPangleRewardAd"));
    EXPECT_EQ(Rewards(), "4");
}

TEST_F(AdFlowTest, WithoutAControllerNothingHappens) {
    CaptureSink log;
    host.Run("core.gameutil.Util.ShowAD(3, 0)");
    Frames(3);
    EXPECT_TRUE(log.Contains(Level::Error, "PangleSdk is null"));
    EXPECT_EQ(Rewards(), "");
}

std::thread::id rewardThread;
int RecordThread(lua_State* /*L*/) {
    rewardThread = std::this_thread::get_id();
    return 0;
}

TEST_F(AdFlowTest, EventsFromTheSdksThreadReachTheScriptsOnTheMainThread) {
    lua_State* L = host.manager()->lua->L();
    lua_pushcfunction(L, &RecordThread);
    lua_setglobal(L, "recordThread");
    host.Run("AdsData.GetReward = function(a) recordThread() rewards[#rewards + 1] = a[1] end");
    const auto sdk = Place({AdOutcome::Complete, 1, true});
    rewardThread = {};
    host.Run("core.gameutil.Util.ShowAD(9, 0)");
    sdk->JoinSenders();  // the load answer is queued, not handled
    EXPECT_EQ(AdSDKManager::Instance().flow(), AdSDKManager::Flow::Loading);
    Frames(1);  // shows it; the show's answers come from another thread
    sdk->JoinSenders();
    Frames(1);
    EXPECT_EQ(Rewards(), "9");
    EXPECT_EQ(rewardThread, std::this_thread::get_id());
}

TEST_F(AdFlowTest, TheCrashLogCallbackReportsErrorsOnceAndNeverItself) {
    const struct {
        LogType type;
        const char* line;  // "" for nothing
    } cases[] = {
        {LogType::Error, "BuglyLogCallBack->type=Error,condition=c,stackTrace=s"},
        {LogType::Exception, "BuglyLogCallBack->type=Exception,condition=c,stackTrace=s"},
        {LogType::Warning, ""},
        {LogType::Log, ""},
        {LogType::Assert, ""},
    };
    for (const auto& c : cases) {
        CaptureSink log;
        AdSDKManager::Instance().BuglyLogCallBack("c", "s", c.type);
        if (*c.line != '\0') {
            EXPECT_EQ(log.Count(c.line), 1u) << c.line;
        } else {
            EXPECT_TRUE(log.entries().empty()) << static_cast<int>(c.type);
        }
    }

    // Registered on the log it reports to: one report for the error, none for itself.
    struct Forward final : platform::log::Sink {
        void Write(const platform::log::Entry& e) override {
            if (e.level == Level::Error) {
                AdSDKManager::Instance().BuglyLogCallBack(e.text, "trace", LogType::Error);
            }
        }
    };
    CaptureSink log;
    const auto forward = std::make_shared<Forward>();
    platform::log::Logger::Engine().AddSink(forward);
    core::gameutil::DebuggerUtil::LogError("boom");
    platform::log::Logger::Engine().RemoveSink(forward.get());
    EXPECT_EQ(log.Count("BuglyLogCallBack->"), 1u);
    EXPECT_TRUE(log.Contains("BuglyLogCallBack->type=Error,condition=boom,stackTrace=trace"));
}

TEST_F(AdFlowTest, CopyQQIsSkippedWithoutJava) {
    CaptureSink log;
    EXPECT_EQ(host.Eval("core.gameutil.Util.CopyQQ('12345') return 'ok'"), "ok");
    EXPECT_TRUE(log.Contains("AdSDKManager.CopyQQ"));
}

}  // namespace
