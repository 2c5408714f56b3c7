// Deployment settings: loading files and text, --set overrides, typed reads
// with defaults, and the errors and warnings for bad input.
#include "engine/services/Settings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Process.h"
#include "tests/support/TempDir.h"

namespace {

using engine::LogCapture;
using engine::LogLevel;
using engine::Settings;

constexpr const char* Sample = R"(
[net]
host = "https://127.0.0.1:8443"
retries = 3
[window]
width = 1280
scale = 1.5
vsync = true
[ads]
test_device_ids = ["dev-a", "dev-b"]
)";

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(settings.LoadString(Sample, error)) << error;
    }

    void Set(std::string_view assignment) {
        std::string error;
        ASSERT_TRUE(settings.Override(assignment, error)) << assignment << ": " << error;
    }

    Settings settings;
};

TEST_F(SettingsTest, TypedGettersReadLoadedValues) {
    EXPECT_EQ(settings.GetString("net.host", ""), "https://127.0.0.1:8443");
    EXPECT_EQ(settings.GetInt("net.retries", 0), 3);
    EXPECT_EQ(settings.GetInt("window.width", 0), 1280);
    EXPECT_EQ(settings.GetDouble("window.scale", 0.0), 1.5);
    EXPECT_EQ(settings.GetDouble("window.width", 0.0), 1280.0) << "an integer reads as a number";
    EXPECT_TRUE(settings.GetBool("window.vsync", false));
    EXPECT_EQ(settings.GetStringList("ads.test_device_ids"),
              (std::vector<std::string>{"dev-a", "dev-b"}));
    EXPECT_TRUE(settings.Has("net.host"));
    EXPECT_TRUE(settings.Has("net"));
    EXPECT_FALSE(settings.Has("net.port"));
}

TEST_F(SettingsTest, MissingKeysGiveTheDefaultQuietly) {
    LogCapture capture;
    EXPECT_EQ(settings.GetString("links.social_page", "none"), "none");
    EXPECT_EQ(settings.GetInt("window.height", 720), 720);
    EXPECT_EQ(settings.GetDouble("audio.volume", 0.8), 0.8);
    EXPECT_FALSE(settings.GetBool("window.fullscreen", false));
    EXPECT_EQ(settings.GetStringList("nothing.here", {"x"}), (std::vector<std::string>{"x"}));
    EXPECT_EQ(settings.GetString("net.host.deeper", "d"), "d");
    EXPECT_EQ(capture.Count(LogLevel::Warning), 0u);
}

// A wrong-type read gives the default; each bad key is warned about once,
// however often and through whichever getter it is read.
TEST_F(SettingsTest, WrongTypeGivesTheDefaultAndOneWarningNamingTheKey) {
    LogCapture capture;
    EXPECT_EQ(settings.GetInt("net.host", 7), 7);
    EXPECT_EQ(settings.GetInt("net.host", 7), 7);
    EXPECT_EQ(settings.GetString("window.width", "w"), "w");
    EXPECT_EQ(settings.GetInt("window.scale", 2), 2);
    EXPECT_TRUE(settings.GetBool("net.retries", true));
    EXPECT_EQ(settings.GetDouble("window.vsync", 0.5), 0.5);
    EXPECT_EQ(settings.GetString("net", "t"), "t");
    EXPECT_EQ(settings.GetStringList("net.host", {"d"}), (std::vector<std::string>{"d"}));

    for (const char* key :
         {"net.host", "window.width", "window.scale", "net.retries", "window.vsync", "net is"}) {
        EXPECT_EQ(capture.Count(LogLevel::Warning, key), 1u) << key;
    }
    EXPECT_EQ(capture.Count(LogLevel::Warning), 6u);

    // A new value may be wrong in a new way: it is warned about again.
    Set("net.host=[1]");
    EXPECT_EQ(settings.GetString("net.host", "d"), "d");
    EXPECT_EQ(capture.Count(LogLevel::Warning, "net.host is an array"), 1u);
}

