// AndroidUtil as scripts see it: core.gameutil.AndroidUtil, every device question and
// action (the Java handles stay on the C++ side). A Java error is raised as a Lua error.
#include "core/gameutil/AndroidUtil.h"
#include "platform/lua/ClassBuilder.h"

using core::gameutil::AndroidUtil;

WL_DECLARE_CLASS(AndroidUtil, "core.gameutil.AndroidUtil") {
    c.StaticProperty("skippedOnThisHost", &AndroidUtil::SkippedOnThisHost)
        .StaticMethod<&AndroidUtil::ReportMsg>("ReportMsg", {"msg"})
        .StaticMethod<&AndroidUtil::ShowExit>("ShowExit")
        .StaticMethod<&AndroidUtil::GetMemInfo>("GetMemInfo")
        .StaticMethod<&AndroidUtil::TestCrash>("TestCrash")
        .StaticMethod<&AndroidUtil::GetDCIMPath>("GetDCIMPath")
        .StaticMethod<&AndroidUtil::RefreshFile>("RefreshFile", {"filename"})
        .StaticMethod<&AndroidUtil::ShareWeiXin>("ShareWeiXin", {"title", "desc", "url"})
        .StaticMethod<&AndroidUtil::CopyLableText>("CopyLableText", {"msg"})
        .StaticMethod<&AndroidUtil::GetCpuInfo>("GetCpuInfo")
        .StaticMethod<&AndroidUtil::GetChannelResName>("GetChannelResName")
        .StaticMethod<&AndroidUtil::GetOpenGLinfo>("GetOpenGLinfo")
        .StaticMethod<&AndroidUtil::getProcessCpuRate>("getProcessCpuRate")
        .StaticMethod<&AndroidUtil::GetBatteryInfo>("GetBatteryInfo")
        .StaticMethod<&AndroidUtil::GetWifiQualiy>("GetWifiQualiy")
        .StaticMethod<&AndroidUtil::ShowPhoneShake>("ShowPhoneShake")
        .StaticMethod<&AndroidUtil::OpenAlbum>("OpenAlbum")
        .StaticMethod<&AndroidUtil::GetDownLoadPath>("GetDownLoadPath")
        .StaticMethod<&AndroidUtil::GetVersionName>("GetVersionName")
        .StaticMethod<&AndroidUtil::GetVersionCode>("GetVersionCode")
        // The asset's bytes as a Lua string; nil when there is no such asset.
        .StaticMethod<&AndroidUtil::ReadAssetFile>("ReadAssetFile", {"filename"});
}
