// The first-run copy: files are put in place in the list's order whatever the writers'
// order, a damaged file stops the copy with nothing after it in place and no copy left
// behind, and a copy cut short leaves a prefix of the list, each file whole.
#include "core/game/res/UnpackThread.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using core::game::res::UnpackThread;

// More files than the writers may run ahead, in a few folders.
constexpr int kFiles = 200;

std::string NameOf(int i) {
    return "set" + std::to_string(i % 7) + "/f" + std::to_string(i) + ".bundle";
}

std::string BytesOf(int i) {
    return std::string(static_cast<std::size_t>(50 + i * 13), static_cast<char>('a' + i % 26));
}

std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Relative paths of every file below root.
std::vector<std::string> FilesBelow(const fs::path& root) {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& e : fs::recursive_directory_iterator(root, ec)) {
        if (e.is_regular_file()) {
            out.push_back(fs::relative(e.path(), root).generic_string());
        }
    }
    return out;
}

class UnpackThreadTest : public ::testing::Test {
  protected:
    // The package, with the file at `damaged` (if any) listed with a size but empty.
    std::vector<VerEntity> Package(int damaged) {
        std::vector<VerEntity> entries;
        for (int i = 0; i < kFiles; ++i) {
            const std::string bytes = i == damaged ? std::string() : BytesOf(i);
            const fs::path path = from.path() / NameOf(i);
            fs::create_directories(path.parent_path());
            std::ofstream(path, std::ios::binary) << bytes;
            entries.push_back({NameOf(i), "", static_cast<std::uint32_t>(BytesOf(i).size())});
        }
        return entries;
    }
    static std::vector<UnpackThread::Step> RunToEnd(UnpackThread& unpack) {
        std::vector<UnpackThread::Step> steps;
        for (;;) {
            const bool finished = unpack.Finished();
            for (auto& s : unpack.TakeSteps()) {
                steps.push_back(std::move(s));
            }
            if (finished) {
                return steps;
            }
            std::this_thread::yield();
        }
    }
    // Every file in the installed tree is one of the first `count` listed, whole.
    void ExpectPrefixInPlace(int count) const {
        const auto installed = FilesBelow(to.path());
        EXPECT_EQ(static_cast<int>(installed.size()), count);
        for (const std::string& name : installed) {
            EXPECT_FALSE(name.ends_with(".part")) << name << " left behind";
        }
        for (int i = 0; i < count; ++i) {
            EXPECT_EQ(Read(to.path() / NameOf(i)), BytesOf(i)) << NameOf(i);
        }
    }

    wltest::TempDir from;
    wltest::TempDir to;
};

TEST_F(UnpackThreadTest, FilesGoInPlaceInListOrderAndADamagedOneStopsThere) {
    const struct {
        const char* name;
        int damaged;  // -1: none
    } cases[] = {{"whole package", -1}, {"first file damaged", 0}, {"damaged midway", 100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(to.path());
        UnpackThread unpack(from.str() + "/", to.str() + "/", Package(c.damaged));
        const auto steps = RunToEnd(unpack);
        const int placed = c.damaged < 0 ? kFiles : c.damaged;
        ASSERT_EQ(static_cast<int>(steps.size()), c.damaged < 0 ? kFiles : c.damaged + 1);
        for (int i = 0; i < placed; ++i) {
            EXPECT_EQ(steps[i].abName, NameOf(i));
            EXPECT_TRUE(steps[i].written) << steps[i].error;
        }
        if (c.damaged >= 0) {
            EXPECT_FALSE(steps.back().written);
            EXPECT_EQ(steps.back().error, "fileItem buff error");
            EXPECT_EQ(unpack.stopReason(), "fileItem buff error");
        } else {
            EXPECT_EQ(unpack.stopReason(), "");
        }
        EXPECT_EQ(unpack.flushError(), "");
        ExpectPrefixInPlace(placed);
    }
}

TEST_F(UnpackThreadTest, ACopyCutShortLeavesAPrefixOfWholeFiles) {
    const auto entries = Package(-1);
    std::size_t reported = 0;
    {
        UnpackThread unpack(from.str() + "/", to.str() + "/", entries);
        while (reported < 10 && !unpack.Finished()) {
            reported += unpack.TakeSteps().size();
            std::this_thread::yield();
        }
    }
    const int placed = static_cast<int>(FilesBelow(to.path()).size());
    EXPECT_GE(placed, static_cast<int>(reported));
    ExpectPrefixInPlace(placed);
}

}  // namespace
