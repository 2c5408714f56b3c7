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

// Checks one settings object from both sides: text, files and single assignments go in, typed
// getters read them back by dotted path. Tests on the fixture start from the sample below and
// change single keys through Set; the plain tests build their own object, or use the process-wide
// one. Failures come back in two ways: loads and overrides return a result carrying an error text
// and leave the old settings in place, while getters return the caller's default and may log a
// warning. Warnings are remembered per key, so the order of reads, overrides and captures matters
// in the counts.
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

// GoogleTest builds a new fixture for each test, so overrides made in one test do not reach the
// next.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto loaded = settings.LoadString(Sample);
        // A fatal failure in SetUp keeps the test body from running, so no test reads a
        // half-prepared object.
        ASSERT_TRUE(loaded) << loaded.Error();
    }

    // The ASSERT leaves only this helper, not the calling test: after a refused assignment the
    // test is marked failed but goes on with the old value.
    void Set(std::string_view assignment) {
        const auto set = settings.Override(assignment);
        ASSERT_TRUE(set) << assignment << ": " << set.Error();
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
    // A table counts as present too, not just the values inside it.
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
    // The path runs on through net.host, which is a string and not a table. That counts as a
    // missing key, not as a wrong type, so it stays quiet.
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
    // 1.5 is not cut down to 1: a number with a fraction is a wrong type for an integer read,
    // though the reverse, an integer read as a double, is accepted.
    EXPECT_EQ(settings.GetInt("window.scale", 2), 2);
    EXPECT_TRUE(settings.GetBool("net.retries", true));
    EXPECT_EQ(settings.GetDouble("window.vsync", 0.5), 0.5);
    EXPECT_EQ(settings.GetString("net", "t"), "t");
    // Third read of net.host and through another getter, yet it must add no line to the count
    // below.
    EXPECT_EQ(settings.GetStringList("net.host", {"d"}), (std::vector<std::string>{"d"}));

    // The last entry is "net is" because plain "net" would also match the lines about net.host and
    // net.retries and break the count of one.
    for (const char* key :
         {"net.host", "window.width", "window.scale", "net.retries", "window.vsync", "net is"}) {
        EXPECT_EQ(capture.Count(LogLevel::Warning, key), 1u) << key;
    }
    // Eight reads over six different keys: net.host is read three times and the other five once.
    EXPECT_EQ(capture.Count(LogLevel::Warning), 6u);

    // A new value may be wrong in a new way: it is warned about again.
    Set("net.host=[1]");
    EXPECT_EQ(settings.GetString("net.host", "d"), "d");
    // Matches the new line alone, since the first warning was logged while net.host still held a
    // string.
    EXPECT_EQ(capture.Count(LogLevel::Warning, "net.host is an array"), 1u);
}

// A ranged read takes the ends of its range and refuses, with the default and one line that
// states the range, what lies outside it: NaN and the infinities (TOML spells them) included.
TEST_F(SettingsTest, RangedReadsGiveTheDefaultAndOneWarningOutsideTheirRange) {
    // The same key is reused for all rows; overriding it also makes it eligible for a new warning,
    // which is what lets one settings object serve the whole table.
    struct Case {
        const char* assignment;
        double expected;
        const char* warning;  // nullptr: none
    };
    const Case cases[] = {
        {"ads.rate=0", 0.0, nullptr},
        {"ads.rate=1", 1.0, nullptr},
        {"ads.rate=0.25", 0.25, nullptr},
        {"ads.rate=5", 0.5, "settings: ads.rate = 5 is outside 0..1; using 0.5"},
        {"ads.rate=-0.01", 0.5, "settings: ads.rate = -0.01 is outside 0..1; using 0.5"},
        {"ads.rate=nan", 0.5, "settings: ads.rate = nan is outside 0..1; using 0.5"},
        {"ads.rate=inf", 0.5, "settings: ads.rate = inf is outside 0..1; using 0.5"},
        {"ads.rate=-inf", 0.5, "settings: ads.rate = -inf is outside 0..1; using 0.5"},
        {"ads.rate=\"high\"", 0.5, "settings: ads.rate is a string, expected a number"},
    };
    for (const Case& c : cases) {
        Set(c.assignment);
        LogCapture capture(LogLevel::Warning);
        EXPECT_EQ(settings.GetDoubleIn("ads.rate", 0.5, 0.0, 1.0), c.expected) << c.assignment;
        // The second, identical read must return the same value without logging again; the line
        // count below covers both reads.
        EXPECT_EQ(settings.GetDoubleIn("ads.rate", 0.5, 0.0, 1.0), c.expected) << c.assignment;
        if (c.warning == nullptr) {
            EXPECT_TRUE(capture.Lines().empty()) << c.assignment;
        } else {
            ASSERT_EQ(capture.Lines().size(), 1u) << c.assignment;
            // Compares the start of the line only, so text after the expected part is allowed
            // here; the integer check further down compares the whole line.
            EXPECT_EQ(capture.Lines()[0].text.rfind(c.warning, 0), 0u)
                << c.assignment << ": " << capture.Lines()[0].text;
        }
    }

    // Stays open over both integer reads: -5 logs the one line, and 1000, the upper end of
    // 0..1000, must add none.
    LogCapture capture(LogLevel::Warning);
    Set("ads.loads=-5");
    EXPECT_EQ(settings.GetIntIn("ads.loads", 0, 0, 1000), 0);
    Set("ads.loads=1000");
    EXPECT_EQ(settings.GetIntIn("ads.loads", 0, 0, 1000), 1000);
    ASSERT_EQ(capture.Lines().size(), 1u);
    EXPECT_EQ(capture.Lines()[0].text, "settings: ads.loads = -5 is outside 0..1000; using 0");
}

