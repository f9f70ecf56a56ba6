#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

namespace platform::io {

// The engine's preferences store: int, float and text values by key, kept in one file
// under the writable root, readable by its owner only. Changes live in memory until
// Save, which replaces the file through an AtomicFile, so a crash or a power loss in the
// middle of a save leaves the previous store readable.
class PreferencesStore {
  public:
    static constexpr const char* FileName = "preferences.json";

    // Opens the store of the given folder; a missing or unreadable file gives an empty
    // store (an unreadable one with a logged warning).
    explicit PreferencesStore(std::filesystem::path folder);

    // The engine's store: the one of the current player's writable root (the working
    // folder when no player runs). A different root opens that root's store.
    static PreferencesStore& Instance();

    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    bool HasKey(std::string_view key) const;

    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Writes the store to its file; false (with a logged error) when that failed, in
    // which case the file keeps its previous content.
    bool Save();

    const std::filesystem::path& folder() const { return folder_; }
    std::filesystem::path file() const { return folder_ / FileName; }

  private:
    using Value = std::variant<int, float, std::string>;
    void Load();
    template <class T>
    const T* Find(std::string_view key) const;

    std::filesystem::path folder_;
    std::map<std::string, Value, std::less<>> values_;
};

}  // namespace platform::io
