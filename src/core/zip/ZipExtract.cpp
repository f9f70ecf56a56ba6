#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <vector>

#include <minizip/unzip.h>

#include "core/zip/ZipArchive.h"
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
    std::string name(info.size_filename, '\0');
    if (unzGetCurrentFileInfo64(zf, &info, name.data(), name.size(), nullptr, 0, nullptr, 0) !=
        UNZ_OK) {
        throw std::runtime_error("cannot read an entry name");
    }
    return name;
}

// Written beside the target and renamed once the checksum has been read, so a broken
// entry never replaces a good file.
void ExtractCurrent(unzFile zf, const std::string& name, const fs::path& target) {
    fs::create_directories(target.parent_path());
    const fs::path temp = target.string() + ".unzip-part";
    if (unzOpenCurrentFile(zf) != UNZ_OK) {
        throw std::runtime_error("cannot open entry " + name);
    }
    std::vector<char> buffer(64 * 1024);
    int rc = 0;
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) {
            unzCloseCurrentFile(zf);
            throw std::runtime_error("cannot create " + temp.string());
        }
        while ((rc = unzReadCurrentFile(zf, buffer.data(), static_cast<unsigned>(buffer.size()))) >
               0) {
            out.write(buffer.data(), rc);
        }
        out.close();
        if (!out) {
            rc = -1;
        }
    }
    const int closeRc = unzCloseCurrentFile(zf);
    std::error_code ec;
    if (rc < 0 || closeRc != UNZ_OK) {
        fs::remove(temp, ec);
        throw std::runtime_error("entry " + name + " is damaged");
    }
    fs::rename(temp, target, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(temp, ignored);
        throw std::runtime_error("cannot put " + name + " in place: " + ec.message());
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
    for (int rc = unzGoToFirstFile(zf); rc != UNZ_END_OF_LIST_OF_FILE; rc = unzGoToNextFile(zf)) {
        if (rc != UNZ_OK) {
            throw std::runtime_error("cannot read the entry list of " + zipfile);
        }
        const std::string name = EntryName(zf);
        if (!platform::io::StaysInsideRoot(name)) {
            platform::log::Error("unzip: entry leaves the output folder, skipped: " + name);
            continue;
        }
        if (name.back() == '/') {
            fs::create_directories(root / name);
            continue;
        }
        ExtractCurrent(zf, name, root / name);
        onFile(name);
    }
}

}  // namespace core::zip
