// Reads and checks the race catalogue: every field typed and in range, race ids equal to their
// place in the map's list, every rival of a race known and riding a racer vehicle of the traffic
// catalogue, and enough result rows and position pictures for the largest race.
#include "content/catalogue/RaceCatalogue.h"

#include <algorithm>
#include <set>

#include <fmt/format.h>

#include "content/catalogue/JsonFields.h"
#include "game/career/RacingController.h"
#include "game/traffic/TrafficController.h"

namespace content {
namespace {

// Builds a RaceCatalogueData in an order that the checks depend on: first the racers, matched
// against the caller's traffic kinds, then the maps, whose races look up their rivals among those
// racers, and last the picture and row counts, measured against the largest race met on the way.
// The small readers, such as ReadEnum with its list of accepted names, throw FieldError, and Parse
// turns the first one into a failed Result. A caller therefore gets a complete catalogue or one
// message. Install moves a finished catalogue into the live game::RacingController.
template <typename E>
E ReadEnum(const JsonObject& object, std::string_view key) {
    const std::string text = object.String(key);
    if (const auto value = game::Parse<E>(text)) {
        return *value;
    }
    std::string names;
    for (const auto& entry : game::EnumTable<E>::Entries) {
        names += (names.empty() ? "" : ", ") + std::string(entry.name);
    }
    throw FieldError(object.FieldPath(key), fmt::format("\"{}\" is not one of {}", text, names));
}

// The fallback covers a missing field alone; a field that is present with an unknown name still
// throws.
template <typename E>
E ReadEnumOr(const JsonObject& object, std::string_view key, E fallback) {
    return object.Has(key) ? ReadEnum<E>(object, key) : fallback;
}

// Reads a fraction from 0 to 1, both ends included, with 0 for a missing field. FloatOr takes just
// a lower bound, so the upper one is tested here: 1.0 passes and 1.2 is refused.
float Share(const JsonObject& object, std::string_view key) {
    const float value = object.FloatOr(key, 0.0f, 0.0f);
    if (value > 1.0f) {
        throw FieldError(object.FieldPath(key), "must be at most 1");
    }
    return value;
}

bool BoolOr(const JsonObject& object, std::string_view key, bool fallback) {
    return object.Has(key) ? object.Bool(key) : fallback;
}

// The size test runs first, which keeps both index reads in range. "DE" passes while "de" and
// "DEU" fail; whether such a country exists is not checked.
bool IsCountryCode(std::string_view code) {
    return code.size() == 2 && code[0] >= 'A' && code[0] <= 'Z' && code[1] >= 'A' && code[1] <= 'Z';
}

// Rank pictures exist for one to five stars.
constexpr int MaxStars = 5;

// Reads one rider row, for the player or a rival. The fields both share come first; the vehicle
// fields belong to rivals, whose vehicle must be found in traffic.
game::RacerData ReadRacer(const JsonObject& entry, const std::vector<TrafficKind>& traffic) {
    entry.RejectUnknownFields(
        {"label", "name", "country", "color", "stars", "avatar", "vehicleName", "vehiclePr"});
    game::RacerData racer;
    racer.label = ReadEnum<game::RacerLabels>(entry, "label");
    const bool player = racer.label == game::RacerLabels::Player;
    racer.avatar.name = entry.String("name");
    racer.country = entry.String("country");
    if (!IsCountryCode(racer.country)) {
        throw FieldError(entry.FieldPath("country"), "must be two capital letters");
    }
    racer.avatar.color = entry.Color("color");
    const int stars = entry.Int("stars", 1, MaxStars);
    // Picture names as the career pictures register them.
    racer.stars = fmt::format("Racers/Stars{}", stars);
    // Read with Name rather than String because it becomes part of picture paths: "anna" gives
    // "Racers/anna", "Racers/anna_photo" and, for a rival, "Racers/anna_bike".
    const std::string picture = entry.Name("avatar");
    racer.avatar.avatar = "Racers/" + picture;
    racer.avatar.photo = "Racers/" + picture + "_photo";
    racer.avatar.flag = "Flags/" + racer.country;
    if (player) {
        // Vehicle fields in the Player row are refused rather than ignored, so an author does not
        // expect them to have an effect.
        if (entry.Has("vehicleName") || entry.Has("vehiclePr")) {
            throw FieldError(entry.FieldPath("vehicleName"),
                             "the Player row rides the player's own motorbike");
        }
        // The Player row leaves here with its vehicle name, rating and photo still at the defaults
        // of game::RacerData.
        return racer;
    }
    racer.vehicleName = entry.Name("vehicleName");
    // Name and type must match on the same kind; a traffic vehicle with the right name but another
    // type does not count.
    const bool known = std::any_of(traffic.begin(), traffic.end(), [&](const TrafficKind& kind) {
        return kind.name == racer.vehicleName && kind.type == game::AIType::Racer;
    });
    if (!known) {
        throw FieldError(entry.FieldPath("vehicleName"),
                         fmt::format("\"{}\" is not a racer vehicle of the traffic catalogue",
                                     racer.vehicleName));
    }
    racer.vehiclePr = entry.Int("vehiclePr", 0, 9999);
    racer.vehiclePhoto = "Racers/" + picture + "_bike";
    return racer;
}

// Reads one race of a map. The racers list must already be complete, because each rival is looked
// up in it, and index is the race's zero-based place in the map's list.
game::RaceData ReadRace(const JsonObject& entry, int index,
                        const std::vector<game::RacerData>& racers) {
    entry.RejectUnknownFields({"id", "mode", "timeOfDay", "rain", "snow", "difficulty", "distance",
                               "trafficRate", "trafficMobility", "policeRate", "time", "racers",
                               "prizeCoin", "prizeXp", "bonus", "bonusTime", "bonusCoin"});
    game::RaceData race;
    race.id = entry.Int("id", 0);
    // The third race of a map must carry id 2, so taking a race out of the middle means
    // renumbering those after it.
    if (race.id != index) {
        throw FieldError(
            entry.FieldPath("id"),
            fmt::format("is {} but the race is number {} of its map's list", race.id, index));
    }
    race.raceMode = ReadEnum<game::RaceMode>(entry, "mode");
    race.timeOfDay = ReadEnum<game::TimeOfDay>(entry, "timeOfDay");
    race.rain = BoolOr(entry, "rain", false);
    race.snow = BoolOr(entry, "snow", false);
    race.difficulty = Share(entry, "difficulty");
    race.trafficRate = Share(entry, "trafficRate");
    race.trafficMobility = Share(entry, "trafficMobility");
    race.policeRate = Share(entry, "policeRate");
    const bool elimination = race.raceMode == game::RaceMode::Elimination;
    // An elimination race has no finish line; every other race needs a length to finish.
    race.distance =
        elimination ? entry.FloatOr("distance", 0.0f, 0.0f) : entry.PositiveFloat("distance");
    // These two modes need a time above 0; in the others the field may be left out and then counts
    // as 0.
    const bool timed = elimination || race.raceMode == game::RaceMode::Timed;
    race.time = timed ? entry.PositiveFloat("time") : entry.FloatOr("time", 0.0f, 0.0f);
    race.prizeCoin = entry.Int("prizeCoin", 0);
    race.prizeXp = entry.Int("prizeXp", 0);
    // Read before the bonus fields below, because the type decides which of them are required.
    race.bonusType = ReadEnumOr(entry, "bonus", game::RaceBonusType::None);
    race.bonusTime = race.bonusType == game::RaceBonusType::WhenFinishInTime
                         ? entry.PositiveFloat("bonusTime")
                         : entry.FloatOr("bonusTime", 0.0f, 0.0f);
    // A task pays something; a race without one pays nothing for it.
    race.bonusCoin = race.bonusType != game::RaceBonusType::None ? entry.Int("bonusCoin", 1)
                     : entry.Has("bonusCoin")                    ? entry.Int("bonusCoin", 0, 0)
                                                                 : 0;

    // The second argument permits an empty list in modes other than Elimination. A Boss race
    // without rivals gets past this line and is stopped by the check after the loop.
    const std::vector<std::string> labels = entry.Strings("racers", !elimination);
    // Counts rivals alone; the player is added later, when Parse works out the largest field.
    if (labels.size() > game::TrafficController::MaxRacers) {
        throw FieldError(entry.FieldPath("racers"),
                         fmt::format("holds {} rivals; a race fields at most {}", labels.size(),
                                     game::TrafficController::MaxRacers));
    }
    std::set<std::string, std::less<>> vehicles;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        // The entries are plain texts without a JsonObject of their own, so the path is put
        // together by hand; the second rival's ends in "racers[1]".
        const std::string path = fmt::format("{}[{}]", entry.FieldPath("racers"), i);
        const auto label = game::Parse<game::RacerLabels>(labels[i]);
        // "Player" is a valid label to the parser, so it needs its own test to be kept out of the
        // rivals.
        if (!label || *label == game::RacerLabels::Player) {
            throw FieldError(path,
                             fmt::format("\"{}\" is not a rival (Racer1..Racer20)", labels[i]));
        }
        // Finds the rider's row, which also supplies the vehicle name for the check further down.
        const auto row = std::find_if(racers.begin(), racers.end(),
                                      [&](const game::RacerData& r) { return r.label == *label; });
        if (row == racers.end()) {
            throw FieldError(path, fmt::format("{} has no row in racers", labels[i]));
        }
        // Tested before the vehicles: a rival listed twice would also repeat its vehicle and would
        // then get the less exact message about sharing one.
        if (std::count(race.racers.begin(), race.racers.end(), *label) > 0) {
            throw FieldError(path, fmt::format("{} is already in this race", labels[i]));
        }
        // The referee finds each rival's vehicle by its name: two rivals on one kind of vehicle
        // would both be bound to the first.
        if (!vehicles.insert(row->vehicleName).second) {
            throw FieldError(path, fmt::format("{} rides {}, as an earlier rival of this race does",
                                               labels[i], row->vehicleName));
        }
        // The race stores labels, not pointers to rows, so moving or growing the racers list later
        // does not affect it.
        race.racers.push_back(*label);
    }
    if ((race.raceMode == game::RaceMode::Boss || elimination) && race.racers.empty()) {
        throw FieldError(entry.FieldPath("racers"), "a boss or elimination race needs a rival");
    }
    return race;
}

}  // namespace

