/*
 * Covers settings read from a JSON file, where an environment variable wins over the file and the
 * file wins over the caller's default, and the parsing of reachability words. Bad settings files
 * must throw with a message that names the reason, so the tests compare parts of the text and not
 * just the exception type.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "platform/io/Reachability.h"
#include "platform/io/Settings.h"
#include "support/TempDir.h"

namespace {

using platform::io::Settings;

TEST(SettingsTest, FileValuesWithEnvironmentOverridesAndDefaults) {
    const wltest::TempDir dir;
    const std::string file = dir.str() + "/settings.json";
    std::ofstream(file) << R"({"netDayUrl": "http://file/", "dataRoot": "/d", "port": 9001,
                               "fast": true})";
    const Settings settings = Settings::FromFile(file);
    EXPECT_EQ(Settings::EnvironmentName("netDayUrl"), "WL_NET_DAY_URL");
    EXPECT_EQ(settings.Get("dataRoot", "x"), "/d");
    // Numbers and booleans come back as text, so 9001 is read as "9001" and true as "true".
    EXPECT_EQ(settings.Get("port", "x"), "9001");
    EXPECT_EQ(settings.Get("fast", "x"), "true");
    EXPECT_EQ(settings.Get("missing", "fallback"), "fallback");
    // The variable is set after the file was loaded, so Get must look at the environment on every
    // call. Removing it brings the file's value back and keeps it from leaking into other tests.
    setenv("WL_NET_DAY_URL", "http://env/", 1);
    EXPECT_EQ(settings.Get("netDayUrl", "x"), "http://env/");
    unsetenv("WL_NET_DAY_URL");
    EXPECT_EQ(settings.Get("netDayUrl", "x"), "http://file/");
}

TEST(SettingsTest, UnreadableFilesAreReportedWithTheReason) {
    const wltest::TempDir dir;
    const struct {
        const char* content;
        const char* reason;
    } cases[] = {{"{broken", "not valid JSON"},
                 {R"({"port": 1e999})", "not valid JSON"},
                 {"[1, 2]", "must hold a JSON object"},
                 {R"({"a": {"b": 1}})", "must be a text, number or boolean"}};
    for (const auto& c : cases) {
        // Each case overwrites the same file, as an ofstream truncates by default.
        const std::string file = dir.str() + "/s.json";
        std::ofstream(file) << c.content;
        try {
            Settings::FromFile(file);
            // Reached only when FromFile accepts the bad content without throwing.
            ADD_FAILURE() << c.content;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
    }
    EXPECT_THROW(Settings::FromFile(dir.str() + "/none.json"), std::runtime_error);
}

TEST(ReachabilityTest, ParsesTheThreeStates) {
    using platform::loop::NetworkReachability;
    EXPECT_EQ(platform::io::ParseReachability("none"), NetworkReachability::NotReachable);
    EXPECT_EQ(platform::io::ParseReachability("lan"),
              NetworkReachability::ReachableViaLocalAreaNetwork);
    EXPECT_EQ(platform::io::ParseReachability("mobile"),
              NetworkReachability::ReachableViaCarrierDataNetwork);
    // An unknown word gives a result that tests false, not one of the three states.
    EXPECT_FALSE(platform::io::ParseReachability("wifi"));
}

}  // namespace
