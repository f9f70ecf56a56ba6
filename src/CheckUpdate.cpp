/*
 * Brings the installed resource tree into line with the server's version file, then starts the
 * game. Control passes through routines that start one another: fetch and verify the server's
 * list, unpack the packaged tree if needed, compare versions, drop unlisted files, compare
 * digests, download. They share the two file maps, the counters and the workers held by the panel,
 * so one step runs at a time. Network, signature and disk space failures end in a tip whose button
 * starts that step or the whole check again. The version file is saved after the files it lists,
 * so an interrupted run is picked up later.
 */
#include "CheckUpdate.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "AppConst.h"
#include "ProjectRoot.h"
#include "core/gameutil/DebuggerUtil.h"
#include "core/gameutil/Util.h"
#include "core/util/EncodeUtil.h"
#include "platform/io/AtomicFile.h"
#include "platform/io/WebRequest.h"
#include "platform/log/Log.h"
#include "platform/loop/Player.h"
#include "platform/lua/ClassBuilder.h"
#include "platform/scene/GameObject.h"
#include "platform/strings/Trim.h"

namespace {

namespace fs = std::filesystem;
using core::gameutil::Util;
using platform::loop::NextFrame;
using platform::loop::Routine;
using platform::strings::Trim;

// Texts shown to the player. Format fills {0} and {1} by position, so a changed wording has to
// keep the placeholders.
const char* const kCheckingVersion = "正在检查版本...";
const char* const kNoNetworkAtStart = "请检查网络是否正常";
const char* const kOutdated = "已有新版本发布，请下载最新版本安装";
const char* const kUnpacking = "正在释放资源，此过程不消耗流量...";
const char* const kUnpackingStep = "解压资源,此过程不消耗流量...({0}/{1})";
const char* const kUnpacked = "资源解压完毕...";
const char* const kNoNetwork = "网络异常，请确保网络连接正常";
const char* const kComparing = "正在检测更新...";
const char* const kComparingStep = "正在检查更新：{0}/{1}";
const char* const kNothingToFetch = "检查完成,正在进入游戏...";
const char* const kAskMobile = "需要下载{0}资源，当前非WIFI环境，是否确定下载?";
const char* const kDownloading = "正在下载资源...{0}/{1}";
const char* const kNetworkLost = "请检查网络是否正常连接";
const char* const kUpdated = "更新完成,正在进入游戏...";

// A function-local static is built on first use, so Configure may be called during start-up
// without depending on the order in which other globals are initialised.
CheckUpdate::Config& Settings() {
    static CheckUpdate::Config config{CheckUpdate::DefaultSerUrl, {}};
    return config;
}

std::string Format(std::string_view format, const std::vector<std::string>& args) {
    return core::gameutil::DebuggerUtil::Format(format, args);
}

// A version file whole; false with the reason when it cannot be read.
bool ReadFile(const std::string& path, std::string& bytes, std::string& error) {
    // Binary mode keeps the bytes as they are on disk, without newline translation.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path;
        return false;
    }
    std::ostringstream out;
    out << in.rdbuf();
    // An empty file sets the fail bit on out, not the bad bit on in, so it returns true with empty
    // bytes. CheckVersion therefore tests for blank text itself.
    if (in.bad()) {
        error = "cannot read " + path;
        return false;
    }
    bytes = std::move(out).str();
    return true;
}

// The installed version file is what says which files are installed: replaced whole
// and only once every file it lists has reached the disk. The files are written in one
// batch (renamed into place, not flushed one by one), so the batch is flushed here.
bool SaveVersionFile(const std::string& json) {
    try {
        platform::io::SyncFileSystemOf(AppConst::appABDir());
    } catch (const platform::io::FileWriteError& e) {
        // After a failed flush nothing is written, so the next CheckVersion works from whatever
        // version file was there before.
        platform::log::Error(std::string("save version file error:") + e.what());
        return false;
    }
    // json is the text FromFileText handed out through its second argument; ToFileText turns it
    // back into the form that FromFileText reads.
    return CheckUpdate::SaveFile(AppConst::appABDir() + VersFile::FileName,
                                 VersFile::ToFileText(json), platform::io::Durability::Immediate);
}

