// The Java bridge against a real JVM running the stand-in Java side: text in both
// directions, null strings, Java exceptions and missing methods as cleared errors,
// signatures checked before the call, kept handles valid on every thread, and threads
// attached for a call and detached after it.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "platform/device/JavaBridgeSetting.h"
#include "platform/device/JavaText.h"
#include "platform/device/JniJavaBridge.h"
#include "platform/io/Settings.h"
#include "support/StandInJvm.h"

namespace {
using platform::device::JavaArgs;
using platform::device::JavaError;
using platform::device::JavaHandle;

constexpr const char* kString = "()Ljava/lang/String;";

class JniJavaBridgeTest : public ::testing::Test {
  protected:
    JniJavaBridgeTest() : bridge(wltest::StandInJvm()), activity(bridge->CurrentActivity()) {
        wltest::TakeJavaCalls();
    }
    std::shared_ptr<platform::device::JavaBridge> bridge;
    JavaHandle activity;
};

// The error text of a call, "" when it ran.
template <class F>
std::string ErrorOf(F&& call) {
    try {
        call();
    } catch (const JavaError& e) {
        return e.what();
    }
    return "";
}

TEST_F(JniJavaBridgeTest, TextCrossesAsUtf16BothWays) {
    const struct {
        std::string text;
        const char* recorded;
    } cases[] = {
        {"plain", "ReportError(\"plain\"#5)"},
        {"相册", "ReportError(\"相册\"#2)"},
        // Outside the BMP: one code point, a surrogate pair in Java.
        {"go 😀!", "ReportError(\"go 😀!\"#5)"},
        {"", "ReportError(\"\"#0)"},
        // Malformed bytes arrive as one U+FFFD each, not as garbage or a JVM abort.
        {"a\xff"
         "b",
         "ReportError(\"a\xEF\xBF\xBD"
         "b\"#3)"},
    };
    for (const auto& c : cases) {
        bridge->CallVoid(activity, "ReportError", "(Ljava/lang/String;)V", {c.text});
        EXPECT_EQ(wltest::TakeJavaCalls(), c.recorded) << c.text;
    }
    EXPECT_EQ(bridge->CallString(activity, "GetDCIMPath", kString, {}),
              "/storage/emulated/0/DCIM/相册📷");
}

TEST_F(JniJavaBridgeTest, ANullJavaStringReadsNone) {
    EXPECT_EQ(bridge->CallString(activity, "GetChannelResName", kString, {}), std::nullopt);
}

TEST_F(JniJavaBridgeTest, FailuresAreClearedErrorsAndTheNextCallWorks) {
    const struct {
        const char* name;
        std::function<void()> call;
        const char* error;  // a part of the message
    } cases[] = {
        {"Java exception", [&] { bridge->CallVoid(activity, "TestCrash", "()V", {}); },
         "java.lang.IllegalStateException: TestCrash asked for a crash"},
        {"call kind other than the signature's",
         [&] { bridge->CallVoid(activity, "GetWifiQualiy", "()I", {}); },
         "signature returns int, not void"},
        {"missing method", [&] { bridge->CallInt(activity, "GetWifiQuality", "()I", {}); },
         "no method GetWifiQuality()I: java.lang.NoSuchMethodError"},
        {"wrong signature", [&] { bridge->CallInt(activity, "GetPss", "()J", {}); },
         "unsupported or malformed JNI signature \"()J\""},
        {"wrong parameters",
         [&] { bridge->CallVoid(activity, "RefreshFile", "(I)V", {std::int32_t{3}}); },
         "no method RefreshFile(I)V"},
        {"too few arguments",
         [&] { bridge->CallVoid(activity, "RefreshFile", "(Ljava/lang/String;)V", {}); },
         "0 arguments for 1 parameters"},
        {"argument of another kind",
         [&] {
             bridge->CallVoid(activity, "RefreshFile", "(Ljava/lang/String;)V", {std::int32_t{1}});
         },
         "argument 1 is an int, the signature wants String"},
        {"malformed signature", [&] { bridge->CallVoid(activity, "ShowExit", "(V", {}); },
         "malformed JNI signature"},
        {"no object", [&] { bridge->CallVoid(nullptr, "ShowExit", "()V", {}); },
         "called on no Java object"},
        {"missing class", [&] { bridge->FindClass("wanderlore.bridge.Nowhere"); },
         "no Java class wanderlore.bridge.Nowhere: java.lang.NoClassDefFoundError"},
    };
    for (const auto& c : cases) {
        const std::string error = ErrorOf(c.call);
        EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
        // Nothing stays pending: the next call runs and answers.
        EXPECT_EQ(bridge->CallInt(activity, "GetWifiQualiy", "()I", {}), -55) << c.name;
    }
}

TEST_F(JniJavaBridgeTest, KeptHandlesWorkOnOtherThreadsWhichAreDetachedAfterEachCall) {
    const JavaHandle helper = bridge->FindClass("wanderlore.bridge.AndroidHelper");
    ASSERT_NE(helper, nullptr);
    struct Seen {
        bool attachedBefore = true;
        bool attachedAfter = true;
        std::int32_t wifi = 0;
        std::optional<std::string> path;
        std::string error;
    };
    Seen seen;
    std::thread worker([&] {
        seen.attachedBefore = platform::device::CurrentThreadAttachedToJvm();
        // The activity handle was made on the main thread: a local reference would be
        // meaningless here.
        seen.wifi = bridge->CallInt(activity, "GetWifiQualiy", "()I", {});
        seen.path = bridge->CallString(activity, "GetDCIMPath", kString, {});
        seen.error = ErrorOf([&] { bridge->CallVoid(activity, "TestCrash", "()V", {}); });
        seen.attachedAfter = platform::device::CurrentThreadAttachedToJvm();
    });
    worker.join();
    EXPECT_FALSE(seen.attachedBefore);
    EXPECT_EQ(seen.wifi, -55);
    EXPECT_EQ(seen.path, "/storage/emulated/0/DCIM/相册📷");
    EXPECT_NE(seen.error.find("TestCrash asked for a crash"), std::string::npos);
    EXPECT_FALSE(seen.attachedAfter);
    EXPECT_EQ(wltest::TakeJavaCalls(), "GetWifiQualiy()\nGetDCIMPath()\nTestCrash()");
}

TEST_F(JniJavaBridgeTest, ManyCallsDoNotRunOutOfLocalReferences) {
    // The main thread stays attached, so references a call makes must go with the call.
    for (int i = 0; i < 20000; ++i) {
        ASSERT_EQ(bridge->CallString(activity, "GetCpuInfo", kString, {}), "stand-in 8 cores");
    }
    wltest::TakeJavaCalls();
}

TEST(JavaBridgeSettingTest, TheSettingAsksForTheJvm) {
    wltest::StandInJvm();  // the process's JVM, which a configured bridge joins
    const struct {
        const char* value;  // nullptr: unset
        bool hasJava;
    } cases[] = {{nullptr, false}, {"", false}, {WL_JAVA_CLASSES_DIR, true}};
    for (const auto& c : cases) {
        platform::io::Settings settings;
        if (c.value != nullptr) {
            settings.Set("javaBridge", c.value);
        }
        const auto bridge = platform::device::MakeJavaBridge(settings);
        EXPECT_EQ(bridge->hasJava(), c.hasJava) << (c.value ? c.value : "unset");
        if (c.hasJava) {
            EXPECT_EQ(bridge->CallInt(bridge->CurrentActivity(), "GetWifiQualiy", "()I", {}), -55);
            wltest::TakeJavaCalls();
        }
    }
}

}  // namespace
