// Loading the motorbike catalogue: what a good document becomes, and one clear message naming
// the file and field for each kind of broken document.
#include "content/catalogue/MotorbikeCatalogue.h"

#include <fstream>
#include <optional>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/support/TempDir.h"

namespace content {
namespace {

using nlohmann::json;

// Two small, valid motorbikes; the second leaves out every optional field.
json ValidDocument() {
    // Each call parses a new document, so a test can alter its own without affecting another. The
    // two bikes differ on purpose where cases rely on it: beta has nitro 0 and alpha has 3, and
    // only alpha gives the optional factors.
    return json::parse(R"({
      "bikes": [
        {"model": "alpha", "displayName": "Alpha", "price": 0, "hasExtraLife": true,
         "maxSpeed": 200, "braking": 80, "handling": 50, "acceleration": 40, "nitro": 3,
         "maxSpeedMaxUpgrades": 5, "brakingMaxUpgrades": 4, "handlingMaxUpgrades": 3,
         "accelerationMaxUpgrades": 2, "nitroMaxUpgrades": 1,
         "engineSoundID": "twin_mid", "maxEngineGear": 5, "xRotationFactor": 25,
         "riderFoldFactor": 0.5, "size": {"width": 0.8, "length": 2.1}, "suitIndex": 2,
         "availableColors": [{"price": 0, "mainColor": "#FF0000"},
                             {"price": 500, "mainColor": "#00ff0080"}],
         "availableDecals": [{"price": 0, "folder": "0"},
                             {"price": 900, "folder": "stripes", "sprite": "Thumbs/stripes"}],
         "availableTires": [{"price": 0, "mainColor": "#101010"}]},
        {"model": "beta", "displayName": "Beta", "price": 5000, "hasExtraLife": false,
         "maxSpeed": 150, "braking": 60, "handling": 60, "acceleration": 30, "nitro": 0,
         "maxSpeedMaxUpgrades": 0, "brakingMaxUpgrades": 0, "handlingMaxUpgrades": 0,
         "accelerationMaxUpgrades": 0, "nitroMaxUpgrades": 0,
         "engineSoundID": "scooter_cvt", "maxEngineGear": 1,
         "size": {"width": 0.7, "length": 1.9}, "suitIndex": 0,
         "availableColors": [{"price": 0, "mainColor": "#000000"}],
         "availableDecals": [{"price": 0, "folder": "0"}, {"price": 100, "folder": "dots"}],
         "availableTires": [{"price": 0, "mainColor": "#000000"},
                            {"price": 300, "mainColor": "#FFFFFF"}]}
      ]
    })");
}

// The document is turned back into text so that it passes through the same Parse as a file's
// contents. The Index and index values checked at the end are not in the document; they come from
// each record's place in its list.
TEST(MotorbikeCatalogueParse, ReadsEveryFieldAndNumbersTheRecords) {
    auto result = MotorbikeCatalogue::Parse(ValidDocument().dump(), "test.json");
    ASSERT_TRUE(result.Ok()) << result.Error();
    const auto& bikes = result.Value();
    // Both bikes are indexed below, so a wrong count has to stop the test here.
    ASSERT_EQ(bikes.size(), 2u);

    const game::CarData& alpha = bikes[0];
    EXPECT_EQ(alpha.model, "alpha");
    EXPECT_EQ(alpha.displayName, "Alpha");
    EXPECT_TRUE(alpha.hasExtraLife);
    EXPECT_FLOAT_EQ(alpha.maxSpeed, 200.0f);
    EXPECT_EQ(alpha.nitroMaxUpgrades, 1);
    EXPECT_EQ(alpha.maxEngineGear, 5);
    EXPECT_FLOAT_EQ(alpha.xRotationFactor, 25.0f);
    EXPECT_FLOAT_EQ(alpha.riderFoldFactor, 0.5f);
    // Width lands in x and length in y.
    EXPECT_FLOAT_EQ(alpha.size.x, 0.8f);
    EXPECT_FLOAT_EQ(alpha.size.y, 2.1f);
    EXPECT_EQ(alpha.suitIndex, 2);
    EXPECT_EQ(alpha.availableColors[1].price, 500);
    // "#FF0000" has no alpha pair, so alpha defaults to 1.
    EXPECT_FLOAT_EQ(alpha.availableColors[0].mainColor.r, 1.0f);
    EXPECT_FLOAT_EQ(alpha.availableColors[0].mainColor.a, 1.0f);
    EXPECT_FLOAT_EQ(alpha.availableColors[1].mainColor.g, 1.0f);
    // The last pair of "#00ff0080" is the alpha: hex 80 is 128, so 128 / 255, about 0.5. Its
    // lower-case digits are accepted as well.
    EXPECT_FLOAT_EQ(alpha.availableColors[1].mainColor.a, 128.0f / 255.0f);
    // The folder "0" stands for no decal, while any other name here becomes part of a path:
    // "stripes" gives "Decals/stripes/decal".
    EXPECT_FALSE(alpha.availableDecals[0].HasDecal());
    EXPECT_EQ(alpha.availableDecals[1].DecalPath(), "Decals/stripes/decal");
    EXPECT_EQ(alpha.availableDecals[1].sprite, "Thumbs/stripes");

    // Optional fields fall back to the game's defaults.
    const game::CarData& beta = bikes[1];
    EXPECT_FLOAT_EQ(beta.xRotationFactor, 20.0f);
    EXPECT_FLOAT_EQ(beta.riderFoldFactor, 1.0f);
    // The decal gives no sprite, so one is made from its folder: "dots" becomes
    // "Decals/dots/preview". Alpha's "stripes" names its own sprite, which is kept.
    EXPECT_EQ(beta.availableDecals[1].sprite, "Decals/dots/preview");

    // Bikes are numbered from 0 across the catalogue, while colours, decals and tires start again
    // from 0 within each bike.
    EXPECT_EQ(alpha.Index, 0);
    EXPECT_EQ(beta.Index, 1);
    EXPECT_EQ(alpha.availableColors[1].index, 1);
    EXPECT_EQ(beta.availableDecals[1].index, 1);
    EXPECT_EQ(beta.availableTires[1].index, 1);
}

// One change to the otherwise valid document, with the message it must cause. Because only one
// thing is altered, the error can be traced to that value.
struct BrokenCase {
    const char* pointer;        // JSON pointer of the value to change
    std::optional<json> value;  // new value; nothing removes the field
    const char* expected;       // the whole message
};

class MotorbikeCatalogueErrors : public testing::TestWithParam<BrokenCase> {};

// Applies the case's change to a new document, parses the result and compares the whole message.
// The path given to Parse is just the label that opens the message; the text itself comes from
// memory.
TEST_P(MotorbikeCatalogueErrors, NameFileAndField) {
    const BrokenCase& c = GetParam();
    json document = ValidDocument();
    json::json_pointer pointer(c.pointer);
    if (c.value) {
        // Indexing by pointer creates an object key that is not there yet, which is how the
        // misspelt "maxSpeeed" case adds an unknown field instead of replacing one.
        document[pointer] = *c.value;
    } else {
        // Erasing needs the parent object and the last key: "/bikes/1/availableTires" splits into
        // "/bikes/1" and "availableTires", and "/bikes" has the document root as its parent. This
        // works for object fields only; erasing a list element by a string key would throw.
        document[pointer.parent_pointer()].erase(pointer.back());
    }
    auto result = MotorbikeCatalogue::Parse(document.dump(), "content/data/motorbikes.json");
    ASSERT_FALSE(result.Ok());
    EXPECT_EQ(result.Error(), c.expected);
}

// The bike a case picks can matter. The nitro upgrade rule is broken on bike 1, whose nitro is 0,
// and the repeated model is put on bike 1 because the later entry gets the blame. The price
// 3000000000 exceeds the 32-bit limit of 2147483647. "#12345G" has the right length but a bad
// digit, and "../stripes" would lead a path built from the folder elsewhere.
INSTANTIATE_TEST_SUITE_P(
    Cases, MotorbikeCatalogueErrors,
    testing::Values(
        BrokenCase{"/bikes/1/maxEngineGear", 0,
                   "content/data/motorbikes.json: bikes[1].maxEngineGear: must be at least 1"},
        BrokenCase{"/bikes/0/price", -1,
                   "content/data/motorbikes.json: bikes[0].price: must be at least 0"},
        BrokenCase{"/bikes/0/nitro", -0.5,
                   "content/data/motorbikes.json: bikes[0].nitro: must be at least 0"},
        BrokenCase{"/bikes/1/model", "alpha",
                   "content/data/motorbikes.json: bikes[1].model: \"alpha\" is used by an earlier "
                   "motorbike"},
        BrokenCase{"/bikes/0/availableColors", json::array(),
                   "content/data/motorbikes.json: bikes[0].availableColors: must hold at least one "
                   "entry"},
        BrokenCase{"/bikes/1/availableTires", std::nullopt,
                   "content/data/motorbikes.json: bikes[1].availableTires: is missing"},
        BrokenCase{"/bikes/0/maxSpeed", std::nullopt,
                   "content/data/motorbikes.json: bikes[0].maxSpeed: is missing"},
        BrokenCase{"/bikes/0/maxSpeed", 0,
                   "content/data/motorbikes.json: bikes[0].maxSpeed: must be above 0"},
        BrokenCase{"/bikes/0/maxSpeed", "fast",
                   "content/data/motorbikes.json: bikes[0].maxSpeed: must be a number"},
        BrokenCase{"/bikes/0/price", 1.5,
                   "content/data/motorbikes.json: bikes[0].price: must be a whole number"},
        BrokenCase{"/bikes/0/price", 3000000000LL,
                   "content/data/motorbikes.json: bikes[0].price: must be at most 2147483647"},
        BrokenCase{"/bikes/0/hasExtraLife", "yes",
                   "content/data/motorbikes.json: bikes[0].hasExtraLife: must be true or false"},
        BrokenCase{"/bikes/0/displayName", "",
                   "content/data/motorbikes.json: bikes[0].displayName: must not be empty"},
        BrokenCase{"/bikes/1/availableDecals/1/price", -5,
                   "content/data/motorbikes.json: bikes[1].availableDecals[1].price: must be at "
                   "least 0"},
        BrokenCase{"/bikes/0/availableColors/1/mainColor", "green",
                   "content/data/motorbikes.json: bikes[0].availableColors[1].mainColor: must be a "
                   "colour \"#RRGGBB\" or \"#RRGGBBAA\""},
        BrokenCase{"/bikes/0/availableTires/0/mainColor", "#12345G",
                   "content/data/motorbikes.json: bikes[0].availableTires[0].mainColor: must be a "
                   "colour \"#RRGGBB\" or \"#RRGGBBAA\""},
        BrokenCase{
            "/bikes/0/availableDecals/1/folder", "../stripes",
            "content/data/motorbikes.json: bikes[0].availableDecals[1].folder: may hold only "
            "letters, digits, '_' and '-'"},
        BrokenCase{"/bikes/0/model", "Cars/alpha",
                   "content/data/motorbikes.json: bikes[0].model: may hold only letters, digits, "
                   "'_' and '-'"},
        BrokenCase{"/bikes/0/maxSpeeed", 300,
                   "content/data/motorbikes.json: bikes[0].maxSpeeed: unknown field"},
        BrokenCase{"/bikes/1/nitroMaxUpgrades", 2,
                   "content/data/motorbikes.json: bikes[1].nitroMaxUpgrades: must be 0 when nitro "
                   "is 0"},
        BrokenCase{"/bikes/0/size/width", 0,
                   "content/data/motorbikes.json: bikes[0].size.width: must be above 0"},
        BrokenCase{"/bikes/0/size", json::array({0.8, 2.1}),
                   "content/data/motorbikes.json: bikes[0].size: must be an object"},
        BrokenCase{"/bikes/0/brakingMaxUpgrades", -1,
                   "content/data/motorbikes.json: bikes[0].brakingMaxUpgrades: must be at least 0"},
        BrokenCase{"/bikes/1", 7, "content/data/motorbikes.json: bikes[1]: must be an object"},
        BrokenCase{"/bikes", json::array(),
                   "content/data/motorbikes.json: bikes: must hold at least one entry"},
        BrokenCase{"/bikes", std::nullopt, "content/data/motorbikes.json: bikes: is missing"}));

// Two texts fail as JSON, one cut short and one empty; the third is valid JSON whose root is a
// list and not an object.
TEST(MotorbikeCatalogueParse, MalformedJsonNamesTheFile) {
    struct Case {
        const char* text;
        // Only the start is fixed, because the JSON parser's own wording may follow the bracket.
        const char* expectedStart;
    };
    const Case cases[] = {
        {R"({"bikes": [)", "motorbikes.json: is not valid JSON ("},
        {"", "motorbikes.json: is not valid JSON ("},
        {"[1, 2]", "motorbikes.json: must hold one JSON object"},
    };
    for (const Case& c : cases) {
        auto result = MotorbikeCatalogue::Parse(c.text, "motorbikes.json");
        ASSERT_FALSE(result.Ok()) << c.text;
        // Searching backwards from position 0 can match only at the very start, so a result of 0
        // means the message begins with the expected text.
        EXPECT_EQ(result.Error().rfind(c.expectedStart, 0), 0u) << result.Error();
    }
}

// Takes one path through three states in order: no file, a good file, then a broken one. Each load
// must reflect what is on disk at that moment, so a result kept from an earlier load would fail
// the test.
TEST(MotorbikeCatalogueLoad, ReadsFromAGivenContentFolderAndNamesItInErrors) {
    testsupport::TempDir dir;
    // The folder must exist first, since opening a file for writing does not create folders. It
    // also leaves the missing file as the only cause of the first error.
    std::filesystem::create_directories(dir / "data");
    auto file = dir / "data/motorbikes.json";

    auto missing = MotorbikeCatalogue::Load(dir.Path());
    ASSERT_FALSE(missing.Ok());
    EXPECT_EQ(missing.Error(), file.string() + ": cannot be read");

    // The temporary stream closes when the statement ends, so Load sees the complete document.
    std::ofstream(file) << ValidDocument().dump(2);
    auto loaded = MotorbikeCatalogue::Load(dir.Path());
    ASSERT_TRUE(loaded.Ok()) << loaded.Error();
    EXPECT_EQ(loaded.Value().size(), 2u);

    // Opening the file again empties it, so nothing of the longer document written before is left
    // behind the new text.
    std::ofstream(file) << R"({"bikes": []})";
    auto broken = MotorbikeCatalogue::Load(dir.Path());
    ASSERT_FALSE(broken.Ok());
    // The message opens with the full path of the file that was loaded, followed by the same field
    // text that Parse gives.
    EXPECT_EQ(broken.Error(), file.string() + ": bikes: must hold at least one entry");
}

}  // namespace
}  // namespace content