RaceCatalogue::Result RaceCatalogue::Load(const std::vector<TrafficKind>& traffic,
                                          const std::optional<std::filesystem::path>& contentRoot) {
    // The lambda adds the traffic list that LoadCatalogueFile knows nothing about. Capturing by
    // reference is enough because it is called before Load returns.
    return LoadCatalogueFile<Result>(contentRoot, RelativePath,
                                     [&](std::string_view text, std::string_view shownName) {
                                         return Parse(text, shownName, traffic);
                                     });
}

RaceCatalogue::Result RaceCatalogue::Parse(std::string_view text, std::string_view sourceName,
                                           const std::vector<TrafficKind>& traffic) {
    try {
        // Kept in a local because root and the objects below point into it.
        nlohmann::json document = ParseJsonText(text);
        JsonObject root = ParseDocument(document);
        root.RejectUnknownFields({"positionPictures", "racerRows", "racers", "maps"});
        RaceCatalogueData data;

        // Fields are found by name, so the racers are read before the maps wherever the document
        // places them.
        for (const JsonObject& entry : root.Objects("racers")) {
            game::RacerData racer = ReadRacer(entry, traffic);
            const bool taken =
                std::any_of(data.racers.begin(), data.racers.end(),
                            [&](const game::RacerData& r) { return r.label == racer.label; });
            // ReadRace takes the first row with a matching label, so a second row for the same
            // label could never be picked there.
            if (taken) {
                throw FieldError(entry.FieldPath("label"),
                                 fmt::format("{} has an earlier row", game::ToString(racer.label)));
            }
            data.racers.push_back(std::move(racer));
        }
        const bool hasPlayer = std::any_of(
            data.racers.begin(), data.racers.end(),
            [](const game::RacerData& r) { return r.label == game::RacerLabels::Player; });
        if (!hasPlayer) {
            throw FieldError("racers", "has no Player row");
        }

        std::set<game::MapType> mapTypes;
        // Starts at 1 for the player riding alone. If no race has rivals, largestRace stays empty,
        // but neither message below can then print it, since both counts are held to at least 1.
        std::size_t largestField = 1;
        std::string largestRace;
        for (const JsonObject& entry : root.Objects("maps")) {
            entry.RejectUnknownFields({"name", "mapType", "unlockLevel", "races"});
            game::Maps map;
            map.name = entry.String("name");
            map.mapType = ReadEnum<game::MapType>(entry, "mapType");
            // One map per type; RaceCatalogueOverlay relies on the type to tell which map an entry
            // replaces.
            if (!mapTypes.insert(map.mapType).second) {
                throw FieldError(entry.FieldPath("mapType"),
                                 fmt::format("{} has an earlier map", game::ToString(map.mapType)));
            }
            map.unlockLevel = entry.Int("unlockLevel", 0, 1000);
            const std::vector<JsonObject> races = entry.Objects("races");
            for (std::size_t i = 0; i < races.size(); ++i) {
                map.races.push_back(ReadRace(races[i], static_cast<int>(i), data.racers));
                // The extra 1 is the player, so five rivals make a field of six. With the strict
                // comparison, the first of several equally large races is the one named in an
                // error.
                if (map.races.back().racers.size() + 1 > largestField) {
                    largestField = map.races.back().racers.size() + 1;
                    largestRace = races[i].Path();
                }
            }
            data.maps.push_back(std::move(map));
        }

        data.positionPictures = root.Strings("positionPictures");
        // A largest field of six needs at least six pictures; having more is fine.
        if (data.positionPictures.size() < largestField) {
            throw FieldError("positionPictures",
                             fmt::format("has {} pictures but {} fields {} riders",
                                         data.positionPictures.size(), largestRace, largestField));
        }
        data.racerRows = root.Int("racerRows", 1, 64);
        // The cast cannot wrap, because the read above has already limited the value to 1 through
        // 64.
        if (static_cast<std::size_t>(data.racerRows) < largestField) {
            throw FieldError("racerRows", fmt::format("is {} but {} fields {} riders",
                                                      data.racerRows, largestRace, largestField));
        }
        return data;
    } catch (const FieldError& error) {
        return engine::Fail(fmt::format("{}: {}", sourceName, error.what()));
    }
}

// Overwrites the four members whole and merges nothing, so an overlay has to be laid over the data
// before this call. The data is taken by value, which lets a caller move a catalogue in without
// copying its lists.
void RaceCatalogue::Install(RaceCatalogueData data, game::RacingController& racing) {
    racing.maps = std::move(data.maps);
    racing.racers = std::move(data.racers);
    racing.positionPictures = std::move(data.positionPictures);
    racing.racerRows = data.racerRows;
}

}  // namespace content
