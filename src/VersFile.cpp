/*
 * Reads, checks and writes version files, which are Base64 text around a JSON object with a
 * version string and a list of files, and compares and splits version strings. FromFileText
 * decodes and hands over to FromJson, which checks each entry through ParseEntity and Member; any
 * defect there raises VersFileError and no partial result is returned. The version number helpers
 * are lenient instead: they log an error and use 0. The installed version is kept in AppPrefs as
 * plain text.
 */
#include "VersFile.h"

#include <cstdint>
#include <optional>
#include <set>

#include <nlohmann/json.hpp>

#include "AppConst.h"
#include "AppPrefs.h"
#include "core/gameutil/DebuggerUtil.h"
#include "core/util/Base64.h"
#include "platform/io/RelativePath.h"
#include "platform/log/Log.h"
#include "platform/strings/Trim.h"

namespace {

using nlohmann::json;
using platform::strings::Trim;

// Returns a reference into object, so object must outlive its use. The where text only serves to
// say in the error which entry was at fault.
const json& Member(const json& object, const char* name, json::value_t type,
                   const std::string& where) {
    const auto it = object.find(name);
    if (it == object.end()) {
        throw VersFileError(where + " has no \"" + name + "\"");
    }
    const bool numberWanted = type == json::value_t::number_unsigned;
    // The JSON library stores a negative number under a different type than a non-negative one,
    // and is_number_integer accepts both. A fileSize of -1 therefore passes here and is refused by
    // the range check in ParseEntity, while 1.5 already fails here.
    if (numberWanted ? !it->is_number_integer() : it->type() != type) {
        throw VersFileError(where + ": \"" + name + "\" has the wrong type");
    }
    return *it;
}

VerEntity ParseEntity(const json& item, std::size_t index) {
    const std::string where = "verEntity[" + std::to_string(index) + "]";
    if (!item.is_object()) {
        throw VersFileError(where + " is not an object");
    }
    VerEntity entity;
    entity.abName = Member(item, "abName", json::value_t::string, where).get<std::string>();
    entity.fileMD5 = Member(item, "fileMD5", json::value_t::string, where).get<std::string>();
    const json& size = Member(item, "fileSize", json::value_t::number_unsigned, where);
    // The sign is tested before the value is read as unsigned. 4294967295 is the largest size
    // accepted; 4294967296 is refused rather than cut down to 32 bits.
    if (size.is_number_unsigned() && size.get<std::uint64_t>() <= UINT32_MAX) {
        entity.fileSize = size.get<std::uint32_t>();
    } else {
        throw VersFileError(where + ": \"fileSize\" is not a 32-bit size");
    }
    // The tree is written and pruned by these paths, so one that could leave it makes
    // the whole file unusable.
    if (!VersFile::IsSafePath(entity.abName)) {
        throw VersFileError(where + ": unsafe path \"" + entity.abName + "\"");
    }
    return entity;
}

// The parts of a version text, split at ".", blanks removed.
std::vector<std::string> Parts(std::string_view version) {
    // Starting with one empty part means the result is never empty, which BigSubNums relies on
    // when it reads parts[0]. An empty text gives one empty part, and "1.2." gives "1", "2" and an
    // empty one.
    std::vector<std::string> parts(1);
    for (const char c : VersFile::RemoveBlanks(version)) {
        if (c == '.') {
            parts.emplace_back();
        } else {
            parts.back() += c;
        }
    }
    return parts;
}

// A 32-bit decimal number with an optional sign, as the publisher writes it.
std::optional<int> ParseInt32(std::string_view text) {
    text = Trim(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // Catches an empty part as well as a lone sign.
    if (text.empty()) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
        // Checked after each digit, so a long run of digits cannot overflow the 64-bit value. The
        // limit is one above INT32_MAX because -2147483648 must get through; without the minus
        // sign, 2147483648 is refused by the range check after the loop.
        if (value > std::int64_t{INT32_MAX} + 1) {
            return std::nullopt;
        }
    }
    value = negative ? -value : value;
    if (value > INT32_MAX || value < INT32_MIN) {
        return std::nullopt;
    }
    return static_cast<int>(value);
}

void LogError(std::string_view format, std::string_view arg) {
    platform::log::Error(core::gameutil::DebuggerUtil::Format(format, {std::string(arg)}));
}

}  // namespace

bool VersFile::IsSafePath(std::string_view abName) {
    // Any "..", not only a whole step: digest and bundle names never hold one.
    return platform::io::StaysInsideRoot(abName) && abName.find("..") == std::string_view::npos;
}

VersFile VersFile::FromJson(std::string_view text) {
    json root;
    try {
        root = json::parse(text);
    } catch (const json::exception& e) {
        throw VersFileError(std::string("not JSON: ") + e.what());
    }
    if (!root.is_object()) {
        throw VersFileError("not a JSON object");
    }
    VersFile file;
    file.verStr = Member(root, "verStr", json::value_t::string, "version file").get<std::string>();
    const json& list = Member(root, "verEntity", json::value_t::array, "version file");
    // Names are compared exactly, so two paths that differ in case count as two files.
    std::set<std::string> seen;
    for (std::size_t i = 0; i < list.size(); ++i) {
        VerEntity entity = ParseEntity(list[i], i);
        if (!seen.insert(entity.abName).second) {
            throw VersFileError("\"" + entity.abName + "\" is listed twice");
        }
        file.verEntity.push_back(std::move(entity));
    }
    return file;
}

