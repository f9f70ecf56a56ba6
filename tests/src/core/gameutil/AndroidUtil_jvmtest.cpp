// AndroidUtil with a JVM bridge: each Java method of the activity is called once, by its
// exact name and signature, through the real JVM; the stand-in activity records what
// it received. Its handles are read once and kept; a Java exception reaches the caller
// and the next call works.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "AdSDKManager.h"
#include "core/gameutil/AndroidUtil.h"
#include "platform/lua/LuaState.h"
#include "support/LuaCases.h"
#include "support/StandInJvm.h"

namespace {
using core::gameutil::AndroidUtil;
using platform::device::JavaError;

// Present text comes back in quotes and missing text as a bare none, so an empty string and no
// string can't be mistaken for each other in the tables.
std::string Text(const std::optional<std::string>& s) {
    return s ? "\"" + *s + "\"" : "none";
}

class AndroidUtilJvmTest : public ::testing::Test {
  protected:
    // The bridge is process-wide state, so each test installs it anew. Taking the recorded calls
    // straight afterwards empties the record, and whatever an earlier test left there can't show
    // up in this test's comparisons.
    AndroidUtilJvmTest() {
        AndroidUtil::SetJavaBridge(wltest::StandInJvm());
        wltest::TakeJavaCalls();
    }
    // Passing nullptr goes back to the default bridge, which has no Java. AdSDKManager is a single
    // shared instance as well, so it is reset too and carries nothing into the next test.
    ~AndroidUtilJvmTest() override {
        AndroidUtil::SetJavaBridge(nullptr);
        AdSDKManager::Instance().Reset();
    }
};

TEST_F(AndroidUtilJvmTest, EachActivityMethodByItsNameAndSignature) {
    // If the host were skipped, the calls would answer their desktop defaults without reaching
    // Java, and every row would fail for the same reason. Stopping here names that reason once.
    ASSERT_FALSE(AndroidUtil::SkippedOnThisHost());
    const struct {
        const char* op;
        // Wrapped in a function so that the call runs inside the loop, next to the check of its
        // record, and not while the table is being built.
        std::function<std::string()> call;  // the result as text ("" for none)
        const char* result;
        // The number after # is the text's length in code points. For the first row that is 4 + 1
        // + 1 + 1 + 4 = 11 with the emoji as one; counted in UTF-16 units it would be 12.
        const char* recorded;
    } cases[] = {
        {"ReportMsg",
         [] {
             // The emoji lies outside the basic plane, where JNI's modified UTF-8 differs from
             // standard UTF-8, so a careless conversion would change the text or its length.
             AndroidUtil::ReportMsg("boss 😀 down");
             return std::string();
         },
         "", "ReportError(\"boss 😀 down\"#11)"},
        {"ShowExit",
         [] {
             AndroidUtil::ShowExit();
             return std::string();
         },
         "", "ShowExit()"},
        {"GetMemInfo", [] { return std::to_string(AndroidUtil::GetMemInfo()); }, "183296",
         "GetPss()"},
        {"GetDCIMPath", [] { return Text(AndroidUtil::GetDCIMPath()); },
         "\"/storage/emulated/0/DCIM/相册📷\"", "GetDCIMPath()"},
        {"RefreshFile",
         [] {
             AndroidUtil::RefreshFile("/sdcard/截图.png");
             return std::string();
         },
         "", "RefreshFile(\"/sdcard/截图.png\"#14)"},
        {"ShareWeiXin",
         [] {
             AndroidUtil::ShareWeiXin("Wanderlore", "来玩", "https://example.org/?a=1");
             return std::string();
         },
         "", "ShareWeiXin(\"Wanderlore\"#10, \"来玩\"#2, \"https://example.org/?a=1\"#24)"},
        {"CopyLableText",
         [] {
             // The Java method is spelled CopyLabelText, unlike the C++ name, and takes the
             // activity as a second argument.
             AndroidUtil::CopyLableText("QQ 12345");
             return std::string();
         },
         "", "CopyLabelText(\"QQ 12345\"#8, activity)"},
        {"GetCpuInfo", [] { return Text(AndroidUtil::GetCpuInfo()); }, "\"stand-in 8 cores\"",
         "GetCpuInfo()"},
        {"GetChannelResName", [] { return Text(AndroidUtil::GetChannelResName()); }, "none",
         "GetChannelResName()"},
        {"GetOpenGLinfo", [] { return Text(AndroidUtil::GetOpenGLinfo()); },
         "\"OpenGL ES 3.2 stand-in\"", "GetOpenGLinfo()"},
        {"getProcessCpuRate", [] { return std::to_string(AndroidUtil::getProcessCpuRate()); }, "12",
         "getProcessCpuRate()"},
        {"GetBatteryInfo", [] { return Text(AndroidUtil::GetBatteryInfo()); }, "\"87%\"",
         "GetBatteryInfo()"},
        {"GetWifiQualiy", [] { return std::to_string(AndroidUtil::GetWifiQualiy()); }, "-55",
         "GetWifiQualiy()"},
        {"ShowPhoneShake",
         [] {
             AndroidUtil::ShowPhoneShake();
             return std::string();
         },
         "", "PhoneShake()"},
        {"OpenAlbum",
         [] {
             AndroidUtil::OpenAlbum();
             return std::string();
         },
         "", "OpenAlbum()"},
        {"CopyQQ",
         [] {
             // This row goes through AdSDKManager and not AndroidUtil, and ends in the activity's
             // OnClickCopy.
             AdSDKManager::Instance().CopyQQ("10001");
             return std::string();
         },
         "", "OnClickCopy(\"10001\"#5)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.call(), c.result) << c.op;
        // The whole record is compared and emptied for each row, so a missing, repeated or
        // additional Java call fails under the name of the operation that caused it.
        EXPECT_EQ(wltest::TakeJavaCalls(), c.recorded) << c.op;
    }
}

TEST_F(AndroidUtilJvmTest, HandlesAreReadOnceAndKept) {
    const auto activity = AndroidUtil::getActivity();
    // Two null handles would also compare equal, so the check for null has to come before the
    // comparison.
    ASSERT_NE(activity, nullptr);
    EXPECT_EQ(AndroidUtil::getActivity(), activity);
    const auto helper = AndroidUtil::AndroidHelper();
    ASSERT_NE(helper, nullptr);
    EXPECT_EQ(AndroidUtil::AndroidHelper(), helper);
    EXPECT_EQ(AdSDKManager::Instance().getActivity(), activity);
}

TEST_F(AndroidUtilJvmTest, AJavaExceptionReachesTheCallerAndIsCleared) {
    try {
        AndroidUtil::TestCrash();
        ADD_FAILURE() << "TestCrash returned";
    } catch (const JavaError& e) {
        // The message is searched and not compared whole, because only this part of it is fixed by
        // the test.
        EXPECT_NE(std::string(e.what()).find("TestCrash asked for a crash"), std::string::npos)
            << e.what();
    }
    // JNI forbids most calls while an exception is pending, so a correct answer here shows that
    // the one from TestCrash was cleared.
    EXPECT_EQ(AndroidUtil::GetWifiQualiy(), -55);
    EXPECT_EQ(wltest::TakeJavaCalls(), "TestCrash()\nGetWifiQualiy()");
}

// From a script through the real JVM: text both ways (an emoji intact), a number, and a
// Java exception raised as a Lua error after which the next call works.
TEST_F(AndroidUtilJvmTest, ScriptsCallTheActivityThroughTheJvm) {
    platform::lua::LuaState lua;
    wltest::ExpectLuaCases(
        lua,
        std::string(wltest::kResultHelpers) +
            "A = core.gameutil.AndroidUtil\n"
            "A.CopyLableText('复制 😀')\n"
            "crash = err(A.TestCrash)",
        {
            {"skipped", "A.skippedOnThisHost", "false"},
            {"dcim", "A.GetDCIMPath()", "/storage/emulated/0/DCIM/相册📷"},
            {"crash", "crash:match('TestCrash asked for a crash')", "TestCrash asked for a crash"},
            {"wifi", "A.GetWifiQualiy()", "-55"},
        });
    // The script's own calls come first, then those of the cases in their order. The skipped and
    // crash cases add nothing, since one reads a plain field and the other a string saved earlier.
    EXPECT_EQ(wltest::TakeJavaCalls(),
              "CopyLabelText(\"复制 😀\"#4, activity)\nTestCrash()\nGetDCIMPath()\nGetWifiQualiy()");
}

}  // namespace
