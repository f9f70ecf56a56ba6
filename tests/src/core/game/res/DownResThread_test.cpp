/*
 * Downloads files from a local server process and checks what is installed, counted, retried and
 * logged. The server hands out a folder of generated files and misbehaves according to the start
 * of the URL path, so an entry's path selects the fault while its digest and size come from the
 * real file. StartDown does the work before it returns; Start leaves it running in the background.
 * Folder and server are shared by a suite, while each test has its own data directory.
 */
#include "core/game/res/DownResThread.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "AppConst.h"
#include "core/util/EncodeUtil.h"
#include "platform/io/AtomicFile.h"
#include "platform/io/Md5Digest.h"
#include "platform/log/CaptureSink.h"
#include "platform/loop/Player.h"
#include "support/ServerProcess.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using core::game::res::DownResThread;
using platform::io::AtomicFile;

// A missing file reads as an empty string, the same as an empty one, so tests of empty files also
// ask whether the file exists.
std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Creates the folders on the way, and the temporary stream closes the file before the function
// returns.
void Write(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string Md5(const std::string& bytes) {
    platform::io::Md5Digest digest;
    digest.Update(bytes.data(), bytes.size());
    return digest.HexDigest();
}

// The generator's sequence is fixed by the C++ standard, so a seed gives the same bytes on each
// run. Each output is cut to its low byte.
std::string RandomBytes(std::size_t size, unsigned seed) {
    std::mt19937 gen(seed);
    std::string out(size, '\0');
    for (auto& c : out) {
        c = static_cast<char>(gen());
    }
    return out;
}

class DownResThreadTest : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        // Runs once per suite. The files are written before the server starts on the folder.
        files_ = new wltest::TempDir();
        Write(files_->path() / "a.bundle", RandomBytes(3000, 1));
        Write(files_->path() / "lua" / "big.bundle", RandomBytes(70'000, 2));  // several chunks
        Write(files_->path() / "empty.bundle", "");
        Write(files_->path() / "c.bundle", RandomBytes(500, 3));
        server_ = new wltest::ServerProcess(
            {"python3", wltest::SupportFile("fault_server.py"), files_->str()});
    }
    static void TearDownTestSuite() {
        // The server goes first, while the folder it serves still exists.
        delete server_;
        delete files_;
    }

    DownResThreadTest() {
        // The data path has to be set before the reset, so that the paths AppConst works out
        // afterwards lie in this test's directory.
        player.application().persistentDataPath = data.str();
        AppConst::ResetPaths();
    }
    // The body runs before the members are destroyed, so the paths are reset while the player and
    // the data directory still exist.
    ~DownResThreadTest() override { AppConst::ResetPaths(); }

    // The entry for a file of the server folder, fetched through the given path.
    static VerEntity Entry(const std::string& urlPath, const std::string& file) {
        // The digest and size describe the file as it should arrive, whatever the URL path makes
        // the server send. That is how wrong or shortened content can be noticed.
        const std::string bytes = Read(files_->path() / file);
        return {urlPath, Md5(bytes), static_cast<std::uint32_t>(bytes.size())};
    }
    static VerEntity Entry(const std::string& file) { return Entry(file, file); }

    std::unique_ptr<DownResThread> Make(std::vector<VerEntity> list) {
        DownResThread::Options options;
        options.timeout = 2s;
        // Pauses are noted down instead of slept through, so retries run at once and their lengths
        // can be checked. The callback writes to the fixture, which therefore has to outlive the
        // downloader.
        options.retry.pause = [this](std::chrono::milliseconds p) { pauses.push_back(p); };
        // The "enciphered" URL is the base URL itself here.
        return std::make_unique<DownResThread>(
            std::move(list), server_->url("/"), [](const std::string& url) { return url; },
            options);
    }

    fs::path Installed(const std::string& name) const {
        return fs::path(AppConst::appABDir()) / name;
    }

    static inline wltest::TempDir* files_ = nullptr;
    static inline wltest::ServerProcess* server_ = nullptr;
    wltest::TempDir data;
    platform::loop::Player player;
    std::vector<std::chrono::milliseconds> pauses;
};

TEST_F(DownResThreadTest, TheServerUrlIsDecipheredWithTheUrlKey) {
    // Uses the shorter constructor, with no options and no decipher function, so the address goes
    // through the built-in deciphering.
    DownResThread down({Entry("a.bundle")},
                       core::util::EncodeUtil::EncryptNetUrl(server_->url("/")));
    down.StartDown();
    EXPECT_TRUE(down.Ready());
    EXPECT_EQ(Read(Installed("a.bundle")), Read(files_->path() / "a.bundle"));
}

TEST_F(DownResThreadTest, AnEmptyListIsReadyAtOnce) {
    const auto down = Make({});
    EXPECT_TRUE(down->Ready());
    EXPECT_EQ(down->TotalDownloadCount(), 0);
}

TEST_F(DownResThreadTest, EveryFileLandsAndCountsIncludingEmptyAndChunkedOnes) {
    const std::vector<VerEntity> list = {Entry("a.bundle"), Entry("lua/big.bundle"),
                                         Entry("empty.bundle")};
    const auto down = Make(list);
    // The total is in bytes, 3000 + 70,000 + 0, while TNeedDown counts files, so the empty one
    // still adds to it.
    EXPECT_EQ(down->TotalDownloadCount(), 3000 + 70'000);
    EXPECT_EQ(down->TNeedDown(), 3);
    EXPECT_FALSE(down->Ready());
    down->StartDown();

    EXPECT_TRUE(down->Ready());
    EXPECT_EQ(down->CDownIdx(), 3);
    EXPECT_EQ(down->CurDownload(), 73'000);
    for (const auto& e : list) {
        EXPECT_EQ(Read(Installed(e.abName)), Read(files_->path() / e.abName)) << e.abName;
    }
    // The comparison in the loop would also pass if the empty file had never been created; this
    // check would not.
    EXPECT_TRUE(fs::exists(Installed("empty.bundle")));
}

struct FailingCase {
    const char* name;
    std::string urlPath;  // fetched as the middle of three files
    int attempts;         // requests the server sees for it
    const char* logged;   // in debug mode
};

// gtest finds this by name and type and prints the case name in place of the raw bytes of the
// struct.
void PrintTo(const FailingCase& c, std::ostream* os) {
    *os << c.name;
}

// A separate suite for gtest, so the suite set-up and tear-down run again for it, with a new
// folder and server.
class DownResThreadFailing : public DownResThreadTest,
                             public testing::WithParamInterface<FailingCase> {};

INSTANTIATE_TEST_SUITE_P(
    Cases, DownResThreadFailing,
    testing::Values(
        FailingCase{"not_found", "status/404/c.bundle", 1,
                    "download file : wex:HTTP 404,Message:HTTP 404,status:HTTP 404,url:http://"},
        FailingCase{"server_errors", "status/503/c.bundle", 3, ",status:HTTP 503,url:"},
        FailingCase{"cut_every_time", "cut/lua/big.bundle", 3, ",status:cut,url:"},
        FailingCase{"wrong_bytes", "wrong/c.bundle", 1, "download error : ex=MD5 "}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(DownResThreadFailing, TheOthersLandButTheDownloadNeverTurnsReady) {
    // Drops the first path segment: "cut/lua/big.bundle" becomes "lua/big.bundle". A status path
    // carries its code as well, so "status/404/c.bundle" leaves "404/c.bundle" here and needs the
    // second cut below to reach "c.bundle".
    const std::string file = GetParam().urlPath.substr(GetParam().urlPath.find('/') + 1);
    const std::string sourceFile =
        GetParam().urlPath.starts_with("status/") ? file.substr(file.find('/') + 1) : file;
    // Switched on just for the download, since the expected messages belong to debug mode, and put
    // back before the checks.
    AppConst::DebugMode = true;
    platform::log::CaptureSink log;
    // The bad entry stands in the middle, so the empty file after it shows that the run goes on
    // past a failure.
    const auto down =
        Make({Entry("a.bundle"), Entry(GetParam().urlPath, sourceFile), Entry("empty.bundle")});
    down->StartDown();
    AppConst::DebugMode = false;

    // Two of three landed. Ready stays false because the count of finished files never reaches the
    // count needed.
    EXPECT_EQ(down->CDownIdx(), 2);
    EXPECT_EQ(down->TNeedDown(), 3);
    EXPECT_FALSE(down->Ready());
    EXPECT_EQ(down->CurDownload(), 3000) << "bytes of a file that did not land are not counted";
    EXPECT_EQ(Read(Installed("a.bundle")), Read(files_->path() / "a.bundle"));
    EXPECT_TRUE(fs::exists(Installed("empty.bundle")));
    EXPECT_FALSE(fs::exists(Installed(GetParam().urlPath))) << "nothing unchecked is installed";
    EXPECT_FALSE(fs::exists(AtomicFile::TempPathFor(Installed(GetParam().urlPath))));
    // A pause lies between attempts, not after the last one: three attempts leave two pauses, a
    // single attempt none.
    EXPECT_EQ(static_cast<int>(pauses.size()), GetParam().attempts - 1);
    EXPECT_TRUE(log.Contains(platform::log::Level::Error, GetParam().logged));
}

TEST_F(DownResThreadTest, APassingFailureIsTriedAgainAndTheFileLands) {
    // The path asks for two broken transfers before a good one, so the third and last attempt
    // succeeds.
    const auto down = Make({Entry("flaky/2/cut/lua/big.bundle", "lua/big.bundle")});
    down->StartDown();
    EXPECT_TRUE(down->Ready());
    // The partial bytes of the two broken attempts must be taken back out, or the count would pass
    // 70,000.
    EXPECT_EQ(down->CurDownload(), 70'000);
    // The wait doubles from one retry to the next.
    EXPECT_EQ(pauses, (std::vector<std::chrono::milliseconds>{500ms, 1000ms}));
    EXPECT_EQ(Read(Installed("flaky/2/cut/lua/big.bundle")),
              Read(files_->path() / "lua/big.bundle"));
}

TEST_F(DownResThreadTest, AnUnsafePathIsNeverWritten) {
    VerEntity evil = Entry("a.bundle");
    // The name would climb out of the install folder. The entry must end like any other failed
    // one, not ready and with nothing written at the outer place.
    evil.abName = "../escaped.bundle";
    const auto down = Make({evil});
    down->StartDown();
    EXPECT_FALSE(down->Ready());
    EXPECT_FALSE(fs::exists(data.path() / "escaped.bundle"));
}

TEST_F(DownResThreadTest, DestructionStopsAStalledTransferAndLeavesNoPartialFile) {
    {
        // The full time-out and pauses: only the stop can end it early.
        const auto down = std::make_unique<DownResThread>(
            std::vector<VerEntity>{Entry("stall/lua/big.bundle", "lua/big.bundle")},
            core::util::EncodeUtil::EncryptNetUrl(server_->url("/")));
        // Runs in the background, so the test can destroy the object in the middle of a transfer.
        down->Start();
        // The counter moves while a file is still arriving, not just when it lands, which makes it
        // a sign that the transfer is under way. Destroying the object sooner might test a
        // download that had not begun.
        while (down->CurDownload() == 0) {  // half the body is in, then the server goes quiet
            std::this_thread::yield();
        }
    }
    // The destructor has returned by now, so it must have ended the transfer and removed the
    // temporary file itself; work still going on behind it could leave either file here.
    EXPECT_FALSE(fs::exists(Installed("stall/lua/big.bundle")));
    EXPECT_FALSE(fs::exists(AtomicFile::TempPathFor(Installed("stall/lua/big.bundle"))));
}

}  // namespace
