#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "AppConst.h"
#include "VersFile.h"
#include "core/gameutil/Util.h"
#include "core/util/EncodeUtil.h"
#include "platform/io/PreferencesStore.h"
#include "support/ServerProcess.h"
#include "support/TempDir.h"
#include "support/UpdateRelease.h"

namespace {

namespace fs = std::filesystem;
using Files = std::map<std::string, std::string>;

std::string Client() {
    const char* build = std::getenv("WL_BUILD_DIR");
    return std::string(build != nullptr ? build : WL_SOURCE_DIR "/build/release") +
           "/tools/wl-client";
}

// Starts the runner; killed the given time after started() turns true (checked every
// millisecond, for at most 20 seconds), or, without started, left to run its frames.
int RunClient(const std::string& data, const std::string& url, const std::string& key, long frames,
              const std::function<bool()>& started, std::chrono::milliseconds killAfter) {
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        setenv("WL_RES_URL", url.c_str(), 1);
        setenv("WL_RES_PUBLIC_KEY", key.c_str(), 1);
        setenv("WL_REACHABILITY", "lan", 1);
        setenv("WL_NET_DAY_URL", "http://127.0.0.1:9/", 1);
        const std::string f = std::to_string(frames);
        execl(Client().c_str(), "wl-client", "--data", data.c_str(), "--frames", f.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    if (started) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!started() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        std::this_thread::sleep_for(killAfter);
        kill(pid, SIGKILL);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

std::string Trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
        text.pop_back();
    }
    return text;
}

// The client process dies at random moments of a download of 200 files (each answer
// paced by 3 ms, so that it lasts long enough to be cut into) and starts
// again: a file in the tree is always the old or the new one whole, and once the
// installed version file is the server's, every file has the server's digest.
TEST(UpdateCrashTest, KilledAtRandomMomentsTheTreeStillEndsAsTheServers) {
    const wltest::TempDir dir;
    const wltest::SigningKey key(dir.path() / "keys");
    Files oldFiles;
    Files newFiles;
    for (int i = 0; i < 200; ++i) {
        const std::string name =
            "set" + std::to_string(i % 7) + "/f" + std::to_string(i) + ".bundle";
        oldFiles[name] = std::string(3000 + i, static_cast<char>('a' + i % 26));
        newFiles[name] = std::string(5000 + i, static_cast<char>('A' + i % 26));
    }
    const fs::path data = dir.path() / "data";
    const fs::path installed = data / AppConst::AppName;
    wltest::PublishRelease(installed, "1.0.4", oldFiles, key);
    fs::remove(installed / (std::string(VersFile::FileName) + ".sig"));
    {
        platform::io::PreferencesStore store(data);
        store.SetString(std::string(AppConst::AppName) + "_" + VersFile::InstalledVersionKey,
                        AppConst::AppVersion);
        ASSERT_TRUE(store.Save());
    }
    const fs::path served = dir.path() / "server";
    wltest::PublishRelease(served, "1.0.5", newFiles, key);
    const std::string servedList = Trimmed(wltest::ReadFile(served / VersFile::FileName));
    const wltest::ServerProcess server(
        {"python3", wltest::SupportFile("update_server.py"), served.string(), "--pace", "3"});
    const std::string url = core::util::EncodeUtil::EncryptNetUrl(server.url("/"));

    auto checkTree = [&](const std::string& when) {
        const bool listed = Trimmed(wltest::ReadFile(installed / VersFile::FileName)) == servedList;
        for (const auto& [name, bytes] : newFiles) {
            const std::string now = wltest::ReadFile(installed / name);
            if (listed) {
                ASSERT_EQ(now, bytes) << name << " recorded as installed, " << when;
            } else {
                ASSERT_TRUE(now == bytes || now == oldFiles.at(name))
                    << name << " is neither release whole, " << when;
            }
        }
    };
    std::mt19937 random(20240116);
    // New files are the longer ones: the download has moved once one more has landed.
    auto landedCount = [&] {
        int n = 0;
        std::error_code ec;
        for (const auto& [name, bytes] : newFiles) {
            n += fs::file_size(installed / name, ec) == bytes.size() ? 1 : 0;
        }
        return n;
    };
    std::uniform_int_distribution<int> moment(0, 60);
    int midway = 0;
    for (int run = 0; run < 20; ++run) {
        const auto after = std::chrono::milliseconds(moment(random));
        const int before = landedCount();
        RunClient(
            data.string(), url, key.publicHex, 100000,
            [&] { return before == 200 || landedCount() > before; }, after);
        midway += Trimmed(wltest::ReadFile(installed / VersFile::FileName)) != servedList ? 1 : 0;
        checkTree("killed " + std::to_string(after.count()) + " ms into the download in run " +
                  std::to_string(run));
    }
    EXPECT_GE(midway, 5) << "the kills should land before the download is done";
    // Frames, not seconds, bound the run: enough for the rest of the download on a busy
    // machine, where the worker lands fewer files per frame.
    const int status = RunClient(data.string(), url, key.publicHex, 600, {}, {});
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(Trimmed(wltest::ReadFile(installed / VersFile::FileName)), servedList);
    checkTree("at the end");
    for (const auto& [name, bytes] : newFiles) {
        EXPECT_EQ(core::gameutil::Util::md5file((installed / name).string()),
                  core::gameutil::Util::md5(bytes));
    }
}

}  // namespace
