// Scenario files: every field is checked, and the first fault is named with its path.
#include "app/RideScenario.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <string_view>

#include "engine/input/Input.h"
#include "game/traffic/TrafficController.h"

namespace app {
namespace {

using nlohmann::json;

// Lowers byte by byte. The lambda takes unsigned char because std::tolower is undefined for
// negative values, which a plain char above 127 may hold.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Both sides are lowered before comparing, so the table keeps its own spelling. The first match in
// table order wins, and text that matches no entry gives nullopt, which the callers turn into
// their own error or pass on.
template <typename E>
std::optional<E> ParseNoCase(const std::string& text) {
    for (const auto& entry : game::EnumTable<E>::Entries) {
        if (Lower(std::string(entry.name)) == Lower(text)) {
            return entry.value;
        }
    }
    return std::nullopt;
}

// Joins the enum's names in table order as "a, b, c" for error messages, so a message stays in
// step with the table that ParseNoCase searches.
template <typename E>
std::string Names() {
    std::string names;
    for (const auto& entry : game::EnumTable<E>::Entries) {
        names += (names.empty() ? "" : ", ") + std::string(entry.name);
    }
    return names;
}

// Field readers: each returns false with `error` set to "<path>: <problem>".
class Reader {
public:
    // Empty until a check fails; afterwards it holds the message of the latest Fail.
    [[nodiscard]] const std::string& Error() const { return _error; }

