#include "platform/io/FileBatch.h"

#include "platform/io/AtomicFile.h"

namespace platform::io {

void FileBatch::Replace(const std::filesystem::path& target, std::string_view bytes) {
    AtomicFile file(target);
    file.Write(bytes);
    file.CommitUnflushed();
    files_.push_back(target);
    folders_.insert(target.parent_path());
}

void FileBatch::Flush() {
    // The files first: a folder entry that lasts must name content that lasts.
    for (const auto& file : files_) {
        FlushToDisk(file);
    }
    for (const auto& folder : folders_) {
        FlushToDisk(folder.empty() ? std::filesystem::path(".") : folder);
    }
    files_.clear();
    folders_.clear();
}

}  // namespace platform::io
