// Opens arbitrary bytes as a ZIP archive both ways the client does: in memory for a
// bundle (every entry read) and from a file for extraction into a folder. Neither may
// crash, and the extraction must write nothing outside its folder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/zip/ZipArchive.h"
#include "platform/assets/ZipReader.h"
#include "platform/log/Log.h"

namespace {

namespace fs = std::filesystem;

// Three folders deep, so that an entry climbing out of it lands where the check sees it.
const fs::path kOut = fs::path("a") / "b" / "c" / "out";

// Memory-backed where there is one, since each extracted file is flushed to the disk;
// removed when the fuzzer ends.
struct ScratchFolder {
    ScratchFolder() {
        const fs::path shm("/dev/shm");
        std::error_code ec;
        const fs::path base = fs::is_directory(shm, ec) ? shm : fs::temp_directory_path();
        path = base / ("wl-archive-fuzz-" + std::to_string(::getpid()));
        fs::create_directories(path / kOut);
    }
    ~ScratchFolder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    fs::path path;
};

const fs::path& Scratch() {
    static const ScratchFolder folder;
    return folder.path;
}

void ReadInMemory(const std::uint8_t* data, std::size_t size) {
    std::string error;
    auto reader =
        platform::assets::ZipReader::Open(std::vector<std::uint8_t>(data, data + size), error);
    if (!reader) {
        return;
    }
    for (const auto& [name, length] : reader->entries()) {
        (void)length;
        (void)reader->Read(name, error);
    }
}

void Extract(const std::uint8_t* data, std::size_t size) {
    const fs::path archive = Scratch() / "in.zip";
    const fs::path out = Scratch() / kOut;
    std::ofstream(archive, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    try {
        core::zip::ExtractArchive(archive.string(), out.string(), [](const std::string&) {});
    } catch (const std::exception&) {
        // An archive that cannot be read is reported, which is all that is asked.
    }
    for (const auto& entry : fs::recursive_directory_iterator(Scratch())) {
        const fs::path& p = entry.path();
        const bool below = p.native().starts_with(out.native() + "/");
        if (p != archive && !below &&
            !(entry.is_directory() && out.native().starts_with(p.native()))) {
            std::abort();  // an entry escaped the output folder
        }
    }
    fs::remove_all(out);
    fs::create_directories(out);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::log::Logger::Engine().SetEnabled(false);
    ReadInMemory(data, size);
    Extract(data, size);
    return 0;
}
