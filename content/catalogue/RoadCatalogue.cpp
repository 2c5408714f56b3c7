// Reads and checks the road pieces of each base map. Refused: anything the level could not
// lay (a chain that never comes back to the first piece, a next type that does not exist), a
// night decoration the level would never switch, and a road too short ahead of the wrap.
#include "content/catalogue/RoadCatalogue.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>

#include <fmt/format.h>

#include "content/catalogue/JsonFields.h"

namespace content {
namespace {

// The level stops a pass after this many pieces; a longer chain is a loop that misses type 0.
constexpr int MaximumPiecesPerPass = 4096;
// Pass 2 must reach this far beyond the lap: traffic is placed up to 300 m ahead of the rider,
// who is moved back 20 m past the lap's end.
constexpr float MinimumRoadAheadMetres = 320.0f;
// The level clamps the first piece's repeat ahead of the wrap to this.
constexpr int RepeatAheadLimit = 10;
// With a repeat of 100, a tile's first visit in LayOut lays 101 pieces.
constexpr int MaximumRepeat = 100;
constexpr int MaximumParticles = 8;

// Reads straight from the JSON value for lists that JsonObject has no reader for, such as numbers.
// The path serves the error text alone, and the returned reference points into the document.
const nlohmann::json& RawField(const nlohmann::json& object, std::string_view key,
                               const std::string& path) {
    auto found = object.find(key);
    if (found == object.end()) {
        throw FieldError(path, "is missing");
    }
    return *found;
}

// An empty list passes; callers that need entries check the size themselves.
const nlohmann::json& RawList(const nlohmann::json& object, std::string_view key,
                              const std::string& path) {
    const nlohmann::json& list = RawField(object, key, path);
    if (!list.is_array()) {
        throw FieldError(path, "must be a list");
    }
    return list;
}

glm::vec3 ReadPoint(const nlohmann::json& object, std::string_view key, const std::string& path) {
    const nlohmann::json& list = RawList(object, key, path);
    if (list.size() != 3) {
        throw FieldError(path, "must be a point [x, y, z] in metres");
    }
    glm::vec3 point{0.0f};
    for (std::size_t i = 0; i < 3; ++i) {
        // The type test must come first: get<double>() on a text throws a nlohmann exception, not
        // the FieldError that Parse catches.
        if (!list[i].is_number() || !std::isfinite(list[i].get<double>())) {
            throw FieldError(fmt::format("{}[{}]", path, i), "must be a number");
        }
        point[static_cast<glm::length_t>(i)] = list[i].get<float>();
    }
    return point;
}

game::MapType ReadBaseMap(const JsonObject& road) {
    const std::string name = road.String("map");
    // Only base maps have roads of their own; the second versions ride theirs.
    const std::optional<game::MapType> map = game::Parse<game::MapType>(name);
    // BaseMap gives a base map back unchanged, so a second version fails the comparison. An
    // unknown name leaves map empty, and the order of the tests keeps it from being dereferenced.
    if (map && game::BaseMap(*map) == *map) {
        return *map;
    }
    throw FieldError(road.FieldPath("map"),
                     fmt::format("\"{}\" is not a base map (Village, Desert, City, Winter)", name));
}

// raw and tile must be the same JSON object: tile gives the checked fields, raw the lists.
// tileCount is the size of the whole list, since a tile may lead to one that comes later.
RoadTile ReadTile(const nlohmann::json& raw, const JsonObject& tile, int tileCount) {
    tile.RejectUnknownFields({"name", "length", "repeat", "nextTileTypes", "decorations",
                              "particles", "highQualityDecoration"});
    RoadTile piece;
    piece.name = tile.Name("name");
    piece.length = tile.PositiveFloat("length");
    piece.repeat = tile.Int("repeat", 0, MaximumRepeat);
    const std::string nextPath = tile.FieldPath("nextTileTypes");
    const nlohmann::json& next = RawList(raw, "nextTileTypes", nextPath);
    if (next.empty()) {
        // The level would move the piece itself to the end of the road (or read past the list).
        throw FieldError(nextPath, "must hold at least one tile type");
    }
    for (std::size_t i = 0; i < next.size(); ++i) {
        const std::string entryPath = fmt::format("{}[{}]", nextPath, i);
        // Refuses fractions, and also 2.0, which JSON parsing stores as a floating-point number.
        if (!next[i].is_number_integer()) {
            throw FieldError(entryPath, "must be a whole tile type number");
        }
        // Read wide so that the range test sees the real number: 4294967296 narrowed to a 32-bit
        // int would turn into 0, a valid type. With six tiles, 0 to 5 pass.
        const auto type = next[i].get<long long>();
        if (type < 0 || type >= tileCount) {
            throw FieldError(entryPath, fmt::format("must name one of the {} tile types (0 to {})",
                                                    tileCount, tileCount - 1));
        }
        piece.nextTileTypes.push_back(static_cast<int>(type));
    }
    if (tile.Has("decorations")) {
        const std::string path = tile.FieldPath("decorations");
        const nlohmann::json& names = RawList(raw, "decorations", path);
        for (std::size_t i = 0; i < names.size(); ++i) {
            const std::string entryPath = fmt::format("{}[{}]", path, i);
            if (!names[i].is_string()) {
                throw FieldError(entryPath, "must be a name");
            }
            std::string name = names[i].get<std::string>();
            if (name.find("halo") == std::string::npos && name.find("glow") == std::string::npos) {
                throw FieldError(
                    entryPath, "must contain \"halo\" or \"glow\": the level switches only those");
            }
            piece.decorations.push_back(std::move(name));
        }
    }
    piece.particles = tile.Has("particles") ? tile.Int("particles", 0, MaximumParticles) : 0;
    piece.highQualityDecoration =
        tile.Has("highQualityDecoration") && tile.Bool("highQualityDecoration");
    return piece;
}

RoadTrain ReadTrain(const nlohmann::json& raw, const JsonObject& train) {
    train.RejectUnknownFields({"name", "startPos", "endPos", "speed", "startDelay"});
    RoadTrain line;
    line.name = train.Name("name");
    line.startPos = ReadPoint(raw, "startPos", train.FieldPath("startPos"));
    line.endPos = ReadPoint(raw, "endPos", train.FieldPath("endPos"));
    line.speed = train.PositiveFloat("speed");
    line.startDelay = train.FloatOr("startDelay", 0.0f, 0.0f);
    return line;
}

// Runs the level's two passes on the cursors alone; returns the lap and the road beyond it.
struct LaidOut {
    // Length of the road laid in the first pass.
    float lapMetres = 0.0f;
    // Length of the second pass, which starts again at tile 0 beyond the lap.
    float aheadMetres = 0.0f;
};

// Measures both passes without placing anything. The tiles come by value because the second pass
// changes a repeat. Example: one tile of 110 m, repeat 3, next types [0]. Pass 1 lays 1 + 3
// pieces, 440 m, and moves the cursor to 1. Pass 2 lays 3 pieces, 330 m, and stops because the
// list is used up. At 100 m per piece the second pass would give 300 m, too little for ReadRoad.
LaidOut LayOut(std::vector<RoadTile> tiles, const std::string& path) {
    // Each cursor is the index of the tile's next unused entry in nextTileTypes. Cursors carry
    // over from pass 1 to pass 2, and 0 means the tile has not been visited yet.
    std::vector<int> cursors(tiles.size(), 0);
    LaidOut result;
    for (int pass = 1; pass <= 2; ++pass) {
        float metres = 0.0f;
        std::size_t k = 0;
        for (int placed = 0;; ++placed) {
            // Counts visits to tiles, not the repeated pieces within a visit.
            if (placed >= MaximumPiecesPerPass) {
                throw FieldError(path, "the chain of nextTileTypes never returns to tile type 0");
            }
            RoadTile& tile = tiles[k];
            if (pass == 2 && k == 0) {
                tile.repeat = std::min(tile.repeat, RepeatAheadLimit);
            }
            // The first visit lays one piece more than repeat and later visits lay repeat pieces,
            // but at least one: repeat 4 gives 5, then 4; repeat 0 gives 1 each time.
            int count = cursors[k] == 0 ? 1 + tile.repeat : std::max(tile.repeat, 1);
            metres += tile.length * static_cast<float>(count);
            int next = 0;
            const int size = static_cast<int>(tile.nextTileTypes.size());
            if (cursors[k] < size) {
                next = tile.nextTileTypes[static_cast<std::size_t>(cursors[k]++)];
            } else if (k == 0) {
                // Tile 0 is visited once per pass and has at least one entry, so this is reached
                // only in pass 2, when its list holds a single entry.
                break;
            } else {
                next = tile.nextTileTypes.front();
                // Entry 0 has just been used, so the next visit takes entry 1. Resetting to 0
                // would also make the tile look unvisited and lay an extra piece.
                cursors[k] = 1;
            }
            // Type 0 closes the pass. The current tile is already measured, and tile 0 is not
            // added again.
            if (next == 0) {
                break;
            }
            // Needs no bounds check because ReadTile has limited the types to existing tiles.
            k = static_cast<std::size_t>(next);
        }
        (pass == 1 ? result.lapMetres : result.aheadMetres) = metres;
    }
    return result;
}

// Reads one road and checks it as a whole. Tiles are walked as JsonObject and raw JSON side by
// side, so index i must mean the same entry in both.
RoadMap ReadRoad(const nlohmann::json& raw, const JsonObject& road) {
    road.RejectUnknownFields({"map", "tiles", "trains"});
    RoadMap map;
    map.map = ReadBaseMap(road);
    const std::vector<JsonObject> tiles = road.Objects("tiles");
    const nlohmann::json& rawTiles = raw.at("tiles");
    std::set<std::string, std::less<>> names;
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        RoadTile tile = ReadTile(rawTiles[i], tiles[i], static_cast<int>(tiles.size()));
        if (!names.insert(tile.name).second) {
            throw FieldError(tiles[i].FieldPath("name"),
                             fmt::format("\"{}\" is used by an earlier tile", tile.name));
        }
        map.tiles.push_back(std::move(tile));
    }
    // Has to wait until the whole list is read, because the chain may jump to any tile.
    const LaidOut laid = LayOut(map.tiles, road.FieldPath("tiles"));
    if (laid.aheadMetres < MinimumRoadAheadMetres) {
        throw FieldError(
            road.FieldPath("tiles"),
            fmt::format("the road beyond the lap is {} m; it must be at least {} m (traffic is "
                        "placed 300 m ahead, the wrap comes 20 m past the lap)",
                        laid.aheadMetres, MinimumRoadAheadMetres));
    }
    // Trains may be left out, but a list that is present must hold at least one.
    if (road.Has("trains")) {
        const std::vector<JsonObject> trains = road.Objects("trains");
        const nlohmann::json& rawTrains = raw.at("trains");
        for (std::size_t i = 0; i < trains.size(); ++i) {
            map.trains.push_back(ReadTrain(rawTrains[i], trains[i]));
        }
    }
    return map;
}

}  // namespace

