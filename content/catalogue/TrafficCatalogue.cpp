// Reads and checks the traffic catalogue. Refused: what the spawner or the templates could not
// use (unknown kinds or horns, impossible sizes and speeds, duplicate names); balance is the
// content author's concern.
#include "content/catalogue/TrafficCatalogue.h"

#include <set>
#include <string>

#include <fmt/format.h>

#include "content/catalogue/JsonFields.h"

namespace content {
namespace {

// Turns the traffic catalogue's JSON into TrafficKind values and stops at the first field that
// breaks a rule. Load hands Parse to LoadCatalogueFile; Parse has ReadKind check each vehicle by
// itself and keeps the one rule that spans vehicles, unique names, in its own loop. A broken rule
// travels up as a FieldError carrying the field's path, and Parse turns it into a failed Result
// that opens with the source name. SpawnerRows works on the finished list and narrows each kind to
// what the spawner's row holds.
constexpr int MaxLevel = 3;
constexpr int MaxCount = 200;  // copies of one kind: more is a typo, not a density
constexpr float MaxSpeedKmh = 400.0f;

// The text must match a name in the enum's table. On a miss the same table supplies the list of
// accepted names, so the message follows the enum when it grows.
template <typename E>
E ReadEnum(const JsonObject& object, std::string_view key) {
    std::string text = object.String(key);
    auto value = game::Parse<E>(text);
    if (!value) {
        std::string names;
        for (const auto& entry : game::EnumTable<E>::Entries) {
            names += names.empty() ? "" : ", ";
            names += entry.name;
        }
        throw FieldError(object.FieldPath(key),
                         fmt::format("\"{}\" is not one of {}", text, names));
    }
    return *value;
}

TrafficKind ReadKind(const JsonObject& entry) {
    // Runs before the reads because the optional fields fall back to defaults: a misspelt
    // "brakeRate" would otherwise just load as 1.0.
    entry.RejectUnknownFields({"name", "type", "count", "level", "minSpeed", "maxSpeed",
                               "accelerationRate", "brakeRate", "skidAngle", "size", "hornType"});
    TrafficKind kind;
    // The name makes the template path "Traffic/<name>", so it must stay one path part.
    kind.name = entry.Name("name");
    kind.type = ReadEnum<game::AIType>(entry, "type");
    kind.count = entry.Int("count", 0, MaxCount);
    kind.level = entry.Int("level", 1, MaxLevel);
    kind.minSpeed = entry.Float("minSpeed", 0.0f);
    kind.maxSpeed = entry.PositiveFloat("maxSpeed");
    // The limit itself passes: 400 is accepted, 400.5 is refused.
    if (kind.maxSpeed > MaxSpeedKmh) {
        throw FieldError(entry.FieldPath("maxSpeed"),
                         fmt::format("must be at most {}", MaxSpeedKmh));
    }
    // Equal speeds are allowed and give a kind with a single speed.
    if (kind.minSpeed > kind.maxSpeed) {
        throw FieldError(entry.FieldPath("minSpeed"), "must not exceed maxSpeed");
    }
    // The fallback is the member's initial value, so the default of 0.5 is kept in the header
    // alone.
    kind.accelerationRate = entry.FloatOr("accelerationRate", 0.0f, kind.accelerationRate);
    if (kind.accelerationRate <= 0.0f) {
        throw FieldError(entry.FieldPath("accelerationRate"), "must be above 0");
    }
    kind.brakeRate = entry.FloatOr("brakeRate", 0.0f, kind.brakeRate);
    if (kind.brakeRate <= 0.0f) {
        throw FieldError(entry.FieldPath("brakeRate"), "must be above 0");
    }
    // Unlike the two rates, 0 is valid here and means no lean.
    kind.skidAngle = entry.FloatOr("skidAngle", 0.0f, kind.skidAngle);
    JsonObject size = entry.Object("size");
    size.RejectUnknownFields({"width", "length", "height"});
    kind.width = size.PositiveFloat("width");
    kind.length = size.PositiveFloat("length");
    kind.height = size.PositiveFloat("height");
    // ReadEnum accepts every AudioType name, so the horns need this narrower check.
    kind.hornType = ReadEnum<game::AudioType>(entry, "hornType");
    if (kind.hornType != game::AudioType::SMALL_HORN &&
        kind.hornType != game::AudioType::MEDIUM_HORN &&
        kind.hornType != game::AudioType::BIG_HORN) {
        throw FieldError(entry.FieldPath("hornType"),
                         "must be SMALL_HORN, MEDIUM_HORN or BIG_HORN");
    }
    // Rival riders' vehicles are made from the race's racer list, never from a count.
    if (kind.type == game::AIType::Racer && kind.count != 0) {
        throw FieldError(entry.FieldPath("count"),
                         "must be 0 for a Racer (racers come from the race)");
    }
    return kind;
}

}  // namespace

TrafficCatalogue::Result TrafficCatalogue::Load(
    const std::optional<std::filesystem::path>& contentRoot) {
    return LoadCatalogueFile<Result>(contentRoot, RelativePath, &Parse);
}

TrafficCatalogue::Result TrafficCatalogue::Parse(std::string_view text,
                                                 std::string_view sourceName) {
    try {
        nlohmann::json document = ParseJsonText(text);
        JsonObject root = ParseDocument(document);
        root.RejectUnknownFields({"trafficCars"});
        std::vector<TrafficKind> kinds;
        std::set<std::string, std::less<>> names;
        for (const JsonObject& entry : root.Objects("trafficCars")) {
            TrafficKind kind = ReadKind(entry);
            // insert reports false for a name already in the set, so the later of two equal
            // entries is the one named in the error.
            if (!names.insert(kind.name).second) {
                throw FieldError(entry.FieldPath("name"),
                                 fmt::format("\"{}\" is used by an earlier vehicle", kind.name));
            }
            // The set holds its own copy of the name, so the kind can be moved from here.
            kinds.push_back(std::move(kind));
        }
        return kinds;
    } catch (const FieldError& error) {
        return engine::Fail(fmt::format("{}: {}", sourceName, error.what()));
    }
}

// Row i belongs to kinds[i]. Kinds with count 0, the Racers among them, keep their row.
std::vector<game::TrafficCar> TrafficCatalogue::SpawnerRows(const std::vector<TrafficKind>& kinds) {
    std::vector<game::TrafficCar> rows;
    rows.reserve(kinds.size());
    for (const TrafficKind& kind : kinds) {
        rows.push_back({kind.name, kind.count, kind.type});
    }
    return rows;
}

}  // namespace content
