/*
 * Packs and unpacks zip archives in temporary folders and checks the files, the progress reports
 * and the log. An unzip run works on a pool thread and queues its reports, and the callback sees
 * them only when the test steps a Player frame. The tests therefore wait for the worker first and
 * step frames afterwards, which makes the number of reports per frame predictable. Some archives
 * come from the packer under test, others are written entry by entry to get names and bytes it
 * would not produce.
 */
#include "core/zip/CZip.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <numeric>
#include <set>
#include <string>
#include <vector>

#include <minizip/unzip.h>
#include <minizip/zip.h>

#include "platform/io/AtomicFile.h"
#include "platform/log/CaptureSink.h"
#include "platform/loop/Player.h"
#include "platform/loop/ThreadPool.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using core::zip::CZip;
using platform::log::CaptureSink;
using platform::log::Level;
using platform::loop::Player;

// The parent folders are made first because an ofstream does not create them. Binary mode keeps
// the bytes as given.
void Write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A file that cannot be opened reads as an empty string, so comparing with expected text also
// fails for a missing file.
std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Collects the names from the archive's directory without unpacking anything. An archive that does
// not open gives an empty set.
std::set<std::string> Entries(const std::string& zipfile) {
    std::set<std::string> names;
    unzFile zf = unzOpen64(zipfile.c_str());
    if (zf == nullptr) {
        return names;
    }
    for (int rc = unzGoToFirstFile(zf); rc == UNZ_OK; rc = unzGoToNextFile(zf)) {
        char name[512];
        unz_file_info64 info{};
        unzGetCurrentFileInfo64(zf, &info, name, sizeof name, nullptr, 0, nullptr, 0);
        names.insert(name);
    }
    unzClose(zf);
    return names;
}

// An archive written entry by entry, for names and bytes our own packer never writes.
void RawArchive(const std::string& zipfile,
                const std::vector<std::pair<std::string, std::string>>& entries) {
    zipFile zf = zipOpen64(zipfile.c_str(), APPEND_STATUS_CREATE);
    // A failed ASSERT returns from this helper only, which is why it returns void.
    ASSERT_NE(zf, nullptr);
    for (const auto& [name, data] : entries) {
        const zip_fileinfo info{};
        ASSERT_EQ(zipOpenNewFileInZip64(zf, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                        0 /* stored, so the bytes can be found */, 0, 0),
                  ZIP_OK);
        ASSERT_EQ(zipWriteInFileInZip(zf, data.data(), static_cast<unsigned>(data.size())), ZIP_OK);
        ASSERT_EQ(zipCloseFileInZip(zf), ZIP_OK);
    }
    ASSERT_EQ(zipClose(zf, nullptr), ZIP_OK);
}

struct Report {
    float current;
    float total;
};

// Holds the temp folder, the player and the reports of one run. StartRun brings a run to the point
// where the worker is done and nothing has been delivered yet, and each Frame() then delivers a
// batch.
class CZipTest : public testing::Test {
  protected:
    void Frame() { player.Step(1.0 / 30); }
    // Reports are queued by the worker; delivery is what the frames show.
    void WaitForWorker() { platform::loop::ThreadPool::Default().WaitIdle(); }

    // Each pair is an archive and the number of files announced for it. The service may destroy
    // itself in a later frame, so tests that look at it afterwards hold the returned pointer in a
    // Ref, which then turns false.
    CZip* StartRun(const std::vector<std::pair<std::string, std::uint32_t>>& archives) {
        CZip* zip = CZip::Create();
        for (const auto& [file, count] : archives) {
            zip->AddUnzip(file, out.string(), count);
        }
        zip->DoUnzip([this](float current, float total) { reports.push_back({current, total}); });
        // Without this wait the first frames could find only part of the reports queued, and the
        // counts per frame would vary.
        WaitForWorker();
        return zip;
    }

    wltest::TempDir dir;
    // Initialised from dir, so it must stay declared after it. The folder is not created here,
    // which lets a test check that a failed run left it absent.
    fs::path out = dir.path() / "out";
    Player player;
    std::vector<Report> reports;
};

// The parameter lists how many files each archive holds, one number per archive.
class CZipDelivery : public CZipTest,
                     public testing::WithParamInterface<std::vector<std::uint32_t>> {};

// Two archives make 40 files, delivered in eight full frames. Twelve files make frames of 5, 5 and
// 2, so the last batch is a partial one.
INSTANTIATE_TEST_SUITE_P(Archives, CZipDelivery,
                         testing::Values(std::vector<std::uint32_t>{10, 30},
                                         std::vector<std::uint32_t>{12}));

