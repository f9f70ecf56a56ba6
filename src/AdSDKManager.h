#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "Singleton.h"
#include "platform/device/JavaBridge.h"
#include "platform/scene/Ref.h"

#include "RewardAdController.h"

// The kinds of log line the crash reporter's callback is handed.
enum class LogType { Error, Assert, Warning, Log, Exception };
std::string_view LogTypeName(LogType type);

// Reward videos for the scripts: Util.ShowAD starts the flow, the controller's events
// (drained on the main thread) move it on, and a video that played to its end before it
// closed pays AdsData.GetReward(adIdx) once. Also copies text through the activity and
// holds the crash reporter's log callback.
class AdSDKManager : public Singleton<AdSDKManager> {
    friend class Singleton<AdSDKManager>;

  public:
    enum class Flow { Idle, Loading, Showing };

    std::int32_t adIdx = 0;
    platform::scene::Ref<RewardAdController> PangleSdk;
    platform::device::JavaHandle obj_Activity;
    bool adsShowComplete = false;

    void InitPangleSdk(RewardAdController* pangleSdk);
    // showTp is accepted and not used.
    void LoadRewardAd(std::int32_t adIdx, std::int32_t showTp);
    void LoadPangleRewardAd();
    void ShowPangleRewardAd();
    void SetAdsShowComp();
    void OnShowAdEnd();
    // The controller's load event: shows the video only while one was asked for.
    void OnRewardVideoLoaded();
    // The controller's failure: the flow ends, nothing is paid.
    void OnRewardAdFailed();

    // Asks the activity to copy the text; skipped on a host without Java.
    void CopyQQ(const std::string& qq);
    platform::device::JavaHandle getActivity();

    void InitBugly() {}
    // Error and exception lines only, reported through the debug log; the report it
    // writes itself is not handed back to it when it listens to that log.
    void BuglyLogCallBack(const std::string& condition, const std::string& stackTrace,
                          LogType type);

    Flow flow() const { return flow_; }
    // Back to the first state (a new boot in the same process, tests).
    void Reset();

  private:
    AdSDKManager() = default;
    Flow flow_ = Flow::Idle;
};
