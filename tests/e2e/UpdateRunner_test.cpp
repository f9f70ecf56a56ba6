/*
 * Runs the client binary twice in a row over the same data folder, with a local server holding the
 * tree to fetch, and compares what was printed and what lies on disk after each run. A test lays
 * out the trees and starts the server first, because the server's URL goes into the client's
 * environment. The second run builds on what the first one left, so their order matters.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "AppConst.h"
#include "VersFile.h"
#include "core/util/EncodeUtil.h"
#include "platform/io/PreferencesStore.h"
#include "support/ServerProcess.h"
#include "support/TempDir.h"
#include "support/UpdateRelease.h"

namespace {

namespace fs = std::filesystem;

// Returns stdout and stderr as one text and drops the exit status, so callers judge a run by its
// text and the files; a failed popen() gives an empty text. Standard input is /dev/null, so
// nothing can be typed at a prompt and a run cannot wait for the terminal.
std::string RunClient(const std::string& environment, const std::string& args) {
    const char* build = std::getenv("WL_BUILD_DIR");
    const std::string binary =
        std::string(build != nullptr ? build : WL_SOURCE_DIR "/build/release") + "/tools/wl-client";
    const std::string command = environment + " WL_NET_DAY_URL=http://127.0.0.1:9/ " + binary +
                                " " + args + " </dev/null 2>&1";
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return output;
    }
    std::array<char, 4096> buffer{};
    while (fgets(buffer.data(), buffer.size(), pipe) != nullptr) {
        output += buffer.data();
    }
    pclose(pipe);
    return output;
}

// The runner shows the flow in the terminal: the bar with the status line, and the
// tip as a prompt that --yes answers.
TEST(UpdateRunnerTest, TheTipIsAPromptThatYesConfirms) {
    const wltest::TempDir dir;
    const wltest::SigningKey key(dir.path() / "keys");
    const fs::path data = dir.path() / "data";
    wltest::PublishRelease(data / AppConst::AppName, "1.0.4", {{"a.bundle", "a1"}}, key);
    {
        // The block ends the store's life before the client opens the same folder. The preference
        // marks the tree as installed by this application version, so the run is an update and not
        // a first start.
        platform::io::PreferencesStore store(data);
        store.SetString(std::string(AppConst::AppName) + "_" + VersFile::InstalledVersionKey,
                        AppConst::AppVersion);
        ASSERT_TRUE(store.Save());
    }
    wltest::PublishRelease(dir.path() / "server", "1.0.5", {{"a.bundle", std::string(2048, 'n')}},
                           key);
    const wltest::ServerProcess server(
        {"python3", wltest::SupportFile("update_server.py"), (dir.path() / "server").string()});
    // Mobile reachability is what brings up the question; the 2048 bytes of the new a.bundle
    // appear in it as 2.00K.
    const std::string environment = "WL_REACHABILITY=mobile WL_RES_URL=" +
                                    core::util::EncodeUtil::EncryptNetUrl(server.url("/")) +
                                    " WL_RES_PUBLIC_KEY=" + key.publicHex;
    const std::string args = "--data " + data.string() + " --frames 60";

    // Without --yes the question stays open until the 60 frames are used up, and the installed
    // file must still hold its old bytes.
    const std::string asked = RunClient(environment, args);
    EXPECT_NE(
        asked.find("需要下载2.00K资源，当前非WIFI环境，是否确定下载?\n  [OK] (waiting; run with "
                   "--yes to confirm)"),
        std::string::npos)
        << asked;
    EXPECT_EQ(wltest::ReadFile(data / AppConst::AppName / "a.bundle"), "a1");

    // The run before left the old bundle in place, so the same release is still there to be
    // fetched.
    const std::string confirmed = RunClient(environment, args + " --yes");
    EXPECT_NE(confirmed.find("[OK] (--yes)"), std::string::npos) << confirmed;
    EXPECT_NE(confirmed.find("100% 更新完成,正在进入游戏..."), std::string::npos) << confirmed;
    EXPECT_EQ(wltest::ReadFile(data / AppConst::AppName / "a.bundle"), std::string(2048, 'n'));
}

// A package whose version file cannot be read: the first start fetches the whole tree
// from the server and the next one keeps it instead of deleting it again.
TEST(UpdateRunnerTest, AnUnreadablePackagedVersionFileCostsOneFullFetchNotOnePerStart) {
    const wltest::TempDir dir;
    const wltest::SigningKey key(dir.path() / "keys");
    const fs::path data = dir.path() / "data";
    const fs::path package = dir.path() / "package";
    // The packaged a.bundle differs from the served one, so the bytes found later tell which
    // source they came from.
    wltest::WriteFiles(package / AppConst::AppName,
                       {{VersFile::FileName, "not a version file"}, {"a.bundle", "packaged a"}});
    wltest::PublishRelease(dir.path() / "server", AppConst::AppVersion, {{"a.bundle", "served a"}},
                           key);
    const wltest::ServerProcess server(
        {"python3", wltest::SupportFile("update_server.py"), (dir.path() / "server").string()});
    const std::string environment =
        "WL_REACHABILITY=lan WL_RES_URL=" + core::util::EncodeUtil::EncryptNetUrl(server.url("/")) +
        " WL_RES_PUBLIC_KEY=" + key.publicHex;
    const std::string args =
        "--data " + data.string() + " --package " + package.string() + " --frames 90 --log info";

    const std::string first = RunClient(environment, args);
    EXPECT_NE(first.find("load appVerFile err"), std::string::npos) << first;
    EXPECT_NE(first.find("managers registered: ObjectManager"), std::string::npos) << first;
    EXPECT_EQ(wltest::ReadFile(data / AppConst::AppName / "a.bundle"), "served a");
    // No version list names kept.txt and the client never wrote it, so it marks whether the second
    // start cleared the tree.
    wltest::WriteFiles(data / AppConst::AppName, {{"kept.txt", "a file only a delete removes"}});

    const std::string second = RunClient(environment, args);
    // The absent error line shows that the package's list was not tried again; the text ruled out
    // below is the one for downloading resources.
    EXPECT_EQ(second.find("load appVerFile err"), std::string::npos) << second;
    EXPECT_NE(second.find("managers registered: ObjectManager"), std::string::npos) << second;
    EXPECT_EQ(second.find("正在下载资源"), std::string::npos) << second;
    EXPECT_TRUE(fs::exists(data / AppConst::AppName / "kept.txt")) << "the tree was deleted again";
    EXPECT_EQ(wltest::ReadFile(data / AppConst::AppName / "a.bundle"), "served a");
}

}  // namespace
