// Loads the game's content in the order its users need it: the catalogues and language tables,
// then the application state that carries the catalogues across scenes, then the templates and
// scenes that are built from them.
#include "content/scenes/GameContent.h"

#include "content/catalogue/CountryCatalogue.h"
#include "content/catalogue/LanguageTables.h"
#include "content/catalogue/MotorbikeCatalogue.h"
#include "content/catalogue/RaceCatalogue.h"
#include "content/catalogue/RaceCatalogueOverlay.h"
#include "content/catalogue/TrafficCatalogue.h"
#include "content/prefabs/MotorbikePrefabs.h"
#include "content/prefabs/TrafficPrefabs.h"
#include "content/scenes/MenuScene.h"
#include "content/scenes/RaceScenes.h"
#include "content/scenes/StartupScenes.h"
#include "content/screens/CareerPictures.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/services/AdService.h"
#include "engine/services/Localization.h"
#include "game/career/RacingController.h"
#include "game/run/ApplicationController.h"

namespace content {
namespace {

engine::Result<void> LoadLanguages() {
    const auto tables = LoadLanguageTables();
    if (!tables) {
        if (engine::Localization::Languages().empty()) {
            return tables;
        }
        engine::Log::Warning("content: {}", tables.Error());
    }
    return {};
}

// The menu and start-up scenes first: the race scenes stand in a bare "mainmenu" only when no
// menu is registered.
void RegisterScenes(const GameContentOptions& options) {
    StartupSceneOptions startup;
    startup.adverts = options.adverts;
    RegisterStartupScenes(startup);
    RegisterMenuScene();
    RegisterRaceScenes();
}

void ConfigureAdverts() {
    // Adverts as a phone shows them: closed by the player, not by a timer.
    engine::AdServiceConfig ads = engine::AdServiceConfig::FromSettings();
    ads.autoClose = false;
    engine::AdService::Configure(ads);
}

}  // namespace

engine::Result<void> LoadGameContent(const GameContentOptions& options) {
    auto motorbikes = MotorbikeCatalogue::Load();
    if (!motorbikes) {
        return engine::Fail(motorbikes.Error());
    }
    std::vector<game::CarData> cars = std::move(motorbikes).Value();
    auto countries = CountryCatalogue::Load();
    if (!countries) {
        return engine::Fail(countries.Error());
    }
    const auto traffic = TrafficCatalogue::Load();
    if (!traffic) {
        return engine::Fail(traffic.Error());
    }
    auto races = RaceCatalogue::Load(traffic.Value());
    if (!races) {
        return engine::Fail(races.Error());
    }
    if (const auto overlay = ApplyRaceOverlay(races.Value(), traffic.Value()); !overlay) {
        return engine::Fail(overlay.Error());
    }
    if (const auto languages = LoadLanguages(); !languages) {
        return engine::Fail(languages.Error());
    }
    if (options.prepareMotorbikes) {
        if (const auto prepared = options.prepareMotorbikes(cars); !prepared) {
            return prepared;
        }
    }

    auto& app = engine::GameObject::Create("ApplicationController")
                    .AddComponent<game::ApplicationController>();
    app.cars = std::move(cars);
    app.countries = std::move(countries).Value();
    ui::RegisterFlagPictures(app.countries);
    // Every run carries the career catalogue: races read their rules from it, and free ride
    // pays a share of the map's last unlocked race.
    auto& racing =
        engine::GameObject::Create("RacingController").AddComponent<game::RacingController>();
    RaceCatalogue::Install(std::move(races).Value(), racing);

    RegisterMotorbikePrefabs(app.cars);
    RegisterTrafficPrefabs(traffic.Value());
    if (options.adverts) {
        ConfigureAdverts();
    }
    RegisterScenes(options);
    return {};
}

}  // namespace content
