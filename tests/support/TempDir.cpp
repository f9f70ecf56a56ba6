/*
 * Creates a uniquely named folder under the system temp directory and deletes it with the object,
 * ignoring removal errors.
 */
#include "support/TempDir.h"

#include <stdexcept>
#include <system_error>

#include <unistd.h>

namespace wltest {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "wltest-XXXXXX").string();
    // mkdtemp writes the chosen name over the X characters in pattern.
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace wltest
