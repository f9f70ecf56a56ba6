/*
 * Collects named byte blocks in memory and writes them out as one deflated archive through
 * minizip. Nothing reaches the disk until Write, which leaves the entries untouched and so can be
 * called again.
 */
#include "ZipWriter.h"

#include <minizip/zip.h>
#include <zlib.h>

#include <stdexcept>

namespace wlpublish {

void ZipWriter::Add(std::string name, std::vector<std::uint8_t> bytes) {
    entries_.push_back({std::move(name), std::move(bytes)});
}

void ZipWriter::Write(const std::string& path) const {
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (zip == nullptr) {
        throw std::runtime_error("cannot create " + path);
    }
    bool ok = true;
    for (const auto& e : entries_) {
        zip_fileinfo info{};
        info.tmz_date.tm_year = 1980;  // the earliest DOS date: no build time leaks in
        info.tmz_date.tm_mday = 1;
        // The && chain stops at the first failing step, and an empty entry skips the data call but
        // is still opened and closed.
        ok = zipOpenNewFileInZip64(zip, e.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                   Z_DEFLATED, 6, 0) == ZIP_OK &&
             (e.bytes.empty() ||
              zipWriteInFileInZip(zip, e.bytes.data(), static_cast<unsigned>(e.bytes.size())) ==
                  ZIP_OK) &&
             zipCloseFileInZip(zip) == ZIP_OK;
        if (!ok) {
            break;
        }
    }
    // zipClose stands first so that it runs even after a failed entry and releases the handle.
    if (zipClose(zip, nullptr) != ZIP_OK || !ok) {
        throw std::runtime_error("cannot write " + path);
    }
}

}  // namespace wlpublish