// Free bytes where the tree lives, asking the nearest folder that exists so that the
// check itself creates nothing.
std::uintmax_t FreeSpace(fs::path folder) {
    std::error_code ec;
    // Climbs one level at a time: for /data/app/res/ with only /data present it tries
    // /data/app/res, /data/app, then /data. A root is its own parent, which ends the loop; a
    // relative path may run out to empty, and the current folder is asked instead.
    while (!folder.empty() && !fs::exists(folder, ec)) {
        const fs::path parent = folder.parent_path();
        if (parent == folder) {
            break;
        }
        folder = parent;
    }
    const auto info = fs::space(folder.empty() ? fs::path(".") : folder, ec);
    // When the space cannot be determined the largest value is returned, so the check in
    // CreateDownLoads lets the download go ahead instead of blocking it.
    return ec ? static_cast<std::uintmax_t>(-1) : info.available;
}

}  // namespace

void CheckUpdate::Configure(Config config) {
    Settings() = std::move(config);
}

const CheckUpdate::Config& CheckUpdate::Configured() {
    return Settings();
}

void CheckUpdate::Start() {
    // The URL and key are copied here, so a Configure call made later does not reach a panel
    // already running. The download options are read only when CreateDownLoad begins.
    serUrl = Settings().serUrl;
    publicKey_ = Settings().publicKey;
    if (tipsGo) {
        tipsGo->SetActive(false);
    }
    if (ysqxGo) {
        ysqxGo->SetActive(false);
    }
    SetProgress(0.01f);
    OnCkeckRes();
}

void CheckUpdate::OnDestroy() {
    // Stops and joins the workers: nothing may write into the tree once the panel is gone.
    downResThread.reset();
    unpackThread.reset();
}

// SetMessage and SetProgress skip an unset reference, so the flow runs the same with no text or
// slider wired.
void CheckUpdate::SetMessage(const std::string& text) {
    if (msg) {
        msg->set_text(text);
    }
}

void CheckUpdate::SetProgress(float value) {
    if (slider) {
        slider->set_value(value);
    }
}

// Shows text and runs onOk on the next press of the button. Without a button onOk is dropped; with
// an empty onOk the press only hides the tip.
void CheckUpdate::ShowTips(const std::string& text, std::function<void()> onOk) {
    if (tipsGo) {
        tipsGo->SetActive(true);
    }
    if (tipsMsg) {
        tipsMsg->set_text(text);
    }
    if (!tipsBtn) {
        return;
    }
    // One press, one action: listeners of earlier tips would restart steps that are over.
    tipsBtn->RemoveAllListeners();
    const platform::scene::Ref<platform::scene::GameObject> tip = tipsGo;
    tipsBtn->AddListener([tip, onOk = std::move(onOk)] {
        // The tip is hidden before onOk runs, because onOk may lead to another ShowTips, and
        // hiding afterwards would take the new tip away.
        if (tip) {
            tip->SetActive(false);
        }
        if (onOk) {
            onOk();
        }
    });
}

bool CheckUpdate::SaveFile(const std::string& fn, std::string_view data,
                           platform::io::Durability durability) {
    try {
        platform::io::ReplaceFile(fn, data, platform::io::AtomicFile::kShared, durability);
        return true;
    } catch (const platform::io::FileWriteError& e) {
        platform::log::Error("save file " + fn + " error:" + e.what());
        return false;
    }
}

void CheckUpdate::StartGame() {
    platform::scene::GameObject* root = platform::scene::GameObject::Find("ProjectRoot");
    ProjectRoot* project = root != nullptr ? root->GetComponent<ProjectRoot>() : nullptr;
    if (project == nullptr) {
        return;
    }
    const platform::scene::Ref<platform::scene::GameObject> panel(gameObject());
    // The panel stays on screen until the root runs this completion. It holds a reference that is
    // tested at that point, since the panel may already be gone.
    project->OnInitGame([panel] {
        if (panel) {
            platform::scene::Object::Destroy(panel.get());
        }
    });
}

void CheckUpdate::OnCkeckRes() {
    // Debug mode does not ask the server: it unpacks the packaged tree when the recorded version
    // differs from AppVersion, and otherwise starts the game directly.
    if (AppConst::DebugMode) {
        if (VersFile::RemoveBlanks(VersFile::InstalledVersion()) != AppConst::AppVersion) {
            StartRoutine(FreedAssetsFiles());
        } else {
            StartGame();
        }
        return;
    }
    SetMessage(kCheckingVersion);
    // The steps below advance frame by frame, so the loop has to keep turning while the
    // application is not in front.
    platform::loop::Player::Current().application().runInBackground = true;
    if (Util::NetAvailable()) {
        StartRoutine(GetServerVerData());
    } else {
        // The press goes straight to the request without testing the network again; if it is still
        // down, the request's own error brings the tip back.
        ShowTips(kNoNetworkAtStart, [this] { StartRoutine(GetServerVerData()); });
    }
}

