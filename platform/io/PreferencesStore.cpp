/*
 * Keeps typed values in a sorted map and turns that map into a JSON document and back.
 * Construction loads the folder's file once; after that the getters, setters and deletes touch
 * only memory, and Save is the step that writes. Load and Save share one layout: a format number
 * and a list of entries, each an object of exactly two members, the key and one typed value. A
 * change to what Save writes has to be matched in Load, which ignores the whole file when one
 * entry does not fit.
 */
#include "platform/io/PreferencesStore.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "platform/io/AtomicFile.h"
#include "platform/log/Log.h"
#include "platform/loop/Player.h"
#include "platform/strings/Utf8.h"

namespace platform::io {
namespace {

// Save writes this number and Load accepts no other; a document without one counts as 0 and is
// refused too.
constexpr int kFormat = 1;

// The shortest text that reads back as the same float, so 0.1f is stored as 0.1 and not as a
// widened double. It also covers infinities and NaN, which JSON numbers cannot express.
std::string FloatText(float v) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, result.ptr);
}

// The whole text has to be consumed: "1.5" is accepted, while "1.5x", an empty text or a value out
// of float range is refused.
bool ParseFloat(const std::string& text, float& out) {
    const auto result = std::from_chars(text.data(), text.data() + text.size(), out);
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

bool FitsInt(const nlohmann::json& v) {
    // Values beyond the signed 64-bit range have to be caught here: 18446744073709551615 read as
    // int64 would become -1 and pass the test below.
    if (v.is_number_unsigned()) {
        return v.get<std::uint64_t>() <= static_cast<std::uint64_t>(INT_MAX);
    }
    return v.is_number_integer() && v.get<std::int64_t>() >= INT_MIN &&
           v.get<std::int64_t>() <= INT_MAX;
}

// Texts from scripts may hold any bytes: valid UTF-8 is written as JSON text, anything
// else as the list of its byte values under name + "Bytes".
void WriteText(nlohmann::json& entry, const std::string& name, const std::string& text) {
    if (strings::IsValidUtf8(text)) {
        entry[name] = text;
        return;
    }
    nlohmann::json bytes = nlohmann::json::array();
    for (const char c : text) {
        bytes.push_back(static_cast<unsigned char>(c));
    }
    entry[name + "Bytes"] = std::move(bytes);
}

// Reverse of WriteText: the plain member is tried first, then the byte list, so [255] gives the
// one-byte text 0xFF. Throws when neither is there, which makes Load ignore the file.
std::string ReadText(const nlohmann::json& entry, const std::string& name) {
    if (const auto it = entry.find(name); it != entry.end() && it->is_string()) {
        return it->get<std::string>();
    }
    const auto it = entry.find(name + "Bytes");
    if (it == entry.end() || !it->is_array()) {
        throw std::runtime_error("entry without " + name + ": " + entry.dump());
    }
    std::string text;
    for (const nlohmann::json& b : *it) {
        if (!b.is_number_unsigned() || b.get<unsigned>() > 255) {
            throw std::runtime_error("bad byte in " + entry.dump());
        }
        text += static_cast<char>(b.get<unsigned>());
    }
    return text;
}

}  // namespace

PreferencesStore::PreferencesStore(std::filesystem::path folder) : folder_(std::move(folder)) {
    Load();
}

PreferencesStore& PreferencesStore::Instance() {
    // One store at a time: a changed root destroys the previous one along with its unsaved values,
    // so a reference from an earlier call must not be kept across such a change.
    static std::unique_ptr<PreferencesStore> store;
    loop::Player* player = loop::Player::CurrentOrNull();
    const std::filesystem::path root =
        player != nullptr ? std::filesystem::path(player->application().persistentDataPath)
                          : std::filesystem::path(".");
    if (!store || store->folder() != root) {
        store = std::make_unique<PreferencesStore>(root);
    }
    return *store;
}

