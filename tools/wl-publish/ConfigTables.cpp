/*
 * Runs SQL texts into an in-memory SQLite database and saves the result as one file. The
 * constructor does all the executing, so a failing source stops there; WriteTo only copies the
 * finished database out, by way of a temporary neighbour and a rename.
 */
#include "ConfigTables.h"

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

#include "SQLiteWrapper/SQLiteBase.h"

namespace wlpublish {

namespace fs = std::filesystem;

namespace {
std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + path.string());
    }
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A text as an SQL string literal.
std::string Literal(const std::string& text) {
    // Quotes inside are doubled: it's becomes 'it''s'.
    std::string out = "'";
    for (const char c : text) {
        out += c;
        if (c == '\'') {
            out += '\'';
        }
    }
    return out + "'";
}
}  // namespace

ConfigTables::ConfigTables(const std::vector<fs::path>& sources)
    : db_(std::make_unique<SQLiteWrapper::SQLiteBase>()) {
    db_->OpenDatabase(":memory:", false);
    for (const auto& source : sources) {
        try {
            db_->ExecuteNonQuery(ReadText(source));
        } catch (const std::exception& e) {
            // Keeps just the last line of the message, or the whole message when it has no line
            // break.
            std::string why = e.what();
            const auto line = why.rfind('\n');
            throw std::runtime_error(source.generic_string() + ": " +
                                     (line == std::string::npos ? why : why.substr(line + 1)));
        }
    }
}

// Defined here because unique_ptr needs the complete SQLiteBase to delete it, and the header only
// declares it.
ConfigTables::~ConfigTables() = default;

void ConfigTables::WriteTo(const fs::path& file) const {
    fs::create_directories(file.parent_path());
    const fs::path temp = fs::path(file).concat(".tmp");
    std::error_code ignored;
    // VACUUM INTO refuses a target that already has content, so a leftover from an interrupted run
    // must go first.
    fs::remove(temp, ignored);
    try {
        // VACUUM INTO writes a fresh, compact file: no free pages, no leftovers of the
        // order the sources ran in beyond their content.
        db_->ExecuteNonQuery("VACUUM INTO " + Literal(temp.string()));
    } catch (...) {
        fs::remove(temp, ignored);
        throw;
    }
    fs::rename(temp, file);
}

}  // namespace wlpublish
