// The profile editor on its real screen: the generated name of a first start, what OK and cancel
// store, and the racer record's name and flag.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "game/data/DataController.h"
#include "game/menus/CountrySelectBox.h"
#include "game/menus/GetChild.h"
#include "game/menus/ProfileEditorController.h"
#include "game/menus/TrainerController.h"
#include "tests/game/menus/ProfileFixture.h"

namespace {

using game::DataController;
using game::ProfileEditorController;

// "Rider " and a whole number from 1000 to 99999.
bool IsGeneratedName(const std::string& name) {
    std::smatch match;
    if (!std::regex_match(name, match, std::regex("Rider ([1-9][0-9]{3,4})"))) {
        return false;
    }
    const int number = std::stoi(match[1]);
    return number >= 1000 && number <= 99999;
}

class Profile : public menutest::ProfileScene {};

TEST_F(Profile, AFirstStartOffersAGeneratedNameThatCancelStores) {
    ProfileEditorController& profile = Build();
    Open();
    const std::string shown = profile.nameInput->text();
    EXPECT_TRUE(IsGeneratedName(shown)) << shown;
    // No country yet: the box shows no flag rather than a blank picture.
    EXPECT_FALSE(
        game::GetChild<engine::Image>(&profile.countrySelectBox->gameObject(), "flag")->enabled());
    EXPECT_EQ(DataController::PlayerName(), "");
    EXPECT_EQ(engine::EventSystem::Current()->Selected(), &profile.nameInput->gameObject());

    Press("cancelButton");
    EXPECT_FALSE(ProfileEditorController::IsOpen());
    EXPECT_EQ(DataController::PlayerName(), shown);
    EXPECT_EQ(PlayerRecord().avatar.name, shown);
    // No country yet: the record flies the fallback flag.
    EXPECT_EQ(PlayerRecord().avatar.flag, "Flags/US");
    // A fresh installation's tutorial begins as the editor closes.
    ASSERT_EQ(game::TrainerController::Requests().size(), 1u);
    EXPECT_EQ(game::TrainerController::Requests()[0].type, game::TrainingTypes::Scenario);
}

TEST_F(Profile, ASecondOpenThenCancelStoresNothing) {
    DataController::SetPlayerName("Ace");
    DataController::SetPlayerCountry("DE");
    DataController::SetShouldDisplayTrainerForScenario(false);
    ProfileEditorController& profile = Build();
    // The record carries the stored name and flag before the editor is ever opened.
    EXPECT_EQ(PlayerRecord().avatar.name, "Ace");
    EXPECT_EQ(PlayerRecord().avatar.flag, "Flags/DE");

    Open();
    EXPECT_EQ(profile.nameInput->text(), "Ace");
    EXPECT_EQ(profile.countrySelectBox->value, "DE");
    profile.nameInput->SetText("Bob");
    profile.countrySelectBox->setValue("FR");
    int nameWrites = 0;
    auto token = DataController::playerNameChanged.Add([&] { ++nameWrites; });
    Press("cancelButton");
    DataController::playerNameChanged.Remove(token);
    EXPECT_EQ(nameWrites, 0);
    EXPECT_EQ(DataController::PlayerName(), "Ace");
    EXPECT_EQ(DataController::PlayerCountry(), "DE");
    EXPECT_EQ(PlayerRecord().avatar.name, "Ace");
    EXPECT_TRUE(game::TrainerController::Requests().empty()) << "the tutorial is under way";

    // What was typed and dropped is gone at the next opening.
    Open();
    EXPECT_EQ(profile.nameInput->text(), "Ace");
    EXPECT_EQ(profile.countrySelectBox->value, "DE");
}

TEST_F(Profile, TheKeysAloneNameTheRiderAndConfirm) {
    ProfileEditorController& profile = Build();
    Open();
    const auto tapKey = [this](engine::KeyCode key) {
        engine::Input::SetKey(key, true);
        Step();
        engine::Input::SetKey(key, false);
        Step();
    };
    const auto selected = [] { return engine::EventSystem::Current()->Selected(); };
    // The name field has the focus and takes what is typed at once.
    Step();
    ASSERT_TRUE(profile.nameInput->IsFocused());
    for (int i = 0; i < 12; ++i) {
        tapKey(engine::KeyCode::Backspace);
    }
    engine::Input::AddInputText("Kai");
    Step();
    tapKey(engine::KeyCode::Return);  // ends the editing
    EXPECT_FALSE(profile.nameInput->IsFocused());
    tapKey(engine::KeyCode::DownArrow);
    EXPECT_EQ(selected(), &profile.countrySelectBox->gameObject());
    tapKey(engine::KeyCode::DownArrow);
    ASSERT_NE(selected(), nullptr);
    EXPECT_EQ(selected()->Name(), "okButton");
    tapKey(engine::KeyCode::Return);
    EXPECT_FALSE(ProfileEditorController::IsOpen());
    EXPECT_EQ(DataController::PlayerName(), "Kai");
}

TEST_F(Profile, OkStoresTheEntriesAndTheRecordFliesTheCountrysFlag) {
    struct Case {
        const char* name;
        std::vector<game::CountryData> countries;
        const char* storedCountry;  // before the editor opens
        const char* picked;         // nullptr: the player picks none
        const char* flag;
    };
    const std::vector<game::CountryData> withoutUs = {{"Germany", "DE", "Flags/DE"},
                                                      {"France", "FR", "Flags/FR"}};
    const Case cases[] = {
        {"a picked country", menutest::ThreeCountries(), "", "FR", "Flags/FR"},
        {"a stored code the list does not hold", menutest::ThreeCountries(), "ZZ", nullptr,
         "Flags/US"},
        {"neither the code nor US in the list", withoutUs, "ZZ", nullptr, "Flags/DE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        AddCatalogues(c.countries);
        DataController::SetPlayerCountry(c.storedCountry);
        ProfileEditorController& profile = Build();
        Open();
        profile.nameInput->SetText("Zed <3");
        if (c.picked != nullptr) {
            profile.countrySelectBox->setValue(c.picked);
        }
        Press("okButton");
        EXPECT_FALSE(ProfileEditorController::IsOpen());
        EXPECT_EQ(DataController::PlayerName(), "Zed 3");
        EXPECT_EQ(DataController::PlayerCountry(),
                  c.picked != nullptr ? c.picked : c.storedCountry);
        EXPECT_EQ(PlayerRecord().avatar.name, "Zed 3");
        EXPECT_EQ(PlayerRecord().avatar.flag, c.flag);
    }
}

}  // namespace