void PreferencesStore::Load() {
    values_.clear();
    const std::filesystem::path path = file();
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        return;
    }
    try {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            throw std::runtime_error(std::strerror(errno));
        }
        const nlohmann::json doc = nlohmann::json::parse(in);
        if (!doc.is_object() || doc.value("format", 0) != kFormat || !doc.contains("entries") ||
            !doc.at("entries").is_array()) {
            throw std::runtime_error("not a preferences file");
        }
        // Entries collect in a separate map, so a bad one halfway through leaves values_ empty
        // instead of half filled. A key listed twice keeps its later value.
        std::map<std::string, Value, std::less<>> loaded;
        for (const nlohmann::json& entry : doc.at("entries")) {
            if (!entry.is_object() || entry.size() != 2) {
                throw std::runtime_error("bad entry " + entry.dump());
            }
            std::string key = ReadText(entry, "key");
            if (entry.contains("int")) {
                const nlohmann::json& v = entry.at("int");
                if (!FitsInt(v)) {
                    throw std::runtime_error("bad int entry " + entry.dump());
                }
                loaded.insert_or_assign(std::move(key), v.get<int>());
            } else if (entry.contains("float")) {
                float f = 0;
                const nlohmann::json& v = entry.at("float");
                if (!v.is_string() || !ParseFloat(v.get<std::string>(), f)) {
                    throw std::runtime_error("bad float entry " + entry.dump());
                }
                loaded.insert_or_assign(std::move(key), f);
            } else {
                loaded.insert_or_assign(std::move(key), ReadText(entry, "string"));
            }
        }
        values_ = std::move(loaded);
    } catch (const std::exception& e) {
        log::Warning("preferences: ignoring unreadable store " + path.string() + " (" + e.what() +
                     "); starting empty");
    }
}

// Null both for an absent key and for a value of another type, so GetInt on a stored float returns
// the caller's default. The pointer leads into values_ and holds only until that entry is changed
// or removed.
template <class T>
const T* PreferencesStore::Find(std::string_view key) const {
    const auto it = values_.find(key);
    return it != values_.end() ? std::get_if<T>(&it->second) : nullptr;
}

int PreferencesStore::GetInt(std::string_view key, int defaultValue) const {
    const int* v = Find<int>(key);
    return v != nullptr ? *v : defaultValue;
}

float PreferencesStore::GetFloat(std::string_view key, float defaultValue) const {
    const float* v = Find<float>(key);
    return v != nullptr ? *v : defaultValue;
}

std::string PreferencesStore::GetString(std::string_view key, std::string_view defaultValue) const {
    const std::string* v = Find<std::string>(key);
    return v != nullptr ? *v : std::string(defaultValue);
}

bool PreferencesStore::HasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

// Replaces an existing value even when its type differs: after SetInt a former text under this key
// is gone.
void PreferencesStore::SetInt(std::string_view key, int value) {
    values_.insert_or_assign(std::string(key), Value(value));
}

void PreferencesStore::SetFloat(std::string_view key, float value) {
    values_.insert_or_assign(std::string(key), Value(value));
}

void PreferencesStore::SetString(std::string_view key, std::string_view value) {
    values_.insert_or_assign(std::string(key), Value(std::string(value)));
}

void PreferencesStore::DeleteKey(std::string_view key) {
    const auto it = values_.find(key);
    if (it != values_.end()) {
        values_.erase(it);
    }
}

void PreferencesStore::DeleteAll() {
    values_.clear();
}

bool PreferencesStore::Save() {
    nlohmann::json entries = nlohmann::json::array();
    for (const auto& [key, value] : values_) {
        nlohmann::json entry = nlohmann::json::object();
        // dump throws on text that is not UTF-8, so keys and texts go through WriteText first.
        WriteText(entry, "key", key);
        if (const int* i = std::get_if<int>(&value)) {
            entry["int"] = *i;
        } else if (const float* f = std::get_if<float>(&value)) {
            entry["float"] = FloatText(*f);
        } else {
            WriteText(entry, "string", std::get<std::string>(value));
        }
        entries.push_back(std::move(entry));
    }
    const nlohmann::json doc = {{"format", kFormat}, {"entries", std::move(entries)}};
    try {
        ReplaceFile(file(), doc.dump(1), AtomicFile::kOwnerOnly);
        return true;
    } catch (const std::exception& e) {
        log::Error(std::string("preferences: save failed, the previous store is kept: ") +
                   e.what());
        return false;
    }
}

}  // namespace platform::io