VersFile VersFile::FromFileText(std::string_view text, std::string* jsonOut) {
    std::string decoded;
    try {
        // Blanks or a line end around the Base64 text are trimmed before decoding. A failure to
        // decode is turned into VersFileError, so callers have one error type to handle for bad
        // content.
        decoded = core::util::Base64::Decode(Trim(text));
    } catch (const std::exception& e) {
        throw VersFileError(std::string("not Base64: ") + e.what());
    }
    VersFile file = FromJson(decoded);
    // Filled only once FromJson has succeeded, so an exception leaves the caller's string
    // untouched. The decoded text can be moved away because the parsed file holds its own copies.
    if (jsonOut != nullptr) {
        *jsonOut = std::move(decoded);
    }
    return file;
}

// Encodes the text as given without checking that it is a version file; ToJson supplies suitable
// text.
std::string VersFile::ToFileText(std::string_view jsonText) {
    return core::util::Base64::Encode(jsonText);
}

// Writes compact JSON with only the members known here. The library sorts object keys, so
// verEntity comes before verStr, and the text may differ from the one that was parsed even when
// the content is equal. A string that is not valid UTF-8 makes dump throw the library's own
// exception, not VersFileError.
std::string VersFile::ToJson() const {
    json list = json::array();
    for (const auto& e : verEntity) {
        list.push_back({{"abName", e.abName}, {"fileMD5", e.fileMD5}, {"fileSize", e.fileSize}});
    }
    return json{{"verStr", verStr}, {"verEntity", std::move(list)}}.dump();
}

// Removes the space character wherever it stands, also between digits, but not tabs or line ends:
// "1. 2 .3" becomes "1.2.3".
std::string VersFile::RemoveBlanks(std::string_view version) {
    std::string out;
    for (const char c : version) {
        if (c != ' ') {
            out += c;
        }
    }
    return out;
}

// Compares text, not numbers: "1. 0" equals "1.0", but "1.0" and "1.00" differ.
bool VersFile::SameVersion(std::string_view a, std::string_view b) {
    return RemoveBlanks(a) == RemoveBlanks(b);
}

// Index 0 is the first part: for "1.24.7", index 1 gives 24. A missing or non-numeric part gives 0
// after logging, so the caller cannot tell it from a real 0.
int VersFile::GetVerNum(const VersFile& verFile, int idx, bool /*isServer*/) {
    const auto parts = Parts(verFile.verStr);
    if (idx < 0 || static_cast<std::size_t>(idx) >= parts.size()) {
        LogError("{0} is out of range verStrs", std::to_string(idx));
        return 0;
    }
    const auto number = ParseInt32(parts[static_cast<std::size_t>(idx)]);
    if (!number) {
        LogError("verFile.verStr is error = {0}", verFile.verStr);
        return 0;
    }
    return *number;
}

// The two parts are judged separately, so one bad part does not spoil the other: "3.x" gives 3 and
// 0 and logs subError, and "7" does the same with 7 and 0. Both error texts need a {0} for the
// version.
std::pair<int, int> VersFile::BigSubNums(std::string_view version, std::string_view bigError,
                                         std::string_view subError) {
    const auto parts = Parts(version);
    const auto big = ParseInt32(parts[0]);
    if (!big) {
        LogError(bigError, version);
    }
    const auto sub = parts.size() > 1 ? ParseInt32(parts[1]) : std::nullopt;
    if (!sub) {
        LogError(subError, version);
    }
    return {big.value_or(0), sub.value_or(0)};
}

std::pair<int, int> VersFile::AppVersionNums() {
    return BigSubNums(AppConst::AppVersion, "Error: get app big ver error={0}",
                      "Error: get app sub ver error={0}");
}

// Maps path to entry, sorted by path. The entry at index 0 is left out, so a list with one entry
// or none gives an empty map. If a path occurs twice, emplace keeps the first; lists from FromJson
// have no duplicates.
std::map<std::string, VerEntity> VersFile::GetVersionFiles(const VersFile& verFile) {
    std::map<std::string, VerEntity> files;
    for (std::size_t i = 1; i < verFile.verEntity.size(); ++i) {
        files.emplace(verFile.verEntity[i].abName, verFile.verEntity[i]);
    }
    return files;
}

std::string VersFile::InstalledVersion() {
    return AppPrefs::GetString(InstalledVersionKey, NoInstalledVersion);
}

// Works on the text passed in and does not read the preferences itself.
std::pair<int, int> VersFile::InstalledVersionNums(std::string_view value) {
    return BigSubNums(value, "Error: get appVerCache appBigNum error={0}",
                      "Error: get appVerCache appSubNum error={0}");
}

// Stored as given, blanks included, so compare it through SameVersion rather than directly.
void VersFile::SetInstalledVersion(std::string_view version) {
    AppPrefs::SetString(InstalledVersionKey, version);
}