void CheckUpdate::ServerVersionUnreadable(const std::string& why) {
    platform::log::Error("Error: server version file unusable: " + why);
    ShowTips(kNoNetworkAtStart, [this] { StartRoutine(GetServerVerData()); });
}

void CheckUpdate::ServerVersionRefused(const std::string& cause) {
    // A set-up fault of the developer's rather than of the network: the cause is named
    // where they look, and how to mend it in the log.
    const char* mend = cause == NoPublicKey
                           ? "set resPublicKey to the key wl-publish --genkey printed"
                           : "publish the server tree with wl-publish --version A.B.C --sign "
                             "KEYFILE, the key whose public half is resPublicKey";
    platform::log::Error("Error: server version file refused: " + cause + "; " + mend);
    ShowTips(Format(RefusedTip, {cause}), [this] { StartRoutine(GetServerVerData()); });
}

Routine CheckUpdate::GetServerVerData() {
    std::string base;
    try {
        // A URL that does not decipher throws, and is treated like an unreachable server. serUrl
        // itself stays enciphered, because the download worker deciphers it again.
        base = core::util::EncodeUtil::DecryptNetUrl(serUrl);
    } catch (const std::exception& e) {
        ServerVersionUnreadable(std::string("the server URL does not decipher: ") + e.what());
        co_return;
    }
    const std::string url = base + VersFile::FileName;
    const auto request = platform::io::WebRequest::Get(url, 10);
    co_await platform::loop::WaitFor(request);
    std::string error = request->error();
    std::string signature;
    // Why a version file that arrived cannot be trusted, when it is known before reading.
    std::string refused;
    // Without a usable key no signature could be checked, so the second request is not made at
    // all.
    if (error.empty() && !IsPublicKey(publicKey_)) {
        refused = NoPublicKey;
    } else if (error.empty()) {
        const auto sigRequest = platform::io::WebRequest::Get(url + SignatureSuffix, 10);
        co_await platform::loop::WaitFor(sigRequest);
        signature = sigRequest->text();
        // A 404, or an empty answer without an error, means that no signature was published. That
        // is a refusal, and error stays empty; other failures of this request count as network
        // trouble.
        if (sigRequest->responseCode() == 404 ||
            (sigRequest->error().empty() && Trim(signature).empty())) {
            refused = SignatureMissing;
        } else {
            error = sigRequest->error();
        }
    }
    if (!error.empty()) {
        platform::log::Error("Error: netWorkError = " + error);
    }
    co_await NextFrame();
    if (!error.empty()) {
        ServerVersionUnreadable(error);
        co_return;
    }
    // The trimmed text is both what gets verified and what gets parsed, so a trailing newline in
    // the served file is not part of the signed bytes.
    const std::string text(Trim(request->text()));
    // Scripts arrive with the entries' digests as their only check: the list itself must
    // come from the publisher.
    if (refused.empty() && !VerifySignature(text, signature, publicKey_)) {
        refused = SignatureInvalid;
    }
    if (!refused.empty()) {
        ServerVersionRefused(refused);
        co_return;
    }
    try {
        // serverVersionTxt keeps the list's JSON until the tree matches it; only then does
        // SaveVersionFile put it on disk.
        sVerFile = VersFile::FromFileText(text, &serverVersionTxt);
    } catch (const VersFileError& e) {
        ServerVersionUnreadable(e.what());
        co_return;
    }
    platform::log::Info("serVer=" + sVerFile.verStr);
    serverVersionFiles = GetVersionFiles(sVerFile);

    const auto [appBig, appSub] = VersFile::AppVersionNums();
    // Only the first two numbers count, and a difference in either direction stops the flow.
    // Application 1.4 accepts a server list 1.4.7, while 1.5.0 ends in a tip whose button merely
    // closes it.
    if (GetVerNum(sVerFile, 0, true) == appBig && GetVerNum(sVerFile, 1, true) == appSub) {
        FreedAssets();
    } else {
        ShowTips(kOutdated);
    }
}

