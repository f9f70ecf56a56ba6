/*
 * Forwards device questions and actions to methods of the Android activity through a replaceable
 * Java bridge. Except for OpenAlbum, the device calls first ask SkippedOnThisHost and, without
 * Java, return a fixed answer or do nothing. The rest go through CallVoid, CallInt or CallString,
 * which fetch the bridge and the kept activity and name the Java method by text. Bridge and
 * handles live in one BridgeState, whose lock is taken briefly by each accessor.
 */
#include "core/gameutil/AndroidUtil.h"

#include <mutex>
#include <utility>

namespace core::gameutil {
namespace {
using platform::device::JavaArgs;
using platform::device::JavaBridge;

// The static class's state: the bridge and the handles kept from it. The lock makes
// the once-only reads safe from any thread; a read that fails keeps nothing.
struct BridgeState {
    // Not recursive, and held while the bridge is asked for the activity or the class, so those
    // bridge calls must not come back into AndroidUtil.
    std::mutex mutex;
    // Never null, since SetJavaBridge turns a null argument into a NoJavaBridge; callers therefore
    // use it unchecked.
    std::shared_ptr<JavaBridge> bridge = std::make_shared<platform::device::NoJavaBridge>();
    AndroidUtil::JavaHandle activity;
    AndroidUtil::JavaHandle helper;
};

BridgeState& State() {
    // Built on first use, and only once even if several threads arrive together.
    static BridgeState state;
    return state;
}

constexpr std::string_view kVoid = "()V";
constexpr std::string_view kInt = "()I";
constexpr std::string_view kString = "()Ljava/lang/String;";
constexpr std::string_view kOneString = "(Ljava/lang/String;)V";

void CallVoid(std::string_view method, std::string_view signature, const JavaArgs& args = {}) {
    // The shared_ptr copy keeps the bridge alive through the call even if SetJavaBridge replaces
    // it meanwhile, and the lock is free while Java runs.
    const auto bridge = AndroidUtil::javaBridge();
    bridge->CallVoid(AndroidUtil::getActivity(), method, signature, args);
}

std::int32_t CallInt(std::string_view method) {
    const auto bridge = AndroidUtil::javaBridge();
    return bridge->CallInt(AndroidUtil::getActivity(), method, kInt, {});
}

std::optional<std::string> CallString(std::string_view method) {
    const auto bridge = AndroidUtil::javaBridge();
    return bridge->CallString(AndroidUtil::getActivity(), method, kString, {});
}
}  // namespace

void AndroidUtil::SetJavaBridge(std::shared_ptr<JavaBridge> bridge) {
    auto& s = State();
    const std::lock_guard lock(s.mutex);
    s.bridge = bridge ? std::move(bridge) : std::make_shared<platform::device::NoJavaBridge>();
    // The kept handles came from the previous bridge, so they go under the same lock that replaces
    // it.
    s.activity.reset();
    s.helper.reset();
}

std::shared_ptr<JavaBridge> AndroidUtil::javaBridge() {
    auto& s = State();
    const std::lock_guard lock(s.mutex);
    return s.bridge;
}

bool AndroidUtil::SkippedOnThisHost() {
    return !javaBridge()->hasJava();
}

AndroidUtil::JavaHandle AndroidUtil::getActivity() {
    auto& s = State();
    const std::lock_guard lock(s.mutex);
    // Only a non-empty handle counts as read; if the bridge gives none, the next call asks again.
    if (!s.activity) {
        s.activity = s.bridge->CurrentActivity();
    }
    return s.activity;
}

AndroidUtil::JavaHandle AndroidUtil::AndroidHelper() {
    auto& s = State();
    const std::lock_guard lock(s.mutex);
    if (!s.helper) {
        s.helper = s.bridge->FindClass(AndroidHelperClass);
    }
    return s.helper;
}

void AndroidUtil::ReportMsg(const std::string& msg) {
    if (!SkippedOnThisHost()) {
        CallVoid("ReportError", kOneString, {msg});
    }
}

void AndroidUtil::ShowExit() {
    if (!SkippedOnThisHost()) {
        CallVoid("ShowExit", kVoid);
    }
}

std::int32_t AndroidUtil::GetMemInfo() {
    // The Java name differs from the C++ one here, as it does in ReportMsg, CopyLableText and
    // ShowPhoneShake, so renaming one side does not carry over to the other.
    return SkippedOnThisHost() ? 0 : CallInt("GetPss");
}

void AndroidUtil::TestCrash() {
    if (!SkippedOnThisHost()) {
        CallVoid("TestCrash", kVoid);
    }
}

std::optional<std::string> AndroidUtil::GetDCIMPath() {
    // A skipped host gives the text "null", which is a present value, while a null Java string
    // gives an empty optional; callers can tell them apart.
    return SkippedOnThisHost() ? std::string(NoText) : CallString("GetDCIMPath");
}

void AndroidUtil::RefreshFile(const std::string& filename) {
    if (!SkippedOnThisHost()) {
        CallVoid("RefreshFile", kOneString, {filename});
    }
}

void AndroidUtil::ShareWeiXin(const std::string& title, const std::string& desc,
                              const std::string& url) {
    if (!SkippedOnThisHost()) {
        CallVoid("ShareWeiXin", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
                 {title, desc, url});
    }
}

void AndroidUtil::CopyLableText(const std::string& msg) {
    if (!SkippedOnThisHost()) {
        // The activity passes itself as the second argument.
        CallVoid("CopyLabelText", "(Ljava/lang/String;Lwanderlore/bridge/GameActivity;)V",
                 {msg, getActivity()});
    }
}

std::optional<std::string> AndroidUtil::GetCpuInfo() {
    return SkippedOnThisHost() ? std::string(NoText) : CallString("GetCpuInfo");
}

std::optional<std::string> AndroidUtil::GetChannelResName() {
    return SkippedOnThisHost() ? std::string(NoText) : CallString("GetChannelResName");
}

std::optional<std::string> AndroidUtil::GetOpenGLinfo() {
    return SkippedOnThisHost() ? std::string(NoText) : CallString("GetOpenGLinfo");
}

std::int32_t AndroidUtil::getProcessCpuRate() {
    return SkippedOnThisHost() ? 0 : CallInt("getProcessCpuRate");
}

std::optional<std::string> AndroidUtil::GetBatteryInfo() {
    // The skipped answer is an empty string here, not NoText.
    return SkippedOnThisHost() ? std::string() : CallString("GetBatteryInfo");
}

std::int32_t AndroidUtil::GetWifiQualiy() {
    // The skipped answer is NoWifi, where the other two number questions give 0.
    return SkippedOnThisHost() ? NoWifi : CallInt("GetWifiQualiy");
}

void AndroidUtil::ShowPhoneShake() {
    if (!SkippedOnThisHost()) {
        CallVoid("PhoneShake", kVoid);
    }
}

void AndroidUtil::OpenAlbum() {
    // With no host check, the call reaches whichever bridge is set, and an error it raises goes to
    // the caller.
    CallVoid("OpenAlbum", kVoid);
}

}  // namespace core::gameutil