TEST_F(SettingsTest, MixedListIsAWrongType) {
    Set("ads.test_device_ids=[\"a\", 2]");
    LogCapture capture;
    EXPECT_TRUE(settings.GetStringList("ads.test_device_ids").empty());
    EXPECT_EQ(capture.Count(LogLevel::Warning, "ads.test_device_ids"), 1u);
    Set("ads.test_device_ids=[]");
    EXPECT_TRUE(settings.GetStringList("ads.test_device_ids", {"d"}).empty());
}

TEST_F(SettingsTest, OverrideReadsTomlValuesAndFallsBackToText) {
    Set("net.host=localhost");
    Set("net.retries=5");
    Set("window.scale=0.75");
    Set("window.vsync=false");
    Set("links.social_page=\"https://page.example.invalid/a=b\"");
    Set("net.ca_bundle = /tmp/my ca.pem ");
    Set("analytics.sink=");
    Set("net.when=2024-01-01");  // a date stays text
    Set("ads.test_device_ids=[\"only\"]");

    EXPECT_EQ(settings.GetString("net.host", ""), "localhost");
    EXPECT_EQ(settings.GetInt("net.retries", 0), 5);
    EXPECT_EQ(settings.GetDouble("window.scale", 0.0), 0.75);
    EXPECT_FALSE(settings.GetBool("window.vsync", true));
    EXPECT_EQ(settings.GetString("links.social_page", ""), "https://page.example.invalid/a=b");
    EXPECT_EQ(settings.GetString("net.ca_bundle", ""), "/tmp/my ca.pem");
    EXPECT_EQ(settings.GetString("analytics.sink", "x"), "");
    EXPECT_EQ(settings.GetString("net.when", ""), "2024-01-01");
    EXPECT_EQ(settings.GetStringList("ads.test_device_ids"), (std::vector<std::string>{"only"}));
    EXPECT_EQ(settings.GetInt("window.width", 0), 1280) << "other keys are kept";
}

TEST_F(SettingsTest, OverrideCreatesMissingTables) {
    Set("remote_config.source=remote.json");
    Set("a.b.c=1");
    EXPECT_EQ(settings.GetString("remote_config.source", ""), "remote.json");
    EXPECT_EQ(settings.GetInt("a.b.c", 0), 1);
}

// Text that would add keys or tables of its own is one string, never new settings.
TEST_F(SettingsTest, OverrideValueCannotSmuggleOtherKeys) {
    Set("links.social_page=x\n[net]\nhost = \"https://elsewhere.invalid\"");
    EXPECT_EQ(settings.GetString("net.host", ""), "https://127.0.0.1:8443");
    EXPECT_EQ(settings.GetString("links.social_page", ""),
              "x\n[net]\nhost = \"https://elsewhere.invalid\"");
}

