#pragma once

#include <filesystem>
#include <set>
#include <string_view>
#include <vector>

namespace platform::io {

// Many files put in place with one wait for the disk at the end instead of one per file.
// Each file is replaced whole, as through an AtomicFile (a reader, also after a kill, sees
// the old content or the new); its write to the disk is started at once. Flush waits
// until every file so far and the folders they went into are on the disk. Until Flush has
// returned, a power loss may leave any of them empty or missing, so whatever records them
// as installed is written after it.
class FileBatch {
  public:
    // Throws FileWriteError; target is then left as it was.
    void Replace(const std::filesystem::path& target, std::string_view bytes);
    // Throws FileWriteError naming the first file or folder that did not reach the disk.
    void Flush();

    std::size_t pending() const { return files_.size(); }

  private:
    std::vector<std::filesystem::path> files_;
    std::set<std::filesystem::path> folders_;
};

}  // namespace platform::io
