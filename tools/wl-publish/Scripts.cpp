/*
 * Enciphers the .lua files below a source folder with the given key and writes them under lua/ in
 * the output, keeping their relative paths. It works in three passes: collect and sort the paths,
 * read and encipher into memory, then write.
 */
#include "Scripts.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "core/util/EncodeUtil.h"

namespace wlpublish {

std::vector<std::string> PublishScripts(const std::filesystem::path& source,
                                        const std::filesystem::path& output,
                                        const std::string& key) {
    namespace fs = std::filesystem;
    if (!fs::is_directory(source)) {
        throw std::runtime_error("script folder not found: " + source.string());
    }
    std::vector<fs::path> scripts;
    for (const auto& entry : fs::recursive_directory_iterator(source)) {
        if (entry.is_regular_file() && entry.path().extension() == ".lua") {
            scripts.push_back(fs::relative(entry.path(), source));
        }
    }
    if (scripts.empty()) {
        throw std::runtime_error("no .lua files below " + source.string());
    }
    // Directory iteration has no fixed order; sorting fixes the order of writing and of the
    // returned list.
    std::sort(scripts.begin(), scripts.end());
    // Read and encipher all first, so a failure leaves the output as it was.
    std::vector<std::pair<fs::path, std::string>> enciphered;
    for (const auto& rel : scripts) {
        std::ifstream in(source / rel, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        // Reading through rdbuf() does not change the state of in, so this catches a file that did
        // not open. An empty script passes as empty text.
        if (!in.good() && !in.eof()) {
            throw std::runtime_error("cannot read " + (source / rel).string());
        }
        enciphered.emplace_back(rel, core::util::EncodeUtil::Encrypt(text.str(), key));
    }
    std::vector<std::string> written;
    for (const auto& [rel, hex] : enciphered) {
        const fs::path target = output / "lua" / rel;
        fs::create_directories(target.parent_path());
        std::ofstream out(target, std::ios::binary | std::ios::trunc);
        out << hex;
        if (!out) {
            throw std::runtime_error("cannot write " + target.string());
        }
        // Reported relative to output: ui/main.lua comes back as lua/ui/main.lua.
        written.push_back(("lua" / rel).generic_string());
    }
    return written;
}

}  // namespace wlpublish
