/*
 * Answers whether the machine has a usable network by looking at its interfaces' flags, and maps
 * setting words to the same enum; no traffic is sent.
 */
#include "platform/io/Reachability.h"

#include <ifaddrs.h>
#include <net/if.h>

namespace platform::io {

loop::NetworkReachability DetectReachability() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) {
        return loop::NetworkReachability::NotReachable;
    }
    bool up = false;
    for (const ifaddrs* i = list; i != nullptr; i = i->ifa_next) {
        const unsigned flags = i->ifa_flags;
        // An interface counts when it is both enabled and running: one that is up without
        // IFF_RUNNING is passed over.
        if ((flags & IFF_UP) != 0 && (flags & IFF_RUNNING) != 0 && (flags & IFF_LOOPBACK) == 0) {
            up = true;
            break;
        }
    }
    // The loop leaves by break so that the list is freed on both outcomes.
    freeifaddrs(list);
    return up ? loop::NetworkReachability::ReachableViaLocalAreaNetwork
              : loop::NetworkReachability::NotReachable;
}

// The match is exact, so "LAN" gives no value.
std::optional<loop::NetworkReachability> ParseReachability(std::string_view text) {
    if (text == "none") {
        return loop::NetworkReachability::NotReachable;
    }
    if (text == "lan") {
        return loop::NetworkReachability::ReachableViaLocalAreaNetwork;
    }
    if (text == "mobile") {
        return loop::NetworkReachability::ReachableViaCarrierDataNetwork;
    }
    return std::nullopt;
}

}  // namespace platform::io