    // Always returns false, so a caller can record the fault and leave in one statement. A second
    // call replaces the first message, which ParseTimeline uses to give a clearer one.
    bool Fail(const std::string& path, const std::string& problem) {
        _error = path + ": " + problem;
        return false;
    }
    // Both bounds are inclusive, and whole numbers are accepted as well as fractions. `out` is
    // written only on success, so a failed read leaves the caller's value alone.
    bool Number(const json& value, const std::string& path, float& out, float min, float max) {
        if (!value.is_number()) {
            return Fail(path, "expected a number");
        }
        // Compared as the float it becomes: the double 0.1 lies below the float 0.1f.
        const double v = value.get<double>();
        // Checked before the cast because turning a double beyond the float range into a float is
        // undefined. Past this point `f` is finite, so the range comparison below can be relied
        // on.
        if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max()) {
            return Fail(path, "must lie in " + Fmt(min) + ".." + Fmt(max));
        }
        const float f = static_cast<float>(v);
        if (f < min || f > max) {
            return Fail(path, "must lie in " + Fmt(min) + ".." + Fmt(max));
        }
        out = f;
        return true;
    }
    // Judges the JSON type, not the value: 3 is accepted, while 3.0 is stored as a floating-point
    // number and refused.
    bool Integer(const json& value, const std::string& path, int& out, int min, int max) {
        if (!value.is_number_integer()) {
            return Fail(path, "expected a whole number");
        }
        // A number above the signed range would wrap into it.
        const bool huge = value.is_number_unsigned() &&
                          value.get<unsigned long long>() > std::numeric_limits<long long>::max();
        // For an unsigned 18446744073709551615 this gives -1, so `huge` is worked out from the
        // unsigned value first.
        const auto v = value.get<long long>();
        if (huge || v < min || v > max) {
            return Fail(path, "must lie in " + std::to_string(min) + ".." + std::to_string(max));
        }
        // The cast loses nothing, since `v` now lies between two int bounds.
        out = static_cast<int>(v);
        return true;
    }
    bool Bool(const json& value, const std::string& path, bool& out) {
        if (!value.is_boolean()) {
            return Fail(path, "expected true or false");
        }
        out = value.get<bool>();
        return true;
    }
    // Checks the type only. An empty text passes, and whether a name exists is left to the caller.
    bool Text(const json& value, const std::string& path, std::string& out) {
        if (!value.is_string()) {
            return Fail(path, "expected a text");
        }
        out = value.get<std::string>();
        return true;
    }
    // Reads the text first, so a number reports "expected a text", while an unknown name is quoted
    // as it was written along with the list of accepted ones.
    template <typename E>
    bool Enum(const json& value, const std::string& path, E& out) {
        std::string text;
        if (!Text(value, path, text)) {
            return false;
        }
        auto parsed = ParseNoCase<E>(text);
        if (!parsed) {
            return Fail(path, "'" + text + "' is not one of " + Names<E>());
        }
        out = *parsed;
        return true;
    }
    // Every member of `object` must be one of `known`.
    bool OnlyKnown(const json& object, const std::string& path,
                   std::initializer_list<std::string_view> known) {
        // Refusing unknown members catches misspelt names: since most fields are optional,
        // "upgrade" for "upgrades" would otherwise be ignored and the ride would quietly use its
        // starting values.
        for (const auto& item : object.items()) {
            if (std::find(known.begin(), known.end(), item.key()) == known.end()) {
                return Fail(Join(path, item.key()), "unknown field");
            }
        }
        return true;
    }
    // At the top level the path is empty, so the key stands alone: "mpa" there, but "bike.colour"
    // inside the bike object.
    static std::string Join(const std::string& path, const std::string& key) {
        return path.empty() ? key : path + "." + key;
    }

private:
    // std::to_string writes six decimals, so trailing zeros are cut, then a bare point. 0.05 goes
    // from "0.050000" to "0.05"; 1000 goes from "1000.000000" through "1000." to "1000". The point
    // stops the first cut, so the zeros of a whole number survive.
    static std::string Fmt(float v) {
        std::string text = std::to_string(v);
        text.erase(text.find_last_not_of('0') + 1);
        if (!text.empty() && text.back() == '.')
            text.pop_back();
        return text;
    }
    std::string _error;
};

// Writes into `s` as it goes, so a fault halfway leaves earlier fields set; ParseScenario then
// drops the whole copy. Fields that are absent keep what `s` already held. The model is checked
// only for being a text, not for naming an existing bike.
bool ParseBike(Reader& r, const json& bike, RideScenario& s) {
    if (!bike.is_object()) {
        return r.Fail("bike", "expected an object");
    }
    if (!r.OnlyKnown(bike, "bike", {"model", "upgrades", "overrides"}))
        return false;
    if (bike.contains("model") && !r.Text(bike["model"], "bike.model", s.bike))
        return false;
    if (bike.contains("upgrades")) {
        const json& u = bike["upgrades"];
        if (!u.is_object())
            return r.Fail("bike.upgrades", "expected an object");
        if (!r.OnlyKnown(u, "bike.upgrades",
                         {"maxSpeed", "braking", "handling", "acceleration", "nitro"})) {
            return false;
        }
        // Pairs each JSON name with the member it fills, so one loop gives all levels the same
        // range. A new level needs an entry here and in the OnlyKnown list above, or it is refused
        // as unknown.
        const std::pair<const char*, int*> levels[] = {{"maxSpeed", &s.upgradeMaxSpeed},
                                                       {"braking", &s.upgradeBraking},
                                                       {"handling", &s.upgradeHandling},
                                                       {"acceleration", &s.upgradeAcceleration},
                                                       {"nitro", &s.upgradeNitro}};
        for (const auto& [name, level] : levels) {
            // contains() must come first: operator[] on a const json object is undefined for a
            // missing key.
            if (u.contains(name) &&
                !r.Integer(u[name], std::string("bike.upgrades.") + name, *level, 0, 50)) {
                return false;
            }
        }
    }
    if (bike.contains("overrides")) {
        const json& o = bike["overrides"];
        const std::string path = "bike.overrides";
        if (!o.is_object())
            return r.Fail(path, "expected an object");
        if (!r.OnlyKnown(o, path,
                         {"maxSpeed", "braking", "handling", "acceleration", "nitro",
                          "xRotationFactor", "width", "length", "maxEngineGear", "hasExtraLife"})) {
            return false;
        }
        // The overrides are optionals, so an absent field stays unset and can be told from one
        // given as 0.
        BikeOverrides& b = s.overrides;
        const std::pair<const char*, std::optional<float>*> floats[] = {
            {"maxSpeed", &b.maxSpeed}, {"braking", &b.braking},
            {"handling", &b.handling}, {"acceleration", &b.acceleration},
            {"nitro", &b.nitro},       {"xRotationFactor", &b.xRotationFactor},
            {"width", &b.width},       {"length", &b.length}};
        for (const auto& [name, field] : floats) {
            if (o.contains(name)) {
                float v = 0.0f;
                // Speeds, rates and seconds are not negative; sizes must be above 0.
                const bool size =
                    std::string_view(name) == "width" || std::string_view(name) == "length";
                // Read into a local first, so the optional is set only once the value has passed.
                // A width of 0 is refused, while a nitro of 0 is a valid override.
                if (!r.Number(o[name], path + "." + name, v, size ? 0.05f : 0.0f, 1000.0f))
                    return false;
                *field = v;
            }
        }
        if (o.contains("maxEngineGear")) {
            int gears = 1;
            if (!r.Integer(o["maxEngineGear"], path + ".maxEngineGear", gears, 1, 12))
                return false;
            b.maxEngineGear = gears;
        }
        if (o.contains("hasExtraLife")) {
            bool extra = false;
            if (!r.Bool(o["hasExtraLife"], path + ".hasExtraLife", extra))
                return false;
            b.hasExtraLife = extra;
        }
    }
    return true;
}

// Vehicles are added to `s.placed` in list order, after those already there. Each entry needs a
// kind, a z, a speed and either a lane or an x; nothing is filled in by default.
bool ParsePlaced(Reader& r, const json& list, RideScenario& s) {
    if (!list.is_array())
        return r.Fail("placed", "expected a list");
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string path = "placed[" + std::to_string(i) + "]";
        const json& v = list[i];
        if (!v.is_object())
            return r.Fail(path, "expected an object");
        if (!r.OnlyKnown(v, path, {"kind", "lane", "x", "z", "speed"}))
            return false;
        PlacedVehicle p;
        if (!v.contains("kind"))
            return r.Fail(path + ".kind", "missing");
        if (!r.Text(v["kind"], path + ".kind", p.kind))
            return false;
        // The two flags are equal when both fields are given or neither is, so this one test
        // refuses both cases.
        if (v.contains("lane") == v.contains("x"))
            return r.Fail(path, "give exactly one of lane and x");
        // A lane is turned into its x position at once, so a placed vehicle carries only x. The
        // integer check keeps the array index within 0..LaneCount - 1.
        if (v.contains("lane")) {
            int lane = 0;
            if (!r.Integer(v["lane"], path + ".lane", lane, 0,
                           game::TrafficController::LaneCount - 1))
                return false;
            p.x = game::TrafficController::LanePositions[static_cast<std::size_t>(lane)];
        } else if (!r.Number(v["x"], path + ".x", p.x, -6.0f, 6.0f)) {
            return false;
        }
        if (!v.contains("z"))
            return r.Fail(path + ".z", "missing");
        if (!r.Number(v["z"], path + ".z", p.z, -500.0f, 5000.0f))
            return false;
        if (!v.contains("speed"))
            return r.Fail(path + ".speed", "missing");
        if (!r.Number(v["speed"], path + ".speed", p.speedKmh, 0.0f, 400.0f))
            return false;
        s.placed.push_back(p);
    }
    return true;
}

