// Export and import of the save as JSON (the save export/import commands): a
// round trip keeps every value exactly, and a bad document changes nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/storage/SaveDatabase.h"
#include "tests/engine/storage/SaveTestSupport.h"
#include "tests/support/TempDir.h"

namespace {

using nlohmann::json;

// Fills a store with values that are awkward to carry through JSON, and the tests below send them
// out and back in. Export yields an object with a type name and a value per key; Import takes the
// same shape and replaces the whole store, or fails with an error and writes nothing. The tests
// use in-memory databases where the disk plays no part, and a temporary folder where a value must
// survive reopening, be damaged from outside or be compared byte by byte. Several tests depend on
// this exact set of keys.
void FillSave(engine::ObscuredStore& store) {
    store.SetInt("coins", 28000);
    store.SetInt("negative", -2147483647 - 1);
    store.SetLong("freeCoinsLastClaimedTime", 5249453942843924480);
    store.SetFloat("playerLevel", 2.7F);
    store.SetFloat("sensitivity", 0.1F);
    store.SetFloat("broken", std::nanf(""));
    store.SetFloat("huge", -INFINITY);
    store.SetBool("speedUnitKMH", false);
    store.SetString("name", "Ünal <3");
    store.SetString("empty", "");
    store.SetIntList("carItems_M_color", {3, 1, 2147483647});
    store.SetIntList("carItems_M_decal", {});
}

TEST(SaveExchange, ExportNamesEveryTypeAndValue) {
    auto database = engine::SaveDatabase::OpenInMemory();
    FillSave(database->Obscured());
    const json exported = database->Obscured().Export();
    EXPECT_EQ(exported["coins"], (json{{"type", "int32"}, {"value", 28000}}));
    EXPECT_EQ(exported["freeCoinsLastClaimedTime"],
              (json{{"type", "int64"}, {"value", 5249453942843924480}}));
    EXPECT_EQ(exported["playerLevel"]["type"], "float");
    // 2.7F widened to a double would print as 2.700000047683716, so the exporter has to pick the
    // shortest number that reads back as the same float.
    EXPECT_EQ(exported["playerLevel"]["value"].dump(), "2.7")
        << "floats leave as their shortest text";
    // JSON has no number for NaN or the infinities, so they travel as words.
    EXPECT_EQ(exported["broken"]["value"], "nan");
    EXPECT_EQ(exported["huge"]["value"], "-inf");
    EXPECT_EQ(exported["speedUnitKMH"], (json{{"type", "bool"}, {"value", false}}));
    EXPECT_EQ(exported["name"], (json{{"type", "string"}, {"value", "Ünal <3"}}));
    EXPECT_EQ(exported["carItems_M_color"],
              (json{{"type", "int32list"}, {"value", {3, 1, 2147483647}}}));
    EXPECT_EQ(exported.size(), 12U);
}

TEST(SaveExchange, RoundTripThroughTextReplacesTheOtherSave) {
    auto source = engine::SaveDatabase::OpenInMemory();
    FillSave(source->Obscured());
    // Going through text, not just the JSON object, also covers printing and parsing of the
    // numbers.
    const std::string text = source->Obscured().Export().dump(2);

    testsupport::TempDir dir;
    {
        // The inner block closes this database before it is opened again, so the checks below read
        // what was stored on disk.
        auto target = engine::SaveDatabase::Open(dir.Path());
        target->Obscured().SetInt("coins", 5);
        target->Obscured().SetInt("onlyInTarget", 1);
        const auto imported = target->Obscured().Import(json::parse(text));
        ASSERT_TRUE(imported) << imported.Error();
    }
    auto target = engine::SaveDatabase::Open(dir.Path());
    auto& store = target->Obscured();
    // Comparing exports also works for the NaN entry, which is the text "nan" there; NaN compared
    // as a float would never equal itself.
    EXPECT_EQ(store.Export(), source->Obscured().Export());
    EXPECT_FALSE(store.Has("onlyInTarget")) << "an import replaces the contents";
    EXPECT_EQ(store.GetInt("coins", 0), 28000);
    EXPECT_EQ(store.GetFloat("playerLevel", 0), 2.7F);
    EXPECT_EQ(store.GetFloat("sensitivity", 0), 0.1F);
    EXPECT_TRUE(std::isnan(store.GetFloat("broken", 0)));
    EXPECT_EQ(store.GetIntList("carItems_M_color"), (std::vector<std::int32_t>{3, 1, 2147483647}));
    // An empty list must arrive as a key with no items, not vanish.
    EXPECT_TRUE(store.Has("carItems_M_decal"));
}

TEST(SaveExchange, ValuesThatFailToOpenAreLeftOutOfTheExport) {
    testsupport::TempDir dir;
    {
        auto database = engine::SaveDatabase::Open(dir.Path());
        database->Obscured().SetInt("coins", 5);
        database->Obscured().SetInt("wins", 2);
    }
    // Replaces the sealed bytes of one row with a single zero byte through a separate raw
    // connection. The database is closed at this point and opened again afterwards, so no earlier
    // state of the store can hide the change.
    savetest::RawDatabase(dir / "save.db")
        .Execute("UPDATE obscured_values SET sealed = x'00' WHERE key = 'coins'");
    auto database = engine::SaveDatabase::Open(dir.Path());
    engine::LogCapture log;
    const json exported = database->Obscured().Export();
    EXPECT_FALSE(exported.contains("coins"));
    EXPECT_EQ(exported["wins"]["value"], 2);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "coins"), 1U);
}