TEST_P(CZipDelivery, EveryFileIsReportedFiveAFrameAndTheLastEndsTheService) {
    std::vector<std::pair<std::string, std::uint32_t>> archives;
    for (std::size_t a = 0; a < GetParam().size(); ++a) {
        const fs::path src = dir.path() / ("src" + std::to_string(a));
        for (std::uint32_t i = 0; i < GetParam()[a]; ++i) {
            // Archive and file number go into both name and content, so the archives do not
            // overwrite each other in the shared output folder and a mix-up would show.
            Write(src / "data" / ("f" + std::to_string(a) + "_" + std::to_string(i) + ".bin"),
                  "bytes of " + std::to_string(a) + "/" + std::to_string(i));
        }
        const std::string zipfile = (dir.path() / ("a" + std::to_string(a) + ".zip")).string();
        ASSERT_TRUE(CZip::ZipFile(zipfile, src.string()));
        archives.emplace_back(zipfile, GetParam()[a]);
    }
    const auto total = std::accumulate(GetParam().begin(), GetParam().end(), 0u);

    CaptureSink log;
    CZip* zip = StartRun(archives);
    // Taken before the first frame, while the service still exists, so that its end can be seen
    // below.
    const platform::scene::Ref<CZip> live(zip);
    EXPECT_EQ(zip->zipFileCount, total);

    std::size_t delivered = 0;
    while (delivered < total) {
        Frame();
        // With 12 files the expected totals are 5, 10 and 12. The ASSERT also stops the loop as
        // soon as one frame delivers a different number.
        const std::size_t expected = std::min<std::size_t>(delivered + 5, total);
        ASSERT_EQ(reports.size(), expected) << "after " << delivered;
        delivered = expected;
    }
    // The count runs on across archives: with 10 and 30 files, the first file of the second
    // archive is reported as 11 of 40.
    for (std::size_t i = 0; i < reports.size(); ++i) {
        EXPECT_EQ(reports[i].current, static_cast<float>(i + 1));
        EXPECT_EQ(reports[i].total, static_cast<float>(total));
    }
    EXPECT_FALSE(live) << "the last report destroys the service";
    EXPECT_FALSE(CZip::uZip);
    EXPECT_TRUE(log.Contains(Level::Warning,
                             "unzip:>>data/f0_0.bin curr:1 count:" + std::to_string(total)));
    EXPECT_EQ(Read(out / "data" / "f0_3.bin"), "bytes of 0/3");
    if (GetParam().size() > 1) {
        EXPECT_EQ(Read(out / "data" / "f1_29.bin"), "bytes of 1/29");
    }
}

// Three files are announced but the archive holds two, so the count stops at 2 of 3 and the end is
// not reached.
TEST_F(CZipTest, FewerFilesThanAnnouncedLeaveTheServiceRunning) {
    Write(dir.path() / "src" / "one.txt", "1");
    Write(dir.path() / "src" / "two.txt", "2");
    const std::string zipfile = (dir.path() / "a.zip").string();
    ASSERT_TRUE(CZip::ZipFile(zipfile, (dir.path() / "src").string()));

    const platform::scene::Ref<CZip> live(StartRun({{zipfile, 3}}));
    Frame();
    // A second frame gives a late report or a late end the chance to show up.
    Frame();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports.back().current, 2.0f);
    EXPECT_TRUE(live);
    EXPECT_TRUE(CZip::uZip);
}

TEST_F(CZipTest, EntriesThatLeaveTheOutputFolderAreNotWritten) {
    const std::string zipfile = (dir.path() / "evil.zip").string();
    // The first five names are to be refused: two that climb with parent steps, one absolute path,
    // one with a drive letter and one with a backslash. The last shows that two dots inside a file
    // name are no parent step.
    RawArchive(zipfile, {{"../escaped.txt", "x"},
                         {"/absolute.txt", "x"},
                         {"sub/../../climbed.txt", "x"},
                         {"C:/drive.txt", "x"},
                         {"back\\slash.txt", "x"},
                         {"ok/inside.txt", "fine"},
                         {"ok/two..dots.txt", "also fine"}});
    CaptureSink log;
    // Only the two acceptable entries are announced. Refused entries are not reported, so two
    // reports complete the run and end the service.
    const platform::scene::Ref<CZip> live(StartRun({{zipfile, 2}}));
    Frame();

    EXPECT_EQ(Read(out / "ok" / "inside.txt"), "fine");
    EXPECT_EQ(Read(out / "ok" / "two..dots.txt"), "also fine");
    EXPECT_FALSE(fs::exists(dir.path() / "escaped.txt"));
    EXPECT_FALSE(fs::exists(dir.path() / "climbed.txt"));
    EXPECT_FALSE(fs::exists("/absolute.txt"));
    // Lists the whole temp folder rather than just out, since an entry that climbs one level would
    // land beside it.
    std::set<std::string> written;
    for (const auto& e : fs::recursive_directory_iterator(dir.path())) {
        if (e.is_regular_file()) {
            written.insert(fs::relative(e.path(), dir.path()).generic_string());
        }
    }
    EXPECT_EQ(written,
              (std::set<std::string>{"evil.zip", "out/ok/inside.txt", "out/ok/two..dots.txt"}));
    EXPECT_EQ(log.Count("entry leaves the output folder"), 5u);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_FALSE(live);
}

