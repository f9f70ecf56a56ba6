#include "platform/io/PreferencesStore.h"

#include <cerrno>
#include <charconv>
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
        if (!doc.is_object() || doc.value("format", 0) != kFormat || !doc.contains("values") ||
            !doc.at("values").is_object()) {
            throw std::runtime_error("not a preferences file");
        }
        std::map<std::string, Value, std::less<>> loaded;
        for (const auto& [key, entry] : doc.at("values").items()) {
            if (!entry.is_object() || entry.size() != 1) {
                throw std::runtime_error("bad entry \"" + key + "\"");
            }
            const auto only = entry.begin();
            const std::string& type = only.key();
            const nlohmann::json& value = only.value();
            float f = 0;
            if (type == "int" && value.is_number_integer()) {
                loaded.emplace(key, value.get<int>());
            } else if (type == "float" && value.is_string() &&
                       ParseFloat(value.get<std::string>(), f)) {
                loaded.emplace(key, f);
            } else if (type == "string" && value.is_string()) {
                loaded.emplace(key, value.get<std::string>());
            } else {
                throw std::runtime_error("bad entry \"" + key + "\"");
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
    nlohmann::json values = nlohmann::json::object();
    for (const auto& [key, value] : values_) {
        if (const int* i = std::get_if<int>(&value)) {
            values[key] = {{"int", *i}};
        } else if (const float* f = std::get_if<float>(&value)) {
            values[key] = {{"float", FloatText(*f)}};
        } else {
            values[key] = {{"string", std::get<std::string>(value)}};
        }
    }
    const nlohmann::json doc = {{"format", kFormat}, {"values", std::move(values)}};
    try {
        // Keys and texts come from scripts: invalid UTF-8 is replaced, not refused.
        ReplaceFile(file(), doc.dump(1, ' ', false, nlohmann::json::error_handler_t::replace));
        return true;
    } catch (const std::exception& e) {
        log::Error(std::string("preferences: save failed, the previous store is kept: ") +
                   e.what());
        return false;
    }
}

}  // namespace platform::io