TEST(SaveExchange, TextThatIsNotUtf8IsLeftOutRatherThanBreakingTheExport) {
    auto database = engine::SaveDatabase::OpenInMemory();
    // The explicit length 4 covers 'b', 'a', 'd' and 0xC3, a byte that starts a two-byte UTF-8
    // sequence whose second byte is missing.
    database->Obscured().SetString("name", std::string("bad\xC3", 4));
    // Here the key is the bad part: 0xFF occurs nowhere in UTF-8. Storing such text works; it is
    // the export that must skip it.
    database->Obscured().SetInt(std::string("carNitro_\xFF"), 2);
    database->Obscured().SetInt("coins", 1);
    engine::LogCapture log;
    const json exported = database->Obscured().Export();
    EXPECT_FALSE(exported.contains("name"));
    EXPECT_EQ(exported.size(), 1U);
    // The JSON library throws when it prints a string that is not UTF-8, so one bad entry left in
    // would cost the whole export.
    EXPECT_NO_THROW(exported.dump());
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "name"), 1U);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "carNitro_"), 1U);
}

// The name becomes part of the test name, so it has to be unique and made of letters and digits.
struct BadDocument {
    const char* name;
    const char* text;
    const char* mentions;  // the error names this key or field
};

void PrintTo(const BadDocument& value, std::ostream* out) {
    *out << value.name;
}

// The number rows sit just past the limits: 2147483648 is 2^31, 9223372036854775808 is 2^63, and
// 1e39 exceeds the largest float, about 3.4e38. In the last row "a" is valid and "z" is not, so an
// import that wrote entries as it went would leave "a" behind.
const BadDocument BadDocuments[] = {
    {"NotAnObject", R"([1, 2])", "object"},
    {"EntryNotAnObject", R"({"coins": 5})", "coins"},
    {"MissingType", R"({"coins": {"value": 5}})", "coins"},
    {"TypeNotText", R"({"coins": {"type": 1, "value": 5}})", "coins"},
    {"UnknownType", R"({"coins": {"type": "int16", "value": 5}})", "int16"},
    {"MissingValue", R"({"coins": {"type": "int32"}})", "coins"},
    {"TextForInt", R"({"coins": {"type": "int32", "value": "5"}})", "coins"},
    {"FractionForInt", R"({"coins": {"type": "int32", "value": 5.5}})", "coins"},
    {"Int32TooLarge", R"({"coins": {"type": "int32", "value": 2147483648}})", "coins"},
    {"Int32TooSmall", R"({"coins": {"type": "int32", "value": -2147483649}})", "coins"},
    {"Int64TooLarge", R"({"t": {"type": "int64", "value": 9223372036854775808}})", "\"t\""},
    {"FloatOutOfRange", R"({"sfx": {"type": "float", "value": 1e39}})", "sfx"},
    {"FloatAsBool", R"({"sfx": {"type": "float", "value": true}})", "sfx"},
    {"FloatWord", R"({"sfx": {"type": "float", "value": "infinity"}})", "sfx"},
    {"NumberForBool", R"({"speedUnitKMH": {"type": "bool", "value": 1}})", "speedUnitKMH"},
    {"NumberForString", R"({"name": {"type": "string", "value": 7}})", "name"},
    {"ListNotArray", R"({"carItems_M_color": {"type": "int32list", "value": 3}})",
     "carItems_M_color"},
    {"ListItemText", R"({"carItems_M_color": {"type": "int32list", "value": [1, "2"]}})", "item 1"},
    {"ListItemTooLarge", R"({"carItems_M_color": {"type": "int32list", "value": [4294967296]}})",
     "item 0"},
    {"EmptyKey", R"({"": {"type": "int32", "value": 1}})", "empty"},
    {"LaterEntryBad",
     R"({"a": {"type": "int32", "value": 1}, "z": {"type": "bool", "value": null}})", "\"z\""},
};

class BadImport : public ::testing::TestWithParam<BadDocument> {};

TEST_P(BadImport, IsRejectedNamingTheProblemAndChangesNothing) {
    testsupport::TempDir dir;
    auto database = engine::SaveDatabase::Open(dir.Path());
    FillSave(database->Obscured());
    const json before = database->Obscured().Export();
    // Taken while the database is open, since the write-ahead log receives new writes before the
    // main file does. Comparing its bytes also catches a write that was rolled back or that stored
    // the same values again.
    const std::string bytesBefore = savetest::ReadBytes(dir / "save.db-wal");

    const auto imported = database->Obscured().Import(json::parse(GetParam().text));
    EXPECT_FALSE(imported);
    EXPECT_NE(imported.Error().find(GetParam().mentions), std::string::npos) << imported.Error();
    // The bad documents reuse keys such as "coins" that FillSave has set, so a partial import
    // would show up as a changed value.
    EXPECT_EQ(database->Obscured().Export(), before);
    EXPECT_EQ(savetest::ReadBytes(dir / "save.db-wal"), bytesBefore) << "not a byte was written";
}

// Without the name function the cases would be numbered; with it a failure reads, for example,
// Documents/BadImport with the ending UnknownType.
INSTANTIATE_TEST_SUITE_P(Documents, BadImport, ::testing::ValuesIn(BadDocuments),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(SaveExchange, ImportAcceptsIntegersForFloatsAndIgnoresExtraFields) {
    auto database = engine::SaveDatabase::OpenInMemory();
    // JSON text often drops the fraction of a whole number, so 1 has to do for 1.0. The leniency
    // does not extend to other types: a bool for a float is refused above.
    const auto imported = database->Obscured().Import(
        json::parse(R"({"sfx": {"type": "float", "value": 1, "note": "full volume"}})"));
    ASSERT_TRUE(imported) << imported.Error();
    EXPECT_EQ(database->Obscured().GetFloat("sfx", 0), 1.0F);
}

}  // namespace
