// The traffic catalogue and its templates: what the shipped catalogue offers the spawner (kinds,
// police levels, the City's big traffic, rival riders), one clear message naming the field for
// each kind of broken document, and templates carrying the parts the vehicle rules switch.
#include "content/catalogue/TrafficCatalogue.h"

#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "content/prefabs/TrafficPrefabs.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "game/traffic/AIController.h"

namespace content {
namespace {

using game::AIType;
using nlohmann::json;

// Follows traffic kinds from JSON text to instantiated vehicles. A small valid document is parsed
// as it is and then with one field changed per fault; after that the shipped catalogue is checked
// for its mix of kinds and turned into templates whose parts are compared with the catalogue
// entry. Each call here parses a new document, so a fault case can alter its copy without touching
// another's. The order of the two entries matters: the fault table addresses them by index,
// box_car as 0 and rider_one as 1.
json ValidDocument() {
    return json::parse(R"({
      "trafficCars": [
        {"name": "box_car", "type": "Normal", "count": 3, "level": 2, "minSpeed": 100, "maxSpeed": 150,
         "accelerationRate": 0.4, "brakeRate": 0.8, "skidAngle": 2,
         "size": {"width": 1.8, "length": 4.4, "height": 1.5}, "hornType": "MEDIUM_HORN"},
        {"name": "rider_one", "type": "Racer", "count": 0, "level": 1, "minSpeed": 150, "maxSpeed": 200,
         "size": {"width": 0.8, "length": 2.0, "height": 1.2}, "hornType": "SMALL_HORN"}
      ]
    })");
}

// The first entry spells out its rates and skid angle and the second leaves them out, so one
// document shows both the reading of given values and the defaults.
TEST(TrafficCatalogueParse, ReadsEveryFieldWithDefaults) {
    auto result = TrafficCatalogue::Parse(ValidDocument().dump(), "test.json");
    ASSERT_TRUE(result.Ok()) << result.Error();
    const auto& kinds = result.Value();
    ASSERT_EQ(kinds.size(), 2u);
    EXPECT_EQ(kinds[0].name, "box_car");
    EXPECT_EQ(kinds[0].type, AIType::Normal);
    EXPECT_EQ(kinds[0].count, 3);
    EXPECT_EQ(kinds[0].level, 2);
    EXPECT_EQ(kinds[0].accelerationRate, 0.4f);
    EXPECT_EQ(kinds[0].hornType, game::AudioType::MEDIUM_HORN);
    EXPECT_EQ(kinds[0].length, 4.4f);
    EXPECT_EQ(kinds[1].accelerationRate, 0.5f);  // defaults of the vehicle template
    EXPECT_EQ(kinds[1].brakeRate, 1.0f);
    EXPECT_EQ(kinds[1].skidAngle, 0.0f);

    // The spawner gets one row per kind in catalogue order. The racer keeps its row although its
    // count is 0.
    auto rows = TrafficCatalogue::SpawnerRows(kinds);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].name, "rider_one");
    EXPECT_EQ(rows[1].type, AIType::Racer);
}

struct Fault {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // characters that gtest allows there.
    const char* name;
    const char* pointer;  // JSON pointer of the field to change
    // Held as json because the cases put in different types: the string "Bus" for a type, the
    // number 4 for a level.
    json value;
    const char* expected;  // part of the message
};

class TrafficCatalogueFault : public ::testing::TestWithParam<Fault> {};

TEST_P(TrafficCatalogueFault, NamesTheFileAndField) {
    const Fault& fault = GetParam();
    json document = ValidDocument();
    // Indexing with a JSON pointer replaces a field that exists and adds one that does not. The
    // unknown field case depends on the second: "colour" is not in the valid document.
    document[json::json_pointer(fault.pointer)] = fault.value;
    auto result = TrafficCatalogue::Parse(document.dump(), "content/data/traffic.json");
    ASSERT_FALSE(result.Ok());
    // File and field are searched for separately, which leaves the wording between them free.
    EXPECT_NE(result.Error().find("content/data/traffic.json"), std::string::npos)
        << result.Error();
    EXPECT_NE(result.Error().find(fault.expected), std::string::npos) << result.Error();
}

