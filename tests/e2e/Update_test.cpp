/*
 * Plays the update flow inside the test process: the first scene boots, frames are stepped by
 * hand, and CheckUpdate works on the packaged and installed trees while a local server process
 * answers. UpdateFlowTest carries the shared state, and the parameterised suites derive from it to
 * run tables of cases. A test lays out its trees first, then calls Serve(), Boot() and a frame
 * loop in that order, since Serve() sets the URL and key and Boot() finds the root that the loop
 * watches. Results are read from the tip, the captured log, the files on disk and the server's
 * request counts.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>
#include "AppConst.h"
#include "AppPrefs.h"
#include "CheckUpdate.h"
#include "ProjectRoot.h"
#include "VersFile.h"
#include "core/gameutil/Util.h"
#include "core/util/EncodeUtil.h"

#include "platform/assets/BuiltinResources.h"
#include "platform/io/WebRequest.h"
#include "platform/log/CaptureSink.h"
#include "platform/loop/Player.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Template.h"
#include "support/RecordingScripts.h"
#include "support/ServerProcess.h"
#include "support/TempDir.h"
#include "support/UpdateRelease.h"

namespace {

namespace fs = std::filesystem;
using platform::loop::NetworkReachability;
using platform::scene::GameObject;
using Files = std::map<std::string, std::string>;

// A std::string, so that adding ".sig" gives the name of the signature file.
const std::string kVersionFile = VersFile::FileName;

// The real first scene on a virtual clock against a resource server on 127.0.0.1: the
// packaged tree, the installed tree and the server's tree are folders of a temp dir.
class UpdateFlowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        platform::log::Logger::Engine().SetDiagnostic(true);
        auto& app = player.application();
        app.persistentDataPath = (dir.path() / "data").string();
        app.streamingAssetsPath = (dir.path() / "package").string();
        app.internetReachability = NetworkReachability::ReachableViaLocalAreaNetwork;
        // Comes after the application's paths are set, because Installed() and Packaged() ask
        // AppConst for their folders and tests write there before Boot().
        AppConst::ResetPaths();
    }
    // The diagnostic switch, the CheckUpdate configuration and the AppConst paths outlive the
    // fixture object, so they are put back here; otherwise the next test would start with this
    // one's server and folders.
    void TearDown() override {
        platform::log::Logger::Engine().SetDiagnostic(false);
        CheckUpdate::Configure({CheckUpdate::DefaultSerUrl, {}});
        AppConst::ResetPaths();
    }

    fs::path Installed() const { return AppConst::appABDir(); }
    fs::path Packaged() const { return AppConst::streamABDir(); }
    fs::path Served() const { return dir.path() / "server"; }

    // The packaged tree of release version, as the application ships it.
    void Package(const std::string& version, const Files& files) {
        wltest::PublishRelease(Packaged(), version, files, key);
    }
    void Release(const std::string& version, const Files& files) {
        wltest::PublishRelease(Served(), version, files, key);
    }
    // An installed tree that an earlier run left: the files, its version file, and
    // the preference of this application version.
    void Install(const std::string& version, const Files& files) {
        // The counter gives each call its own staging folder, so a second Install() would not pick
        // up files of the first.
        const fs::path staging = dir.path() / ("staging" + std::to_string(++staged));
        wltest::PublishRelease(staging, version, files, key);
        fs::create_directories(Installed());
        // Lays the release over the tree: files of the same name are replaced, others stay.
        fs::copy(staging, Installed(),
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        // Tests count and compare the installed files, and an installed tree holds the version
        // file without its signature.
        fs::remove(Installed() / (kVersionFile + ".sig"));
        // Records the application's version, not the release version passed in. With no such
        // record the client takes the start for a first run and rebuilds the tree from the
        // package.
        VersFile::SetInstalledVersion(AppConst::AppVersion);
    }
    // Starts the server on Served(), with faults as further arguments such as "b.bundle=404", and
    // points CheckUpdate at it. This replaces the whole configuration, so a test that changes the
    // time-out or the key must do so after this call.
    void Serve(std::vector<std::string> faults = {}) {
        std::vector<std::string> command = {"python3", wltest::SupportFile("update_server.py"),
                                            Served().string()};
        command.insert(command.end(), faults.begin(), faults.end());
        // Ends the old process object before the new one is made; plain assignment would create
        // the new one first.
        server.reset();
        server = std::make_unique<wltest::ServerProcess>(command);
        CheckUpdate::Configure(
            {core::util::EncodeUtil::EncryptNetUrl(server->url("/")), key.publicHex});
    }
    // Loads the scene without running a frame, so a test can still change settings before the
    // flow's first step. The scene owns the ProjectRoot; root only points to it.
    void Boot() {
        const auto scene = platform::assets::BuiltinResources::LoadJson("FirstScene");
        ASSERT_TRUE(scene);
        platform::scene::LoadScene(*scene);
        root = GameObject::Find("ProjectRoot")->GetComponent<ProjectRoot>();
        ASSERT_NE(root, nullptr);
        // Both are set before the first frame: the scripts are replaced by a recorder, and the day
        // URL points to this machine.
        root->scripts = std::make_shared<wltest::RecordingScripts>();
        root->netDayUrl = "http://127.0.0.1:9/";
    }
    // Looks the object up anew on each call and gives null when it is not in the scene, which is
    // so before it is created and again after the update has ended. A kept pointer would dangle
    // then.
    CheckUpdate* Flow() const {
        GameObject* go = GameObject::Find("Canvas/panelRoot/CheckUpdate");
        return go != nullptr ? go->GetComponent<CheckUpdate>() : nullptr;
    }
    bool TipShown() const {
        const CheckUpdate* flow = Flow();
        return flow != nullptr && flow->tipsGo && flow->tipsGo->activeSelf();
    }
    // Empty when no tip is shown, so it can be printed in a failure message at any stage.
    std::string TipText() const { return TipShown() ? Flow()->tipsMsg->text() : ""; }
    // Frames until the game has started or a tip asks something; the server answers in
    // real time, so the loop gives it a moment between frames.
    void RunUntilSettled() {
        // Real time, unlike the 1/30 s steps of the virtual clock. Reaching the limit is no
        // failure by itself, so callers must check updateEnd or the tip text afterwards.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // A tip that is still open ends the loop before its first step; a test that goes on must
        // press the button first.
        while (!root->updateEnd && !TipShown() && std::chrono::steady_clock::now() < deadline) {
            player.Step(1.0 / 30);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // Version files as lines, without the line end.
    static std::string Line(std::string text) {
        // Strips trailing line ends only, so two version files that differ just there compare as
        // equal.
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
            text.pop_back();
        }
        return text;
    }
    std::string InstalledVersionFile() const {
        return Line(wltest::ReadFile(Installed() / kVersionFile));
    }
    std::string ServedVersionFile() const {
        return Line(wltest::ReadFile(Served() / kVersionFile));
    }
    // Sends the test's own request and blocks until it is done, without stepping the player, so
    // the client's flow stands still meanwhile.
    std::string Ask(const std::string& path) const {
        const auto request = platform::io::WebRequest::Get(server->url(path), 5);
        while (!request->isDone()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return request->text();
    }
    // Files the client asked the server for, by name.
    std::map<std::string, int> Requests() const {
        std::map<std::string, int> out;
        // The server answers with a JSON object of name and count. The map sorts the names, so
        // lists built from it come out in alphabetical order.
        const auto j = nlohmann::json::parse(Ask("/stats"));
        for (const auto& [name, count] : j.items()) {
            out[name] = count.get<int>();
        }
        return out;
    }

    // Declared first because the key is made in a folder below it. Members are destroyed in
    // reverse order, so the server and the player go before the folder they use.
    wltest::TempDir dir;
    wltest::SigningKey key{dir.path() / "keys"};
    platform::log::CaptureSink log;
    platform::loop::Player player;
    std::unique_ptr<wltest::ServerProcess> server;
    ProjectRoot* root = nullptr;
    int staged = 0;
};

TEST_F(UpdateFlowTest, FirstStartRebuildsTheTreeFromThePackageThenFetchesTheNewerRelease) {
    Package("1.0.2", {{"a.bundle", "packaged a"}, {"lua/b.bundle", "packaged b"}});
    Release("1.0.3",
            {{"a.bundle", "packaged a"}, {"lua/b.bundle", "served b"}, {"c.bundle", "served c"}});
    // Files without a recorded version: the tree has to be cleared and unpacked from the package,
    // which the missing left-over file proves below.
    wltest::WriteFiles(Installed(), {{"left-over.bundle", "from an older application"}});
    Serve();
    Boot();
    RunUntilSettled();

    ASSERT_TRUE(root->updateEnd) << TipText();
    // One more frame after the end, before the checks that expect the CheckUpdate object to be
    // gone from the scene.
    player.Step(1.0 / 30);
    // The preference holds the packaged 1.0.2 although the tree is at 1.0.3 by now; the release of
    // the tree is told by its version file.
    EXPECT_EQ(core::gameutil::Util::GetString(VersFile::InstalledVersionKey), "1.0.2");
    auto installed = wltest::ReadFiles(Installed());
    EXPECT_FALSE(installed.contains("left-over.bundle"));
    EXPECT_EQ(installed["a.bundle"], "packaged a");
    EXPECT_EQ(installed["lua/b.bundle"], "served b");
    EXPECT_EQ(installed["c.bundle"], "served c");
    EXPECT_EQ(InstalledVersionFile(), ServedVersionFile());
    EXPECT_TRUE(log.Contains("serVer=1.0.3"));
    EXPECT_TRUE(log.Contains("appVerCache=0.0.0"));
    const auto asked = Requests();
    EXPECT_FALSE(asked.contains("a.bundle")) << "unpacked files that match are not fetched";
    EXPECT_EQ(asked.at("c.bundle"), 1);
    EXPECT_EQ(GameObject::Find("Canvas/panelRoot/CheckUpdate"), nullptr);
}

// From 1.0.2 to 1.1.0 the middle number changes, which asks for a new application instead of a
// download; the other tests change only the last number, as in 1.0.4 to 1.0.5. The tip says that a
// new version is out and should be installed.
TEST_F(UpdateFlowTest, AnOutdatedApplicationGetsTheTipAndNothingElseHappens) {
    Install("1.0.2", {{"a.bundle", "installed a"}});
    Release("1.1.0", {{"a.bundle", "served a"}});
    Serve();
    const auto before = wltest::ReadFiles(Installed());
    Boot();
    RunUntilSettled();

    EXPECT_EQ(TipText(), "已有新版本发布，请下载最新版本安装");
    EXPECT_FALSE(root->updateEnd);
    EXPECT_EQ(wltest::ReadFiles(Installed()), before);
    EXPECT_FALSE(Requests().contains("a.bundle"));
    // The button only closes this tip, and the tree stays as it was.
    Flow()->tipsBtn->Press();
    EXPECT_FALSE(TipShown());
}

// What the comparison of installed and served trees leaves alone, fetches and drops.
struct CompareCase {
    // Becomes part of the test's name in GoogleTest, so it may hold only letters, digits and
    // underscores.
    const char* name;
    Files installed;      // the earlier run's files, as listed then
    Files damage;         // written over installed files afterwards
    std::string version;  // served release
    Files served;
    Files expected;                    // the tree afterwards (the listed files)
    // Must be in alphabetical order, as it is compared with names taken from the sorted map of
    // Requests().
    std::vector<std::string> fetched;  // asked for from the server
};

// GoogleTest finds this by argument type and prints the case's name in place of its raw bytes; it
// has to stay in the namespace of the type.
void PrintTo(const CompareCase& c, std::ostream* os) {
    *os << c.name;
}

// Adds a table row to the fixture: SetUp() and the helpers come from UpdateFlowTest, GetParam()
// from the interface.
class UpdateCompareTest : public UpdateFlowTest,
                          public ::testing::WithParamInterface<CompareCase> {};

TEST_P(UpdateCompareTest, TheTreeEndsAsTheServerListsIt) {
    const CompareCase& c = GetParam();
    Install("1.0.4", c.installed);
    // Written after Install(), so the installed list still carries the digests of the old bytes
    // while the files on disk differ from it.
    wltest::WriteFiles(Installed(), c.damage);
    Release(c.version, c.served);
    Serve();
    Boot();
    RunUntilSettled();

    ASSERT_TRUE(root->updateEnd) << TipText();
    auto tree = wltest::ReadFiles(Installed());
    // Both come with a published release and are not part of a case's expected files.
    tree.erase(kVersionFile);
    tree.erase("release.txt");
    EXPECT_EQ(tree, c.expected);
    std::vector<std::string> fetched;
    for (const auto& [name, count] : Requests()) {
        if (name != kVersionFile && name != kVersionFile + ".sig") {
            fetched.push_back(name);
        }
    }
    EXPECT_EQ(fetched, c.fetched);
    EXPECT_EQ(InstalledVersionFile(), ServedVersionFile());
}

// In the first row both lists are at 1.0.4, so the files are not even looked at and "damaged"
// stays. In the second, a.bundle goes from a1 to a2 in the lists but already holds a2 on disk, so
// only b.bundle is fetched. In the third, gone/old.bundle is missing from the served list and is
// deleted without a request.
INSTANTIATE_TEST_SUITE_P(
    Cases, UpdateCompareTest,
    ::testing::Values(CompareCase{"SameVersionTouchesNothingEvenADamagedFile",
                                  {{"a.bundle", "a1"}},
                                  {{"a.bundle", "damaged"}},
                                  "1.0.4",
                                  {{"a.bundle", "a1"}},
                                  {{"a.bundle", "damaged"}},
                                  {}},
                      CompareCase{"AChangedEntryWhoseFileAlreadyMatchesIsNotFetched",
                                  {{"a.bundle", "a1"}, {"b.bundle", "b1"}},
                                  {{"a.bundle", "a2"}},
                                  "1.0.5",
                                  {{"a.bundle", "a2"}, {"b.bundle", "b2"}},
                                  {{"a.bundle", "a2"}, {"b.bundle", "b2"}},
                                  {"b.bundle"}},
                      CompareCase{"AFileTheServerDroppedIsDeleted",
                                  {{"a.bundle", "a1"}, {"gone/old.bundle", "old"}},
                                  {},
                                  "1.0.5",
                                  {{"a.bundle", "a1"}},
                                  {{"a.bundle", "a1"}},
                                  {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Downloads that end with files missing: the failed ones are never installed, the old
// copies stay, the tip's button checks again and the next run fetches what is missing.
struct FailureCase {
    const char* name;
    // Passed to the server script as the part after "b.bundle=".
    std::string fault;          // on b.bundle
    bool shortTimeout = false;  // a stall only fails once the silence outlasts the time-out
};

void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

class UpdateFailureTest : public UpdateFlowTest,
                          public ::testing::WithParamInterface<FailureCase> {};

TEST_P(UpdateFailureTest, TheFailedFileIsNeverInstalledAndTheRetryFetchesIt) {
    Install("1.0.4", {{"a.bundle", "a1"}, {"b.bundle", "b1"}, {"c.bundle", "c1"}});
    const Files served = {{"a.bundle", std::string(30000, 'a')},
                          {"b.bundle", std::string(50000, 'b')},
                          {"c.bundle", "c2"}};
    Release("1.0.5", served);
    // Kept from before the run to show that a partly failed download does not replace the
    // installed list.
    const std::string installedList = InstalledVersionFile();
    Serve({"b.bundle=" + std::string(GetParam().fault)});
    // Has to follow Serve(), which sets the configuration anew. With 1.5 s of allowed silence and
    // a first pause of 10 ms, the stalled download can give up well within the 60 s of
    // RunUntilSettled().
    if (GetParam().shortTimeout) {
        auto config = CheckUpdate::Configured();
        config.download.timeout = std::chrono::milliseconds(1500);
        config.download.retry.firstPause = std::chrono::milliseconds(10);
        CheckUpdate::Configure(config);
    }
    Boot();
    RunUntilSettled();

    EXPECT_EQ(TipText(), CheckUpdate::DownloadFailedTip);
    EXPECT_FALSE(root->updateEnd);
    // Files a and c arrive and b does not, hence 2 of 3. The two are installed at once, though the
    // version file stays the old one.
    EXPECT_TRUE(log.Contains("Error: 2 of 3 files downloaded"));
    auto tree = wltest::ReadFiles(Installed());
    EXPECT_EQ(tree["a.bundle"], served.at("a.bundle"));
    EXPECT_EQ(tree["b.bundle"], "b1") << "the old file stays whole";
    EXPECT_EQ(tree["c.bundle"], "c2");
    // Three bundles, release.txt and the version file; a leftover of the failed download would
    // make it six.
    EXPECT_EQ(tree.size(), 5u) << "no partial file is left beside the tree's files";
    EXPECT_EQ(InstalledVersionFile(), installedList);

    // Lifts the fault before the button is pressed, since the press starts the next check.
    Ask("/mend");  // the tip's button checks again
    Flow()->tipsBtn->Press();
    RunUntilSettled();
    ASSERT_TRUE(root->updateEnd) << TipText();
    EXPECT_EQ(wltest::ReadFile(Installed() / "b.bundle"), served.at("b.bundle"));
    EXPECT_EQ(InstalledVersionFile(), ServedVersionFile());
    // Counting begins anew with the mend request. The lists still differ in three bundles, but a
    // and c already match on disk, so besides the version file and its signature only b.bundle is
    // asked for.
    EXPECT_EQ(Requests(), (std::map<std::string, int>{
                              {kVersionFile, 1}, {kVersionFile + ".sig", 1}, {"b.bundle", 1}}));
}

// Only the stall needs the short time-out; the other faults end the transfer by themselves.
INSTANTIATE_TEST_SUITE_P(Faults, UpdateFailureTest,
                         ::testing::Values(FailureCase{"NotFound", "404"},
                                           FailureCase{"ConnectionCut", "cut"},
                                           FailureCase{"WrongBytes", "wrong"},
                                           FailureCase{"ServerStalls", "stall", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UpdateFlowTest, OverMobileDataTheSizeIsAskedFirstAndConfirmingDownloads) {
    Install("1.0.4", {{"x.bundle", "x"}});
    // Three files of 1048576 bytes make the 3.00M that the tip asks about.
    const std::string mib(1048576, 'm');
    Release("1.0.5", {{"1.bundle", mib}, {"2.bundle", mib + ""}, {"3.bundle", mib}});
    Serve();
    player.application().internetReachability = NetworkReachability::ReachableViaCarrierDataNetwork;
    Boot();
    RunUntilSettled();

    EXPECT_EQ(TipText(), "需要下载3.00M资源，当前非WIFI环境，是否确定下载?");
    // The version file was fetched to know the size, but no bundle may be requested before the
    // button is pressed.
    EXPECT_FALSE(Requests().contains("1.bundle"));
    Flow()->tipsBtn->Press();
    RunUntilSettled();
    ASSERT_TRUE(root->updateEnd) << TipText();
    EXPECT_EQ(wltest::ReadFile(Installed() / "3.bundle"), mib);
}

// Version files the client must not trust: nothing is written or deleted, and the tip
// asks to try again, naming the cause when it is the signature's or the key's.
struct RefusedCase {
    const char* name;
    // Changes the served folder after a good release was published there and before the server
    // starts.
    std::function<void(const fs::path& served, const wltest::SigningKey& key)> tamper;
    // Null when the tip must show the plain text without a cause in brackets.
    const char* cause = nullptr;
    // Null keeps the key that Serve() configured; another value replaces it.
    const char* publicKey = nullptr;  // instead of the publisher's
};

void PrintTo(const RefusedCase& c, std::ostream* os) {
    *os << c.name;
}

class UpdateRefusedTest : public UpdateFlowTest,
                          public ::testing::WithParamInterface<RefusedCase> {};

// Signs the line with the given key, so the signature matches and a refusal can only come from
// what the list says. The named files need not exist in the served folder.
void WriteSigned(const fs::path& served, const wltest::SigningKey& key, const std::string& json) {
    const std::string line = wltest::VersionLine(json);
    wltest::WriteFiles(served,
                       {{kVersionFile, line}, {kVersionFile + ".sig", wltest::SignHex(line, key)}});
}

TEST_P(UpdateRefusedTest, NothingIsTouched) {
    Install("1.0.4", {{"a.bundle", "a1"}});
    Release("1.0.5", {{"a.bundle", "a2"}});
    GetParam().tamper(Served(), key);
    Serve();
    if (GetParam().publicKey != nullptr) {
        auto config = CheckUpdate::Configured();
        config.publicKey = GetParam().publicKey;
        CheckUpdate::Configure(config);
    }
    const auto before = wltest::ReadFiles(Installed());
    // Covers the whole data folder, as a file could also be added beside the installed tree; only
    // the number of files is compared here.
    const auto outside = wltest::ReadFiles(dir.path() / "data");
    Boot();
    RunUntilSettled();

    if (const char* cause = GetParam().cause) {
        EXPECT_EQ(TipText(), "请检查网络是否正常（" + std::string(cause) + "）");
        EXPECT_TRUE(log.Contains(platform::log::Level::Error,
                                 "server version file refused: " + std::string(cause)));
        // A signature file that the server lacks must be reported by its cause and not as a plain
        // HTTP error.
        EXPECT_FALSE(log.Contains("HTTP 404"));
    } else {
        EXPECT_EQ(TipText(), "请检查网络是否正常");
    }
    EXPECT_FALSE(root->updateEnd);
    EXPECT_EQ(wltest::ReadFiles(dir.path() / "data").size(), outside.size());
    EXPECT_EQ(wltest::ReadFiles(Installed()), before);
    // The path "../../escaped.txt" climbs two levels from the installed tree, through the data
    // folder, to the temporary folder itself.
    EXPECT_FALSE(fs::exists(dir.path() / "escaped.txt"));
    EXPECT_FALSE(Requests().contains("a.bundle"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UpdateRefusedTest,
    ::testing::Values(
        RefusedCase{"MissingSignature",
                    [](const fs::path& s, const wltest::SigningKey&) {
                        fs::remove(s / (kVersionFile + ".sig"));
                    },
                    "version file signature missing"},
        RefusedCase{"EmptySignature",
                    [](const fs::path& s, const wltest::SigningKey&) {
                        // A signature file with nothing but a line end counts as missing, not as
                        // invalid.
                        wltest::WriteFiles(s, {{kVersionFile + ".sig", "\n"}});
                    },
                    "version file signature missing"},
        RefusedCase{"SignatureOfAnotherList",
                    [](const fs::path& s, const wltest::SigningKey& key) {
                        // The right key over the wrong text: a well-formed signature that does not
                        // belong to this list.
                        wltest::WriteFiles(
                            s, {{kVersionFile + ".sig", wltest::SignHex("another list", key)}});
                    },
                    "version file signature invalid"},
        RefusedCase{"SignedByAnotherKey",
                    [](const fs::path& s, const wltest::SigningKey&) {
                        const wltest::SigningKey other(s.parent_path() / "other");
                        // The signature covers the line without its line end, so the text is cut
                        // at the first one. That leaves the key as the only difference from a
                        // valid signature.
                        const std::string line = wltest::ReadFile(s / kVersionFile);
                        wltest::WriteFiles(
                            s, {{kVersionFile + ".sig",
                                 wltest::SignHex(line.substr(0, line.find('\n')), other)}});
                    },
                    "version file signature invalid"},
        RefusedCase{"NoPublicKey", [](const fs::path&, const wltest::SigningKey&) {},
                    "no public key configured", ""},
        RefusedCase{"APublicKeyThatIsNotOne", [](const fs::path&, const wltest::SigningKey&) {},
                    "no public key configured", "not a key"},
        RefusedCase{"APathOutOfTheTree",
                    [](const fs::path& s, const wltest::SigningKey& key) {
                        // Signed with the publisher's key, and the first entry is an ordinary one:
                        // the list must be refused as a whole because of its second path.
                        WriteSigned(
                            s, key,
                            R"({"verStr":"1.0.5","verEntity":[)"
                            R"({"abName":"release.txt","fileMD5":"x","fileSize":1},)"
                            R"({"abName":"../../escaped.txt","fileMD5":"x","fileSize":1}]})");
                    }},
        RefusedCase{"NotBase64OfJson",
                    [](const fs::path& s, const wltest::SigningKey& key) {
                        // The signature matches, so the refusal comes from reading the content,
                        // and the tip names no cause.
                        WriteSigned(s, key, "not json");
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UpdateFlowTest, ADownloadThatDoesNotFitAsksForSpaceAndTouchesNothing) {
    Install("1.0.4", {{"a.bundle", "a1"}});
    std::string json =
        R"({"verStr":"1.0.5","verEntity":[{"abName":"release.txt","fileMD5":"x","fileSize":1},)"
        R"({"abName":"a.bundle","fileMD5":")" +
        core::gameutil::Util::md5("a1") + R"(","fileSize":2})";
    // 4000 files of 4000000000 bytes add up to 16 TB, more than the disk is expected to have free.
    // They exist only in the list, and one size alone is already beyond a signed 32-bit number.
    for (int i = 0; i < 4000; ++i) {
        json += R"(,{"abName":"big)" + std::to_string(i) +
                R"(.bundle","fileMD5":"00000000000000000000000000000000","fileSize":4000000000})";
    }
    // The loop leaves the array and the object open; they are closed here, before signing.
    WriteSigned(Served(), key, json + "]}");
    Serve();
    const auto before = wltest::ReadFiles(Installed());
    Boot();
    RunUntilSettled();

    EXPECT_NE(TipText().find("存储空间不足"), std::string::npos) << TipText();
    EXPECT_EQ(wltest::ReadFiles(Installed()), before);
    EXPECT_FALSE(Requests().contains("big0.bundle"));
}

}  // namespace

namespace {

TEST_F(UpdateFlowTest, WithoutNetworkAtTheStartTheTipsButtonAsksAgain) {
    Install("1.0.4", {{"a.bundle", "a1"}});
    Release("1.0.4", {{"a.bundle", "a1"}});
    Serve();
    player.application().internetReachability = NetworkReachability::NotReachable;
    Boot();
    RunUntilSettled();
    EXPECT_EQ(TipText(), "请检查网络是否正常");
    // The client may not even ask for the version file while unreachable. The test's own request
    // for the counts does not show up in them.
    EXPECT_TRUE(Requests().empty());

    player.application().internetReachability = NetworkReachability::ReachableViaLocalAreaNetwork;
    // The network is back before the press, because the button runs the check again.
    Flow()->tipsBtn->Press();
    RunUntilSettled();
    EXPECT_TRUE(root->updateEnd) << TipText();
}

// First runs whose package has an empty file: one listed as empty is unpacked like any
// other; one listed with a size but found empty is a damaged package and stops there.
struct EmptyFileCase {
    const char* name;
    // Whether the packaged list gives empty.bundle a size of 0; the file itself is empty in both
    // cases.
    bool listedEmpty;
};

void PrintTo(const EmptyFileCase& c, std::ostream* os) {
    *os << c.name;
}

class UpdateEmptyFileTest : public UpdateFlowTest,
                            public ::testing::WithParamInterface<EmptyFileCase> {};

TEST_P(UpdateEmptyFileTest, OnlyAFileListedWithASizeMustNotReadEmpty) {
    // The names sort as a, empty, z, so z.bundle stands behind the empty file and tells whether
    // unpacking went on past it.
    const Files files = {
        {"a.bundle", "packaged a"}, {"empty.bundle", ""}, {"z.bundle", "packaged z"}};
    Release("1.0.2", files);
    if (GetParam().listedEmpty) {
        Package("1.0.2", files);
    } else {
        // Publishes a list in which the file has 18 bytes, then empties the file alone, so the
        // list no longer fits the package.
        Files listed = files;
        listed["empty.bundle"] = "listed with a size";
        Package("1.0.2", listed);
        wltest::WriteFiles(Packaged(), {{"empty.bundle", ""}});
    }
    Serve();
    Boot();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // A loop of its own, because the damaged package is recognised by its log line, which
    // RunUntilSettled() does not watch.
    while (!root->updateEnd && !log.Contains("fileItem buff error") &&
           std::chrono::steady_clock::now() < deadline) {
        player.Step(1.0 / 30);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    if (GetParam().listedEmpty) {
        ASSERT_TRUE(root->updateEnd) << TipText();
        EXPECT_FALSE(log.Contains("fileItem buff error"));
        auto tree = wltest::ReadFiles(Installed());
        EXPECT_EQ(tree.at("empty.bundle"), "");
        EXPECT_EQ(tree.at("z.bundle"), "packaged z") << "files after the empty one unpack too";
        EXPECT_EQ(core::gameutil::Util::GetString(VersFile::InstalledVersionKey), "1.0.2");
        EXPECT_FALSE(Requests().contains("empty.bundle"));
    } else {
        EXPECT_TRUE(log.Contains("fileItem buff error"));
        EXPECT_FALSE(root->updateEnd);
        EXPECT_FALSE(fs::exists(Installed() / "z.bundle"));
        // Copies may still be under way when the error is logged. Frames go on until the flow has
        // let go of its thread; looking for .part files earlier could catch one about to be
        // removed.
        while (Flow() != nullptr && Flow()->unpackThread &&
               std::chrono::steady_clock::now() < deadline) {
            player.Step(1.0 / 30);  // until the copy has wound up
        }
        for (const auto& [name, bytes] : wltest::ReadFiles(Installed())) {
            EXPECT_FALSE(name.ends_with(".part")) << name << ": copies made ahead are dropped";
        }
        EXPECT_FALSE(AppPrefs::HasKey(VersFile::InstalledVersionKey))
            << "the next start unpacks again";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, UpdateEmptyFileTest,
                         ::testing::Values(EmptyFileCase{"ListedEmpty", true},
                                           EmptyFileCase{"ListedWithASize", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UpdateFlowTest, AnUnreadablePackagedVersionFileEndsTheFirstRunWithTheServersTree) {
    Package("1.0.2", {{"a.bundle", "packaged a"}});
    // Replaces only the version file after a proper package was made, so the bundles are there but
    // no list can be read for them.
    wltest::WriteFiles(Packaged(), {{kVersionFile, "not a version file"}});
    Release("1.0.2", {{"a.bundle", "served a"}, {"b.bundle", "served b"}});
    Serve();
    Boot();
    RunUntilSettled();

    ASSERT_TRUE(root->updateEnd) << TipText();
    EXPECT_TRUE(log.Contains("Error: load appVerFile err"));
    // The preference is recorded although nothing could be unpacked; without it the next start
    // would count as a first run again and clear the tree.
    EXPECT_EQ(core::gameutil::Util::GetString(VersFile::InstalledVersionKey), "1.0.2")
        << "written, so the next start keeps the tree";
    const auto tree = wltest::ReadFiles(Installed());
    EXPECT_EQ(tree.at("a.bundle"), "served a");
    EXPECT_EQ(tree.at("b.bundle"), "served b");
    EXPECT_EQ(InstalledVersionFile(), ServedVersionFile());
}

// The first run copies the package without a frame per file: the files land while no
// frame runs, and the bar still moves once per file, in order.
TEST_F(UpdateFlowTest, UnpackingCopiesFilesBetweenFramesAndReportsEachOne) {
    Files files;
    // Sizes run from 100 to 399 bytes over nine folders: file 27 goes to set0 with 127 times 'b',
    // as 27 % 26 is 1.
    for (int i = 0; i < 300; ++i) {
        files["set" + std::to_string(i % 9) + "/f" + std::to_string(i) + ".bundle"] =
            std::string(100 + i, static_cast<char>('a' + i % 26));
    }
    Package("1.0.2", files);
    Release("1.0.2", files);
    Serve();
    Boot();
    std::vector<float> progress;
    // The CheckUpdate object appears with the first frame, and the listener must be in place
    // before unpacking moves the bar.
    player.Step(1.0 / 30);
    ASSERT_NE(Flow(), nullptr);
    Flow()->slider->AddListener([&progress](float v) { progress.push_back(v); });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Frames are stepped only until the copying thread exists; from there on the files have to
    // arrive without them.
    while (!Flow()->unpackThread && std::chrono::steady_clock::now() < deadline) {
        player.Step(1.0 / 30);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(Flow()->unpackThread);
    auto landed = [&] {
        std::error_code ec;
        for (const auto& [name, bytes] : files) {
            // With an error code, file_size() does not throw for a missing file but returns the
            // largest value, which never equals a wanted size.
            if (fs::file_size(Installed() / name, ec) != bytes.size()) {
                return false;
            }
        }
        return true;
    };
    // Sleeps without a Step(), so whatever lands here was written by the thread and not by a
    // frame.
    while (!landed() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(landed()) << "no frame ran while the files were copied";
    RunUntilSettled();

    ASSERT_TRUE(root->updateEnd) << TipText();
    // Removing this value takes out no real step: with 301 entries the nearest one is 3/301, about
    // 0.00997.
    std::erase_if(progress, [](float v) { return v == 0.01f; });  // the bar's start
    const int listed = static_cast<int>(files.size()) + 1;        // and the release text
    // From 1/301 up to 301/301. Comparing the whole sequence shows that no file is skipped,
    // reported twice or out of order, even though the files landed before these frames ran.
    std::vector<float> expected;
    for (int i = 1; i <= listed; ++i) {
        expected.push_back(static_cast<float>(i) / static_cast<float>(listed));
    }
    EXPECT_EQ(progress, expected);
    EXPECT_EQ(wltest::ReadFiles(Installed()).size(), files.size() + 2)
        << "the files, the release text and the version file, nothing partial";
    EXPECT_FALSE(Requests().contains("set0/f0.bundle"));
}

TEST_F(UpdateFlowTest, NothingToFetchShowsTheCheckDoneForOneSecondThenStarts) {
    Install("1.0.4", {{"a.bundle", "a1"}});
    // The release number differs but the bundle does not, so the lists are compared and nothing is
    // left to fetch.
    Release("1.0.5", {{"a.bundle", "a1"}});
    Serve();
    Boot();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Waits for the text that says the check is done and the game is being entered; before the
    // first frames there is no object to ask.
    while ((Flow() == nullptr || Flow()->msg->text() != "检查完成,正在进入游戏...") &&
           std::chrono::steady_clock::now() < deadline) {
        player.Step(1.0 / 30);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(Flow()->msg->text(), "检查完成,正在进入游戏...");
    EXPECT_EQ(InstalledVersionFile(), ServedVersionFile());
    // Virtual time, so the second is counted in frames and not by how fast the machine runs.
    const double shown = player.time().time;
    // The end is tested before the text, because the CheckUpdate object can be gone once the
    // update has ended.
    while (!root->updateEnd && Flow()->msg->text() == "检查完成,正在进入游戏..." &&
           std::chrono::steady_clock::now() < deadline) {
        player.Step(1.0 / 30);
        // 30 steps of 1/30 s make the second. Frame 29, at about 0.967 s, is still checked, while
        // the margin keeps rounding at frame 30 from deciding the result.
        if (player.time().time < shown + 0.99) {
            EXPECT_EQ(root->gameMgr, nullptr) << "the game waits while the text shows";
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    RunUntilSettled();
    EXPECT_TRUE(root->updateEnd);
    EXPECT_GE(player.time().time - shown, 1.0);
}

}  // namespace
