#pragma once

#include <filesystem>
#include <string>

namespace wltest {

// A database built by the sqlite3 tool from tests/fixtures/config/<fixture>.sql (or
// from the given .sql file) inside dir; throws when the tool is missing or fails.
std::filesystem::path BuildDatabase(const std::filesystem::path& dir, const std::string& fixture,
                                    const std::string& fileName = "config.db");
std::filesystem::path BuildDatabaseFrom(const std::filesystem::path& sqlFile,
                                        const std::filesystem::path& database);

// A copy of database with its pages from the third on overwritten, so the schema still
// reads but stepping through a table meets damage.
std::filesystem::path DamagedCopy(const std::filesystem::path& database,
                                  const std::filesystem::path& copy);

}  // namespace wltest