TEST_F(CZipTest, ADamagedEntryEndsTheRunAndKeepsTheOldFile) {
    const std::string zipfile = (dir.path() / "damaged.zip").string();
    RawArchive(zipfile,
               {{"first.txt", "first"}, {"second.txt", "SECOND-PAYLOAD"}, {"third.txt", "third"}});
    std::string bytes = Read(zipfile);
    // The entries are stored uncompressed, so the payload can be found in the archive as plain
    // bytes.
    const auto at = bytes.find("SECOND-PAYLOAD");
    ASSERT_NE(at, std::string::npos);
    // One byte is replaced by another, so sizes and offsets stay right and only the checksum of
    // this entry fails.
    bytes[at] = 'Z';  // the stored checksum no longer matches
    std::ofstream(zipfile, std::ios::binary | std::ios::trunc) << bytes;
    // An earlier copy of the damaged file, to show that a failed entry does not replace it.
    Write(out / "second.txt", "installed before");

    CaptureSink log;
    const platform::scene::Ref<CZip> live(StartRun({{zipfile, 3}}));
    Frame();

    // Only the entry before the damaged one is reported. The third is intact but is not unpacked,
    // because the run ends at the error.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(Read(out / "first.txt"), "first");
    EXPECT_EQ(Read(out / "second.txt"), "installed before");
    EXPECT_FALSE(fs::exists(out / "third.txt"));
    // The temporary file used for writing must not stay behind either.
    EXPECT_FALSE(fs::exists(platform::io::AtomicFile::TempPathFor(out / "second.txt")));
    EXPECT_TRUE(log.Contains(Level::Error, "unzip error:"));
    EXPECT_TRUE(live) << "the service does not end by itself after an error";
}

TEST_F(CZipTest, SomethingThatIsNotAnArchiveIsLoggedAndReportsNothing) {
    Write(dir.path() / "not.zip", "plain text");
    CaptureSink log;
    StartRun({{(dir.path() / "not.zip").string(), 1}});
    Frame();
    EXPECT_TRUE(reports.empty());
    EXPECT_TRUE(log.Contains(Level::Error, "unzip error:"));
    // The output folder is not even created when the archive cannot be opened.
    EXPECT_FALSE(fs::exists(out));
}

// One filter and the entries it should leave in the archive. The name also becomes part of the
// test's name, so it may hold only letters, digits and underscores. An entry with a trailing slash
// is a folder.
struct PackCase {
    const char* name;
    const char* fileType;
    std::set<std::string> entries;
};

// GoogleTest finds this by argument type and prints the name instead of the raw bytes of the
// struct.
void PrintTo(const PackCase& c, std::ostream* os) {
    *os << c.name;
}

// Empty folders are kept whatever the file type.
class CZipPack : public testing::TestWithParam<PackCase> {};

// d.png.bak and sub/f.jpgx are near misses: the type has to match the whole last extension. With
// txt nothing under sub is chosen and no entry for sub is expected, while empty/ still is, so a
// folder whose files are filtered out does not count as empty.
INSTANTIATE_TEST_SUITE_P(Filters, CZipPack,
                         testing::Values(PackCase{"png_or_jpg",
                                                  "png|jpg",
                                                  {"a.png", "b.jpg", "sub/deeper/e.jpg", "empty/"}},
                                         PackCase{"txt", "txt", {"c.txt", "empty/"}},
                                         PackCase{"everything",
                                                  "",
                                                  {"a.png", "b.jpg", "c.txt", "d.png.bak",
                                                   "sub/deeper/e.jpg", "sub/f.jpgx", "empty/"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(CZipPack, PacksTheFilesTheTypeSelects) {
    wltest::TempDir dir;
    const fs::path src = dir.path() / "src";
    for (const char* name :
         {"a.png", "b.jpg", "c.txt", "d.png.bak", "sub/deeper/e.jpg", "sub/f.jpgx"}) {
        Write(src / name, name);
    }
    fs::create_directories(src / "empty");
    const std::string zipfile = (dir.path() / "packed.zip").string();
    ASSERT_TRUE(CZip::ZipFile(zipfile, src.string(), GetParam().fileType));
    // Compares the full set, so an extra entry fails the test as well as a missing one.
    EXPECT_EQ(Entries(zipfile), GetParam().entries);
}

// A source folder that does not exist gives false and a logged error, and leaves no archive file
// behind.
TEST(CZipPackErrors, AMissingFolderFailsWithoutAnArchive) {
    wltest::TempDir dir;
    CaptureSink log;
    EXPECT_FALSE(CZip::ZipFile((dir.path() / "x.zip").string(), (dir.path() / "absent").string()));
    EXPECT_FALSE(fs::exists(dir.path() / "x.zip"));
    EXPECT_TRUE(log.Contains(Level::Error, "zip file"));
}

}  // namespace
