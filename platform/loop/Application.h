#pragma once

#include <string>

namespace platform::loop {

enum class NetworkReachability {
    NotReachable = 0,
    ReachableViaCarrierDataNetwork = 1,
    ReachableViaLocalAreaNetwork = 2,
};

// The device and run-time facts the engine reports to the game: its three data roots,
// the frame pacing switches, the screen, the network and the platform.
struct Application {
    std::string dataPath = ".";             // application data (the project folder)
    std::string streamingAssetsPath = ".";  // packaged data, read-only
    std::string persistentDataPath = ".";   // writable data

    int targetFrameRate = -1;  // -1: as fast as the platform lets it
    int vSyncCount = 1;
    bool runInBackground = false;
    bool isMobilePlatform = false;
    NetworkReachability internetReachability = NetworkReachability::ReachableViaLocalAreaNetwork;

    int screenWidth = 1920;
    int screenHeight = 1080;
    bool screenNeverSleeps = false;
};

}  // namespace platform::loop