// Some faults only exist in relation to the rest of the valid document. A minSpeed of 160 is wrong
// because that entry's maxSpeed is 150, a count of 2 is wrong because the second entry is a Racer,
// and a repeated name is blamed on the later entry. Changing ValidDocument can therefore turn a
// fault into valid input.
INSTANTIATE_TEST_SUITE_P(
    Table, TrafficCatalogueFault,
    ::testing::Values(
        Fault{"UnknownType", "/trafficCars/0/type", "Bus", "trafficCars[0].type"},
        Fault{"UnknownHorn", "/trafficCars/0/hornType", "HONK", "trafficCars[0].hornType"},
        Fault{"NotAHorn", "/trafficCars/0/hornType", "CRASH", "trafficCars[0].hornType"},
        Fault{"LevelTooHigh", "/trafficCars/0/level", 4, "trafficCars[0].level"},
        Fault{"MinAboveMax", "/trafficCars/0/minSpeed", 160, "trafficCars[0].minSpeed"},
        Fault{"NoWidth", "/trafficCars/0/size/width", 0, "trafficCars[0].size.width"},
        Fault{"PathInName", "/trafficCars/0/name", "../car", "trafficCars[0].name"},
        Fault{"DuplicateName", "/trafficCars/1/name", "box_car", "trafficCars[1].name"},
        Fault{"CountedRacer", "/trafficCars/1/count", 2, "trafficCars[1].count"},
        Fault{"NegativeCount", "/trafficCars/0/count", -1, "trafficCars[0].count"},
        Fault{"UnknownField", "/trafficCars/0/colour", "red", "colour"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(ShippedTraffic, OffersEveryKindThePartsOfTheGameAsk) {
    auto result = TrafficCatalogue::Load();
    ASSERT_TRUE(result.Ok()) << result.Error();
    const auto& kinds = result.Value();
    EXPECT_GE(kinds.size(), 12u);
    std::set<AIType> types;
    std::set<int> policeLevels;
    int cityKinds = 0;
    int racers = 0;
    for (const TrafficKind& kind : kinds) {
        types.insert(kind.type);
        if (kind.type == AIType::Police) {
            policeLevels.insert(kind.level);
            EXPECT_GT(kind.count, 0) << kind.name;
        }
        // Only kinds with a count above 0 qualify: a Long vehicle of level 3 with count 0 adds
        // nothing here, and neither does a Sport one of any level.
        if ((kind.type == AIType::Normal || kind.type == AIType::Long) && kind.level >= 3 &&
            kind.count > 0) {
            ++cityKinds;
        }
        // Racers are counted by kind, whatever their count field says, since the parser refuses a
        // racer with a count of 2.
        racers += kind.type == AIType::Racer ? 1 : 0;
        // Every vehicle fits one lane of 2.9 m.
        EXPECT_LT(kind.width, 2.9f) << kind.name;
    }
    // Comparing whole sets works both ways: a missing type fails, and so does a type outside these
    // five.
    EXPECT_EQ(types, (std::set<AIType>{AIType::Normal, AIType::Sport, AIType::Long, AIType::Police,
                                       AIType::Racer}));
    // Police must cover exactly levels 1, 2 and 3; several kinds may share a level, as the set
    // keeps it once.
    EXPECT_EQ(policeLevels, (std::set<int>{1, 2, 3}));
    EXPECT_GE(cityKinds, 3) << "the City map needs ordinary traffic of level 3 and above";
    EXPECT_GE(racers, 2);
}

TEST(TrafficPrefabs, TemplatesCarryThePartsTheRulesSwitch) {
    auto result = TrafficCatalogue::Load();
    ASSERT_TRUE(result.Ok()) << result.Error();
    // Registration has to come before Instantiate, which finds a template under "Traffic/" plus
    // the kind's name. The object itself carries the name without that prefix.
    RegisterTrafficPrefabs(result.Value());
    for (const TrafficKind& kind : result.Value()) {
        engine::GameObject* object = engine::Resources::Instantiate("Traffic/" + kind.name);
        ASSERT_NE(object, nullptr) << kind.name;
        auto* ai = object->GetComponent<game::AIController>();
        ASSERT_NE(ai, nullptr) << kind.name;
        EXPECT_EQ(object->Name(), kind.name);
        EXPECT_EQ(ai->type, kind.type);
        EXPECT_EQ(ai->level, kind.level);
        EXPECT_EQ(ai->maxSpeed, kind.maxSpeed);
        // The controller stores half sizes: a 4.4 m long vehicle has a halfLength of 2.2. Code
        // that needs the full length must double it.
        EXPECT_EQ(ai->halfLength, kind.length * 0.5f);
        EXPECT_EQ(ai->halfWidth, kind.width * 0.5f);
        EXPECT_EQ(ai->hornType, kind.hornType);
        EXPECT_NE(object->Find("body"), nullptr) << kind.name;
        EXPECT_FALSE(ai->tireTransforms.empty()) << kind.name;
        EXPECT_FALSE(ai->renderers.empty()) << kind.name;
        EXPECT_FALSE(ai->farLights.empty()) << kind.name;
        // Of the three stop lights exactly one is the glow, recognised only by "shine" in its
        // name. Renaming that object breaks the count even if the light still works.
        int glows = 0;
        for (engine::GameObject* light : ai->stopLights) {
            if (light->Name().find("shine") != std::string::npos) {
                ++glows;
                EXPECT_FALSE(light->ActiveSelf()) << "the night glow starts off";
            }
        }
        EXPECT_EQ(glows, 1) << kind.name;
        EXPECT_EQ(ai->stopLights.size(), 3u) << kind.name;
        // Signals count as present only when both sides are set.
        const bool hasSignals = ai->blinkerLeft != nullptr && ai->blinkerRight != nullptr;
        EXPECT_EQ(hasSignals, kind.type != AIType::Racer) << kind.name;
        // The siren pointer is set for police and null for the others, so code must check it
        // before use.
        EXPECT_EQ(ai->sirenLights != nullptr, kind.type == AIType::Police) << kind.name;
    }
    // A second registration leaves the templates as they are.
    RegisterTrafficPrefabs(result.Value());
    // The overload without arguments must report success even though these templates are
    // registered already.
    EXPECT_TRUE(RegisterTrafficPrefabs());
    EXPECT_EQ(ShippedTrafficCars().size(), result.Value().size());
}

}  // namespace
}  // namespace content
