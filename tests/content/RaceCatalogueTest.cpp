// The race catalogue: a small document read field by field, one clear message naming the file and
// field for each way a catalogue can break a race, and the shipped catalogue's career: seven
// gangs led by their bosses, every rule and task on offer, and values that rise along the
// career's order against the motorbikes' prices.
#include "content/catalogue/RaceCatalogue.h"

#include <algorithm>
#include <functional>
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "content/catalogue/MotorbikeCatalogue.h"
#include "content/catalogue/TrafficCatalogue.h"
#include "game/career/RacingController.h"
#include "game/data/DataController.h"

namespace content {
namespace {

using game::RaceBonusType;
using game::RaceMode;
using game::RacerLabels;
using nlohmann::json;

// Two racer vehicles and one ordinary car. The car lets a test tell a vehicle that is not in the
// list from one that is there but is no racer.
std::vector<TrafficKind> Traffic() {
    TrafficKind a;
    a.name = "fast_one";
    a.type = game::AIType::Racer;
    // Copied from the first, so it is a racer too; only the name differs.
    TrafficKind b = a;
    b.name = "fast_two";
    TrafficKind car;
    car.name = "box_car";
    car.type = game::AIType::Normal;
    return {a, b, car};
}

// A catalogue that passes every check, built anew on each call so that a test can damage its own
// copy. Its three races each serve a purpose: a timed one with a bonus, an elimination with both
// rivals and no distance, and a boss race with one rival.
json Valid() {
    return json::parse(R"({
      "positionPictures": ["Positions/1", "Positions/2", "Positions/3"],
      "racerRows": 3,
      "racers": [
        {"label": "Player", "name": "You", "country": "GB", "color": "#F2C230", "stars": 1, "avatar": "avatar0"},
        {"label": "Racer1", "name": "Ann", "country": "SE", "color": "#3A7BD5", "stars": 2, "avatar": "avatar1",
         "vehicleName": "fast_one", "vehiclePr": 300},
        {"label": "Racer2", "name": "Bo", "country": "NO", "color": "#202020", "stars": 5, "avatar": "avatar20",
         "vehicleName": "fast_two", "vehiclePr": 420}
      ],
      "maps": [
        {"name": "Test Gang", "mapType": "Village", "unlockLevel": 0, "races": [
          {"id": 0, "mode": "Timed", "timeOfDay": "Night", "difficulty": 0.2, "distance": 1500, "trafficRate": 0.4,
           "trafficMobility": 0.3, "policeRate": 0, "time": 60, "racers": [], "prizeCoin": 900, "prizeXp": 120,
           "bonus": "WhenFinishInTime", "bonusTime": 50, "bonusCoin": 300},
          {"id": 1, "mode": "Elimination", "timeOfDay": "Day", "rain": true, "difficulty": 0.3, "trafficRate": 0.5,
           "trafficMobility": 0.4, "policeRate": 0.1, "time": 30, "racers": ["Racer1", "Racer2"],
           "prizeCoin": 1200, "prizeXp": 200},
          {"id": 2, "mode": "Boss", "timeOfDay": "Evening", "difficulty": 0.4, "distance": 3000, "trafficRate": 0.5,
           "trafficMobility": 0.4, "policeRate": 0.1, "racers": ["Racer2"], "prizeCoin": 4000, "prizeXp": 900}
        ]}
      ]
    })");
}

TEST(RaceCatalogueParse, ReadsRacesRidersAndPictures) {
    // The document is turned back into text because the parser reads text; the file name passed
    // along is the one that error messages carry.
    const auto result = RaceCatalogue::Parse(Valid().dump(), "races.json", Traffic());
    ASSERT_TRUE(result.Ok()) << result.Error();
    const RaceCatalogueData& data = result.Value();
    ASSERT_EQ(data.maps.size(), 1u);
    const game::Maps& map = data.maps[0];
    EXPECT_EQ(map.name, "Test Gang");
    // Guards the indexes 0 to 2 used below.
    ASSERT_EQ(map.races.size(), 3u);

    const game::RaceData& timed = map.races[0];
    EXPECT_EQ(timed.raceMode, RaceMode::Timed);
    EXPECT_EQ(timed.timeOfDay, game::TimeOfDay::Night);
    EXPECT_FLOAT_EQ(timed.time, 60.0f);
    EXPECT_TRUE(timed.racers.empty());
    EXPECT_EQ(timed.bonusType, RaceBonusType::WhenFinishInTime);
    EXPECT_FLOAT_EQ(timed.bonusTime, 50.0f);
    EXPECT_EQ(timed.bonusCoin, 300);

    const game::RaceData& elimination = map.races[1];
    // An elimination may leave its distance out and then reads as 0, while the boss race is
    // refused without one.
    EXPECT_FLOAT_EQ(elimination.distance, 0.0f) << "no finish line";
    EXPECT_TRUE(elimination.rain);
    // The race has no bonus fields, which must read as no bonus and 0 coins, not as an error.
    EXPECT_EQ(elimination.bonusType, RaceBonusType::None);
    EXPECT_EQ(elimination.bonusCoin, 0);
    EXPECT_EQ(elimination.racers, (std::vector{RacerLabels::Racer1, RacerLabels::Racer2}));

    ASSERT_EQ(data.racers.size(), 3u);
    const game::RacerData& boss = data.racers[2];
    EXPECT_EQ(boss.label, RacerLabels::Racer2);
    EXPECT_EQ(boss.avatar.name, "Bo");
    // The single catalogue name "avatar20" is turned into three picture paths: the avatar itself,
    // one ending in _photo and one ending in _bike.
    EXPECT_EQ(boss.avatar.avatar, "Racers/avatar20");
    EXPECT_EQ(boss.avatar.photo, "Racers/avatar20_photo");
    EXPECT_EQ(boss.vehiclePhoto, "Racers/avatar20_bike");
    EXPECT_TRUE(game::IsSilhouettePicture(boss.avatar.avatar));
    EXPECT_FALSE(game::IsSilhouettePicture(data.racers[1].avatar.avatar));
    // Flag and stars are paths built from short values: country NO gives Flags/NO, and 5 stars
    // give Racers/Stars5.
    EXPECT_EQ(boss.avatar.flag, "Flags/NO");
    EXPECT_EQ(boss.stars, "Racers/Stars5");
    EXPECT_EQ(boss.vehicleName, "fast_two");
    EXPECT_EQ(boss.vehiclePr, 420);
    // The two hex digits 20 are 32 in decimal, and 32 / 255 gives about 0.125 on the 0 to 1 scale.
    EXPECT_FLOAT_EQ(boss.avatar.color.r, 0x20 / 255.0f);
    EXPECT_TRUE(data.racers[0].vehicleName.empty()) << "the player rides their own motorbike";
    EXPECT_EQ(data.racerRows, 3);
    EXPECT_EQ(data.positionPictures.size(), 3u);
}

TEST(RaceCatalogueParse, ABrokenCatalogueNamesTheFileAndField) {
    // One way to break the valid document: change edits a copy of it, and message is the text
    // expected right after the file name.
    struct Case {
        const char* name;
        std::function<void(json&)> change;
        const char* message;
    };
    // Each case changes one thing, so the message can be traced to it. With racerRows at 2, for
    // instance, race 1 has two rivals and the player, 3 riders in all, and is the race named.
    // Indexes in messages count from 0.
    const Case cases[] = {
        {"id out of place", [](json& d) { d["maps"][0]["races"][1]["id"] = 5; },
         "maps[0].races[1].id: is 5 but the race is number 1"},
        {"unknown rival", [](json& d) { d["maps"][0]["races"][2]["racers"] = {"Racer7"}; },
         "maps[0].races[2].racers[0]: Racer7 has no row in racers"},
        {"player as rival", [](json& d) { d["maps"][0]["races"][2]["racers"] = {"Player"}; },
         "maps[0].races[2].racers[0]: \"Player\" is not a rival"},
        {"vehicle not in traffic", [](json& d) { d["racers"][1]["vehicleName"] = "ghost"; },
         "racers[1].vehicleName: \"ghost\" is not a racer vehicle"},
        {"vehicle not a racer", [](json& d) { d["racers"][1]["vehicleName"] = "box_car"; },
         "racers[1].vehicleName: \"box_car\" is not a racer vehicle"},
        {"two rivals on one vehicle", [](json& d) { d["racers"][2]["vehicleName"] = "fast_one"; },
         "maps[0].races[1].racers[1]: Racer2 rides fast_one, as an earlier rival"},
        {"rival twice",
         [](json& d) {
             // The repeat sits at index 1, so that entry is the one named. Both entries also share
             // a vehicle, yet the message expected is the one about the repeated rider.
             d["maps"][0]["races"][1]["racers"] = {"Racer1", "Racer1"};
         },
         "maps[0].races[1].racers[1]: Racer1 is already in this race"},
        {"too few rows", [](json& d) { d["racerRows"] = 2; },
         "racerRows: is 2 but maps[0].races[1] fields 3 riders"},
        {"too few position pictures",
         [](json& d) {
             // racerRows stays at 3, enough for every race, so only the pictures fall short of
             // race 1's three riders.
             d["positionPictures"] = {"Positions/1", "Positions/2"};
         },
         "positionPictures: has 2 pictures but maps[0].races[1] fields 3 riders"},
        {"no player row", [](json& d) { d["racers"].erase(0); }, "racers: has no Player row"},
        {"timed without a limit", [](json& d) { d["maps"][0]["races"][0].erase("time"); },
         "maps[0].races[0].time: is missing"},
        {"finish-in-time without its time",
         [](json& d) { d["maps"][0]["races"][0].erase("bonusTime"); },
         "maps[0].races[0].bonusTime: is missing"},
        {"a race without length", [](json& d) { d["maps"][0]["races"][2].erase("distance"); },
         "maps[0].races[2].distance: is missing"},
        {"boss without a rival",
         [](json& d) { d["maps"][0]["races"][2]["racers"] = json::array(); },
         "maps[0].races[2].racers: a boss or elimination race needs a rival"},
        {"difficulty beyond 1", [](json& d) { d["maps"][0]["races"][2]["difficulty"] = 1.5; },
         "maps[0].races[2].difficulty: must be at most 1"},
        {"unknown mode", [](json& d) { d["maps"][0]["races"][2]["mode"] = "Drag"; },
         "maps[0].races[2].mode: \"Drag\" is not one of Normal"},
        {"map twice", [](json& d) { d["maps"].push_back(d["maps"][0]); },
         "maps[1].mapType: Village has an earlier map"},
        {"misspelt field", [](json& d) { d["maps"][0]["races"][0]["bonusCoins"] = 1; },
         "maps[0].races[0].bonusCoins: unknown field"},
        {"picture name with a path", [](json& d) { d["racers"][1]["avatar"] = "../x"; },
         "racers[1].avatar: may hold only letters"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh document for each case keeps one case's damage out of the next.
        json document = Valid();
        c.change(document);
        const auto result = RaceCatalogue::Parse(document.dump(), "races.json", Traffic());
        ASSERT_FALSE(result.Ok());
        // Searches for the text instead of comparing the whole error, since some expected messages
        // are only the beginning, such as the one that goes on to list the modes. File name and
        // field must still stand directly together.
        EXPECT_NE(result.Error().find(std::string("races.json: ") + c.message), std::string::npos)
            << result.Error();
    }
}

// [Section] The shipped catalogue

class ShippedRaces : public testing::Test {
protected:
    // Loads the shipped files and lines the maps up in career order. A failed ASSERT here keeps
    // the test body from running on half-filled data.
    void SetUp() override {
        const auto traffic = TrafficCatalogue::Load();
        ASSERT_TRUE(traffic.Ok()) << traffic.Error();
        auto races = RaceCatalogue::Load(traffic.Value());
        ASSERT_TRUE(races.Ok()) << races.Error();
        // The data must be in its final place before the loop below takes addresses of its maps.
        _data = std::move(races).Value();
        // Going by CareerOrder makes the sequence independent of the order of maps in the file,
        // and a map type missing from the file is reported by name.
        for (game::MapType type : game::RacingController::CareerOrder) {
            const auto map =
                std::find_if(_data.maps.begin(), _data.maps.end(),
                             [type](const game::Maps& m) { return m.mapType == type; });
            ASSERT_NE(map, _data.maps.end()) << game::ToString(type);
            _career.push_back(&*map);
        }
    }

    // The label must have a row, as the search result is used without a check for the end. For
    // rivals taken from a race the parser sees to that, since it refuses a rival with no row.
    const game::RacerData& Row(RacerLabels label) const {
        return *std::find_if(_data.racers.begin(), _data.racers.end(),
                             [label](const game::RacerData& r) { return r.label == label; });
    }

    RaceCatalogueData _data;
    // These point into _data.maps, so that vector must not grow, shrink or be replaced once SetUp
    // is done.
    std::vector<const game::Maps*> _career;  // in the career's order
};

TEST_F(ShippedRaces, SevenGangsEachLedByTheBossOfItsLastRace) {
    // SetUp has found every map of the career; the exact count also rules out extra maps beyond
    // it.
    ASSERT_EQ(_data.maps.size(), 7u);
    std::set<std::string> gangs;
    std::set<RaceMode> modes;
    std::set<RaceBonusType> bonuses;
    int silhouetteBosses = 0;
    for (const game::Maps* map : _career) {
        SCOPED_TRACE(map->name);
        gangs.insert(map->name);
        EXPECT_GE(map->races.size(), 8u);
        EXPECT_LE(map->races.size(), 12u);
        // Modes are gathered for each map on its own, to ask for variety within it, and then
        // merged into the set for the whole career.
        std::set<RaceMode> mapModes;
        for (std::size_t i = 0; i < map->races.size(); ++i) {
            const game::RaceData& race = map->races[i];
            mapModes.insert(race.raceMode);
            bonuses.insert(race.bonusType);
            // Comparing two conditions checks both directions at once: in a map of 10 races, index
            // 9 must be a boss race and indexes 0 to 8 must not be.
            EXPECT_EQ(race.raceMode == RaceMode::Boss, i + 1 == map->races.size())
                << "only the last race is the boss's";
        }
        modes.insert(mapModes.begin(), mapModes.end());
        EXPECT_GE(mapModes.size(), 4u);
        const game::RaceData& last = map->races.back();
        ASSERT_FALSE(last.racers.empty());
        // The first rival of the last race is taken as the gang's boss.
        if (game::IsSilhouettePicture(Row(last.racers.front()).avatar.avatar)) {
            ++silhouetteBosses;
        }
    }
    EXPECT_EQ(gangs.size(), 7u) << "every gang has its own name";
    // A set keeps each mode once, so its size reaches the number of enum values only if every mode
    // is used somewhere.
    EXPECT_EQ(modes.size(), game::ValueCount<RaceMode>());
    // Races without a bonus put None into the set, so it counts as one of the values here.
    EXPECT_EQ(bonuses.size(), game::ValueCount<RaceBonusType>());
    EXPECT_EQ(silhouetteBosses, 1);
}

TEST_F(ShippedRaces, UpToTwentyRivalsWithTheirOwnLooksAndThePlayerRow) {
    std::set<std::string> names;
    std::set<std::string> avatars;
    for (const game::RacerData& racer : _data.racers) {
        names.insert(racer.avatar.name);
        avatars.insert(racer.avatar.avatar);
    }
    // Twenty rivals and the player's own row make 21.
    EXPECT_LE(_data.racers.size(), 21u);
    // Sets drop duplicates, so a size equal to the number of rows means that no two riders share a
    // name; the next line does the same for avatars.
    EXPECT_EQ(names.size(), _data.racers.size());
    EXPECT_EQ(avatars.size(), _data.racers.size());
    EXPECT_EQ(Row(RacerLabels::Player).label, RacerLabels::Player);
}

// What a map asks of the player grows from one map to the next, and within a map from race to
// race up to its boss; its pay grows with it.
TEST_F(ShippedRaces, DifficultyDistancesPrizesAndLocksRiseAlongTheCareer) {
    // The starting values let the first map through the same checks as the rest: -1 allows an
    // unlock level or difficulty of 0, while the zeros below demand a first distance and prize
    // above 0.
    int unlockLevel = -1;
    float difficulty = -1.0f;
    float firstDistance = 0.0f;
    int firstPrize = 0;
    for (const game::Maps* map : _career) {
        SCOPED_TRACE(map->name);
        EXPECT_GT(map->unlockLevel, unlockLevel);
        unlockLevel = map->unlockLevel;
        // Maps are compared by their opening races alone, so a new map may start easier than the
        // boss race before it.
        const game::RaceData& first = map->races.front();
        EXPECT_GT(first.difficulty, difficulty);
        // Since this must be above 0 for the first map and rise from there, no map can open with a
        // race that leaves its distance out.
        EXPECT_GT(first.distance, firstDistance);
        EXPECT_GT(first.prizeCoin, firstPrize);
        difficulty = first.difficulty;
        firstDistance = first.distance;
        firstPrize = first.prizeCoin;
        // Starts at 1 because each race is held against the one before it. Equal values are
        // allowed within a map, unlike between maps, and distance is left out, as an elimination
        // may have none.
        for (std::size_t i = 1; i < map->races.size(); ++i) {
            const game::RaceData& before = map->races[i - 1];
            const game::RaceData& race = map->races[i];
            EXPECT_GE(race.difficulty, before.difficulty) << i;
            EXPECT_GE(race.prizeCoin, before.prizeCoin) << i;
            EXPECT_GE(race.prizeXp, before.prizeXp) << i;
        }
    }
    EXPECT_EQ(_career.front()->unlockLevel, 0) << "the first gang is open from the start";
}

// The experience of a map's races takes the player to the level that opens the next map, and
// its coins with the starting coins buy a better motorbike than the first.
TEST_F(ShippedRaces, AMapsPrizesReachTheNextMapAndABetterBike) {
    const auto bikes = MotorbikeCatalogue::Load();
    ASSERT_TRUE(bikes.Ok()) << bikes.Error();
    // Both totals run on from map to map and are never reset, as a player keeps what earlier maps
    // paid.
    long long xp = 0;
    long long coins = game::DataController::StartCoins;
    // Stops one map early because the last has no next map to open; its prizes enter neither
    // total. Writing m + 1 on the left also avoids an unsigned wrap that size() - 1 would give on
    // an empty list.
    for (std::size_t m = 0; m + 1 < _career.size(); ++m) {
        for (const game::RaceData& race : _career[m]->races) {
            xp += race.prizeXp;
            coins += race.prizeCoin;
        }
        long long needed = 0;
        // Adds up the levels to be completed on the way: a map that opens at level 4 needs the
        // experience of levels 1, 2 and 3, and one that opens at level 1 needs none.
        for (int level = 1; level < _career[m + 1]->unlockLevel; ++level) {
            needed += game::DataController::RequiredXpForLevel(level);
        }
        // Both sides count from the start of the career, so experience left over from earlier maps
        // helps to open later ones.
        EXPECT_GE(xp, needed) << _career[m + 1]->name << " stays locked after " << _career[m]->name;
    }
    // A separate sum for the first map alone, because coins already holds the prizes of later maps
    // as well.
    long long afterVillage = game::DataController::StartCoins;
    for (const game::RaceData& race : _career.front()->races) {
        afterVillage += race.prizeCoin;
    }
    EXPECT_GT(afterVillage, bikes.Value()[2].price) << "the first gang pays for the third bike";
    // The ceiling is twice the last listed bike's price times the number of bikes: 5 bikes with
    // the last at 1000 would give 10000. Starting the product with 2LL keeps it in long long.
    EXPECT_LT(coins,
              2LL * bikes.Value().back().price * static_cast<long long>(bikes.Value().size()))
        << "the career alone does not buy the whole garage twice over";
}

}  // namespace
}  // namespace content
