#pragma once

#include <string>
#include <string_view>

// The game's preferences: every key is stored under AppConst::AppPrefix() + key; the
// setters replace the value and save the store at once. Util offers the same to scripts.
class AppPrefs {
  public:
    static std::string GetKey(std::string_view key);
    static int GetInt(std::string_view key, int defVal = 0);
    static float GetFloat(std::string_view key, float defVal = 0);
    static std::string GetString(std::string_view key, std::string_view defVal = {});
    static bool HasKey(std::string_view key);
    static void SetInt(std::string_view key, int value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);
    // Deletes without saving.
    static void RemoveData(std::string_view key);
};
