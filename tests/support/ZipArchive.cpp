/*
 * Packs name and content pairs into a zip archive, in the given order, and returns its bytes,
 * working through a file in a temp folder that goes when the function returns.
 */
#include "support/ZipArchive.h"

#include <minizip/zip.h>

#include <fstream>
#include <iterator>

#include "support/TempDir.h"

namespace wltest {

std::vector<std::uint8_t> ZipArchive(
    const std::vector<std::pair<std::string, std::string>>& entries) {
    const TempDir dir;
    const std::string path = (dir.path() / "archive.zip").string();
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    for (const auto& [name, content] : entries) {
        zip_fileinfo info{};
        zipOpenNewFileInZip64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                              6, 0);
        zipWriteInFileInZip(zip, content.data(), static_cast<unsigned>(content.size()));
        zipCloseFileInZip(zip);
    }
    // Closing writes the central directory, so it has to come before the file is read back.
    zipClose(zip, nullptr);
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace wltest
