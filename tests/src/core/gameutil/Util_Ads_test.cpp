// Util's advertising group as scripts call it: ShowAD's reward reaches AdsData.GetReward
// as an array holding the index as an integer, a missing GetReward is skipped, CopyQQ
// does nothing on a host without Java, and bad arguments are refused by name.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "AdSDKManager.h"
#include "AdSdkObj.h"
#include "RewardAdController.h"
#include "core/gameutil/DebuggerUtil.h"
#include "platform/device/StandInRewardAd.h"
#include "platform/loop/Player.h"
#include "platform/scene/GameObject.h"
#include "support/ScriptHost.h"

namespace {

class UtilAdsScriptTest : public ::testing::Test {
  protected:
    UtilAdsScriptTest() {
        AdSDKManager::Instance().Reset();
        RewardAdController::SetSdkFactory(
            [] { return std::make_shared<platform::device::StandInRewardAdSdk>(); });
        platform::scene::GameObject::Create("AdSdk")->AddComponent<AdSdkObj>();
        Frames(1);  // it registers its controller when it starts
        host.Run(R"(
Util = core.gameutil.Util
got = {}
AdsData = { GetReward = function(a)
    got[#got + 1] = type(a) .. ' ' .. #a .. ' ' .. tostring(a[1])
end }
function err(f, ...)
    local ok, msg = pcall(f, ...)
    if ok then return 'no error' end
    return tostring(msg):match('[^\n]*')
end
)");
    }
    ~UtilAdsScriptTest() override {
        AdSDKManager::Instance().Reset();
        RewardAdController::SetSdkFactory({});
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            player.Step(1.0 / 30);
        }
    }
    platform::loop::Player player;
    wltest::ScriptHost host;
};

TEST_F(UtilAdsScriptTest, TheAdGroupFromScripts) {
    const struct {
        const char* script;  // run, then frames pass
        const char* result;  // the body's result after the frames
    } cases[] = {
        {"Util.ShowAD(3, 0)", "return table.concat(got, ';')"},
        {"Util.ShowAD(3.0, 2)", "return table.concat(got, ';')"},
        {"AdsData.GetReward = nil Util.ShowAD(4, 0)", "return 'skipped'"},
        {"Util.CopyQQ('12345')", "return 'copied'"},
        {"r1 = err(Util.ShowAD, 'three', 0)", "return r1"},
        {"r2 = err(Util.CopyQQ, {})", "return r2"},
        {"r3 = err(Util.ShowAD, 3)", "return r3"},
    };
    const char* expected[] = {
        "table 1 3",
        "table 1 3;table 1 3",
        "skipped",
        "copied",
        "bad argument #1 (number expected, got string)",
        "bad argument #1 (string expected, got table)",
        "bad argument #2 (number expected, got no value)",
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        host.Run(cases[i].script);
        Frames(3);
        EXPECT_EQ(host.Eval(cases[i].result), expected[i]) << cases[i].script;
    }
}

}  // namespace
