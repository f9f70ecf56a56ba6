#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace SQLiteWrapper {
class SQLiteBase;
}

namespace wlpublish {

// The game's configuration tables: the .sql sources of the source folder's config/
// folder, run in name order into one SQLite database that the client opens read-only.
// It ships as a plain file of the installed tree, listed in the version file, so an
// update brings new tables like any other file.
class ConfigTables {
  public:
    // Where the database lies below the output folder (the client's default
    // ConfigAsset::DatabaseFile).
    static constexpr const char* kFile = "tables/config.db";
    static constexpr const char* kSourceFolder = "config";

    // Runs every source into a database in memory; throws std::runtime_error naming the
    // file and SQLite's message on a bad source, before anything is written.
    explicit ConfigTables(const std::vector<std::filesystem::path>& sources);
    ~ConfigTables();
    ConfigTables(const ConfigTables&) = delete;
    ConfigTables& operator=(const ConfigTables&) = delete;

    // Writes the database compacted (the same sources give the same bytes), through a
    // temporary file renamed over the target.
    void WriteTo(const std::filesystem::path& file) const;

  private:
    std::unique_ptr<SQLiteWrapper::SQLiteBase> db_;
};

}  // namespace wlpublish
