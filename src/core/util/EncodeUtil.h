#pragma once

#include <string>
#include <string_view>

namespace core::util {

// The cipher of script files and of the resource server URL: the hexadecimal text of
// the DES-CBC cipher text (PKCS#7 padding), with the 8-character key also the IV.
// Both keys are settings; the defaults are the built-in ones.
class EncodeUtil {
  public:
    static constexpr const char* DefaultLuaKey = "wpesox@.";
    static constexpr const char* DefaultUrlKey = "wpeFin@.";
    // Setting names the runner reads the keys from.
    static constexpr const char* LuaKeySetting = "luaKey";
    static constexpr const char* UrlKeySetting = "netUrlKey";

    // Plain text of the hexadecimal cipher text. An odd last digit is ignored. Throws
    // std::invalid_argument for text that is not hexadecimal or a key that is not 8
    // bytes, std::runtime_error when the bytes do not decipher (wrong key, bad
    // padding, a length that is not whole blocks).
    static std::string Decrypt(std::string_view content, std::string_view secret);
    static std::string DecryptLua(std::string_view content);
    static std::string DecryptNetUrl(std::string_view content);

    // The reverse, for whoever publishes scripts and URLs: uppercase hexadecimal text.
    static std::string Encrypt(std::string_view plain, std::string_view secret);
    static std::string EncryptLua(std::string_view plain);
    static std::string EncryptNetUrl(std::string_view plain);

    static void SetLuaKey(std::string key);
    static void SetUrlKey(std::string key);
    static const std::string& LuaKey();
    static const std::string& UrlKey();
};

}  // namespace core::util
