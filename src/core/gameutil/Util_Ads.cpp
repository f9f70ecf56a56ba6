// The advertising group of Util: reward videos and the copy through the activity.
#include "AdSDKManager.h"
#include "core/gameutil/Util.h"

namespace core::gameutil {

void Util::ShowAD(std::int32_t idx, std::int32_t showTp) {
    AdSDKManager::Instance().LoadRewardAd(idx, showTp);
}

void Util::CopyQQ(const std::string& qq) {
    AdSDKManager::Instance().CopyQQ(qq);
}

}  // namespace core::gameutil
