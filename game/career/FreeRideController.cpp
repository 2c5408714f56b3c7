// The free ride screen: each map's record and lock, and the start of a ride.
#include "game/career/FreeRideController.h"

#include <cstdint>
#include <optional>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Process.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/services/Localization.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/audio/MenuSoundController.h"
#include "game/career/MapController.h"
#include "game/data/DataController.h"
#include "game/menus/GetChild.h"
#include "game/menus/LoadingController.h"
#include "game/menus/MenuController.h"
#include "game/menus/SharedMenusController.h"
#include "game/menus/TrainerController.h"
#include "game/menus/UIDesaturate.h"
#include "game/run/ApplicationController.h"
#include "game/run/SceneNames.h"

namespace game {
namespace {

void PlaySound(AudioType type) {
    // The sound controller may be absent; the click or back sound is then skipped and the caller's
    // work goes on.
    if (MenuSoundController* sound = MenuSoundController::Instance()) {
        sound->playFromPool(type);
    }
}

void Show(engine::GameObject* object, bool shown) {
    if (object != nullptr) {
        object->SetActive(shown);
    }
}

// Draws the ride's time of day: a stream of its own, so the game's one generator, which lays out
// traffic, is left alone.
std::optional<engine::Random>& CosmeticStream() {
    // Starts empty and is filled on the first draw. ResetState empties it again, so the draw after
    // a reset starts a newly seeded stream.
    static std::optional<engine::Random> random;
    return random;
}

engine::Random& CosmeticRandom() {
    std::optional<engine::Random>& random = CosmeticStream();
    if (!random) {
        // Seeded by the launch, so each launch draws its own times of day while a run stays
        // repeatable from its save.
        random.emplace(0x5EA51DEu + static_cast<std::uint32_t>(DataController::LaunchCount()));
    }
    return *random;
}

}  // namespace

void FreeRideController::Awake() {
    _instance.Claim(*this);
}

// The index is a slot in mapButtons, not a MapType value, so the order of the scene's buttons must
// match these cases. An index outside 1 to 3 gives 0, which leaves that button open for a player
// of level 0 or higher.
int FreeRideController::UnlockLevel(int index) {
    switch (index) {
        case 1:
            return _dessertUnlockLevel;
        case 2:
            return _winterUnlockLevel;
        case 3:
            return _cityUnlockLevel;
        default:
            return 0;
    }
}

// The record is shown in kilometres whatever the speed unit setting, unlike the career panel,
// which can switch to miles. 7.26 gives "7.3 KM", and a map with a record of 0 reads "0.0 KM".
std::string FreeRideController::DistanceTitle(float km) {
    return fmt::format("{:.1f} KM", static_cast<double>(km));
}

// Works out each button afresh from the saved data at each opening, so a new record or a gained
// level shows without further notice to this screen.
void FreeRideController::Display() {
    MenuController::MenuState = MenuState::FreerideMenu;
    Show(container, true);
    _isOpen = true;
    const int level = DataController::PlayerLevel();
    for (int i = 0; i < MapCount; ++i) {
        engine::GameObject* button = mapButtons[static_cast<std::size_t>(i)];
        if (button == nullptr) {
            continue;
        }
        // The record is looked up by the button's name, the lock by its index. A name that is no
        // MapType value leaves the title text as it was, while the lock below is still refreshed.
        if (const auto map = Parse<MapType>(button->Name())) {
            if (auto* title = GetChild<engine::Text>(button, "titleBack", "title")) {
                title->text = DistanceTitle(DataController::GetCustomRaceMaxDistance(*map));
            }
        }
        // At player level 13 the levels 0, 8, 13 and 17 leave buttons 0 to 2 open and button 3
        // locked, because reaching the level exactly is enough.
        const int unlockLevel = UnlockLevel(i);
        const bool open = level >= unlockLevel;
        if (auto* press = button->GetComponent<engine::Selectable>()) {
            press->SetInteractable(open);
        }
        if (open) {
            UIDesaturate::Saturate(button);
            UIDesaturate::SaturateChilds(button, {"titleBack", "bottomBar"});
        } else {
            UIDesaturate::Desaturate(button);
            UIDesaturate::DesaturateChilds(button, {"titleBack", "bottomBar"});
        }
        // The record and the lock with its level text take turns: one is hidden whenever the other
        // shows.
        Show(GetChild(button, "titleBack", "title"), open);
        Show(GetChild(button, "titleBack", "lock"), !open);
        engine::GameObject* lockTitle = GetChild(button, "titleBack", "lockTitle");
        Show(lockTitle, !open);
        if (auto* text = lockTitle != nullptr ? lockTitle->GetComponent<engine::Text>() : nullptr) {
            text->text = engine::Localization::Get("Level") + " " + std::to_string(unlockLevel);
        }
    }
    // The hint is due once. The flag is cleared when the hint is scheduled, not when it appears,
    // so a second opening doesn't schedule it again.
    if (DataController::ShouldDisplayTrainerForFreeMode()) {
        DataController::SetShouldDisplayTrainerForFreeMode(false);
        CancelInvoke(_hint);
        _hint = Invoke(HintDelaySeconds, [this] {
            TrainerController::Display(TrainingTypes::FirstRaceFromMap, mapButtons[0], HintRadius,
                                       true, 0.0f);
        });
    }
}

// The pending hint goes first; otherwise it could appear after the screen has closed, pointing at
// a button that is no longer shown.
void FreeRideController::Hide() {
    CancelInvoke(_hint);
    Show(container, false);
    _isOpen = false;
}

void FreeRideController::OnButtonBackClicked() {
    PlaySound(AudioType::UI_BACK);
    Hide();
    if (MenuController* menu = MenuController::Instance()) {
        menu->ReturnToMainScreen();
    }
}

// The name is matched without regard to case, and an unknown one returns before any menu is hidden
// or any ride setting is changed.
void FreeRideController::OnButtonStartRace(engine::GameObject& button) {
    const auto map = MapController::MapTypeFromName(button.Name());
    if (!map) {
        return;
    }
    PlaySound(AudioType::UI_CLICK);
    SharedMenusController::Hide();
    Hide();
    if (MenuController* menu = MenuController::Instance()) {
        menu->ShowFrame(false);
    }
    LoadingController::Display(false, false);
    MenuSoundController::stopMenuMusic();
    ApplicationController::CurrentGameType = GameType::FreeRide;
    ApplicationController::CurrentMapType = *map;
    // The cast needs the TimeOfDay values to run from 0 without gaps, since the number drawn is
    // used directly as the value.
    ApplicationController::CurrentTimeOfDay = static_cast<TimeOfDay>(
        CosmeticRandom().Range(0, static_cast<int>(ValueCount<TimeOfDay>())));
    const std::string scene =
        RaceSceneName(GameType::FreeRide, ApplicationController::CurrentMapType,
                      ApplicationController::CurrentTimeOfDay);
    // A second start replaces the load still waiting, so one scene load is pending at most. The
    // scene name is captured by value and stays as chosen here even if the ride settings change
    // during the delay.
    CancelInvoke(_raceLoad);
    _raceLoad = Invoke(MenuController::RaceLoadDelaySeconds,
                       [scene] { engine::SceneManager::LoadScene(scene); });
}

void FreeRideController::ResetState() {
    _instance.Reset();
    _isOpen = false;
    CosmeticStream().reset();
}

LANESPLIT_REGISTER_RESET(FreeRideController, &FreeRideController::ResetState);

}  // namespace game