// Most fields go into the optional overrides first and reach `s.race` only through ApplyTo at the
// end; the id is the exception and is written directly. The overrides stay in the scenario too, so
// it remains known which fields the document gave.
bool ParseRace(Reader& r, const json& race, RideScenario& s) {
    const std::string path = "race";
    if (!race.is_object())
        return r.Fail(path, "expected an object");
    if (!r.OnlyKnown(race, path,
                     {"catalogue", "id", "mode", "bonus", "distance", "difficulty", "trafficRate",
                      "trafficMobility", "policeRate", "time", "bonusTime", "bonusCoin",
                      "prizeCoin", "prizeXp", "rain", "snow", "racers", "rivalSpeeds"})) {
        return false;
    }
    RaceOverrides& o = s.raceOverrides;
    // Only the number's range is checked here, not whether such a race exists. Giving an id beside
    // it fails: {"catalogue": 3, "id": 7} reports "race.id".
    if (race.contains("catalogue")) {
        int id = 0;
        if (!r.Integer(race["catalogue"], path + ".catalogue", id, 0, 1000))
            return false;
        s.catalogueRace = id;
        if (race.contains("id"))
            return r.Fail(path + ".id", "a catalogue race keeps its own id");
    }
    game::RaceData& d = s.race;
    if (race.contains("id") && !r.Integer(race["id"], path + ".id", d.id, 0, 1000))
        return false;
    if (race.contains("mode")) {
        game::RaceMode mode{};
        if (!r.Enum(race["mode"], path + ".mode", mode))
            return false;
        o.mode = mode;
    }
    if (race.contains("bonus")) {
        game::RaceBonusType bonus{};
        if (!r.Enum(race["bonus"], path + ".bonus", bonus))
            return false;
        o.bonus = bonus;
    }
    const std::pair<const char*, std::optional<float>*> numbers[] = {
        {"distance", &o.distance},       {"difficulty", &o.difficulty},
        {"trafficRate", &o.trafficRate}, {"trafficMobility", &o.trafficMobility},
        {"policeRate", &o.policeRate},   {"time", &o.time},
        {"bonusTime", &o.bonusTime}};
    for (const auto& [name, field] : numbers) {
        // The names not listed here are shares limited to 0..1; distance, time and bonusTime may
        // go up to 1000000. A new field in the table counts as a share unless it is added to this
        // test.
        const bool share = std::string_view(name) != "distance" &&
                           std::string_view(name) != "time" &&
                           std::string_view(name) != "bonusTime";
        float value = 0.0f;
        if (race.contains(name)) {
            if (!r.Number(race[name], path + "." + name, value, 0.0f, share ? 1.0f : 1e6f))
                return false;
            *field = value;
        }
    }
    const std::pair<const char*, std::optional<int>*> coins[] = {
        {"prizeCoin", &o.prizeCoin}, {"prizeXp", &o.prizeXp}, {"bonusCoin", &o.bonusCoin}};
    for (const auto& [name, field] : coins) {
        int value = 0;
        if (race.contains(name)) {
            if (!r.Integer(race[name], path + "." + name, value, 0, 10000000))
                return false;
            *field = value;
        }
    }
    // Only the first pair spells out its type: the list's element type is deduced from it, and the
    // second pair's braces convert to that type.
    for (const auto& [name, field] :
         {std::pair<const char*, std::optional<bool>*>{"rain", &o.rain}, {"snow", &o.snow}}) {
        bool on = false;
        if (race.contains(name)) {
            if (!r.Bool(race[name], path + "." + name, on))
                return false;
            *field = on;
        }
    }
    // The size is checked before reading, so an overlong list adds no names. An empty list is
    // accepted. The names are checked only for being texts.
    if (race.contains("racers")) {
        const json& racers = race["racers"];
        if (!racers.is_array() || racers.size() > game::TrafficController::MaxRacers)
            return r.Fail(path + ".racers", "expected a list of at most 20 vehicle names");
        for (std::size_t i = 0; i < racers.size(); ++i) {
            std::string name;
            if (!r.Text(racers[i], path + ".racers[" + std::to_string(i) + "]", name))
                return false;
            s.raceRacers.push_back(name);
        }
    }
    // Read apart from the racers; the two lengths are not compared here. The speeds stay in the
    // overrides, as ApplyTo does not copy them into the race data.
    if (race.contains("rivalSpeeds")) {
        const json& speeds = race["rivalSpeeds"];
        if (!speeds.is_array() || speeds.size() > game::TrafficController::MaxRacers)
            return r.Fail(path + ".rivalSpeeds", "expected a list of at most 20 speeds (km/h)");
        for (std::size_t i = 0; i < speeds.size(); ++i) {
            float speed = 0.0f;
            if (!r.Number(speeds[i], path + ".rivalSpeeds[" + std::to_string(i) + "]", speed, 1.0f,
                          400.0f))
                return false;
            o.rivalSpeedsKmh.push_back(speed);
        }
    }
    // Runs last, when all fields have passed, so a fault above leaves the race data without a
    // partial set of overrides.
    o.ApplyTo(d);
    return true;
}