void CheckUpdate::FreedAssets() {
    const std::string cache = VersFile::InstalledVersion();
    platform::log::Info(Format("appVerCache={0}", {cache}));
    const auto [big, sub] = VersFile::InstalledVersionNums(cache);
    // The server's first two numbers equal the application's by now, so a mismatch means this
    // application version has not unpacked yet. A recorded 1.3 against 1.4 unpacks; a difference
    // in the third number is left to the comparison.
    if (big != GetVerNum(sVerFile, 0, true) || sub != GetVerNum(sVerFile, 1, true)) {
        StartRoutine(FreedAssetsFiles());
    } else if (AppConst::DebugMode) {
        StartGame();
    } else {
        StartCheckVersion();
    }
}

Routine CheckUpdate::FreedAssetsFiles() {
    const std::string root = AppConst::appABDir();
    std::error_code ec;
    if (fs::exists(root, ec)) {
        // The old version file goes with the tree, and the recorded version is not changed yet, so
        // a run cut off during unpacking leads to a new unpacking at the next start.
        fs::remove_all(root, ec);
    }
    co_await NextFrame();
    SetMessage(kUnpacking);
    SetProgress(0.01f);

    std::string packagedText;
    std::string error;
    std::string packagedJson;
    VersFile packaged;
    bool readable = ReadFile(AppConst::streamABDir() + VersFile::FileName, packagedText, error);
    co_await NextFrame();
    if (readable) {
        try {
            packaged = VersFile::FromFileText(packagedText, &packagedJson);
        } catch (const VersFileError& e) {
            error = e.what();
            readable = false;
        }
    }
    if (!readable) {
        // Nothing to unpack: the comparison with the server then fetches the whole tree.
        // The first run of this version is still over, or every start would delete what
        // the comparison fetches.
        platform::log::Error("Error: load appVerFile err");
        platform::log::Error(error);
        VersFile::SetInstalledVersion(AppConst::AppVersion);
        if (AppConst::DebugMode) {
            StartGame();
        } else {
            StartCheckVersion();
        }
        co_return;
    }
    tFreeCount = static_cast<std::int32_t>(packaged.verEntity.size());
    cFreeIdx = 0;
    // The files are copied by a worker; each frame reports every file it has finished.
    unpackThread = std::make_unique<core::game::res::UnpackThread>(AppConst::streamABDir(), root,
                                                                   packaged.verEntity);
    for (;;) {
        // Finished is read before the steps are taken. If it is true, the last steps are already
        // waiting and this pass collects them; asked the other way round, a step reported in
        // between would be lost.
        const bool finished = unpackThread->Finished();
        for (const auto& step : unpackThread->TakeSteps()) {
            if (!step.error.empty()) {
                platform::log::Error(step.error);
            }
            // Only written files move the count: 3 of 12 puts the bar at 0.25. A failed file is
            // logged and the loop goes on.
            if (step.written) {
                ++cFreeIdx;
                SetProgress(static_cast<float>(cFreeIdx) / static_cast<float>(tFreeCount));
                SetMessage(
                    Format(kUnpackingStep, {std::to_string(cFreeIdx), std::to_string(tFreeCount)}));
            }
        }
        if (finished) {
            break;
        }
        co_await NextFrame();
    }
    // Moving the worker into a local empties the member while its results stay readable for the
    // rest of the routine.
    const std::unique_ptr<core::game::res::UnpackThread> done = std::move(unpackThread);
    // A worker that stopped early records neither the version file nor the installed version, so
    // the next start unpacks again.
    if (!done->stopReason().empty()) {
        co_return;
    }
    SetMessage(kUnpacked);
    if (!done->flushError().empty()) {
        // Nothing may list files that might not last: this run compares every file by its
        // digest, and the next start unpacks again.
        platform::log::Error("Error: unpacked files not flushed: " + done->flushError());
    } else {
        // The version file comes first and the recorded version last: if the application dies in
        // between, the next start still sees the old record and unpacks again.
        SaveVersionFile(packagedJson);
        VersFile::SetInstalledVersion(AppConst::AppVersion);
    }
    if (AppConst::DebugMode) {
        StartGame();
    } else {
        StartCheckVersion();
    }
}

void CheckUpdate::StartCheckVersion() {
    if (Util::NetAvailable()) {
        StartRoutine(CheckVersion());
    } else {
        ShowTips(kNoNetwork, [this] { StartRoutine(CheckVersion()); });
    }
}

void CheckUpdate::InstalledVersionUnreadable(const std::string& why) {
    // Compared against nothing, every listed file is checked by its digest on disk:
    // what matches stays, the rest is fetched.
    platform::log::Error(why);
    // The map may hold entries from an earlier pass, since a retry runs the flow again on the same
    // panel.
    appVersionFiles.clear();
}

