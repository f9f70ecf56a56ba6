/*
 * Extracts a zip archive through minizip's cursor, which stands on one current entry at a time.
 * ExtractArchive moves the cursor, gets the name from EntryName, skips names that would leave the
 * output folder and lets ExtractCurrent stream the data into an AtomicFile, committed after the
 * entry has closed without error. The unique_ptr closes the archive on return and on exceptions
 * alike.
 */
#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <vector>

#include <minizip/unzip.h>

#include "core/zip/ZipArchive.h"
#include "platform/io/AtomicFile.h"
#include "platform/io/RelativePath.h"
#include "platform/log/Log.h"

namespace core::zip {
namespace {

namespace fs = std::filesystem;

struct UnzipCloser {
    void operator()(void* file) const { unzClose(file); }
};
using Archive = std::unique_ptr<void, UnzipCloser>;

std::string EntryName(unzFile zf) {
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(zf, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
        throw std::runtime_error("cannot read an entry header");
    }
    // The first call gives the length of the name; the second fills a string of exactly that size,
    // so no terminator ends up in it.
    std::string name(info.size_filename, '\0');
    if (unzGetCurrentFileInfo64(zf, &info, name.data(), name.size(), nullptr, 0, nullptr, 0) !=
        UNZ_OK) {
        throw std::runtime_error("cannot read an entry name");
    }
    return name;
}

// Put in place only once the checksum has been read, so a broken entry never replaces a
// good file.
void ExtractCurrent(unzFile zf, const std::string& name, const fs::path& target) {
    platform::io::AtomicFile file(target);
    if (unzOpenCurrentFile(zf) != UNZ_OK) {
        throw std::runtime_error("cannot open entry " + name);
    }
    std::vector<char> buffer(64 * 1024);
    int rc = 0;
    try {
        while ((rc = unzReadCurrentFile(zf, buffer.data(), static_cast<unsigned>(buffer.size()))) >
               0) {
            file.Write(std::string_view(buffer.data(), static_cast<std::size_t>(rc)));
        }
    } catch (...) {
        unzCloseCurrentFile(zf);
        throw;
    }
    // minizip reports a checksum mismatch from the close, once the entry has been read to its end,
    // so the last read result and the close result both count.
    if (const int closeRc = unzCloseCurrentFile(zf); rc < 0 || closeRc != UNZ_OK) {
        throw std::runtime_error("entry " + name + " is damaged");
    }
    try {
        file.Commit();
    } catch (const platform::io::FileWriteError& e) {
        throw std::runtime_error("cannot put " + name + " in place: " + e.what());
    }
}

}  // namespace

void ExtractArchive(const std::string& zipfile, const std::string& outPath,
                    const std::function<void(const std::string& name)>& onFile) {
    const Archive archive(unzOpen64(zipfile.c_str()));
    if (!archive) {
        throw std::runtime_error("cannot open archive " + zipfile);
    }
    unzFile zf = archive.get();
    const fs::path root(outPath);
    // The end-of-list code is the normal way out; any other code but UNZ_OK is an error.
    for (int rc = unzGoToFirstFile(zf); rc != UNZ_END_OF_LIST_OF_FILE; rc = unzGoToNextFile(zf)) {
        if (rc != UNZ_OK) {
            throw std::runtime_error("cannot read the entry list of " + zipfile);
        }
        const std::string name = EntryName(zf);
        if (!platform::io::StaysInsideRoot(name)) {
            platform::log::Error("unzip: entry leaves the output folder, skipped: " + name);
            continue;
        }
        // A trailing slash marks a folder entry. It has no data and is not reported to onFile, so
        // folders do not add to the caller's file count.
        if (name.back() == '/') {
            fs::create_directories(root / name);
            continue;
        }
        ExtractCurrent(zf, name, root / name);
        onFile(name);
    }
}

}  // namespace core::zip
