// AndroidUtil on a host without Java: every device question answers its desktop default
// without a call, OpenAlbum still calls and reports that there is no Java activity.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/gameutil/AndroidUtil.h"
#include "platform/lua/LuaState.h"
#include "support/LuaCases.h"

namespace {
using core::gameutil::AndroidUtil;
using platform::device::JavaArgs;
using platform::device::JavaError;
using platform::device::JavaHandle;

// A desktop bridge that counts the calls that reach it.
class CountingDesktopBridge final : public platform::device::JavaBridge {
  public:
    // Raised by Fail before it throws, so an attempt that ends in an exception is counted too.
    int calls = 0;
    bool hasJava() const override { return false; }
    JavaHandle CurrentActivity() override { return Fail(); }
    JavaHandle FindClass(std::string_view) override { return Fail(); }
    void CallVoid(const JavaHandle&, std::string_view, std::string_view, const JavaArgs&) override {
        Fail();
    }
    // The return statements after Fail here and in CallString are never reached; they only give
    // the function a result on paper.
    std::int32_t CallInt(const JavaHandle&, std::string_view, std::string_view,
                         const JavaArgs&) override {
        Fail();
        return 0;
    }
    std::optional<std::string> CallString(const JavaHandle&, std::string_view, std::string_view,
                                          const JavaArgs&) override {
        Fail();
        return std::nullopt;
    }

