#include "core/manager/ResLog.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using core::manager::IsBundleKey;
using core::manager::NormalizeBundleKey;

// A name counts as a key exactly when normalizing leaves it as it is, so looking it up
// as given finds what its key would.
TEST(ResLogTest, ANameIsAKeyExactlyWhenNormalizingKeepsIt) {
    const struct {
        const char* name;
        const char* key;
    } cases[] = {
        {"atlas/icons/big", "atlas/icons/big"},
        {"Atlas/Icons/BIG", "atlas/icons/big"},
        {"atlas\\icons\\big", "atlas/icons/big"},
        {"  atlas/big\t", "atlas/big"},
        {"", ""},
        {" ", ""},
        {"ui/Z_last@[]", "ui/z_last@[]"},
        {"caf\xc3\x89/x", "caf\xc3\x89/x"},  // only ASCII letters change
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NormalizeBundleKey(c.name), c.key);
        EXPECT_EQ(IsBundleKey(c.name), std::string(c.name) == c.key);
    }
}

}  // namespace
