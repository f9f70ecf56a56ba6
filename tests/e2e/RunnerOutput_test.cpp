// What the runner writes reaches a pipe or a file line by line: a client killed right
// after a line has still delivered it.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include "AppConst.h"
#include "VersFile.h"
#include "core/util/EncodeUtil.h"
#include "platform/io/PreferencesStore.h"
#include "support/ServerProcess.h"
#include "support/TempDir.h"
#include "support/UpdateRelease.h"

namespace {

namespace fs = std::filesystem;

// Runs the real client as a child process with its output on a pipe or in a file, reads until two
// known lines have arrived, then kills it. The fixture first builds an installed release, an
// identical server copy and the stored version, and starts the server. One line comes from a
// script's print and the other from the engine's log, so both ways of writing are covered.
constexpr const char* kPrinted = "a line from the start-up script";
constexpr const char* kLogged = "ProjectRoot.Initialize.end";

// An installed release that is current, whose first start-up script prints a line, and
// its server: the client hands over to the scripts at once.
class RunnerOutputTest : public ::testing::TestWithParam<bool> {
  protected:
    void SetUp() override {
        const fs::path installed = data / AppConst::AppName;
        wltest::PublishRelease(
            installed, AppConst::AppVersion,
            {{"lua/Common/define.lua",
              core::util::EncodeUtil::EncryptLua(std::string("print('") + kPrinted + "')")}},
            key);
        // Copied after publishing, so the server offers exactly the files that are installed.
        fs::copy(installed, dir.path() / "server", fs::copy_options::recursive);
        platform::io::PreferencesStore store(data);
        store.SetString(std::string(AppConst::AppName) + "_" + VersFile::InstalledVersionKey,
                        AppConst::AppVersion);
        // Must be on disk before Start, since the client is another process and can only read the
        // saved file.
        ASSERT_TRUE(store.Save());
        server = std::make_unique<wltest::ServerProcess>(std::vector<std::string>{
            "python3", wltest::SupportFile("update_server.py"), (dir.path() / "server").string()});
    }

    // Starts the client for a long run with its output (both streams) on fd.
    pid_t Start(int fd) {
        const char* build = std::getenv("WL_BUILD_DIR");
        const std::string client =
            std::string(build != nullptr ? build : WL_SOURCE_DIR "/build/release") +
            "/tools/wl-client";
        const std::string url = core::util::EncodeUtil::EncryptNetUrl(server->url("/"));
        // The strings are built before the fork, and setenv runs in the child, so the test's own
        // environment stays unchanged.
        const pid_t pid = fork();
        if (pid == 0) {
            // dup2 leaves the close-on-exec flag off the copies, so streams 1 and 2 survive the
            // exec while the test's own descriptors close.
            dup2(fd, STDOUT_FILENO);
            dup2(fd, STDERR_FILENO);
            setenv("WL_RES_URL", url.c_str(), 1);
            setenv("WL_RES_PUBLIC_KEY", key.publicHex.c_str(), 1);
            setenv("WL_REACHABILITY", "lan", 1);
            setenv("WL_NET_DAY_URL", "http://127.0.0.1:9/", 1);
            execl(client.c_str(), "wl-client", "--data", data.c_str(), "--frames", "100000",
                  "--log", "info", static_cast<char*>(nullptr));
            // Reached only when execl fails. _exit skips the exit handlers and stdio buffers
            // inherited from the test process.
            _exit(127);
        }
        return pid;
    }

    wltest::TempDir dir;
    // Members depend on dir, which is declared first and so is removed last, after the server has
    // stopped.
    wltest::SigningKey key{dir.path() / "keys"};
    fs::path data = dir.path() / "data";
    std::unique_ptr<wltest::ServerProcess> server;
};

// Searches all the output gathered so far, because one line may be split over two reads.
bool HasBoth(const std::string& output) {
    return output.find(kPrinted) != std::string::npos && output.find(kLogged) != std::string::npos;
}

TEST_P(RunnerOutputTest, AKilledClientHasDeliveredItsPrintedAndLoggedLines) {
    const bool toFile = GetParam();
    const fs::path file = dir.path() / "output.txt";
    int fds[2] = {-1, -1};
    if (toFile) {
        // Writer and reader are opened separately, so each has its own file offset and reading
        // starts at the beginning.
        fds[1] = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        fds[0] = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    } else {
        ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
    }
    ASSERT_GE(fds[0], 0);
    ASSERT_GE(fds[1], 0);
    const pid_t pid = Start(fds[1]);
    ASSERT_GT(pid, 0);
    // The client now holds the write end, so a pipe reports a hang-up once the client ends.
    close(fds[1]);

    std::string output;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!HasBoth(output) && std::chrono::steady_clock::now() < deadline) {
        // A file reads as ready at its end, a pipe only once something arrived.
        pollfd ready{fds[0], POLLIN, 0};
        // A hang-up counts as ready too, so what is left in the pipe after the client ended is
        // still read.
        if (poll(&ready, 1, 20) <= 0 || (ready.revents & (POLLIN | POLLHUP)) == 0) {
            continue;
        }
        char chunk[4096];
        const ssize_t n = read(fds[0], chunk, sizeof chunk);
        if (n > 0) {
            output.append(chunk, static_cast<std::size_t>(n));
        } else {
            // At the end of a file poll returns at once, so without this pause the loop would spin
            // until the client writes more.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    // SIGKILL cannot be caught, so the client gets no chance to flush. If it has already ended, it
    // is still unreaped: the signal changes nothing and waitpid gives its own exit status.
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    close(fds[0]);
    EXPECT_TRUE(WIFSIGNALED(status)) << "the client ended by itself:\n" << output;
    EXPECT_NE(output.find(std::string(kPrinted) + "\n"), std::string::npos) << output;
    EXPECT_NE(output.find(std::string(kLogged) + "\n"), std::string::npos) << output;
}

// The parameter names the case: false runs as "Pipe", true as "File".
INSTANTIATE_TEST_SUITE_P(Outputs, RunnerOutputTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "File" : "Pipe"; });

}  // namespace