Routine CheckUpdate::CheckVersion() {
    SetMessage(kComparing);
    co_await NextFrame();
    const std::string path = AppConst::appABDir() + VersFile::FileName;
    std::string installedVersion;
    std::string text;
    std::string error;
    std::error_code ec;
    if (!fs::exists(path, ec)) {
        InstalledVersionUnreadable("Error: appVerFile is not exists");
    } else if (!ReadFile(path, text, error) || Trim(text).empty()) {
        InstalledVersionUnreadable("Error: appVerStr is error");
    } else {
        try {
            const VersFile installed = VersFile::FromFileText(text);
            installedVersion = installed.verStr;
            appVersionFiles = GetVersionFiles(installed);
        } catch (const VersFileError& e) {
            InstalledVersionUnreadable(std::string("Error: appVerStr is error ") + e.what());
        }
    }
    // installedVersion stays empty when the file was missing or unusable, so that case goes on to
    // the comparison. Equal versions start the game without looking at single files.
    if (!installedVersion.empty() && VersFile::SameVersion(installedVersion, sVerFile.verStr)) {
        StartGame();
    } else {
        StartRoutine(ClearAppRedundancyAssets());
    }
}

Routine CheckUpdate::ClearAppRedundancyAssets() {
    const std::string root = AppConst::appABDir();
    // With an old list of a and b and a server list of b and c, only a is deleted. Files in
    // neither list are not touched, and an empty installed list deletes nothing.
    for (const auto& [name, entry] : appVersionFiles) {
        if (!serverVersionFiles.contains(name)) {
            std::error_code ec;
            fs::remove(root + name, ec);
        }
    }
    co_await NextFrame();
    StartRoutine(CheckAllUpdate());
}

std::vector<VerEntity> CheckUpdate::FilesToFetch(
    const std::string& root, const std::map<std::string, VerEntity>& serverFiles,
    const std::map<std::string, VerEntity>& installedFiles,
    const std::function<void(std::int32_t)>& onChecked) {
    std::vector<VerEntity> needUpdateAsset;
    std::int32_t checked = 0;
    for (const auto& [name, server] : serverFiles) {
        const std::string path = root + name;
        // Blanks around a digest are ignored, but the digests are compared as text, so letter case
        // matters.
        const std::string serverMd5(Trim(server.fileMD5));
        const auto installed = installedFiles.find(name);
        // An entry with the same digest in both lists is passed without touching the disk, which
        // spares hashing the whole tree when only a few files changed.
        const bool listedSame =
            installed != installedFiles.end() && Trim(installed->second.fileMD5) == serverMd5;
        if (!listedSame) {
            std::error_code ec;
            // A file that differs is kept until its replacement has arrived and matched:
            // the worker renames the new file over it, so a failed download leaves the
            // old one usable.
            if (!fs::exists(path, ec) || Util::md5file(path) != serverMd5) {
                needUpdateAsset.push_back(server);
            }
        }
        if (onChecked) {
            // Entries that were skipped count too, so the last number reported equals the size of
            // serverFiles.
            onChecked(++checked);
        }
    }
    return needUpdateAsset;
}

Routine CheckUpdate::CheckAllUpdate() {
    cFreeIdx = 0;
    tFreeCount = static_cast<std::int32_t>(serverVersionFiles.size());
    // The callback runs only inside this call, so cFreeIdx has reached tFreeCount before the next
    // co_await.
    std::vector<VerEntity> needUpdateAsset = FilesToFetch(
        AppConst::appABDir(), serverVersionFiles, appVersionFiles, [this](std::int32_t checked) {
            cFreeIdx = checked;
            SetMessage(
                Format(kComparingStep, {std::to_string(cFreeIdx), std::to_string(tFreeCount)}));
        });
    co_await NextFrame();
    if (needUpdateAsset.empty()) {
        // The versions differed, yet every file passed the comparison. Saving the server's list
        // now lets the next CheckVersion find equal versions and skip this work.
        SaveVersionFile(serverVersionTxt);
        SetMessage(kNothingToFetch);
        co_await platform::loop::WaitForSeconds(1);
        StartGame();
        co_return;
    }
    StartRoutine(CreateDownLoads(std::move(needUpdateAsset)));
}

