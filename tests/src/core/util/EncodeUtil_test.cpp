// The decipher against cipher texts made by the openssl command line:
//   openssl enc -des-cbc -K <hex of key> -iv <hex of key> -provider legacy -provider default
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "core/util/EncodeUtil.h"

namespace {

using core::util::EncodeUtil;

// The plain text has 11 characters, padded to 16 bytes, two DES blocks, which gives 32 hexadecimal
// digits.
constexpr const char* kPrintHi = "5fa6ae6fd9a72099ca53280cc42f825f";  // print("hi")
// 26 characters padded to 32 bytes, so 64 digits.
constexpr const char* kUrl =  // http://127.0.0.1:8000/res/ under the URL key
    "cd0f5675bbd047afc8de3a8b8c56f158ffe63bacb432e9b71b293dea4c426aa7";
// The Chinese character takes three bytes in UTF-8, so the text is 9 bytes and pads to 16.
constexpr const char* kUtf8 = "3bc027511b5d12a0b575502ca3abd331";  // x = "中"

TEST(EncodeUtilTest, DeciphersWhatOpensslEnciphered) {
    const struct {
        const char* name;
        std::string content;
        const char* key;
        std::string plain;
    } cases[] = {
        {"lower-case digits", kPrintHi, EncodeUtil::DefaultLuaKey, "print(\"hi\")"},
        {"upper-case digits", "5FA6AE6FD9A72099CA53280CC42F825F", EncodeUtil::DefaultLuaKey,
         "print(\"hi\")"},
        {"an odd last digit is ignored", std::string(kPrintHi) + "7", EncodeUtil::DefaultLuaKey,
         "print(\"hi\")"},
        {"the URL key", kUrl, EncodeUtil::DefaultUrlKey, "http://127.0.0.1:8000/res/"},
        {"UTF-8 text", kUtf8, EncodeUtil::DefaultLuaKey, "x = \"\xe4\xb8\xad\""},
        {"empty text", "", EncodeUtil::DefaultLuaKey, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EncodeUtil::Decrypt(c.content, c.key), c.plain) << c.name;
    }
    // The wrappers must agree with Decrypt under the default keys. Enciphering writes upper-case
    // digits, while deciphering takes either case.
    EXPECT_EQ(EncodeUtil::DecryptLua(kPrintHi), "print(\"hi\")");
    EXPECT_EQ(EncodeUtil::DecryptNetUrl(kUrl), "http://127.0.0.1:8000/res/");
    EXPECT_EQ(EncodeUtil::EncryptLua("print(\"hi\")"), "5FA6AE6FD9A72099CA53280CC42F825F");
    EXPECT_EQ(EncodeUtil::EncryptNetUrl("http://127.0.0.1:8000/res/"),
              "CD0F5675BBD047AFC8DE3A8B8C56F158FFE63BACB432E9B71B293DEA4C426AA7");
}

// Malformed arguments raise invalid_argument, and well-formed ones that do not decipher raise
// runtime_error. Neither type derives from the other, so one cannot pass for the other here.
TEST(EncodeUtilTest, BadInputRaisesInsteadOfReturningGarbage) {
    // Ten digits are valid hexadecimal but only 5 bytes, less than one 8-byte block, hence
    // runtime_error. The key "short" has 5 characters where DES needs 8, hence invalid_argument.
    const struct {
        const char* name;
        std::string content;
        const char* key;
        bool invalidArgument;  // else runtime_error
    } cases[] = {
        {"not hexadecimal", "5fa6ae6fd9a72099ca53280cc42f82zz", EncodeUtil::DefaultLuaKey, true},
        {"a short key", kPrintHi, "short", true},
        {"the wrong key", kPrintHi, EncodeUtil::DefaultUrlKey, false},
        {"not whole blocks", std::string(kPrintHi).substr(0, 10), EncodeUtil::DefaultLuaKey, false},
        {"plain text", "print('hi')", EncodeUtil::DefaultLuaKey, true},
    };
    for (const auto& c : cases) {
        if (c.invalidArgument) {
            EXPECT_THROW(EncodeUtil::Decrypt(c.content, c.key), std::invalid_argument) << c.name;
        } else {
            EXPECT_THROW(EncodeUtil::Decrypt(c.content, c.key), std::runtime_error) << c.name;
        }
    }
}

TEST(EncodeUtilTest, TheKeysAreSettings) {
    EncodeUtil::SetLuaKey("abcdefgh");
    const std::string enciphered = EncodeUtil::EncryptLua("return 1");
    EXPECT_EQ(EncodeUtil::Decrypt(enciphered, "abcdefgh"), "return 1");
    // Text enciphered under the default key no longer deciphers, which shows that DecryptLua
    // follows the setting too.
    EXPECT_THROW(EncodeUtil::DecryptLua(kPrintHi), std::runtime_error);
    // The key is shared by the whole process, so it has to be put back for other tests. The checks
    // above are EXPECTs, which do not return on failure, so this line is still reached.
    EncodeUtil::SetLuaKey(EncodeUtil::DefaultLuaKey);
    EXPECT_EQ(EncodeUtil::DecryptLua(kPrintHi), "print(\"hi\")");
}

}  // namespace
