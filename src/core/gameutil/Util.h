#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Client/Define/VersionInfo.h"

namespace core::gameutil {

// The static helpers scripts use most. Each group lives in its own source file.
class Util {
  public:
    // Versions (Util_Version.cpp).
    // None for empty text; std::invalid_argument for text with fewer than three parts.
    static std::optional<Client::Define::VersionInfo> InitVersionInfo(std::string_view content);
    // None when no file exists at path.
    static std::optional<Client::Define::VersionInfo> GetVersionInfo(const std::string& path);

    // Engine switches (Util_Engine.cpp).
    static void SetDebugState(bool state);

    // Preferences (Util_Prefs.cpp): every key is stored under AppConst::AppPrefix() + key;
    // the setters replace the value and save the store at once.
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

    // Time and random numbers (Util_Time.cpp). Both bounds are included; reversed
    // bounds are taken in either order.
    static std::int64_t GetTime();
    static std::string RandomTime();
    static int Random(int min, int max);
    static float Random(float min, float max);
    static int IntRandom(int fromVal, int toVal) { return Random(fromVal, toVal); }
    static float FloatRandom(float fromVal, float toVal) { return Random(fromVal, toVal); }

    // Text and numbers (Util_Text.cpp). Decode raises std::invalid_argument for text
    // that is not Base64.
    static std::string Encode(std::string_view message);
    static std::string Decode(std::string_view message);
    static bool IsNumeric(std::optional<std::string_view> str);
    static bool IsNumber(std::string_view strNumber);

    // Digests (Util_Crypto.cpp): 32 lowercase hexadecimal digits. md5file raises
    // std::runtime_error "md5file() fail, error:" + the cause.
    static std::string HashToMD5Hex(std::string_view sourceStr);
    static std::string md5(std::string_view source) { return HashToMD5Hex(source); }
    static std::string md5file(const std::string& file);

    // Files and folders (Util_Files.cpp). Unless stated otherwise a failure raises the
    // file system's error (std::filesystem::filesystem_error).
    static std::string GetFileText(const std::string& path);
    static bool FileExist(const std::string& path);
    // Empty text, with the error in the debug log, on failure.
    static std::string LoadDataFromTxt(std::string fn);
    // False, with the error in the debug log, on failure.
    static bool WriteTxt(std::string fn, std::string_view msg);
    static std::uint32_t GetFileByteSize(const std::string& file);
    static std::string GetFileSize(std::int64_t size);
    // Copies the tree, skipping files whose extension (".meta") equals filter.
    static void CopyDir(const std::string& srcDir, const std::string& destDir,
                        std::string_view filter);
    static std::string DataPath();
    static std::string PlayerDataPath();

    // Device (Util_Device.cpp).
    static bool NetAvailable();
    static bool IsWifi();
    static bool IsMobilePlatform();
};

}  // namespace core::gameutil
