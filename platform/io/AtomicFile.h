#pragma once

#include <filesystem>
#include <stdexcept>
#include <string_view>

#include <sys/types.h>

namespace platform::io {

// A file could not be written or put in place; the message names the file and the cause.
class FileWriteError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The new content of a file, written beside it and put in place whole: a reader, also
// after a crash or a power loss at any moment, sees either the old content or the new.
//
// The bytes go to TempPathFor(target) in the target's folder; Commit flushes them to
// the disk, renames the temporary file over the target and flushes the folder, so the
// rename lasts too. Until Commit succeeds the target is untouched; a replacement that
// is destroyed uncommitted, or whose Commit failed, removes its temporary file.
//
// With Durability::Batched, Commit renames without flushing: the rename is still
// atomic for readers, but the content may be lost in a power loss until the caller
// flushes the whole batch with SyncFileSystemOf, before it writes the record that
// lists the batch (one flush for a thousand downloads instead of three each).
//
// One writer per target at a time: the temporary name is fixed, so the partial file of
// a killed process is reused (not piled up) by the next write.
enum class Durability { Immediate, Batched };

class AtomicFile {
  public:
    // The mode the new file gets (less the process's umask).
    static constexpr std::filesystem::perms kShared =
        std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
        std::filesystem::perms::group_read | std::filesystem::perms::group_write |
        std::filesystem::perms::others_read | std::filesystem::perms::others_write;
    static constexpr std::filesystem::perms kOwnerOnly =
        std::filesystem::perms::owner_read | std::filesystem::perms::owner_write;

    static std::filesystem::path TempPathFor(const std::filesystem::path& target);

    // Creates the missing folders of target and an empty temporary file.
    explicit AtomicFile(std::filesystem::path target, std::filesystem::perms mode = kShared,
                        Durability durability = Durability::Immediate);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Appends to the new content.
    void Write(std::string_view bytes);
    // Asks the disk to start on the bytes written so far and returns at once, so that
    // Commit has less left to wait for. Only a hint: Commit still finds every error.
    void StartFlush() noexcept;
    // Puts the new content in place. A failure to flush the folder after the rename is
    // reported too: the new content is then in place but may not survive a power loss.
    void Commit();

    const std::filesystem::path& target() const { return target_; }
    const std::filesystem::path& temp() const { return temp_; }

  private:
    void Discard() noexcept;

    std::filesystem::path target_;
    std::filesystem::path temp_;
    Durability durability_;
    int fd_ = -1;
    off_t written_ = 0;
    off_t flushRequested_ = 0;
    bool failed_ = false;  // a write failed: the content is incomplete
    bool committed_ = false;
};

// Replaces target by bytes through an AtomicFile. Throws FileWriteError; on any failure
// the old file (or its absence) is left as it was.
void ReplaceFile(const std::filesystem::path& target, std::string_view bytes,
                 std::filesystem::perms mode = AtomicFile::kShared,
                 Durability durability = Durability::Immediate);

// Flushes every written file of the file system that holds path (a batch of Batched
// replacements) to the disk. Throws FileWriteError.
void SyncFileSystemOf(const std::filesystem::path& path);

}  // namespace platform::io
