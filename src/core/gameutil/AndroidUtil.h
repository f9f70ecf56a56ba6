#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/device/JavaBridge.h"

namespace core::gameutil {

// Calls into the application's Android activity through the engine's Java bridge.
// On a host without Java (every desktop, unless a JVM bridge is configured) the device
// questions are not asked: each returns its desktop default without a call. OpenAlbum is
// always called. A missing method or a Java exception raises platform::device::JavaError
// (already cleared on the Java side). Text results are none for a null Java string.
class AndroidUtil {
  public:
    using JavaHandle = platform::device::JavaHandle;

    // The bridge every call goes through (the desktop's until one is set). Setting one
    // drops the kept activity and helper handles.
    static void SetJavaBridge(std::shared_ptr<platform::device::JavaBridge> bridge);
    static std::shared_ptr<platform::device::JavaBridge> javaBridge();
    static bool SkippedOnThisHost();

    // The current activity, read once and kept.
    static JavaHandle getActivity();
    // The handle on the class AndroidHelper, made on the first read and kept.
    static JavaHandle AndroidHelper();
    static constexpr std::string_view AndroidHelperClass = "wanderlore.bridge.AndroidHelper";

    static void ReportMsg(const std::string& msg);
    static void ShowExit();
    static std::int32_t GetMemInfo();
    static void TestCrash();
    static std::optional<std::string> GetDCIMPath();
    static void RefreshFile(const std::string& filename);
    static void ShareWeiXin(const std::string& title, const std::string& desc,
                            const std::string& url);
    static void CopyLableText(const std::string& msg);
    static std::optional<std::string> GetCpuInfo();
    static std::optional<std::string> GetChannelResName();
    static std::optional<std::string> GetOpenGLinfo();
    static std::int32_t getProcessCpuRate();
    static std::optional<std::string> GetBatteryInfo();
    static std::int32_t GetWifiQualiy();
    static void ShowPhoneShake();
    static void OpenAlbum();

    // Answered here without Java on every host.
    static std::string GetDownLoadPath() { return {}; }
    static std::string GetVersionName() { return {}; }
    static std::int32_t GetVersionCode() { return 0; }
    static std::optional<std::vector<std::uint8_t>> ReadAssetFile(std::string_view /*filename*/) {
        return std::nullopt;
    }

    // The desktop defaults of the skipped questions.
    static constexpr std::string_view NoText = "null";
    static constexpr std::int32_t NoWifi = -200;
};

// The matching class for iOS: nothing to call.
class IOSUtil {};

}  // namespace core::gameutil
