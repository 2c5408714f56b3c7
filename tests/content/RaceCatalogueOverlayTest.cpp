// The race catalogue overlay: a short catalogue file named by the "races.overlay" setting laid
// over the built-in one (its maps and riders replace those of the same type and label), and a
// file that cannot be read or is no catalogue refused by name with the built-in one untouched.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "content/catalogue/RaceCatalogue.h"
#include "content/catalogue/RaceCatalogueOverlay.h"
#include "content/catalogue/TrafficCatalogue.h"
#include "engine/services/Settings.h"
#include "tests/support/TempDir.h"

namespace {

// A small complete catalogue with one Village map of one race. Distance 300, prize 1234 and the
// name Vexa Quill are the marks by which the test recognises the overlay's data. Two rows are
// enough for its race, which fields the player and one rival.
constexpr const char* ShortVillage = R"({
  "racers": [
    {"label": "Player", "name": "Nova", "country": "GB", "color": "#F2C230", "stars": 1,
     "avatar": "avatar0"},
    {"label": "Racer1", "name": "Vexa Quill", "country": "HU", "color": "#D9822B", "stars": 2,
     "avatar": "avatar1", "vehicleName": "rival_sport", "vehiclePr": 240}
  ],
  "positionPictures": ["Career/Position1", "Career/Position2"],
  "racerRows": 2,
  "maps": [{"name": "Test Riders", "mapType": "Village", "unlockLevel": 0, "races": [
    {"id": 0, "mode": "NoTraffic", "timeOfDay": "Night", "difficulty": 0.0, "distance": 300,
     "trafficRate": 0.0, "trafficMobility": 0.0, "policeRate": 0.0, "racers": ["Racer1"],
     "prizeCoin": 1234, "prizeXp": 100}]}]
})";

class RaceOverlay : public ::testing::Test {
protected:
    // gtest's ASSERT macros cannot be used in a constructor, so the loads are checked with EXPECT.
    // The traffic kinds come first because loading the race catalogue takes them as input.
    RaceOverlay() {
        auto kinds = content::TrafficCatalogue::Load();
        EXPECT_TRUE(kinds) << kinds.Error();
        traffic = std::move(kinds).Value();
        auto built = content::RaceCatalogue::Load(traffic);
        EXPECT_TRUE(built) << built.Error();
        base = std::move(built).Value();
    }
    std::string Write(const std::string& name, const std::string& text) {
        const std::string path = (dir / name).string();
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the file is complete before its path is handed out.
        std::ofstream(path) << text;
        return path;
    }
    // Builds one setting line of the form key="path". A failed ASSERT in here leaves only this
    // helper, not the test that called it.
    static void Name(const std::string& path) {
        ASSERT_TRUE(engine::Settings::Current().Override(std::string(content::RaceOverlaySetting) +
                                                         "=\"" + path + "\""));
    }
    // Gives the first map of the type, or null. The pointer leads into base.maps, so look the map
    // up again after an overlay has been applied.
    [[nodiscard]] const game::Maps* MapOf(game::MapType type) const {
        for (const game::Maps& map : base.maps) {
            if (map.mapType == type) {
                return &map;
            }
        }
        return nullptr;
    }

    // Lives as long as the fixture, so the written files are there for the whole test.
    testsupport::TempDir dir;
    std::vector<content::TrafficKind> traffic;
    // The catalogue under test, which ApplyRaceOverlay changes in place.
    content::RaceCatalogueData base;
};

TEST_F(RaceOverlay, ItsMapsAndRidersReplaceTheBuiltInOnesOfTheSameTypeAndLabel) {
    // The counts are taken before the overlay: equal counts afterwards show that its rows replaced
    // old ones and were not added beside them.
    const std::size_t maps = base.maps.size();
    const std::size_t riders = base.racers.size();
    // A copy, not a pointer, so that it keeps the old state whatever the overlay does to
    // base.maps.
    const game::Maps desertBefore = *MapOf(game::MapType::Desert);
    Name(Write("races.json", ShortVillage));
    ASSERT_TRUE(content::ApplyRaceOverlay(base, traffic));

    EXPECT_EQ(base.maps.size(), maps);
    EXPECT_EQ(base.racers.size(), riders);
    const game::Maps* village = MapOf(game::MapType::Village);
    ASSERT_NE(village, nullptr);
    // The map is replaced as a whole, not merged race by race, so just the overlay's single race
    // is left.
    ASSERT_EQ(village->races.size(), 1u);
    EXPECT_EQ(village->races[0].distance, 300.0f);
    EXPECT_EQ(village->races[0].prizeCoin, 1234);
    EXPECT_EQ(MapOf(game::MapType::Desert)->races.size(), desertBefore.races.size())
        << "maps the overlay leaves out stay as built in";
    const auto rival = std::find_if(base.racers.begin(), base.racers.end(), [](const auto& r) {
        return r.label == game::RacerLabels::Racer1;
    });
    ASSERT_NE(rival, base.racers.end());
    EXPECT_EQ(rival->avatar.name, "Vexa Quill");
    // The overlay asks for 2 rows, which is only a lower bound here, as the riders of the maps
    // that stay may need more.
    EXPECT_GE(base.racerRows, 2);
}

TEST_F(RaceOverlay, NoSettingLeavesTheCatalogueAlone) {
    const std::size_t races = MapOf(game::MapType::Village)->races.size();
    // Having no overlay set counts as success, not as an error.
    ASSERT_TRUE(content::ApplyRaceOverlay(base, traffic));
    EXPECT_EQ(MapOf(game::MapType::Village)->races.size(), races);
}

TEST_F(RaceOverlay, AFileThatIsNoCatalogueIsRefusedByNameAndChangesNothing) {
    const std::size_t races = MapOf(game::MapType::Village)->races.size();
    // Each case pairs a file's text with a word the error must hold: the file's name when the JSON
    // is cut short, the stray field's name when it parses but holds something unknown.
    const struct {
        const char* name;
        std::string text;
        const char* says;
    } cases[] = {
        {"broken.json", "{\"maps\": [", "broken.json"},
        {"unknown.json", R"({"racers": [], "maps": [], "positionPictures": [], "racerRows": 1,
                             "extra": 1})",
         "extra"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every round sets the override anew, so the file just written takes the place of the one
        // before.
        Name(Write(c.name, c.text));
        const auto applied = content::ApplyRaceOverlay(base, traffic);
        ASSERT_FALSE(applied);
        EXPECT_NE(applied.Error().find(c.says), std::string::npos) << applied.Error();
        EXPECT_EQ(MapOf(game::MapType::Village)->races.size(), races);
    }
    // This path is never written to. The error must name both the setting and the file, so that
    // the user can tell where the bad path came from.
    Name((dir / "missing.json").string());
    const auto missing = content::ApplyRaceOverlay(base, traffic);
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.Error().find("races.overlay"), std::string::npos) << missing.Error();
    EXPECT_NE(missing.Error().find("missing.json"), std::string::npos) << missing.Error();
}

}  // namespace