Routine CheckUpdate::CreateDownLoads(std::vector<VerEntity> needUpdateAsset) {
    std::int64_t total = 0;
    for (const auto& entry : needUpdateAsset) {
        total += entry.fileSize;
    }
    // The list is captured by copy, because this routine has ended by the time the button is
    // pressed. Starting the whole step again repeats the space and network checks.
    auto again = [this, needUpdateAsset] { StartRoutine(CreateDownLoads(needUpdateAsset)); };
    // The full sum is required, as replacements arrive beside the old files before taking their
    // place. With 300 MB to fetch and 200 MB free, nothing is started.
    if (FreeSpace(AppConst::appABDir()) < static_cast<std::uintmax_t>(total)) {
        platform::log::Error(Format(
            "Error: {0} needed, {1} free",
            {Util::GetFileSize(total),
             Util::GetFileSize(static_cast<std::int64_t>(FreeSpace(AppConst::appABDir())))}));
        ShowTips(Format(NoSpaceTip, {Util::GetFileSize(total)}), again);
    } else if (!Util::NetAvailable()) {
        ShowTips(kNoNetwork, again);
    } else if (Util::IsWifi()) {
        StartRoutine(CreateDownLoad(std::move(needUpdateAsset)));
    } else {
        // Off Wi-Fi the press is the player's consent: nothing is fetched before it, and it starts
        // the download directly instead of asking again.
        ShowTips(Format(kAskMobile, {Util::GetFileSize(total)}),
                 [this, needUpdateAsset] { StartRoutine(CreateDownLoad(needUpdateAsset)); });
    }
    // A co_await in the body is what makes this function a coroutine; the branches above only
    // start routines or show tips.
    co_await NextFrame();
}

// The list is taken by value, so it lives in the coroutine's frame and does not depend on the
// caller that started it.
Routine CheckUpdate::CreateDownLoad(std::vector<VerEntity> needUpdateAsset) {
    downResThread = std::make_unique<core::game::res::DownResThread>(
        std::move(needUpdateAsset), serUrl,
        [](const std::string& url) { return core::util::EncodeUtil::DecryptNetUrl(url); },
        Configured().download);
    downResThread->Start();
    auto checkAgain = [this] { StartRoutine(GetServerVerData()); };
    while (!downResThread->Ready()) {
        if (!Util::NetAvailable()) {
            ShowTips(kNetworkLost, checkAgain);
            platform::log::Error("网络连接问题");
            // Giving up here leaves the version file unsaved. On the retry, files that already
            // arrived match the server's digest on disk and are not fetched twice.
            downResThread.reset();
            co_return;
        }
        if (downResThread->Finished()) {
            // Every file was tried: what failed is fetched again by a new check.
            platform::log::Error(Format("Error: {0} of {1} files downloaded",
                                        {std::to_string(downResThread->CDownIdx()),
                                         std::to_string(downResThread->TNeedDown())}));
            ShowTips(DownloadFailedTip, checkAgain);
            downResThread.reset();
            co_return;
        }
        const std::int64_t cur = downResThread->CurDownload();
        const std::int64_t total = downResThread->TotalDownloadCount();
        SetMessage(Format(kDownloading, {Util::GetFileSize(cur), Util::GetFileSize(total)}));
        // A total of zero shows a full bar instead of dividing by zero. The division is done in
        // double, since a float cannot hold large byte counts exactly; 50 MB of 200 MB gives 0.25.
        SetProgress(total > 0
                        ? static_cast<float>(static_cast<double>(cur) / static_cast<double>(total))
                        : 1.0f);
        co_await NextFrame();
    }
    // The worker is released before the save, so nothing is still writing when SaveVersionFile
    // flushes the batch and then lists the files as installed.
    downResThread.reset();
    SaveVersionFile(serverVersionTxt);
    Util::ClearMemory();
    SetMessage(kUpdated);
    SetProgress(1.0f);
    co_await platform::loop::WaitForSeconds(1);
    StartGame();
}

WL_DECLARE_CLASS(CheckUpdate, "CheckUpdate") {
    // The strings are the names under which the panel's objects are wired, so renaming a member
    // here must leave its string matching the template.
    c.Base<platform::scene::Behaviour>()
        .Field("slider", &CheckUpdate::slider)
        .Field("msg", &CheckUpdate::msg)
        .Field("tipsGo", &CheckUpdate::tipsGo)
        .Field("tipsMsg", &CheckUpdate::tipsMsg)
        .Field("tipsBtn", &CheckUpdate::tipsBtn)
        .Field("ysqxGo", &CheckUpdate::ysqxGo);
}
