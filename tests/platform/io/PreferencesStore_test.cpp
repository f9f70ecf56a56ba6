/*
 * Exercises a key-value store kept in one file per folder, mostly by writing with one
 * PreferencesStore and reading with a second one on the same folder, so that only what reached the
 * disk counts. Damaged files are written by hand, and a captured log shows which problems are
 * reported. The crash case spans two processes: a test that is skipped in a normal run is started
 * again as a child, dies during a save, and the parent then inspects the folder it left behind.
 */
#include "platform/io/PreferencesStore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <string>

#include <csignal>

#include <sys/resource.h>
#include <unistd.h>

#include "platform/io/AtomicFile.h"
#include "platform/log/CaptureSink.h"
#include "platform/loop/Player.h"
#include "support/SelfProcess.h"
#include "support/TempDir.h"

namespace {

using platform::io::PreferencesStore;
namespace fs = std::filesystem;

// The parent passes the folder to the child in this environment variable, and its presence is also
// what tells the child test to run instead of skipping.
constexpr const char* kChildDir = "WL_PREFS_CHILD_DIR";

// The stream is a temporary, so the file is flushed and closed by the end of the statement and can
// be opened again at once.
void WriteFile(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// The empty braces build the end-of-stream iterator. A file that cannot be opened reads as an
// empty string.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(PreferencesStoreTest, SavedValuesOfEveryTypeReadBackInANewStore) {
    wltest::TempDir dir;
    {
        // The inner scope ends the first store before the second one opens, so the values below
        // can only come from the file.
        PreferencesStore store(dir.path());
        store.SetInt("i", -42);
        store.SetInt("max", std::numeric_limits<int>::max());
        store.SetFloat("f", 0.1f);
        store.SetFloat("inf", std::numeric_limits<float>::infinity());
        store.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
        store.SetString("s", "line\nwith \"quotes\" and \xC3\xA9");
        store.SetString("empty", "");
        // The explicit lengths, 6 and 4, matter: the value starts with a zero byte, which would
        // end a C string at once. Neither text is valid UTF-8, since FF never occurs in it and C3
        // must be followed by a continuation byte, which 28 is not.
        store.SetString(std::string("bytes\xFF", 6), std::string("\x00\xC3\x28\xFF", 4));
        ASSERT_TRUE(store.Save());
    }
    const PreferencesStore store(dir.path());
    EXPECT_EQ(store.GetInt("i"), -42);
    EXPECT_EQ(store.GetInt("max"), std::numeric_limits<int>::max());
    EXPECT_EQ(store.GetFloat("f"), 0.1f) << "floats round-trip exactly";
    EXPECT_TRUE(std::isinf(store.GetFloat("inf")));
    // NaN compares unequal even to itself, so EXPECT_EQ could not be used here.
    EXPECT_TRUE(std::isnan(store.GetFloat("nan")));
    EXPECT_EQ(store.GetString("s"), "line\nwith \"quotes\" and \xC3\xA9");
    EXPECT_TRUE(store.HasKey("empty"));
    // The default "x" tells a stored empty text from a missing key.
    EXPECT_EQ(store.GetString("empty", "x"), "");
    EXPECT_EQ(store.GetString(std::string("bytes\xFF", 6)), std::string("\x00\xC3\x28\xFF", 4))
        << "texts that are not UTF-8 keep their bytes";
}

TEST(PreferencesStoreTest, MissingKeysAndOtherTypesGiveTheDefault) {
    wltest::TempDir dir;
    PreferencesStore store(dir.path());
    store.SetString("s", "12");
    store.SetInt("i", 3);
    // There is no conversion between types: the text "12" is not parsed as 12, and the int 3 is
    // not widened to 3.0, so both reads return the caller's default.
    EXPECT_EQ(store.GetInt("s", 7), 7);
    EXPECT_EQ(store.GetFloat("i", 1.5f), 1.5f);
    EXPECT_EQ(store.GetString("i", "d"), "d");
    EXPECT_EQ(store.GetInt("absent", 9), 9);
    EXPECT_FALSE(store.HasKey("absent"));

    store.SetFloat("i", 2.5f);  // a new type replaces the old value
    EXPECT_EQ(store.GetFloat("i"), 2.5f);
    EXPECT_EQ(store.GetInt("i", -1), -1);
}

TEST(PreferencesStoreTest, ChangesStayInMemoryUntilSaved) {
    wltest::TempDir dir;
    PreferencesStore store(dir.path());
    store.SetInt("kept", 1);
    store.SetInt("gone", 2);
    ASSERT_TRUE(store.Save());
    store.DeleteKey("gone");
    store.SetInt("unsaved", 3);
    EXPECT_FALSE(store.HasKey("gone"));

    // The second store sees the state at the time of Save: the later delete and the later set are
    // both absent from the file.
    const PreferencesStore reopened(dir.path());
    EXPECT_TRUE(reopened.HasKey("gone"));
    EXPECT_FALSE(reopened.HasKey("unsaved"));
    EXPECT_EQ(reopened.GetInt("kept"), 1);
}

TEST(PreferencesStoreTest, UnreadableFilesGiveAnEmptyStoreWithAWarning) {
    // The cases range from text that is not JSON to a single wrong field. 4294967296 is 2^32,
    // which cut to 32 bits would pass as 0, and 18446744073709551615 is 2^64-1, which would turn
    // into -1. 256 is one more than a byte holds. The last two put a good entry "a" before the bad
    // one, to show that entries already parsed are not kept.
    const std::string cases[] = {
        "",
        "{not json",
        "[1, 2]",
        R"({"format": 2, "entries": []})",
        R"({"format": 1, "entries": {}})",
        R"({"format": 1, "entries": [{"key": "k", "int": "seven"}]})",
        R"({"format": 1, "entries": [{"key": "k", "int": 4294967296}]})",
        R"({"format": 1, "entries": [{"key": "k", "int": 18446744073709551615}]})",
        R"({"format": 1, "entries": [{"key": "k", "float": "1.5x"}]})",
        R"({"format": 1, "entries": [{"key": "k", "stringBytes": [256]}]})",
        R"({"format": 1, "entries": [{"key": "a", "int": 1}, {"key": "k", "bool": true}]})",
        R"({"format": 1, "entries": [{"key": "a", "int": 1}, {"int": 2}]})",
    };
    for (const auto& content : cases) {
        SCOPED_TRACE(content);
        wltest::TempDir dir;
        WriteFile(dir.path() / PreferencesStore::FileName, content);
        // The sink must exist before the store, because the file is read and the warning logged
        // during construction.
        platform::log::CaptureSink log;
        const PreferencesStore store(dir.path());
        EXPECT_FALSE(store.HasKey("k"));
        EXPECT_FALSE(store.HasKey("a")) << "a bad file is dropped as a whole";
        EXPECT_TRUE(log.Contains(platform::log::Level::Warning, "preferences"));
    }
}

TEST(PreferencesStoreTest, AMissingFileIsAnEmptyStoreWithoutWarning) {
    wltest::TempDir dir;
    platform::log::CaptureSink log;
    // Two folder levels are missing here, so Save has to create the whole path and not just the
    // last folder.
    PreferencesStore store(dir.path() / "not" / "yet");
    EXPECT_FALSE(store.HasKey("k"));
    EXPECT_TRUE(log.entries().empty());
    store.SetInt("k", 1);
    EXPECT_TRUE(store.Save()) << "the folder is created on save";
    EXPECT_EQ(PreferencesStore(dir.path() / "not" / "yet").GetInt("k"), 1);
}

TEST(PreferencesStoreTest, AFailedSaveKeepsThePreviousFileAndSaysSo) {
    wltest::TempDir dir;
    PreferencesStore store(dir.path());
    store.SetInt("k", 1);
    ASSERT_TRUE(store.Save());
    // Comparing the raw bytes later shows that the failed save did not touch the file at all,
    // which reading the values back could not prove.
    const std::string before = ReadFile(store.file());
    // The temporary file cannot be created when a folder sits where it goes.
    fs::create_directory(platform::io::AtomicFile::TempPathFor(store.file()));

    store.SetInt("k", 2);
    platform::log::CaptureSink log;
    EXPECT_FALSE(store.Save());
    EXPECT_TRUE(log.Contains(platform::log::Level::Error, "previous store is kept"));
    EXPECT_EQ(ReadFile(store.file()), before);
    // A new store reads the file, so it gives the last saved 1 and not the 2 set in memory.
    EXPECT_EQ(PreferencesStore(dir.path()).GetInt("k"), 1);
}

TEST(PreferencesStoreTest, InstanceFollowsThePlayersWritableRoot) {
    wltest::TempDir a;
    wltest::TempDir b;
    platform::loop::Player player;
    player.application().persistentDataPath = a.str();
    // Instance is fetched anew for each step because it follows the player's current path: after
    // the switch to b the key is gone, and after the switch back to a the saved 1 is found again.
    PreferencesStore::Instance().SetInt("k", 1);
    ASSERT_TRUE(PreferencesStore::Instance().Save());
    EXPECT_EQ(PreferencesStore::Instance().folder(), a.path());

    player.application().persistentDataPath = b.str();
    EXPECT_FALSE(PreferencesStore::Instance().HasKey("k"));
    player.application().persistentDataPath = a.str();
    EXPECT_EQ(PreferencesStore::Instance().GetInt("k"), 1);
}

// Child side of the crash test: one save goes through, then the process is killed by
// the file size limit in the middle of writing a larger one.
TEST(PreferencesStoreChild, DiesInTheMiddleOfASave) {
    const char* folder = std::getenv(kChildDir);
    if (folder == nullptr) {
        GTEST_SKIP() << "runs as the child of AnInterruptedSaveLeavesTheOldFile";
    }
    PreferencesStore store(folder);
    store.SetInt("counter", 1);
    store.SetString("bulk", "small");
    ASSERT_TRUE(store.Save());
    // The limit is set after the first save, which is small enough to fit. The second holds a 1
    // MiB text, 16 times the 64 KiB allowed, so it cannot be written whole. The limit applies to
    // the entire process and the hard limit is lowered too, which is why this runs in a child.
    const rlimit limit{64 * 1024, 64 * 1024};
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    store.SetInt("counter", 2);
    store.SetString("bulk", std::string(1024 * 1024, 'x'));
    store.Save();  // SIGXFSZ ends the process part-way through the write
    const std::string line = "survived\n";
    // Reached only if the signal did not end the process.
    ASSERT_GT(write(wltest::kSelfProcessProgressFd, line.data(), line.size()), 0);
}

TEST(PreferencesStoreTest, AnInterruptedSaveLeavesTheOldFile) {
    wltest::TempDir dir;
    wltest::SelfProcess child("PreferencesStoreChild.DiesInTheMiddleOfASave",
                              {{kChildDir, dir.str()}});
    const int exit = child.Wait();
    // A death by signal is reported the way a shell does it, as 128 plus the signal number. Where
    // SIGXFSZ is 25, as on x86 Linux, that makes 153.
    ASSERT_EQ(exit, 128 + SIGXFSZ) << "the child was meant to die in the save";
    // The partial file proves that the child died while writing the new data, not before the save
    // began. Without it the checks below would pass for the wrong reason.
    ASSERT_TRUE(
        fs::exists(platform::io::AtomicFile::TempPathFor(dir.path() / PreferencesStore::FileName)))
        << "the interrupted save left its partial file";

    platform::log::CaptureSink log;
    // The store opens beside the leftover partial file and must take its values from the real one:
    // counter is 1, not the 2 whose save was cut off.
    PreferencesStore store(dir.path());
    EXPECT_EQ(store.GetInt("counter"), 1);
    EXPECT_EQ(store.GetString("bulk"), "small");
    EXPECT_FALSE(log.Contains("unreadable"));
    store.SetInt("counter", 3);
    EXPECT_TRUE(store.Save()) << "the partial file does not block later saves";
    EXPECT_EQ(PreferencesStore(dir.path()).GetInt("counter"), 3);
}

}  // namespace