// Turns times in seconds into frame numbers of the 60-per-second step and keeps the entries in
// frame order. Controls that an entry leaves out stay unset, so "not mentioned" differs from
// "released" or "centred".
bool ParseTimeline(Reader& r, const json& list, RideScenario& s) {
    if (!list.is_array())
        return r.Fail("timeline", "expected a list");
    // Below the smallest possible frame, so a first entry at time 0 passes the order check.
    int lastFrame = -1;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string path = "timeline[" + std::to_string(i) + "]";
        const json& v = list[i];
        if (!v.is_object())
            return r.Fail(path, "expected an object");
        if (!r.OnlyKnown(
                v, path,
                {"time", "steering", "gas", "brake", "nitro", "frontLift", "buttons", "tap"})) {
            return false;
        }
        TimelineEntry e;
        float time = 0.0f;
        if (!v.contains("time"))
            return r.Fail(path + ".time", "missing");
        if (!r.Number(v["time"], path + ".time", time, 0.0f, 86400.0f))
            return false;
        // Rounds to the nearest frame: 0.5 s is frame 30, and 1.01 s is 60.6, so frame 61. The
        // limit of 86400 s gives 5184000, well within an int.
        e.frame = static_cast<int>(std::lround(time * 60.0f));
        // Order is compared in frames, not seconds, and equal frames are allowed. 1.005 s followed
        // by 1.0 s passes, since both round to frame 60, and the entries keep their list order.
        if (e.frame < lastFrame)
            return r.Fail(path + ".time", "times must not go back");
        lastFrame = e.frame;
        if (v.contains("steering")) {
            float steering = 0.0f;
            if (!r.Number(v["steering"], path + ".steering", steering, -1.0f, 1.0f))
                return false;
            e.steering = steering;
        }
        const std::pair<const char*, std::optional<bool>*> flags[] = {
            {"gas", &e.gas}, {"brake", &e.brake}, {"nitro", &e.nitro}, {"frontLift", &e.frontLift}};
        for (const auto& [name, field] : flags) {
            if (v.contains(name)) {
                bool on = false;
                if (!r.Bool(v[name], path + "." + name, on))
                    return false;
                *field = on;
            }
        }
        if (v.contains("tap")) {
            // The type test must stay first: get<std::string>() throws on a value that is not a
            // string.
            if (!v["tap"].is_string() || v["tap"].get<std::string>().empty())
                return r.Fail(path + ".tap", "expected the path of a screen element");
            e.tap = v["tap"].get<std::string>();
        }
        // One list may mix key names and game-pad button numbers; they are sorted into `keys` and
        // `buttons`, each keeping its own order. An empty list adds nothing and so has the same
        // effect as no list.
        if (v.contains("buttons")) {
            const json& buttons = v["buttons"];
            if (!buttons.is_array())
                return r.Fail(path + ".buttons", "expected a list");
            for (std::size_t b = 0; b < buttons.size(); ++b) {
                const std::string bpath = path + ".buttons[" + std::to_string(b) + "]";
                if (buttons[b].is_string()) {
                    auto key = ParseKey(buttons[b].get<std::string>());
                    if (!key)
                        return r.Fail(bpath, "unknown key '" + buttons[b].get<std::string>() + "'");
                    e.keys.push_back(*key);
                    continue;
                }
                int button = 0;
                // Integer has already set its own message on failure; the Fail below replaces it,
                // because a plain range error would not tell that key names are accepted too.
                if (!r.Integer(buttons[b], bpath, button, 0,
                               engine::Input::JoystickButtonCount - 1)) {
                    return r.Fail(bpath, "expected a game-pad button 0..9 or a key name");
                }
                e.buttons.push_back(button);
            }
        }
        // The entry is moved only after all its fields have passed, and `e` is not used again.
        s.timeline.push_back(std::move(e));
    }
    return true;
}

