/*
 * Checks that a write through a temporary file either replaces the target whole or leaves the disk
 * as it was. The failure suite prepares a fault, takes a snapshot of the folder, tries the write
 * in three forms and compares a second snapshot with the first. The other tests cover leftovers of
 * earlier writes, missing folders, links, file modes, uncommitted files and folders without write
 * access. A new file counts only after Commit; until then the old bytes must stay readable under
 * the target's name.
 */
#include "platform/io/AtomicFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <string>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/FileSizeLimit.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using platform::io::AtomicFile;
using platform::io::Durability;
using platform::io::FileWriteError;
using platform::io::ReplaceFile;
using namespace std::string_literals;

// A file that cannot be opened reads as an empty string, so an empty result alone does not prove
// that the file exists.
std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void Write(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Everything below root: each path with its kind and, for a file, its bytes.
std::map<std::string, std::string> Snapshot(const fs::path& root) {
    // The map sorts by path, so two snapshots compare equal even if the folder is listed in a
    // different order.
    std::map<std::string, std::string> seen;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        const std::string name = fs::relative(e.path(), root).generic_string();
        // Links are tested first because is_directory follows them: a link to a folder would
        // otherwise be recorded as a folder.
        if (e.is_symlink()) {
            seen[name] = "link to " + fs::read_symlink(e.path()).string();
        } else if (e.is_directory()) {
            seen[name] = "folder";
        } else {
            seen[name] = "file " + Read(e.path());
        }
    }
    return seen;
}

enum class Form { Bytes, Streamed, Batched };
constexpr Form kForms[] = {Form::Bytes, Form::Streamed, Form::Batched};

const char* NameOf(Form form) {
    return form == Form::Bytes ? "bytes" : form == Form::Streamed ? "streamed" : "batched";
}

// The ways to write: all bytes at once, or in pieces, flushed on their own or as one of
// a batch of downloads.
void Replace(Form form, const fs::path& target, const std::string& bytes) {
    if (form == Form::Bytes) {
        ReplaceFile(target, bytes);
        return;
    }
    AtomicFile file(target, AtomicFile::kShared,
                    form == Form::Batched ? Durability::Batched : Durability::Immediate);
    // kNew has 20011 bytes, which makes 20 pieces of 1000 and a last one of 11. Empty content
    // skips the loop and is still committed.
    for (std::size_t at = 0; at < bytes.size(); at += 1000) {
        file.Write(std::string_view(bytes).substr(at, 1000));
    }
    file.Commit();
}

// The s suffix keeps the bytes after the NUL, which a plain C string would lose. The NUL and the
// line ending show up any text-mode handling, and the length takes the content well past the
// 4096-byte limit used below.
const std::string kNew = "new\0bytes\r\n"s + std::string(20000, 'x');

struct FailureCase {
    const char* name;
    // Prepares the fault below root; the file to replace.
    std::function<fs::path(const fs::path& root)> prepare;
    const char* error;  // in the message
    // Runs the write under a 4096-byte file size limit, for the fault that no preparation on disk
    // can cause.
    bool overSizeLimit = false;
};

void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

class AtomicFileFailure : public testing::TestWithParam<FailureCase> {};

