/*
 * Carries a reward video from request to payout, one step per call. LoadRewardAd stores the reward
 * index and asks the controller to load, OnRewardVideoLoaded shows the video, and OnShowAdEnd
 * calls the script's reward function. The steps share flow_, which tells whether a load event is
 * expected, and adsShowComplete, which SetAdsShowComp must raise before OnShowAdEnd or nothing is
 * paid. Copying text through the Android activity and forwarding error logs are separate from that
 * flow.
 */
#include "AdSDKManager.h"

#include "Client/Define/GameScripts.h"
#include "LuaRuntime/LuaManager.h"
#include "RewardAdController.h"
#include "core/gameutil/AndroidUtil.h"
#include "core/gameutil/DebuggerUtil.h"

using core::gameutil::DebuggerUtil;

std::string_view LogTypeName(LogType type) {
    switch (type) {
        case LogType::Error:
            return "Error";
        case LogType::Assert:
            return "Assert";
        case LogType::Warning:
            return "Warning";
        case LogType::Log:
            return "Log";
        case LogType::Exception:
            return "Exception";
    }
    // Reached only by a value outside the enumerators, which then reads as a plain log line.
    return "Log";
}

void AdSDKManager::InitPangleSdk(RewardAdController* pangleSdk) {
    DebuggerUtil::Log("AdSDKManager.InitPangleSdk->Set Example start");
    // Stored before the null test, so passing null drops the earlier controller and later load
    // requests stop at their own null check.
    PangleSdk = pangleSdk;
    if (pangleSdk == nullptr) {
        DebuggerUtil::LogError("AdSDKManager.InitPangleSdk->Example is null");
        return;
    }
    DebuggerUtil::Log("AdSDKManager.InitPangleSdk->Set Example.end");
}

void AdSDKManager::LoadRewardAd(std::int32_t idx, std::int32_t /*showTp*/) {
    // Lowered here so that the completion of an earlier video cannot pay for this one.
    adsShowComplete = false;
    adIdx = idx;
    LoadPangleRewardAd();
}

void AdSDKManager::LoadPangleRewardAd() {
    RewardAdController* controller = PangleSdk.get();
    if (controller == nullptr) {
        DebuggerUtil::LogError("PangleSdk is null");
        return;
    }
    DebuggerUtil::Log("AdSDKManager->LoadRangleRewardAd->this.adIdx=" + std::to_string(adIdx));
    // Set before the call, so a load event raised from inside LoadRewardAd already finds the flow
    // waiting for it.
    flow_ = Flow::Loading;
    controller->LoadRewardAd();
}

void AdSDKManager::OnRewardVideoLoaded() {
    // A video loaded for nobody (a repeated load event, one after the flow ended)
    // would otherwise play an ad nobody asked for.
    if (flow_ != Flow::Loading) {
        DebuggerUtil::Log("AdSDKManager->reward video loaded while none was asked for");
        return;
    }
    ShowPangleRewardAd();
}

void AdSDKManager::ShowPangleRewardAd() {
    adsShowComplete = false;
    RewardAdController* controller = PangleSdk.get();
    if (controller == nullptr) {
        DebuggerUtil::LogError("PangleSdk is null");
        return;
    }
    DebuggerUtil::Log("AdSDKManager->ShowPangleRewardAd");
    // Leaving Loading here is what makes a second load event fail the test in OnRewardVideoLoaded.
    flow_ = Flow::Showing;
    controller->ShowRewardAd();
}

void AdSDKManager::SetAdsShowComp() {
    adsShowComplete = true;
}

void AdSDKManager::OnShowAdEnd() {
    DebuggerUtil::LogError(std::string("adsShowComplete=") + (adsShowComplete ? "True" : "False"));
    flow_ = Flow::Idle;
    if (!adsShowComplete) {
        return;
    }
    // Paid once per completed show: a repeated close finds the flag down.
    adsShowComplete = false;
    // The flow is idle and the flag is down before the script runs, so a reward function that
    // starts the next video does not have its new state overwritten on return.
    if (auto* lua = LuaRuntime::LuaManager::Instance()) {
        const auto& f = Client::Define::GameScripts::GetReward;
        lua->CallFunctionNoReturn(f.table, f.name, {static_cast<std::int64_t>(adIdx)});
    }
}

// Lowering the flag as well means that a close event arriving after the failure pays nothing.
void AdSDKManager::OnRewardAdFailed() {
    flow_ = Flow::Idle;
    adsShowComplete = false;
}

// Looked up once and kept until Reset; an empty handle is looked up again on the next call.
platform::device::JavaHandle AdSDKManager::getActivity() {
    if (!obj_Activity) {
        obj_Activity = core::gameutil::AndroidUtil::getActivity();
    }
    return obj_Activity;
}

void AdSDKManager::CopyQQ(const std::string& qq) {
    DebuggerUtil::Log("AdSDKManager.CopyQQ");
    if (core::gameutil::AndroidUtil::SkippedOnThisHost()) {
        return;
    }
    core::gameutil::AndroidUtil::javaBridge()->CallVoid(getActivity(), "OnClickCopy",
                                                        "(Ljava/lang/String;)V", {qq});
}

void AdSDKManager::BuglyLogCallBack(const std::string& condition, const std::string& stackTrace,
                                    LogType type) {
    if (type != LogType::Error && type != LogType::Exception) {
        return;
    }
    // Registered on the log it reports to, its own report would come straight back.
    thread_local bool reporting = false;
    // The flag is per thread, so a report in progress on one thread does not silence errors logged
    // on another.
    if (reporting) {
        return;
    }
    reporting = true;
    try {
        DebuggerUtil::LogError("BuglyLogCallBack->type={0},condition={1},stackTrace={2}",
                               {std::string(LogTypeName(type)), condition, stackTrace});
    } catch (...) {
        // Without this, one throwing report would leave the flag up and mute every later report on
        // this thread.
        reporting = false;
        throw;
    }
    reporting = false;
}

void AdSDKManager::Reset() {
    adIdx = 0;
    PangleSdk = nullptr;
    obj_Activity.reset();
    adsShowComplete = false;
    flow_ = Flow::Idle;
}