// The names must be lower case: ParseKey lowers only the text it is given, so an entry with a
// capital could not be matched.
constexpr std::pair<std::string_view, engine::KeyCode> KeyNames[] = {
    {"leftarrow", engine::KeyCode::LeftArrow},
    {"rightarrow", engine::KeyCode::RightArrow},
    {"uparrow", engine::KeyCode::UpArrow},
    {"downarrow", engine::KeyCode::DownArrow},
    {"w", engine::KeyCode::W},
    {"a", engine::KeyCode::A},
    {"s", engine::KeyCode::S},
    {"d", engine::KeyCode::D},
    {"leftshift", engine::KeyCode::LeftShift},
    {"rightshift", engine::KeyCode::RightShift},
    {"space", engine::KeyCode::Space},
    {"c", engine::KeyCode::C},
    {"escape", engine::KeyCode::Escape},
    {"q", engine::KeyCode::Q},
    {"e", engine::KeyCode::E},
    {"f11", engine::KeyCode::F11},
    {"return", engine::KeyCode::Return},
    {"leftalt", engine::KeyCode::LeftAlt},
    {"rightalt", engine::KeyCode::RightAlt},
};

}  // namespace

// Copies only the fields that were given; the rest of the race keeps its values. The tests ask
// whether a value is present, not what it is, so a time of 0 is still copied. Applying the same
// overrides twice gives the same result.
void RaceOverrides::ApplyTo(game::RaceData& race) const {
    if (mode)
        race.raceMode = *mode;
    if (bonus)
        race.bonusType = *bonus;
    // Each pair holds the source, then the target. `*given` is the optional itself, tested for a
    // value, and `**given` is the number inside it.
    const std::pair<const std::optional<float>*, float*> numbers[] = {
        {&distance, &race.distance},       {&difficulty, &race.difficulty},
        {&trafficRate, &race.trafficRate}, {&trafficMobility, &race.trafficMobility},
        {&policeRate, &race.policeRate},   {&time, &race.time},
        {&bonusTime, &race.bonusTime}};
    for (const auto& [given, field] : numbers) {
        if (*given)
            *field = **given;
    }
    if (prizeCoin)
        race.prizeCoin = *prizeCoin;
    if (prizeXp)
        race.prizeXp = *prizeXp;
    if (bonusCoin)
        race.bonusCoin = *bonusCoin;
    // Tests for presence, so an explicit false does turn off rain that the race already had; the
    // same holds for snow.
    if (rain)
        race.rain = *rain;
    if (snow)
        race.snow = *snow;
}

