#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "AppState.h"
#include "platform/loop/Routine.h"

// The application's name, version, run-time switches and folder layout. The switches
// are changed by the boot sequence and by scripts; the paths are built once, on first
// use, from the device's three roots, always with forward slashes.
class AppConst {
  public:
    // Run-time switches (ResetSwitches restores these values).
    static inline bool BinaryTxt = false;
    static inline bool DebugMode = false;
    static inline bool LogMode = true;
    static inline bool useLocalAB = false;
    static inline bool LuaByteMode = true;
    static inline bool ShowFps = false;
    static inline int LanguageCode = 1;
    static inline ::AppState AppState = ::AppState::None;
    static inline int GameFrameRate = 30;

    // Constants.
    static constexpr const char* AppName = "wanderlore";
    static constexpr const char* AppVersion = "1.0.2";
    static constexpr int bundleVersionCode = 102;
    static constexpr const char* ExtName = ".bundle";
    static constexpr const char* LuaTempDir = "LuaTemp/";
    static constexpr const char* ResIndexFile = "res";
    static constexpr const char* GameSettingName = "GameSettings";
    static constexpr const char* SocketAddress = "127.0.0.1";
    static constexpr std::uint16_t SocketPort = 9001;
    static constexpr std::uint32_t BatchProcCount = 5;
    static constexpr int NetMessagePoolMax = 100;
    static constexpr int DefaultSortLayer = 0;
    static constexpr int RoleSortLayer = 3;
    static constexpr int BattleTempSortingOrder = 100;

    // The resource server base URL, ending in "/", and the patch folder below it.
    static const std::string& ResUrl();
    static void SetResUrl(std::string url);
    static std::string PatchUrl() { return ResUrl() + "patchs/"; }

    // Paths.
    static const std::string& assetsResDir();
    static const std::string& assetsResFullDir();
    static const std::string& assetsPlayerDataFullPath();
    static const std::string& TablePath();
    static const std::string& streamABDir();
    static const std::string& tempStreamABDir();
    static const std::string& streamPlayerDataPath();
    static const std::string& appPlayerDataPath();
    static const std::string& appABDir();
    static const std::string& manifase();
    static const std::string& AppPrefix();
    static const std::array<std::string, 3>& DataPrefixs();
    static const std::array<std::string, 3>& AssetPaths();

    // Shared wait steps of the frame-stepped routines.
    static platform::loop::WaitAwaiter WaitTenthSecond() {
        return platform::loop::WaitForSeconds(0.1);
    }
    static platform::loop::WaitAwaiter EndOfFrameWait() {
        return platform::loop::WaitForEndOfFrame();
    }

    // Forgets the built paths so the next use builds them from the current roots; the
    // runner calls it after it has read its settings.
    static void ResetPaths();
    // Every run-time switch back to its value above, as before the first boot.
    static void ResetSwitches();
};

// Turns an engine folder into the form every path uses: forward slashes only.
std::string NormalizeRoot(std::string root);

// The device's three roots, normalised: application data, packaged data (read-only),
// writable data. Read from the current player, or the defaults when there is none.
struct DeviceRoots {
    std::string appData;
    std::string packaged;
    std::string writable;
};
DeviceRoots CurrentDeviceRoots();
