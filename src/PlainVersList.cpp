/*
 * Turns the text version list into a version string and file entries. Split cuts the text into
 * lines and each remaining line into fields; Parse trims the fields, checks them and stops at the
 * first bad line by throwing, so a caller gets a whole list or none.
 */
#include "PlainVersList.h"

#include <charconv>

#include "VersFile.h"
#include "platform/strings/Trim.h"

namespace {

using platform::strings::Trim;

// Returns at least one part, even for empty text, so Parse may read lines[0] unchecked. Adjacent
// separators give empty parts: "a||5" becomes "a", "" and "5". The parts are views into text,
// which must outlive them.
std::vector<std::string_view> Split(std::string_view text, std::string_view separator) {
    std::vector<std::string_view> parts;
    for (;;) {
        const auto at = text.find(separator);
        parts.push_back(text.substr(0, at));
        if (at == std::string_view::npos) {
            return parts;
        }
        text.remove_prefix(at + separator.size());
    }
}

}  // namespace

PlainVersList PlainVersList::Parse(std::string_view text) {
    const auto lines = Split(text, "\r\n");
    PlainVersList list;
    list.version = std::string(Trim(lines[0]));
    for (std::size_t i = 1; i < lines.size(); ++i) {
        if (Trim(lines[i]).empty()) {
            continue;
        }
        const auto parts = Split(lines[i], "|");
        // Index 0 is the version line, so i + 1 is the line number counted from one; blank lines
        // count too.
        const std::string where = "line " + std::to_string(i + 1);
        if (parts.size() != 3) {
            throw VersFileError(where + " is not path|md5|size");
        }
        File file{std::string(Trim(parts[0])), std::string(Trim(parts[1]))};
        const std::string_view size = Trim(parts[2]);
        const auto [end, ec] = std::from_chars(size.data(), size.data() + size.size(), file.size);
        // Both checks are needed: from_chars reads "12kb" as 12 without an error, and just the end
        // pointer shows the leftover "kb". An empty size fails through ec.
        if (ec != std::errc() || end != size.data() + size.size()) {
            throw VersFileError(where + ": size \"" + std::string(size) + "\" is not a number");
        }
        if (!VersFile::IsSafePath(file.path)) {
            throw VersFileError(where + ": unsafe path \"" + file.path + "\"");
        }
        list.files.push_back(std::move(file));
    }
    return list;
}