TEST_F(SettingsTest, BadOverridesFailNamingTheProblemAndChangeNothing) {
    const struct {
        const char* assignment;
        const char* messagePart;
    } cases[] = {
        {"noequals", "noequals"},
        {"=value", "empty key"},
        {"  =value", "empty key"},
        {"net..host=x", "net..host"},
        {".host=x", ".host"},
        {"net.host.=x", "net.host."},
        {"net.ho st=x", "net.ho st"},
        {"net.host.port=1", "'net.host' is a string"},
        {"window.width.max=1", "'window.width' is an integer"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(settings.Override(c.assignment, error)) << c.assignment;
        EXPECT_NE(error.find(c.messagePart), std::string::npos)
            << c.assignment << " gave: " << error;
    }
    EXPECT_EQ(settings.GetString("net.host", ""), "https://127.0.0.1:8443");
    EXPECT_EQ(settings.GetInt("window.width", 0), 1280);
    EXPECT_FALSE(settings.Has("host"));
}

TEST(Settings, MalformedTextFailsWithOneMessageAndKeepsTheOldSettings) {
    const struct {
        const char* text;
        const char* position;
    } cases[] = {
        {"[net]\nhost = \"unterminated\n", "settings:2:"},
        {"width = 12\nwidth = 13\n", "settings:2:"},
        {"[window\nwidth = 1\n", "settings:1:"},
        {"a = 1\nb = [1, 2\n", "settings:"},
        {"key without value\n", "settings:1:"},
    };
    Settings settings;
    std::string error;
    ASSERT_TRUE(settings.LoadString("[net]\nhost = \"kept\"\n", error)) << error;
    for (const auto& c : cases) {
        error.clear();
        EXPECT_FALSE(settings.LoadString(c.text, error)) << c.text;
        EXPECT_EQ(error.rfind(c.position, 0), 0u) << c.text << " gave: " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
    EXPECT_EQ(settings.GetString("net.host", ""), "kept");
}

TEST(Settings, LoadFileReplacesTheSettingsAndNamesTheFileInErrors) {
    testsupport::TempDir dir;
    const auto good = dir / "good.toml";
    const auto bad = dir / "bad.toml";
    std::ofstream(good) << "[net]\nhost = \"https://from.file.invalid\"\n";
    std::ofstream(bad) << "[net]\nhost = \"ok\"\nport = = 1\n";

    Settings settings;
    std::string error;
    ASSERT_TRUE(settings.LoadString("[old]\nvalue = 1\n", error));
    ASSERT_TRUE(settings.LoadFile(good, error)) << error;
    EXPECT_EQ(settings.GetString("net.host", ""), "https://from.file.invalid");
    EXPECT_FALSE(settings.Has("old.value")) << "a load replaces, it does not merge";

    EXPECT_FALSE(settings.LoadFile(bad, error));
    EXPECT_EQ(error.rfind(bad.string() + ":3:", 0), 0u) << error;

    EXPECT_FALSE(settings.LoadFile(dir / "missing.toml", error));
    EXPECT_NE(error.find("missing.toml"), std::string::npos) << error;
    EXPECT_FALSE(settings.LoadFile(dir.Path(), error)) << "a folder is no settings file";
    EXPECT_NE(error.find(dir.Path().string()), std::string::npos) << error;
    EXPECT_EQ(settings.GetString("net.host", ""), "https://from.file.invalid");
}

// The file the game ships with must load and hold every setting the game reads.
TEST(Settings, ShippedConfigLoadsWithEveryDeploymentSetting) {
    Settings settings;
    std::string error;
    ASSERT_TRUE(settings.LoadFile(LANESPLIT_SOURCE_DIR "/config/lanesplit.toml", error)) << error;

    LogCapture capture;
    for (const char* key : {"net.host", "net.ca_bundle", "links.social_page",
                            "links.store_comments", "ads.interstitial_unit", "ads.rewarded_unit",
                            "ads.banner_unit", "analytics.sink", "remote_config.source"}) {
        EXPECT_FALSE(settings.GetString(key, "").empty()) << key;
    }
    EXPECT_EQ(settings.GetString("net.host", "").rfind("https://", 0), 0u);
    EXPECT_TRUE(settings.Has("ads.test_device_ids"));
    EXPECT_TRUE(settings.GetStringList("ads.test_device_ids", {"d"}).empty());
    EXPECT_EQ(settings.GetInt("window.width", 0), 1280);
    EXPECT_EQ(settings.GetInt("window.height", 0), 720);
    EXPECT_TRUE(settings.GetBool("window.vsync", false));
    EXPECT_EQ(settings.GetInt("window.fps_limit", 0), 60);
    EXPECT_FALSE(settings.GetBool("window.fullscreen", true));
    EXPECT_EQ(capture.Count(LogLevel::Warning), 0u);
}

TEST(Settings, ProcessResetEmptiesTheCurrentSettings) {
    std::string error;
    ASSERT_TRUE(Settings::Current().Override("net.host=somewhere", error)) << error;
    EXPECT_TRUE(Settings::Current().Has("net.host"));
    engine::Process::Reset();
    EXPECT_FALSE(Settings::Current().Has("net.host"));
}

}  // namespace
