// Reads and checks the motorbike catalogue. Only what the game could not ride or sell is
// refused; balance is the content author's (and the content tests') concern.
#include "content/catalogue/MotorbikeCatalogue.h"

#include <set>
#include <string>

#include <fmt/format.h>

#include "content/catalogue/JsonFields.h"

namespace content {
namespace {

// Turns the text of a motorbike document into a list of game::CarData records, or into a single
// error message. Load hands the file's text to Parse, which walks the bikes in document order and
// calls ReadBike for each; ReadBike calls the color, decal and tire readers, which share ReadItems
// for the price and the index. Faults travel up as FieldError and become a failed Result in Parse,
// so the first one ends the read and no partial list comes out. Positions in the document become
// the numbers of bikes and items, so reordering the file renumbers them.
template <typename Item>
std::vector<Item> ReadItems(const JsonObject& bike, std::string_view key, auto readOwnFields) {
    std::vector<Item> items;
    // Objects refuses an empty list, so a bike needs at least one color, one decal and one tire.
    for (const JsonObject& entry : bike.Objects(key)) {
        Item item;
        item.price = entry.Int("price", 0);
        // Taken before the push, so the first item gets 0 and the third gets 2, matching their
        // places in the returned vector.
        item.index = static_cast<int>(items.size());
        // The callback also checks the entry's field names, since only it knows the full set for
        // its kind of item.
        readOwnFields(entry, item);
        items.push_back(std::move(item));
    }
    return items;
}

std::vector<game::CarColor> ReadColors(const JsonObject& bike) {
    return ReadItems<game::CarColor>(bike, "availableColors",
                                     [](const JsonObject& entry, game::CarColor& color) {
                                         // "price" is read by ReadItems but has to be named here
                                         // too, or each priced entry would be refused.
                                         entry.RejectUnknownFields({"price", "mainColor"});
                                         color.mainColor = entry.Color("mainColor");
                                     });
}

std::vector<game::CarTire> ReadTires(const JsonObject& bike) {
    return ReadItems<game::CarTire>(bike, "availableTires",
                                    [](const JsonObject& entry, game::CarTire& tire) {
                                        entry.RejectUnknownFields({"price", "mainColor"});
                                        tire.mainColor = entry.Color("mainColor");
                                    });
}

std::vector<game::CarDecal> ReadDecals(const JsonObject& bike) {
    return ReadItems<game::CarDecal>(
        bike, "availableDecals", [](const JsonObject& entry, game::CarDecal& decal) {
            entry.RejectUnknownFields({"price", "folder", "sprite"});
            // The folder names the picture "Decals/<folder>/decal", so it must stay one path part.
            decal.folder = entry.Name("folder");
            // The folder must be read first because the fallback is built from it: folder "flames"
            // without a sprite gives "Decals/flames/preview".
            decal.sprite = entry.StringOr("sprite", fmt::format("Decals/{}/preview", decal.folder));
        });
}

// A new field needs both a read below and its name in this list; with the read alone, a document
// that uses the field is refused.
game::CarData ReadBike(const JsonObject& bike) {
    bike.RejectUnknownFields({"model",
                              "displayName",
                              "price",
                              "hasExtraLife",
                              "maxSpeed",
                              "braking",
                              "handling",
                              "acceleration",
                              "nitro",
                              "maxSpeedMaxUpgrades",
                              "brakingMaxUpgrades",
                              "handlingMaxUpgrades",
                              "accelerationMaxUpgrades",
                              "nitroMaxUpgrades",
                              "engineSoundID",
                              "maxEngineGear",
                              "xRotationFactor",
                              "riderFoldFactor",
                              "size",
                              "suitIndex",
                              "availableColors",
                              "availableDecals",
                              "availableTires"});
    game::CarData car;
    // The model names the template "Cars/<model>" and keys saved data, so it must stay one
    // path part and one key part.
    car.model = bike.Name("model");
    car.displayName = bike.String("displayName");
    car.price = bike.Int("price", 0);
    car.hasExtraLife = bike.Bool("hasExtraLife");
    car.maxSpeed = bike.PositiveFloat("maxSpeed");
    car.braking = bike.PositiveFloat("braking");
    car.handling = bike.PositiveFloat("handling");
    car.acceleration = bike.PositiveFloat("acceleration");
    // Zero is allowed here, unlike the four values above, and means a bike without nitro.
    car.nitro = bike.Float("nitro", 0.0f);
    car.maxSpeedMaxUpgrades = bike.Int("maxSpeedMaxUpgrades", 0);
    car.brakingMaxUpgrades = bike.Int("brakingMaxUpgrades", 0);
    car.handlingMaxUpgrades = bike.Int("handlingMaxUpgrades", 0);
    car.accelerationMaxUpgrades = bike.Int("accelerationMaxUpgrades", 0);
    car.nitroMaxUpgrades = bike.Int("nitroMaxUpgrades", 0);
    // Without base nitro the garage hides the nitro rows, so steps there could never be bought.
    if (car.nitro == 0.0f && car.nitroMaxUpgrades != 0) {
        // Nitro 0 with 3 upgrade steps ends here; nitro 0 with 0 steps passes, and so does nitro
        // 0.5 with 3.
        throw FieldError(bike.FieldPath("nitroMaxUpgrades"), "must be 0 when nitro is 0");
    }
    car.engineSoundID = bike.Name("engineSoundID");
    car.maxEngineGear = bike.Int("maxEngineGear", 1);
    // The fallback is the value the fresh record already holds, so leaving the field out keeps the
    // default set in game::CarData.
    car.xRotationFactor = bike.FloatOr("xRotationFactor", 0.0f, car.xRotationFactor);
    car.riderFoldFactor = bike.FloatOr("riderFoldFactor", 0.0f, car.riderFoldFactor);
    JsonObject size = bike.Object("size");
    // The nested object needs its own check, as the list at the top covers just the bike's direct
    // fields.
    size.RejectUnknownFields({"width", "length"});
    car.size = {size.PositiveFloat("width"), size.PositiveFloat("length")};
    car.suitIndex = bike.Int("suitIndex", 0);
    car.availableColors = ReadColors(bike);
    car.availableDecals = ReadDecals(bike);
    car.availableTires = ReadTires(bike);
    return car;
}

}  // namespace

MotorbikeCatalogue::Result MotorbikeCatalogue::Load(
    const std::optional<std::filesystem::path>& contentRoot) {
    return LoadCatalogueFile<Result>(contentRoot, RelativePath, &Parse);
}

MotorbikeCatalogue::Result MotorbikeCatalogue::Parse(std::string_view text,
                                                     std::string_view sourceName) {
    try {
        // JsonObject keeps a pointer to its JSON value, so the document must stay in a local that
        // outlives root and the objects taken from it.
        nlohmann::json document = ParseJsonText(text);
        JsonObject root = ParseDocument(document);
        root.RejectUnknownFields({"bikes"});
        std::vector<game::CarData> cars;
        std::set<std::string, std::less<>> models;
        for (const JsonObject& bike : root.Objects("bikes")) {
            game::CarData car = ReadBike(bike);
            // The set holds the models read so far, so of two bikes with the same model the later
            // one is reported.
            if (!models.insert(car.model).second) {
                throw FieldError(bike.FieldPath("model"),
                                 fmt::format("\"{}\" is used by an earlier motorbike", car.model));
            }
            // Must come before push_back, while size() still equals the place this bike is about
            // to take: 0 for the first, 1 for the second.
            car.Number(static_cast<int>(cars.size()));
            cars.push_back(std::move(car));
        }
        return cars;
    } catch (const FieldError& error) {
        // Only FieldError is turned into a failed Result, so a new reader in this file has to
        // report its faults with that type.
        return engine::Fail(fmt::format("{}: {}", sourceName, error.what()));
    }
}

}  // namespace content
