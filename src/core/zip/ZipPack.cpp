/*
 * Packs the files of a folder tree into a new zip archive. PackFolder collects the empty folders
 * and the matching files, sorts both lists and feeds them to a Writer, folders first. The Writer
 * owns the open archive: Finish closes it and gives up the handle, while a Writer destroyed before
 * that closes and deletes the partial file. Errors are thrown, so this clean-up happens as the
 * exception unwinds.
 */
#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <regex>
#include <stdexcept>
#include <vector>

#include <sys/stat.h>

#include <minizip/zip.h>

#include "core/zip/ZipArchive.h"

namespace core::zip {
namespace {

namespace fs = std::filesystem;

zip_fileinfo InfoFor(const fs::path& path, bool folder) {
    zip_fileinfo info{};
    struct stat st {};
    // The current time is used when stat fails, so the entry still gets a valid date.
    std::time_t when = std::time(nullptr);
    if (::stat(path.c_str(), &st) == 0) {
        when = st.st_mtime;
    }
    std::tm local{};
    localtime_r(&when, &local);
    info.tmz_date.tm_sec = static_cast<uInt>(local.tm_sec);
    info.tmz_date.tm_min = static_cast<uInt>(local.tm_min);
    info.tmz_date.tm_hour = static_cast<uInt>(local.tm_hour);
    info.tmz_date.tm_mday = static_cast<uInt>(local.tm_mday);
    info.tmz_date.tm_mon = static_cast<uInt>(local.tm_mon);
    // tm_year counts from 1900, so 124 becomes 2024; the month counts from 0 on both sides and
    // needs no change.
    info.tmz_date.tm_year = static_cast<uInt>(local.tm_year + 1900);
    info.external_fa = folder ? 0x10 : 0;  // the DOS folder attribute
    return info;
}

class Writer {
  public:
    explicit Writer(const std::string& zipfile)
        : path_(zipfile), zf_(zipOpen64(zipfile.c_str(), APPEND_STATUS_CREATE)) {
        if (zf_ == nullptr) {
            throw std::runtime_error("cannot create archive " + zipfile);
        }
    }
    // The handle is null after Finish, so this removes an abandoned archive and leaves a finished
    // one alone. The error-code overload keeps remove from throwing during unwinding.
    ~Writer() {
        if (zf_ != nullptr) {
            zipClose(zf_, nullptr);
            std::error_code ignored;
            fs::remove(path_, ignored);
        }
    }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    void AddFolder(const std::string& name, const fs::path& source) {
        const zip_fileinfo info = InfoFor(source, true);
        // The trailing slash is what makes a reader take the entry for a folder.
        Open(name + "/", info, false);
        Check(zipCloseFileInZip(zf_), name);
    }

    void AddFile(const std::string& name, const fs::path& source) {
        std::ifstream in(source, std::ios::binary);
        if (!in) {
            throw std::runtime_error("cannot read " + source.string());
        }
        const zip_fileinfo info = InfoFor(source, false);
        // Sizes from 0xffffffff up need the zip64 form: the 32-bit size fields cannot hold more,
        // and that value itself is the zip64 marker.
        Open(name, info, fs::file_size(source) >= 0xffffffffu);
        std::vector<char> buffer(64 * 1024);
        // A short last read sets the fail bit, yet its bytes count: a file of 100000 bytes comes
        // as 65536 and then 34464. So the write goes by gcount, and bad() after the loop tells a
        // read error from the plain end.
        while (in) {
            in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
            const auto got = static_cast<unsigned>(in.gcount());
            if (got > 0) {
                Check(zipWriteInFileInZip(zf_, buffer.data(), got), name);
            }
        }
        if (in.bad()) {
            throw std::runtime_error("cannot read " + source.string());
        }
        Check(zipCloseFileInZip(zf_), name);
    }

    void Finish() {
        const int rc = zipClose(zf_, nullptr);
        // zipClose has released the handle whatever it returned, so the destructor must not close
        // it again.
        zf_ = nullptr;
        if (rc != ZIP_OK) {
            std::error_code ignored;
            fs::remove(path_, ignored);
            throw std::runtime_error("cannot finish archive " + path_);
        }
    }

  private:
    void Open(const std::string& name, const zip_fileinfo& info, bool zip64) {
        Check(zipOpenNewFileInZip64(zf_, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                    Z_DEFLATED, Z_DEFAULT_COMPRESSION, zip64 ? 1 : 0),
              name);
    }
    void Check(int rc, const std::string& name) const {
        if (rc != ZIP_OK) {
            throw std::runtime_error("cannot add " + name + " to " + path_);
        }
    }

    std::string path_;
    zipFile zf_;
};

}  // namespace

void PackFolder(const std::string& zipfile, const std::string& srcDir,
                const std::string& fileNamePattern) {
    const fs::path root(srcDir);
    if (!fs::is_directory(root)) {
        throw std::runtime_error("no folder " + srcDir);
    }
    std::optional<std::regex> filter;
    if (!fileNamePattern.empty()) {
        filter.emplace(fileNamePattern);
    }
    std::error_code ec;
    // The archive may not exist yet, which weakly_canonical accepts.
    const fs::path self = fs::weakly_canonical(zipfile, ec);
    std::vector<fs::path> folders;
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.is_directory()) {
            // A folder with content is implied by the paths of its files. One whose files all fail
            // the filter therefore leaves no trace in the archive.
            if (fs::is_empty(entry.path())) {
                folders.push_back(entry.path());
            }
        } else if (entry.is_regular_file()) {
            // An archive written into the folder it packs must not pack itself.
            if (fs::weakly_canonical(entry.path(), ec) == self) {
                continue;
            }
            if (!filter || std::regex_search(entry.path().filename().string(), *filter)) {
                files.push_back(entry.path());
            }
        }
    }
    // Directory iteration has no fixed order; sorting gives the same tree the same entry order.
    std::sort(folders.begin(), folders.end());
    std::sort(files.begin(), files.end());
    // Created after the scan, so a bad pattern or a failed scan leaves an existing archive of that
    // name untouched.
    Writer writer(zipfile);
    for (const auto& folder : folders) {
        writer.AddFolder(folder.lexically_relative(root).generic_string(), folder);
    }
    for (const auto& file : files) {
        writer.AddFile(file.lexically_relative(root).generic_string(), file);
    }
    writer.Finish();
}

}  // namespace core::zip