RoadCatalogue::Result RoadCatalogue::Load(const std::optional<std::filesystem::path>& contentRoot) {
    return LoadCatalogueFile<Result>(contentRoot, RelativePath, &Parse);
}

RoadCatalogue::Result RoadCatalogue::Parse(std::string_view text, std::string_view sourceName) {
    try {
        nlohmann::json document = ParseJsonText(text);
        JsonObject root = ParseDocument(document);
        root.RejectUnknownFields({"roads"});
        const std::vector<JsonObject> roads = root.Objects("roads");
        // Must follow the Objects call, which reports a missing list as a FieldError; at() would
        // throw a nlohmann exception that the handler below does not catch.
        const nlohmann::json& rawRoads = document.at("roads");
        std::vector<RoadMap> maps;
        for (std::size_t i = 0; i < roads.size(); ++i) {
            RoadMap map = ReadRoad(rawRoads[i], roads[i]);
            // Searches the roads read so far, so the later of two roads for one map is reported.
            if (Find(maps, map.map) != nullptr) {
                throw FieldError(
                    roads[i].FieldPath("map"),
                    fmt::format("\"{}\" has an earlier road", game::ToString(map.map)));
            }
            maps.push_back(std::move(map));
        }
        return maps;
    } catch (const FieldError& error) {
        return engine::Fail(fmt::format("{}: {}", sourceName, error.what()));
    }
}

// Returns a pointer into roads, valid while that vector is unchanged, or null without a match. The
// type is compared as given, and parsed roads belong to base maps, so a second version has to be
// passed through game::BaseMap first.
const RoadMap* RoadCatalogue::Find(const std::vector<RoadMap>& roads, game::MapType map) {
    for (const RoadMap& road : roads) {
        if (road.map == map) {
            return &road;
        }
    }
    return nullptr;
}

}  // namespace content