// Ignores case, so "LeftArrow" and "leftarrow" give the same key. Returns nullopt for an unlisted
// name, which ParseTimeline reports with the entry's path.
std::optional<engine::KeyCode> ParseKey(const std::string& text) {
    const std::string lower = Lower(text);
    for (const auto& [name, key] : KeyNames) {
        if (name == lower)
            return key;
    }
    return std::nullopt;
}

// Uses its own words instead of an enum table, because two modes have a second accepted name:
// "career" and "racing" both give Racing, "online" and "multiplayer" both give Multiplayer.
std::optional<game::GameType> ParseMode(const std::string& text) {
    const std::string lower = Lower(text);
    if (lower == "freeride")
        return game::GameType::FreeRide;
    if (lower == "career" || lower == "racing")
        return game::GameType::Racing;
    if (lower == "online" || lower == "multiplayer")
        return game::GameType::Multiplayer;
    return std::nullopt;
}

// Gives the one name used for each mode, and ParseMode reads that name back to the same mode. A
// second name is not kept: "racing" comes back as "career". Keep the two functions in step.
std::string ModeName(game::GameType mode) {
    switch (mode) {
        case game::GameType::Racing:
            return "career";
        case game::GameType::Multiplayer:
            return "online";
        case game::GameType::FreeRide:
            return "freeride";
    }
    // Reached only by a value outside the cases above, which is then named as a free ride.
    return "freeride";
}

std::optional<game::MapType> ParseMap(const std::string& text) {
    return ParseNoCase<game::MapType>(text);
}

std::optional<game::TimeOfDay> ParseTimeOfDay(const std::string& text) {
    return ParseNoCase<game::TimeOfDay>(text);
}

std::optional<game::CameraMode> ParseCameraMode(const std::string& text) {
    auto mode = ParseNoCase<game::CameraMode>(text);
    // None is treated like an unknown name. An empty optional does not equal None, so unmatched
    // text passes this test and is returned as nullopt below.
    if (mode == game::CameraMode::None)
        return std::nullopt;
    return mode;
}

std::optional<game::ControlMode> ParseControlMode(const std::string& text) {
    return ParseNoCase<game::ControlMode>(text);
}

