/*
 * Answers network and platform questions from the current player's application state, read afresh
 * on each call; IsWifi is the narrower test, so it implies NetAvailable but not the reverse.
 */
#include "core/gameutil/Util.h"
#include "platform/loop/Player.h"

namespace core::gameutil {
namespace {
using platform::loop::NetworkReachability;
NetworkReachability Reachability() {
    return platform::loop::Player::Current().application().internetReachability;
}
}  // namespace

bool Util::NetAvailable() {
    return Reachability() != NetworkReachability::NotReachable;
}

bool Util::IsWifi() {
    return Reachability() == NetworkReachability::ReachableViaLocalAreaNetwork;
}

bool Util::IsMobilePlatform() {
    return platform::loop::Player::Current().application().isMobilePlatform;
}

}  // namespace core::gameutil
