/*
 * Pins down the text helpers of Util against fixed expectations: Base64 both ways, the two digit
 * checks, and MD5 of text and of files. Each test calls the static functions directly and shares
 * nothing with the others; only the file digests need a disk, and each of those tests makes its
 * own temporary directory. Failures are part of the contract too, so the exception types and the
 * message of a failed file digest are compared as well.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>
#include <string>

#include "core/gameutil/Util.h"
#include "support/TempDir.h"

namespace {

using core::gameutil::Util;

TEST(UtilTextTest, Base64RoundTripsBytesAndMatchesTheStandardVectors) {
    // The last entry passes an explicit length, because its first byte is NUL and a plain literal
    // would end there. Its bytes 00 FF FE split into the six-bit groups 0, 15, 63 and 62, so it
    // also covers the characters / and +.
    const std::pair<std::string, std::string> vectors[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {"\xE4\xB8\xAD\xE6\x96\x87", "5Lit5paH"},
        {std::string("\0\xFF\xFE", 3), "AP/+"},
    };
    for (const auto& [plain, encoded] : vectors) {
        EXPECT_EQ(Util::Encode(plain), encoded);
        EXPECT_EQ(Util::Decode(encoded), plain);
    }
    EXPECT_EQ(Util::Decode("Zm9v\r\nYmFy"), "foobar") << "line breaks are skipped";
}

TEST(UtilTextTest, DecodeRefusesTextThatIsNotBase64) {
    // In order: a length that is not a multiple of four, a character outside the alphabet, data
    // after padding, padding alone, and a lone character whose six bits cannot fill a byte.
    for (const char* bad : {"Zm9", "Zm9v!A==", "Zg=a", "====", "Z==="}) {
        EXPECT_THROW(Util::Decode(bad), std::invalid_argument) << bad;
    }
}

TEST(UtilTextTest, IsNumericAcceptsEveryNumericCharacterButNotEmptyText) {
    // Numeric here covers the Unicode classes for digits, letter numbers and other numbers, so
    // signs, points and spaces fail. Malformed UTF-8 must give false, not an exception.
    const std::pair<std::optional<std::string_view>, bool> cases[] = {
        {std::nullopt, false},
        {"", false},
        {"0123456789", true},
        {"\xD9\xA3\xD9\xA4", true},  // Arabic-Indic digits
        {"\xE2\x85\xAB", true},      // Roman numeral twelve
        {"\xC2\xBD\xC2\xB2", true},  // one half, superscript two
        {"12a", false},
        {"-1", false},
        {"1.5", false},
        {" 1", false},
        {"\xE4\xB8\x80", false},  // CJK "one" is a letter
        {"1\xC3", false},         // cut UTF-8 sequence
        {"\xC0\xB1", false},      // overlong encoding of "1"
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(Util::IsNumeric(text), expected) << (text ? *text : "none");
    }
}

TEST(UtilTextTest, IsNumberAcceptsOnlyAsciiDigitsAndEmptyText) {
    EXPECT_TRUE(Util::IsNumber(""));
    EXPECT_TRUE(Util::IsNumber("007"));
    EXPECT_FALSE(Util::IsNumber("-7"));
    EXPECT_FALSE(Util::IsNumber("\xD9\xA3"));
    EXPECT_FALSE(Util::IsNumber("1 "));
}

TEST(UtilTextTest, Md5OfTextIsLowercaseHex) {
    EXPECT_EQ(Util::md5(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(Util::md5("The quick brown fox jumps over the lazy dog"),
              "9e107d9d372bb6826bd81d3542a419d6");
    EXPECT_EQ(Util::HashToMD5Hex("versFile"), Util::md5("versFile"));
}

TEST(UtilTextTest, Md5FileDigestsTheWholeFileAcrossChunks) {
    wltest::TempDir dir;
    const std::string path = dir.str() + "/big.bin";
    // Three times 1 MiB plus 123 bytes leaves a short last piece. The pattern repeats every 251
    // bytes, which does not divide 1 MiB, so pieces lost or read in the wrong order would change
    // the digest.
    std::string content(3 * (1 << 20) + 123, '\0');
    for (std::size_t i = 0; i < content.size(); ++i) {
        content[i] = static_cast<char>(i * 31 % 251);
    }
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the digest reads the path.
    std::ofstream(path, std::ios::binary) << content;
    EXPECT_EQ(Util::md5file(path), Util::md5(content));

    const std::string empty = dir.str() + "/empty";
    std::ofstream(empty).close();
    EXPECT_EQ(Util::md5file(empty), "d41d8cd98f00b204e9800998ecf8427e");
}

TEST(UtilTextTest, Md5FileRaisesWithTheCause) {
    wltest::TempDir dir;
    const std::pair<std::string, std::string> cases[] = {
        {dir.str() + "/missing", "No such file or directory"},
        {dir.str(), "Is a directory"},
    };
    for (const auto& [path, cause] : cases) {
        try {
            Util::md5file(path);
            // Without this a call that does not throw would pass unnoticed; being non-fatal, it
            // lets the other case run.
            ADD_FAILURE() << "no error for " << path;
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), "md5file() fail, error:" + cause);
        }
    }
}

}  // namespace
