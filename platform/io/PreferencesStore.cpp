#include "platform/io/PreferencesStore.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "platform/log/Log.h"
#include "platform/loop/Player.h"

namespace platform::io {
namespace {

constexpr int kFormat = 1;

std::string FloatText(float v) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, result.ptr);
}

bool ParseFloat(const std::string& text, float& out) {
    const auto result = std::from_chars(text.data(), text.data() + text.size(), out);
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

bool FitsInt(const nlohmann::json& v) {
    if (v.is_number_unsigned()) {
        return v.get<std::uint64_t>() <= static_cast<std::uint64_t>(INT_MAX);
    }
    return v.is_number_integer() && v.get<std::int64_t>() >= INT_MIN &&
           v.get<std::int64_t>() <= INT_MAX;
}

bool IsUtf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        int extra = 0;
        char32_t cp = 0;
        char32_t min = 0;
        if (b < 0x80) {
            ++i;
            continue;
        } else if ((b & 0xE0) == 0xC0) {
            extra = 1, cp = b & 0x1F, min = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            extra = 2, cp = b & 0x0F, min = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            extra = 3, cp = b & 0x07, min = 0x10000;
        } else {
            return false;
        }
        if (i + extra >= s.size()) {
            return false;
        }
        for (int k = 1; k <= extra; ++k) {
            const auto c = static_cast<unsigned char>(s[i + k]);
            if ((c & 0xC0) != 0x80) {
                return false;
            }
            cp = (cp << 6) | (c & 0x3F);
        }
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            return false;
        }
        i += extra + 1;
    }
    return true;
}

// Texts from scripts may hold any bytes: valid UTF-8 is written as JSON text, anything
// else as the list of its byte values under name + "Bytes".
void WriteText(nlohmann::json& entry, const std::string& name, const std::string& text) {
    if (IsUtf8(text)) {
        entry[name] = text;
        return;
    }
    nlohmann::json bytes = nlohmann::json::array();
    for (const char c : text) {
        bytes.push_back(static_cast<unsigned char>(c));
    }
    entry[name + "Bytes"] = std::move(bytes);
}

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

std::string ErrnoText(const char* what, const std::filesystem::path& path) {
    return std::string(what) + " " + path.string() + ": " + std::strerror(errno);
}

void WriteAll(int fd, const std::string& bytes, const std::filesystem::path& path) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw std::runtime_error(ErrnoText("cannot write", path));
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
}

class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    // Closes now so that a failing close (a full disk on some file systems) is seen.
    void Close(const std::filesystem::path& path) {
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0) {
            throw std::runtime_error(ErrnoText("cannot close", path));
        }
    }

  private:
    int fd_;
};

// Replaces target by bytes so that a reader sees either the old or the new content,
// also after a crash or a power loss at any point.
void ReplaceFile(const std::filesystem::path& target, const std::string& bytes) {
    const std::filesystem::path folder = target.parent_path();
    std::filesystem::create_directories(folder);
    const std::filesystem::path temp = target.string() + ".tmp";
    try {
        FileDescriptor file(::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
        if (file.get() < 0) {
            throw std::runtime_error(ErrnoText("cannot create", temp));
        }
        WriteAll(file.get(), bytes, temp);
        if (::fsync(file.get()) != 0) {
            throw std::runtime_error(ErrnoText("cannot flush", temp));
        }
        file.Close(temp);
        if (::rename(temp.c_str(), target.c_str()) != 0) {
            throw std::runtime_error(ErrnoText("cannot replace", target));
        }
    } catch (...) {
        std::error_code ignored;
        if (!std::filesystem::is_directory(temp, ignored)) {
            std::filesystem::remove(temp, ignored);
        }
        throw;
    }
    // The rename itself must reach the disk too.
    FileDescriptor dir(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY));
    if (dir.get() >= 0) {
        ::fsync(dir.get());
    }
}

}  // namespace

PreferencesStore::PreferencesStore(std::filesystem::path folder) : folder_(std::move(folder)) {
    Load();
}

PreferencesStore& PreferencesStore::Instance() {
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
        ReplaceFile(file(), doc.dump(1));
        return true;
    } catch (const std::exception& e) {
        log::Error(std::string("preferences: save failed, the previous store is kept: ") +
                   e.what());
        return false;
    }
}

}  // namespace platform::io