TEST_P(AtomicFileFailure, ChangesNothingOnDiskAndSaysWhy) {
    for (const Form form : kForms) {
        SCOPED_TRACE(NameOf(form));
        // Each form gets a fresh folder, so traces of one failed write cannot hide or cause a
        // failure in the next.
        wltest::TempDir dir;
        const fs::path target = GetParam().prepare(dir.path());
        // Taken after the fault is in place, so the snapshot includes the obstacle itself and the
        // check below also notices if that was removed.
        const auto before = Snapshot(dir.path());
        try {
            // Declared inside the try so that it is destroyed on a throw too, before the handler
            // and the second snapshot run.
            std::optional<wltest::FileSizeLimit> limit;
            if (GetParam().overSizeLimit) {
                limit.emplace(4096);
            }
            Replace(form, target, kNew);
            ADD_FAILURE() << "the replace went through";
        } catch (const FileWriteError& e) {
            EXPECT_NE(std::string(e.what()).find(GetParam().error), std::string::npos) << e.what();
        }
        // Comparing the whole tree, not just the target, also catches a temporary file or a new
        // folder left behind.
        EXPECT_EQ(Snapshot(dir.path()), before);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, AtomicFileFailure,
                         testing::Values(FailureCase{"write_error",
                                                     [](const fs::path& root) {
                                                         Write(root / "f", "old");
                                                         return root / "f";
                                                     },
                                                     "cannot write", true},
                                         FailureCase{"temporary_name_taken_by_a_folder",
                                                     [](const fs::path& root) {
                                                         Write(root / "f", "old");
                                                         // The folder at the temporary name has an entry in
                                                         // it, so it can be neither opened as a file nor
                                                         // removed as an empty folder.
                                                         fs::create_directories(
                                                             AtomicFile::TempPathFor(root / "f") /
                                                             "kept");
                                                         return root / "f";
                                                     },
                                                     "cannot create"},
                                         FailureCase{"target_is_a_folder",
                                                     [](const fs::path& root) {
                                                         // Here the temporary file can be written and only
                                                         // the final move fails, so the snapshots match only
                                                         // if the temporary is removed afterwards.
                                                         Write(root / "f" / "inside", "kept");
                                                         return root / "f";
                                                     },
                                                     "cannot move"},
                                         FailureCase{"folder_is_a_file",
                                                     [](const fs::path& root) {
                                                         // A regular file stands where a parent folder is
                                                         // needed, so the write must fail while creating
                                                         // folders.
                                                         Write(root / "blocker",
                                                               "a file where a folder should be");
                                                         return root / "blocker" / "sub" / "f";
                                                     },
                                                     "cannot create folder"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct BeforeCase {
    const char* name;
    std::function<void(const fs::path& target)> prepare;
};

TEST(AtomicFileTest, ReplacesTheFileWholeWhateverWasThere) {
    const BeforeCase cases[] = {
        {"nothing", [](const fs::path&) {}},
        {"an older file", [](const fs::path& t) { Write(t, std::string(50000, 'o')); }},
        {"the partial file of a killed write",
         [](const fs::path& t) {
             Write(t, "old");
             // The leftover is longer than the new content, 90000 bytes against 20011, so reusing
             // it without truncation would leave a tail of p's.
             Write(AtomicFile::TempPathFor(t), std::string(90000, 'p'));
         }},
    };
    for (const BeforeCase& c : cases) {
        for (const Form form : kForms) {
            SCOPED_TRACE(std::string(c.name) + ", " + NameOf(form));
            wltest::TempDir dir;
            const fs::path target = dir.path() / "f.bundle";
            c.prepare(target);
            Replace(form, target, kNew);
            EXPECT_EQ(Read(target), kNew);
            // One entry means that neither the temporary file nor a stray folder remains beside
            // the target.
            EXPECT_EQ(Snapshot(dir.path()).size(), 1u) << "only the target is left";
        }
    }
}

TEST(AtomicFileTest, ABatchIsFlushedThroughItsFileSystem) {
    wltest::TempDir dir;
    ReplaceFile(dir.path() / "new" / "f", "bytes", AtomicFile::kShared, Durability::Batched);
    EXPECT_EQ(Read(dir.path() / "new" / "f"), "bytes");
    EXPECT_NO_THROW(platform::io::SyncFileSystemOf(dir.path()));
    try {
        platform::io::SyncFileSystemOf(dir.path() / "missing");
        ADD_FAILURE() << "flushed a folder that is not there";
    } catch (const FileWriteError& e) {
        EXPECT_NE(std::string(e.what()).find("missing"), std::string::npos) << e.what();
    }
}

TEST(AtomicFileTest, CreatesTheMissingFolders) {
    wltest::TempDir dir;
    const fs::path target = dir.path() / "a" / "b" / "c" / "f";
    ReplaceFile(target, "bytes");
    EXPECT_EQ(Read(target), "bytes");
    // The folder a exists by now, and empty content must still produce a file, with size 0.
    ReplaceFile(dir.path() / "a" / "g", "");
    EXPECT_TRUE(fs::is_regular_file(dir.path() / "a" / "g"));
    EXPECT_EQ(fs::file_size(dir.path() / "a" / "g"), 0u);
}

TEST(AtomicFileTest, ALinkAtTheTemporaryNameIsNotWrittenThrough) {
    wltest::TempDir dir;
    Write(dir.path() / "elsewhere", "untouched");
    const fs::path target = dir.path() / "f";
    // Opening the temporary name without care would follow the link and overwrite the file
    // elsewhere. Moving the link into place would make the target a link, which the last check
    // rules out.
    fs::create_symlink(dir.path() / "elsewhere", AtomicFile::TempPathFor(target));
    ReplaceFile(target, "new");
    EXPECT_EQ(Read(dir.path() / "elsewhere"), "untouched");
    EXPECT_EQ(Read(target), "new");
    EXPECT_FALSE(fs::is_symlink(target));
}

TEST(AtomicFileTest, TheNewFileGetsTheModeAsked) {
    wltest::TempDir dir;
    // The umask belongs to the whole process and cuts bits from new files. Fixing it at 022 makes
    // the expected modes, 0600 and 0644, independent of the caller's setting; it is put back
    // before the checks.
    const mode_t umask = ::umask(022);
    ReplaceFile(dir.path() / "private", "secret", AtomicFile::kOwnerOnly);
    ReplaceFile(dir.path() / "shared", "bundle");
    ::umask(umask);
    EXPECT_EQ(fs::status(dir.path() / "private").permissions(),
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(fs::status(dir.path() / "shared").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                  fs::perms::others_read);
}

TEST(AtomicFileTest, AnUncommittedOrIncompleteFileNeverReplacesTheTarget) {
    wltest::TempDir dir;
    const fs::path target = dir.path() / "f";
    Write(target, "old");
    {
        // Leaving this block without Commit destroys the object, which must delete the temporary
        // file and not touch the target.
        AtomicFile file(target);
        file.Write("half of it");
        EXPECT_TRUE(fs::exists(file.temp()));
    }
    EXPECT_EQ(Read(target), "old");
    EXPECT_FALSE(fs::exists(AtomicFile::TempPathFor(target)));

    AtomicFile file(target);
    {
        // The limit covers only the write. Commit runs after it is gone, so its exception must
        // come from the remembered failure and not from a new one.
        const wltest::FileSizeLimit limit(4096);
        EXPECT_THROW(file.Write(kNew), FileWriteError);
    }
    EXPECT_THROW(file.Commit(), FileWriteError) << "a write failed, so the content is cut";
    EXPECT_EQ(Read(target), "old");
}

// The child gives up root, so that the folder's permissions apply to it as well.
TEST(AtomicFileTest, AFolderWithoutWriteAccessKeepsTheOldFile) {
    wltest::TempDir dir;
    // Others may read and enter the outer folder, so that the child, once it has dropped root, is
    // stopped by the inner folder and not on the way to it.
    fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::group_read |
                                    fs::perms::group_exec | fs::perms::others_read |
                                    fs::perms::others_exec);
    const fs::path folder = dir.path() / "installed";
    Write(folder / "f", "old");
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read |
                                fs::perms::others_exec);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        constexpr uid_t kNobody = 65534;
        // The group goes first: after setuid the process no longer has the right to change its
        // group.
        if (geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) {
            _exit(3);
        }
        try {
            ReplaceFile(folder / "f", "new");
            // The child leaves through _exit on each path, so it does not run the parent's exit
            // handlers, flush copied output buffers or go on with the remaining tests.
            _exit(1);
        } catch (const FileWriteError& e) {
            _exit(std::string(e.what()).find("Permission denied") != std::string::npos ? 0 : 2);
        } catch (...) {
            _exit(4);
        }
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // Write access comes back before the checks, because the temporary folder can only be emptied
    // if entries of this one may be deleted.
    fs::permissions(folder, fs::perms::owner_all);
    // The exit status has a meaning only if the child ended by itself and not by a signal.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: written, 2: another error, 3: could not drop root";
    EXPECT_EQ(Read(folder / "f"), "old");
    EXPECT_FALSE(fs::exists(AtomicFile::TempPathFor(folder / "f")));
}

}  // namespace
