/*
 * Checks the parser of the plain version list, whose first line is the version and whose further
 * lines are path|md5|size entries, and that unusable input throws.
 */
#include "PlainVersList.h"

#include <gtest/gtest.h>

#include <string>

#include "VersFile.h"

namespace {

TEST(PlainVersList, ReadsTheVersionAndOneTrimmedEntryPerLine) {
    const PlainVersList list = PlainVersList::Parse(
        " 1.0.3 \r\nlua/a.bundle | 0123456789abcdef0123456789abcdef | 12\r\n"
        "b.bundle|fedcba9876543210fedcba9876543210|9000000000\r\n");
    EXPECT_EQ(list.version, "1.0.3");
    ASSERT_EQ(list.files.size(), 2u);
    EXPECT_EQ(list.files[0],
              (PlainVersList::File{"lua/a.bundle", "0123456789abcdef0123456789abcdef", 12}));
    // This size does not fit in 32 bits, so it would come back changed from a narrower field.
    EXPECT_EQ(list.files[1].size, 9000000000);
    EXPECT_TRUE(PlainVersList::Parse("1.0.3").files.empty());
}

TEST(PlainVersList, RejectsLinesItCannotUse) {
    // Covers too few and too many fields, sizes that are not whole numbers, and paths leaving the
    // folder.
    for (const char* text :
         {"1.0\r\na.bundle|md5", "1.0\r\na.bundle|md5|12|x", "1.0\r\na.bundle|md5|twelve",
          "1.0\r\na.bundle|md5|12.5", "1.0\r\n../a.bundle|md5|12", "1.0\r\n/etc/a|md5|12"}) {
        EXPECT_THROW(PlainVersList::Parse(text), VersFileError) << text;
    }
}

}  // namespace
