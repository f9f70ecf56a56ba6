// Reads arbitrary bytes as the preferences file: anything that is not a store must give
// an empty store, and whatever loads must save and load back to the same values.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "platform/io/PreferencesStore.h"
#include "platform/log/Log.h"

namespace {
const std::filesystem::path& Folder() {
    static const std::filesystem::path folder = [] {
        auto p = std::filesystem::temp_directory_path() /
                 ("wl-prefs-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(p);
        return p;
    }();
    return folder;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::log::Logger::Engine().SetEnabled(false);
    const auto file = Folder() / platform::io::PreferencesStore::FileName;
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    platform::io::PreferencesStore store(Folder());
    if (!store.Save()) {
        std::abort();
    }
    const std::string once = [&] {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    platform::io::PreferencesStore reloaded(Folder());
    if (!reloaded.Save()) {
        std::abort();
    }
    std::ifstream in(file, std::ios::binary);
    if (std::string(std::istreambuf_iterator<char>(in), {}) != once) {
        std::abort();  // a saved store must read back unchanged
    }
    return 0;
}