TEST_F(SettingsTest, MixedListIsAWrongType) {
    Set("ads.test_device_ids=[\"a\", 2]");
    LogCapture capture;
    // One item of the wrong type spoils the whole list: the result is the default, here empty, and
    // not the shorter list {"a"}.
    EXPECT_TRUE(settings.GetStringList("ads.test_device_ids").empty());
    EXPECT_EQ(capture.Count(LogLevel::Warning, "ads.test_device_ids"), 1u);
    Set("ads.test_device_ids=[]");
    // An empty list is a valid value, so it comes back in place of the default {"d"}.
    EXPECT_TRUE(settings.GetStringList("ads.test_device_ids", {"d"}).empty());
}

TEST_F(SettingsTest, OverrideReadsTomlValuesAndFallsBackToText) {
    Set("net.host=localhost");
    Set("net.retries=5");
    Set("window.scale=0.75");
    Set("window.vsync=false");
    // The value contains a second '=', so the split has to happen at the first one. The quotes are
    // TOML syntax and are gone when the value is read.
    Set("links.social_page=\"https://page.example.invalid/a=b\"");
    // Spaces around the key and at both ends of the value are dropped, while the one inside the
    // path is kept.
    Set("net.ca_bundle = /tmp/my ca.pem ");
    Set("analytics.sink=");
    Set("net.when=2024-01-01");  // a date stays text
    // Replaces the two-item list from the sample; an override does not append.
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
    // Neither a nor a.b exists in the sample, so both levels have to be created on the way to c.
    Set("a.b.c=1");
    EXPECT_EQ(settings.GetString("remote_config.source", ""), "remote.json");
    EXPECT_EQ(settings.GetInt("a.b.c", 0), 1);
}

// Text that would add keys or tables of its own is one string, never new settings.
TEST_F(SettingsTest, OverrideValueCannotSmuggleOtherKeys) {
    // Read as a TOML document, this text would open [net] and set a new host. Everything after the
    // first '=' must instead end up, line breaks included, as the one value of links.social_page.
    Set("links.social_page=x\n[net]\nhost = \"https://elsewhere.invalid\"");
    EXPECT_EQ(settings.GetString("net.host", ""), "https://127.0.0.1:8443");
    EXPECT_EQ(settings.GetString("links.social_page", ""),
              "x\n[net]\nhost = \"https://elsewhere.invalid\"");
}

TEST_F(SettingsTest, BadOverridesFailNamingTheProblemAndChangeNothing) {
    // The rows cover a missing '=', a key that is empty or only blanks, a path with an empty part
    // at the start, middle or end, a blank inside a part, and a path that leads through a plain
    // value. In that last group the message names the value in the way, not the full key.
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
        const auto set = settings.Override(c.assignment);
        EXPECT_FALSE(set) << c.assignment;
        EXPECT_NE(set.Error().find(c.messagePart), std::string::npos)
            << c.assignment << " gave: " << set.Error();
    }
    EXPECT_EQ(settings.GetString("net.host", ""), "https://127.0.0.1:8443");
    EXPECT_EQ(settings.GetInt("window.width", 0), 1280);
    // Guards against ".host=x" being stored as a top-level host after its empty first part is
    // dropped.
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
    // One object takes all the bad texts in turn, so the final check shows that none of the failed
    // loads touched the value stored first.
    Settings settings;
    ASSERT_TRUE(settings.LoadString("[net]\nhost = \"kept\"\n"));
    for (const auto& c : cases) {
        const auto loaded = settings.LoadString(c.text);
        const std::string& error = loaded.Error();
        EXPECT_FALSE(loaded) << c.text;
        EXPECT_EQ(error.rfind(c.position, 0), 0u) << c.text << " gave: " << error;
        // The error has to fit on one line, even where the rejected text itself has several.
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
    EXPECT_EQ(settings.GetString("net.host", ""), "kept");
}

