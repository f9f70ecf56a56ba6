/*
 * Builds SQLite databases by running SQL files through the sqlite3 tool, and makes damaged copies
 * of them. BuildDatabase finds the fixture and hands over to BuildDatabaseFrom; DamagedCopy works
 * on a file that is already built.
 */
#include "support/SqliteFixture.h"

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace wltest {

namespace fs = std::filesystem;

fs::path BuildDatabaseFrom(const fs::path& sqlFile, const fs::path& database) {
    std::error_code ignored;
    // sqlite3 would open an existing file and run the SQL on top of its old tables.
    fs::remove(database, ignored);
    // The paths are the test's own (a temp folder and the fixtures); quoted for the shell.
    const std::string command = "sqlite3 -bail '" + database.string() + "' \".read '" +
                                sqlFile.string() + "'\" >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !fs::exists(database)) {
        throw std::runtime_error("sqlite3 could not build " + database.string() + " from " +
                                 sqlFile.string());
    }
    return database;
}

fs::path BuildDatabase(const fs::path& dir, const std::string& fixture,
                       const std::string& fileName) {
    const fs::path sql =
        fs::path(WL_SOURCE_DIR) / "tests" / "fixtures" / "config" / (fixture + ".sql");
    return BuildDatabaseFrom(sql, dir / fileName);
}

fs::path DamagedCopy(const fs::path& database, const fs::path& copy) {
    fs::copy_file(database, copy, fs::copy_options::overwrite_existing);
    const auto size = fs::file_size(copy);
    constexpr std::size_t kPage = 4096;
    // Opening with in as well as out keeps the contents; out alone would truncate the copy.
    std::fstream f(copy, std::ios::in | std::ios::out | std::ios::binary);
    const std::vector<char> junk(kPage, static_cast<char>(0x5A));
    // Offsets start at 8192: a 20480-byte file has its pages at 8192, 12288 and 16384 overwritten,
    // while one below 12288 bytes stays as it was.
    for (std::size_t at = 2 * kPage; at + kPage <= size; at += kPage) {
        f.seekp(static_cast<std::streamoff>(at));
        f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
    }
    return copy;
}

}  // namespace wltest
