// The gangs screen: each map's leader, completion and lock, and the way into its career map.
#include "game/career/GangsController.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Process.h"
#include "engine/services/Localization.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/audio/MenuSoundController.h"
#include "game/career/MapController.h"
#include "game/career/RaceData.h"
#include "game/career/RacerLook.h"
#include "game/career/RacingController.h"
#include "game/data/DataController.h"
#include "game/menus/GetChild.h"
#include "game/menus/MenuController.h"
#include "game/menus/TrainerController.h"
#include "game/menus/UIDesaturate.h"
#include "game/run/ApplicationController.h"

namespace game {
namespace {

// Black at full alpha: as an image colour it hides the picture's own colours and keeps its
// outline.
constexpr glm::vec4 Silhouette{0.0f, 0.0f, 0.0f, 1.0f};

void PlaySound(AudioType type) {
    if (MenuSoundController* sound = MenuSoundController::Instance()) {
        sound->playFromPool(type);
    }
}

void Show(engine::GameObject* object, bool shown) {
    if (object != nullptr) {
        object->SetActive(shown);
    }
}

// Works in both directions, so a button greyed while locked gets its colours back on the first
// refresh after the player reaches the level.
void Tint(engine::GameObject* object, bool grey) {
    if (grey) {
        UIDesaturate::Desaturate(object);
    } else {
        UIDesaturate::Saturate(object);
    }
}

}  // namespace

void GangsController::Awake() {
    _instance.Claim(*this);
}

// Reads the container's own active flag instead of keeping a second one, so there is no extra
// state to hold in step with display and hide.
bool GangsController::IsShown() const {
    return container != nullptr && container->ActiveSelf();
}

// The screen opens even without a RacingController; the buttons then keep the look they already
// had.
void GangsController::display() {
    MenuController::MenuState = MenuState::GangsMenu;
    Show(container, true);
    if (const RacingController* racing = RacingController::Instance()) {
        for (engine::GameObject* button : mapButtons) {
            if (button == nullptr) {
                continue;
            }
            // A button is refreshed only if its name is a MapType value and the racing data holds
            // that map. Otherwise it is left untouched.
            const auto type = Parse<MapType>(button->Name());
            const Maps* map = type ? racing->GetMapFromLevelType(*type) : nullptr;
            if (map != nullptr) {
                Refresh(*button, *map);
            }
        }
    }
    // Clearing the flag here makes the hint a single event. The first button is looked up when the
    // delay ends, and an empty list passes null as the target.
    if (DataController::ShouldDisplayTutorialForGangSelect()) {
        DataController::SetShouldDisplayTutorialForGangSelect(false);
        CancelInvoke(_hint);
        _hint = Invoke(HintDelaySeconds, [this] {
            TrainerController::Display(TrainingTypes::ShowFirstRaceFromRaceSelect,
                                       mapButtons.empty() ? nullptr : mapButtons.front(),
                                       HintRadius, true, 0.0f);
        });
    }
}

void GangsController::Refresh(engine::GameObject& button, const Maps& map) {
    const int raceCount = static_cast<int>(map.races.size());
    // Races are numbered from 0 and those below this number are won, so it doubles as the count of
    // races won. It can reach raceCount once the last race is won.
    const int lastUnlocked = DataController::GetLastUnlockedRaceIdForMapType(map.mapType);

    if (auto* leader = GetChild<engine::Image>(&button, "leader")) {
        // The order of the tests matters: back() may be called only on a list that isn't empty,
        // and front() below needs at least one racer. A map that fails a test shows no leader.
        const bool hasBoss = !map.races.empty() && map.races.back().raceMode == RaceMode::Boss &&
                             !map.races.back().racers.empty();
        leader->gameObject().SetActive(hasBoss);
        if (hasBoss) {
            const RacerLabels boss = map.races.back().racers.front();
            const std::string picture = RacerLook::AvatarOf(boss);
            leader->sprite = engine::Sprites::Get(picture);
            // Must follow the new sprite, as the native size is taken from the picture now set.
            leader->SetNativeSize();
            // The leader stays a silhouette until the last race is reached. With 10 races, 8 still
            // hides the face and 9 reveals it. Pictures that IsSilhouettePicture rejects show from
            // the start.
            const bool hidden = IsSilhouettePicture(picture) && lastUnlocked < raceCount - 1;
            leader->color = hidden ? Silhouette : glm::vec4(1.0f);
        }
    }
    if (auto* percent = GetChild<engine::Text>(&button, "percentBack", "percent")) {
        percent->text = CompletionText(lastUnlocked, CollectedBonuses(map), raceCount);
    }

    const bool open = DataController::PlayerLevel() >= map.unlockLevel;
    if (auto* press = button.GetComponent<engine::Selectable>()) {
        press->SetInteractable(open);
    }
    Tint(&button, !open);
    for (const char* child : {"titleBack", "bottomBar"}) {
        Tint(GetChild(&button, child), !open);
    }
    // The village and city leaders keep their colours on a locked button: their art is the
    // gang's colours, not a photo that greys well.
    if (map.mapType != MapType::Village && map.mapType != MapType::City) {
        Tint(GetChild(&button, "leader"), !open);
    }
    // The two overlays are alternatives, one for the open button and one for the greyed one; the
    // completion and title likewise give way to the lock and its level.
    Show(GetChild(&button, "half_transparent"), open);
    Show(GetChild(&button, "half_transparent_bw"), !open);
    Show(GetChild(&button, "percentBack"), open);
    Show(GetChild(&button, "bottomBar", "title"), open);
    Show(GetChild(&button, "bottomBar", "lock"), !open);
    engine::GameObject* lockTitle = GetChild(&button, "bottomBar", "lockTitle");
    Show(lockTitle, !open);
    if (auto* text = lockTitle != nullptr ? lockTitle->GetComponent<engine::Text>() : nullptr) {
        text->text = engine::Localization::Get("Level") + " " + std::to_string(map.unlockLevel);
    }
}

void GangsController::hide() {
    CancelInvoke(_hint);
    Show(container, false);
}

// CurrentMapType has to be set before the map screen is displayed, because MapController::Display
// picks its level and races from it. A name that matches no map keeps the map chosen before.
void GangsController::OnButtonMapClicked(engine::GameObject& button) {
    PlaySound(AudioType::UI_CLICK);
    if (const auto type = MapController::MapTypeFromName(button.Name())) {
        ApplicationController::CurrentMapType = *type;
    }
    hide();
    if (MapController* map = MapController::Instance()) {
        map->Display();
    }
}

void GangsController::OnButtonBackClicked() {
    PlaySound(AudioType::UI_BACK);
    hide();
    if (MenuController* menu = MenuController::Instance()) {
        menu->ReturnToMainScreen();
    }
}

std::string GangsController::CompletionText(int lastUnlockedRaceId, int bonusesCollected,
                                            int raceCount) {
    // Before the first win the text is "%0" even if bonuses are recorded. The test on raceCount
    // also keeps the division below from dividing by zero.
    if (lastUnlockedRaceId <= 0 || raceCount <= 0) {
        return "%0";
    }
    // Each race can add two points, one for the win and one for the bonus, hence twice the race
    // count. With 10 races, 4 won and 3 bonuses, 7 / 20 gives "%35"; 10 and 10 give "%100".
    const double share = static_cast<double>(bonusesCollected + lastUnlockedRaceId) /
                         (2.0 * static_cast<double>(raceCount)) * 100.0;
    return "%" + std::to_string(std::lround(share));
}

int GangsController::CollectedBonuses(const Maps& map) {
    int collected = 0;
    for (const RaceData& race : map.races) {
        // The save is asked by the race's id, not by its place in the list, so the two need not
        // agree for this count.
        collected += DataController::GetRaceBonusState(map.mapType, race.id) ? 1 : 0;
    }
    return collected;
}

void GangsController::ResetState() {
    _instance.Reset();
}

LANESPLIT_REGISTER_RESET(GangsController, &GangsController::ResetState);

}  // namespace game