namespace {

// Reads the fields in the order of the code, not of the document, and stops at the first fault.
// With both a bad mode and a bad seed, only the mode is reported. Absent fields keep the values
// `s` came with.
bool ParseFields(Reader& r, const json& document, RideScenario& s) {
    if (!document.is_object())
        return r.Fail("(document)", "expected an object");
    // "comment" is accepted but not read further, so a scenario can carry a note of any JSON type.
    if (!r.OnlyKnown(document, "",
                     {"mode", "map", "time", "seed", "seconds", "bike", "traffic", "placed", "bot",
                      "race", "targetDistanceKm", "isPlayer1", "timeline", "expect", "comment",
                      "sfxVolume", "musicVolume"})) {
        return false;
    }
    if (document.contains("mode")) {
        std::string text;
        if (!r.Text(document["mode"], "mode", text))
            return false;
        auto mode = ParseMode(text);
        if (!mode)
            return r.Fail("mode", "'" + text + "' is not one of freeride, career, online");
        s.mode = *mode;
    }
    if (document.contains("map") && !r.Enum(document["map"], "map", s.map))
        return false;
    if (document.contains("time") && !r.Enum(document["time"], "time", s.timeOfDay))
        return false;
    if (document.contains("seed")) {
        const json& seed = document["seed"];
        // Has its own check because the upper bound does not fit the int that Integer fills. The
        // unsigned test comes before the signed reads, so a number too large for long long is
        // refused before it could wrap. 4294967295 passes and 4294967296 does not.
        if (!seed.is_number_integer() ||
            (seed.is_number_unsigned() && seed.get<unsigned long long>() > 0xFFFFFFFFull) ||
            seed.get<long long>() < 0 || seed.get<long long>() > 0xFFFFFFFFll) {
            return r.Fail("seed", "expected a whole number 0..4294967295");
        }
        s.seed = static_cast<std::uint32_t>(seed.get<long long>());
    }
    if (document.contains("seconds") &&
        !r.Number(document["seconds"], "seconds", s.seconds, 0.1f, 3600.0f)) {
        return false;
    }
    if (document.contains("bike") && !ParseBike(r, document["bike"], s))
        return false;
    if (document.contains("traffic") && !r.Bool(document["traffic"], "traffic", s.traffic))
        return false;
    if (document.contains("placed") && !ParsePlaced(r, document["placed"], s))
        return false;
    if (document.contains("bot")) {
        float skill = 0.0f;
        if (!r.Number(document["bot"], "bot", skill, 0.0f, 1.0f))
            return false;
        s.botSkill = skill;
    }
    // Both volumes share one range check; the key then selects the member to fill.
    for (const char* key : {"sfxVolume", "musicVolume"}) {
        if (document.contains(key)) {
            float volume = 0.0f;
            if (!r.Number(document[key], key, volume, 0.0f, 1.0f))
                return false;
            (std::string_view(key) == "sfxVolume" ? s.sfxVolume : s.musicVolume) = volume;
        }
    }
    if (document.contains("race") && !ParseRace(r, document["race"], s))
        return false;
    if (document.contains("targetDistanceKm") &&
        !r.Integer(document["targetDistanceKm"], "targetDistanceKm", s.targetDistanceKm, 0, 1000)) {
        return false;
    }
    if (document.contains("isPlayer1") && !r.Bool(document["isPlayer1"], "isPlayer1", s.isPlayer1))
        return false;
    if (document.contains("timeline") && !ParseTimeline(r, document["timeline"], s))
        return false;
    // Stored as it stands, without a check of its contents here.
    if (document.contains("expect"))
        s.expect = document["expect"];
    // Comes after both fields are read and looks at the scenario, not the document, so it also
    // catches a bot or timeline that the caller's starting scenario brought in. An empty timeline
    // beside a bot is allowed.
    if (s.botSkill && !s.timeline.empty())
        return r.Fail("bot", "a scenario rides either the bot or a timeline");
    return true;
}

}  // namespace

// `scenario` supplies the starting values and the document overrides them, except that placed
// vehicles, racers, rival speeds and timeline entries are added to the lists already there. It is
// taken by value, so on failure the partly filled copy is dropped and only the error message is
// returned.
engine::Result<RideScenario> ParseScenario(const json& document, RideScenario scenario) {
    Reader r;
    if (!ParseFields(r, document, scenario))
        return engine::Fail(r.Error());
    return scenario;
}

}  // namespace app