TEST(Settings, LoadFileReplacesTheSettingsAndNamesTheFileInErrors) {
    testsupport::TempDir dir;
    const auto good = dir / "good.toml";
    const auto bad = dir / "bad.toml";
    // The unnamed stream closes at the end of the statement, so the content is written out before
    // LoadFile opens the path.
    std::ofstream(good) << "[net]\nhost = \"https://from.file.invalid\"\n";
    std::ofstream(bad) << "[net]\nhost = \"ok\"\nport = = 1\n";

    Settings settings;
    ASSERT_TRUE(settings.LoadString("[old]\nvalue = 1\n"));
    const auto loaded = settings.LoadFile(good);
    ASSERT_TRUE(loaded) << loaded.Error();
    EXPECT_EQ(settings.GetString("net.host", ""), "https://from.file.invalid");
    EXPECT_FALSE(settings.Has("old.value")) << "a load replaces, it does not merge";

    const auto malformed = settings.LoadFile(bad);
    EXPECT_FALSE(malformed);
    // The position uses the path as given, followed by the line: "port = = 1" is the third line of
    // the file.
    EXPECT_EQ(malformed.Error().rfind(bad.string() + ":3:", 0), 0u) << malformed.Error();

    const auto missing = settings.LoadFile(dir / "missing.toml");
    EXPECT_FALSE(missing);
    EXPECT_NE(missing.Error().find("missing.toml"), std::string::npos) << missing.Error();
    const auto folder = settings.LoadFile(dir.Path());
    EXPECT_FALSE(folder) << "a folder is no settings file";
    EXPECT_NE(folder.Error().find(dir.Path().string()), std::string::npos) << folder.Error();
    // Three failed loads in a row, malformed, missing and a folder, leave the values of the last
    // good file in force.
    EXPECT_EQ(settings.GetString("net.host", ""), "https://from.file.invalid");
}

// The file the game ships with must load and hold every setting the game reads.
TEST(Settings, ShippedConfigLoadsWithEveryDeploymentSetting) {
    Settings settings;
    // The directory macro must expand to a string literal, because it is joined to the path by
    // literal concatenation. The test thus reads the file from the source tree, whatever the
    // working directory.
    const auto loaded = settings.LoadFile(LANESPLIT_SOURCE_DIR "/config/lanesplit.toml");
    ASSERT_TRUE(loaded) << loaded.Error();

    LogCapture capture;
    for (const char* key : {"net.host", "net.ca_bundle", "links.social_page",
                            "links.store_comments", "ads.interstitial_unit", "ads.rewarded_unit",
                            "ads.banner_unit", "analytics.sink", "remote_config.source"}) {
        EXPECT_FALSE(settings.GetString(key, "").empty()) << key;
    }
    EXPECT_EQ(settings.GetString("net.host", "").rfind("https://", 0), 0u);
    EXPECT_TRUE(settings.Has("ads.test_device_ids"));
    // The default {"d"} tells a list that is present and empty from one that is absent or of the
    // wrong type, both of which would return {"d"}.
    EXPECT_TRUE(settings.GetStringList("ads.test_device_ids", {"d"}).empty());
    EXPECT_EQ(settings.GetInt("window.width", 0), 1280);
    EXPECT_EQ(settings.GetInt("window.height", 0), 720);
    EXPECT_TRUE(settings.GetBool("window.vsync", false));
    EXPECT_EQ(settings.GetInt("window.fps_limit", 0), 60);
    EXPECT_FALSE(settings.GetBool("window.fullscreen", true));
    // A wrong type in any of the reads above would log a warning, so this also covers values that
    // happen to equal the default.
    EXPECT_EQ(capture.Count(LogLevel::Warning), 0u);
}

// Works on the shared object that services read from, so the override made here would otherwise
// still be there for later tests in the same process.
TEST(Settings, ProcessResetEmptiesTheCurrentSettings) {
    const auto set = Settings::Current().Override("net.host=somewhere");
    ASSERT_TRUE(set) << set.Error();
    EXPECT_TRUE(Settings::Current().Has("net.host"));
    engine::Process::Reset();
    EXPECT_FALSE(Settings::Current().Has("net.host"));
}

}  // namespace
