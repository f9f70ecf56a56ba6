// wl-publish turns the game source's config/*.sql into the database the client opens:
// a plain file of the installed tree, listed in the version file, the same bytes for the
// same sources, and nothing written when a source is bad.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "core/configs/ConfigAsset.h"
#include "core/util/Base64.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// Runs the real program and returns its exit code, or -1 if it did not exit normally. The paths
// are quoted for the shell, while extra stays unquoted so that it splits into separate options.
// All output is discarded.
int Publish(const fs::path& source, const fs::path& out, const std::string& extra = "") {
    const char* build = std::getenv("WL_BUILD_DIR");
    const std::string program =
        std::string(build != nullptr ? build : WL_SOURCE_DIR "/build/release") +
        "/tools/wl-publish";
    const std::string command = "'" + program + "' '" + source.string() + "' '" + out.string() +
                                "' " + extra + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Reads in binary so that comparisons cover the exact bytes. A file that cannot be opened reads as
// empty text.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A game source: one text bundle and the config sources given.
fs::path Source(const fs::path& dir, const std::vector<std::pair<std::string, std::string>>& sql) {
    const fs::path source = dir / "source";
    fs::create_directories(source / "texts" / "intro");
    std::ofstream(source / "texts" / "intro" / "hello.txt") << "hello";
    fs::create_directories(source / "config");
    for (const auto& [name, text] : sql) {
        std::ofstream(source / "config" / name) << text;
    }
    return source;
}

// Keeps just the name column and ignores the others. The std::get expects that column to hold text
// and throws for another type.
struct Row : core::configs::IConfigObj {
    std::string name;
    void Read(const SQLiteWrapper::SQliteDataReader& row) override {
        row.ReadRow([this](std::string_view n, const SQLiteWrapper::SqlValue& v, auto) {
            if (n == "name") {
                name = std::string(std::get<std::string_view>(v));
            }
        });
    }
};

TEST(PublishConfigTablesTest, TheSourcesBecomeOneListedDatabaseWithTheSameBytesEachTime) {
    const wltest::TempDir dir;
    // Run in name order: b.sql fills the table a.sql makes.
    const fs::path source =
        Source(dir.path(), {{"a.sql", "CREATE TABLE Hero (id INTEGER, name TEXT);"},
                            {"b.sql", "INSERT INTO Hero VALUES (1, '剑客');"}});
    ASSERT_EQ(Publish(source, dir.path() / "one", "--version 1.0.3"), 0);
    // The second run gets no version, so the equal bytes below also show that the version does not
    // enter the database.
    ASSERT_EQ(Publish(source, dir.path() / "two"), 0);
    const fs::path db = dir.path() / "one" / "tables" / "config.db";
    ASSERT_TRUE(fs::exists(db));
    EXPECT_EQ(ReadFile(db), ReadFile(dir.path() / "two" / "tables" / "config.db"));
    // No temporary file may be left beside the finished database.
    EXPECT_FALSE(fs::exists(dir.path() / "one" / "tables" / "config.db.tmp"));

    // The version file is Base64 over JSON. Searching with the quotation marks included matches
    // the whole path, not part of a longer one.
    const std::string json = core::util::Base64::Decode(
        ReadFile(dir.path() / "one" / "7d5dd47dfca6e0b46d6531ae128a06c9.txt"));
    EXPECT_NE(json.find("\"tables/config.db\""), std::string::npos) << json;

    // Ties Row to the table name, which is how GetById<Row> below knows to look in Hero.
    core::configs::AllCfgs::Register<Row>("Hero");
    core::configs::ConfigAsset config;
    config.Open(db.string());
    const auto hero = config.GetById<Row>(1);
    ASSERT_TRUE(hero);
    EXPECT_EQ(hero->name, "剑客");
}

TEST(PublishConfigTablesTest, ABadSourceStopsTheRunBeforeAnythingIsWritten) {
    // The first source begins with a valid CREATE and fails only at its INSERT, so work already
    // done must not leak out. The second shows that a file of another kind is refused rather than
    // skipped.
    for (const auto& [file, text] : std::vector<std::pair<std::string, std::string>>{
             {"broken.sql",
              "CREATE TABLE Hero (id INTEGER, name TEXT); INSERT INTO Nowhere VALUES (1);"},
             {"notes.txt", "only .sql sources belong here"},
         }) {
        const wltest::TempDir dir;
        const fs::path source = Source(dir.path(), {{file, text}});
        EXPECT_NE(Publish(source, dir.path() / "out"), 0) << file;
        // Even the output folder must be absent, not merely empty.
        EXPECT_FALSE(fs::exists(dir.path() / "out")) << file;
    }
}

}  // namespace