  private:
    // Declared to return a handle although it always throws, which lets CurrentActivity and
    // FindClass pass it on in a single return statement.
    JavaHandle Fail() {
        ++calls;
        throw JavaError(std::string(platform::device::kNoJavaActivity));
    }
};

// Quotes tell three results apart in the table below: the literal word null as text, an empty
// string, and none for no string at all.
std::string Text(const std::optional<std::string>& s) {
    return s ? "\"" + *s + "\"" : "none";
}

// The fixture and AndroidUtil share one bridge object, so a test can read the counter while
// AndroidUtil is using it. The member is initialised before the constructor body runs, even though
// it is declared last, so a real object is installed. The destructor puts the default bridge back,
// and later tests don't go on using this one.
class AndroidUtilDesktopTest : public ::testing::Test {
  protected:
    AndroidUtilDesktopTest() { AndroidUtil::SetJavaBridge(bridge); }
    ~AndroidUtilDesktopTest() override { AndroidUtil::SetJavaBridge(nullptr); }
    std::shared_ptr<CountingDesktopBridge> bridge = std::make_shared<CountingDesktopBridge>();
};

TEST_F(AndroidUtilDesktopTest, DeviceQuestionsGiveTheirDefaultsWithoutACall) {
    const struct {
        const char* op;
        std::function<std::string()> call;
        // Methods without a result return "-" from their wrapper, which shows only that the call
        // came back without throwing. For the others this is the default, and it differs by
        // method: GetDCIMPath gives the word null, GetBatteryInfo an empty string, and
        // GetWifiQualiy -200.
        const char* result;
    } cases[] = {
        {"ReportMsg",
         [] {
             AndroidUtil::ReportMsg("x");
             return std::string("-");
         },
         "-"},
        {"ShowExit",
         [] {
             AndroidUtil::ShowExit();
             return std::string("-");
         },
         "-"},
        {"GetMemInfo", [] { return std::to_string(AndroidUtil::GetMemInfo()); }, "0"},
        {"TestCrash",
         [] {
             // Through a JVM this call throws; here it must simply return, as an exception would
             // leave the loop and end the test.
             AndroidUtil::TestCrash();
             return std::string("-");
         },
         "-"},
        {"GetDCIMPath", [] { return Text(AndroidUtil::GetDCIMPath()); }, "\"null\""},
        {"RefreshFile",
         [] {
             AndroidUtil::RefreshFile("f");
             return std::string("-");
         },
         "-"},
        {"ShareWeiXin",
         [] {
             AndroidUtil::ShareWeiXin("t", "d", "u");
             return std::string("-");
         },
         "-"},
        {"CopyLableText",
         [] {
             AndroidUtil::CopyLableText("m");
             return std::string("-");
         },
         "-"},
        {"GetCpuInfo", [] { return Text(AndroidUtil::GetCpuInfo()); }, "\"null\""},
        {"GetChannelResName", [] { return Text(AndroidUtil::GetChannelResName()); }, "\"null\""},
        {"GetOpenGLinfo", [] { return Text(AndroidUtil::GetOpenGLinfo()); }, "\"null\""},
        {"getProcessCpuRate", [] { return std::to_string(AndroidUtil::getProcessCpuRate()); }, "0"},
        {"GetBatteryInfo", [] { return Text(AndroidUtil::GetBatteryInfo()); }, "\"\""},
        {"GetWifiQualiy", [] { return std::to_string(AndroidUtil::GetWifiQualiy()); }, "-200"},
        {"ShowPhoneShake",
         [] {
             AndroidUtil::ShowPhoneShake();
             return std::string("-");
         },
         "-"},
        {"GetDownLoadPath", [] { return Text(AndroidUtil::GetDownLoadPath()); }, "\"\""},
        {"GetVersionName", [] { return Text(AndroidUtil::GetVersionName()); }, "\"\""},
        {"GetVersionCode", [] { return std::to_string(AndroidUtil::GetVersionCode()); }, "0"},
        {"ReadAssetFile",
         [] { return std::string(AndroidUtil::ReadAssetFile("a.txt") ? "data" : "none"); }, "none"},
    };
    // Checked before the loop, because the rows below are only meaningful while AndroidUtil
    // regards this host as one to skip.
    ASSERT_TRUE(AndroidUtil::SkippedOnThisHost());
    for (const auto& c : cases) {
        EXPECT_EQ(c.call(), c.result) << c.op;
        // The counter isn't reset between rows, so after one stray call the later rows would fail
        // as well. The first operation reported is the one to look at.
        EXPECT_EQ(bridge->calls, 0) << c.op << " reached the bridge";
    }
}

TEST_F(AndroidUtilDesktopTest, OpenAlbumStillCallsAndReportsNoJava) {
    try {
        // Unlike the operations in the table, this one is not skipped without Java. It goes to the
        // bridge, whose first method to be called throws.
        AndroidUtil::OpenAlbum();
        ADD_FAILURE() << "OpenAlbum returned";
    } catch (const JavaError& e) {
        EXPECT_STREQ(e.what(), "no Java activity on this host");
    }
    // Exactly one, because Fail throws at the first attempt and OpenAlbum gets no chance to make a
    // second. A count of zero would mean that the error was raised without asking the bridge.
    EXPECT_EQ(bridge->calls, 1);
}

// The same from a script: the defaults as Lua values (nil for none), the Java error of
// OpenAlbum as a Lua error, and still no call that reaches the bridge.
TEST_F(AndroidUtilDesktopTest, ScriptsSeeTheDefaultsAndOpenAlbumsError) {
    // The script first runs the seven operations that have no result, where a Lua error would stop
    // the chunk, and the cases then read the defaults one by one.
    platform::lua::LuaState lua;
    wltest::ExpectLuaCases(lua,
                           std::string(wltest::kResultHelpers) +
                               "A = core.gameutil.AndroidUtil\n"
                               "A.ReportMsg('x') A.ShowExit() A.TestCrash() A.RefreshFile('f')\n"
                               "A.ShareWeiXin('t', 'd', 'u') A.CopyLableText('m') "
                               "A.ShowPhoneShake()",
                           {
                               {"skipped", "A.skippedOnThisHost", "true"},
                               {"mem", "A.GetMemInfo()", "0"},
                               {"dcim", "A.GetDCIMPath()", "null"},
                               {"cpu", "A.GetCpuInfo()", "null"},
                               {"channel", "A.GetChannelResName()", "null"},
                               {"gl", "A.GetOpenGLinfo()", "null"},
                               {"cpuRate", "A.getProcessCpuRate()", "0"},
                               {"battery", "'[' .. A.GetBatteryInfo() .. ']'", "[]"},
                               {"wifi", "A.GetWifiQualiy()", "-200"},
                               {"download", "'[' .. A.GetDownLoadPath() .. ']'", "[]"},
                               {"versionName", "'[' .. A.GetVersionName() .. ']'", "[]"},
                               {"versionCode", "A.GetVersionCode()", "0"},
                               {"asset", "tostring(A.ReadAssetFile('a.txt'))", "nil"},
                               {"album", "err(A.OpenAlbum):match('no Java activity on this host')",
                                "no Java activity on this host"},
                           });
    // The seven calls in the chunk and the cases before the last add nothing to the counter. The
    // single count comes from the album case, where err turns the raised Lua error into text that
    // can be matched.
    EXPECT_EQ(bridge->calls, 1) << "only OpenAlbum reaches the bridge";
}

// This test has no fixture, so it chooses the default bridge itself by passing nullptr;
// javaBridge() must then still return an object that can be asked.
TEST(AndroidUtilNoJavaTest, TheDefaultBridgeHasNoJavaAndKeepsNoHandle) {
    AndroidUtil::SetJavaBridge(nullptr);
    EXPECT_FALSE(AndroidUtil::javaBridge()->hasJava());
    // The second attempt is the point of the loop: had the first failure left an empty handle
    // stored, the next call would return it and not throw.
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_THROW(AndroidUtil::getActivity(), JavaError);
        EXPECT_THROW(AndroidUtil::AndroidHelper(), JavaError);
    }
}

}  // namespace
