/*
 * On start, takes the reward-video controller from its own object, or adds one, and hands it to
 * AdSDKManager. If adding fails too, it logs an error and leaves the manager's current controller
 * in place.
 */
#include "AdSdkObj.h"

#include "AdSDKManager.h"
#include "RewardAdController.h"
#include "core/gameutil/DebuggerUtil.h"
#include "platform/lua/ClassBuilder.h"

void AdSdkObj::Start() {
    auto* controller = gameObject()->GetComponent<RewardAdController>();
    if (controller == nullptr) {
        controller = gameObject()->AddComponent<RewardAdController>();
    }
    if (controller == nullptr) {
        core::gameutil::DebuggerUtil::LogError("AdSdkObj->Example is error");
        return;
    }
    AdSDKManager::Instance().InitPangleSdk(controller);
}

WL_DECLARE_CLASS(AdSdkObj, "AdSdkObj") {
    c.Base<platform::scene::Behaviour>();
}
