// A menu scene with what the profile editor works with: the application's country list and the
// career catalogue holding the player's racer record.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/screens/SettingsScreens.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Selectable.h"
#include "game/career/RacingController.h"
#include "game/menus/GetChild.h"
#include "game/menus/ProfileEditorController.h"
#include "game/run/ApplicationController.h"
#include "game/run/CountryData.h"
#include "tests/game/menus/MenuFixture.h"

namespace menutest {

inline std::vector<game::CountryData> ThreeCountries() {
    return {{"Germany", "DE", "Flags/DE"},
            {"France", "FR", "Flags/FR"},
            {"United States", "US", "Flags/US"}};
}

class ProfileScene : public MenuScene {
protected:
    ProfileScene() { AddCatalogues(ThreeCountries()); }

    void AddCatalogues(std::vector<game::CountryData> countries) {
        auto& app = engine::GameObject::Create("ApplicationController")
                        .AddComponent<game::ApplicationController>();
        app.cars.emplace_back().model = "test_bike";
        app.countries = std::move(countries);
        auto& racing =
            engine::GameObject::Create("RacingController").AddComponent<game::RacingController>();
        racing.racers.push_back({});
    }

    // The editor on its screen, as the menu scene makes it; its first frame stepped.
    game::ProfileEditorController& Build() {
        editor = &content::ui::BuildProfileScreen(engine::GameObject::Create("Screens"));
        Step();
        return *editor;
    }

    // Opened as a button would open it: shown at the end of the frame.
    void Open() {
        game::ProfileEditorController::Display();
        Step();
        EXPECT_TRUE(game::ProfileEditorController::IsOpen());
    }

    void Press(const char* button) {
        auto* pressed = game::GetChild<engine::Button>(&editor->gameObject(),
                                                       std::string("container/panel/") + button);
        ASSERT_NE(pressed, nullptr) << button;
        pressed->Press();
    }

    [[nodiscard]] static const game::RacerData& PlayerRecord() {
        return *game::RacingController::Instance()->GetPlayerData();
    }

    game::ProfileEditorController* editor = nullptr;
};

}  // namespace menutest
