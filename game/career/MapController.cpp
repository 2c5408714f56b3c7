// The career map: which race points show and in what colours, the chosen race's panel, the
// easing scroll that centres a chosen point, and the start of a race.
//
// Index: [Section] Helpers · Screen · Race points · Panel · Scrolling · Leaving · Texts
#include "game/career/MapController.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Process.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/services/Localization.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/audio/MenuSoundController.h"
#include "game/career/GangsController.h"
#include "game/career/RaceData.h"
#include "game/career/RacerLook.h"
#include "game/career/RacingController.h"
#include "game/data/DataController.h"
#include "game/menus/GetChild.h"
#include "game/menus/LoadingController.h"
#include "game/menus/MenuController.h"
#include "game/menus/SharedMenusController.h"
#include "game/menus/TrainerController.h"
#include "game/run/ApplicationController.h"
#include "game/run/GameColors.h"
#include "game/run/SceneNames.h"

namespace game {
namespace {

// [Section] Helpers

constexpr glm::vec2 OffScreen{0.0f, 1000.0f};
// Drawn in this colour, a rider's picture shows as a black outline, which keeps the face secret.
constexpr glm::vec4 Silhouette{0.0f, 0.0f, 0.0f, 1.0f};
// Leaves a picture in its own colours, and undoes the silhouette when the same image is used for
// another rider.
constexpr glm::vec4 White{1.0f, 1.0f, 1.0f, 1.0f};
// The difficulty bar runs 0..10 for difficulties 0..1.
constexpr float DifficultyBarScale = 10.0f;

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

template <typename T>
void ShowPart(T* part, bool shown) {
    if (part != nullptr) {
        part->gameObject().SetActive(shown);
    }
}

// A label that already holds the text isn't written to, so refilling the panel with the same race
// leaves its labels alone.
void SetText(engine::Text* label, std::string text) {
    if (label != nullptr && label->text != text) {
        label->text = std::move(text);
    }
}

void Paint(engine::Image* image, glm::vec4 color) {
    if (image != nullptr) {
        image->color = color;
    }
}

// A null sprite is still assigned, which clears the old picture, but the image keeps its size
// because there is no picture to take one from.
void SetPicture(engine::Image* image, const engine::SpritePtr& sprite, bool nativeSize = true) {
    if (image == nullptr) {
        return;
    }
    image->sprite = sprite;
    if (nativeSize && sprite != nullptr) {
        image->SetNativeSize();
    }
}

std::string Lower(std::string_view text) {
    std::string lower(text);
    // The lambda takes an unsigned char because std::tolower is undefined for negative values,
    // which a plain char can hold for bytes outside ASCII.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// The coin letter form: the label draws C as the coin sign.
std::string Coins(int coins) {
    return std::to_string(coins) + "C";
}

// The rider a boss race shows: its first rival, or on the city map once its boss has fallen,
// the player, who has become the city's boss.
RacerLabels BossOf(const RaceData& race, const Maps& map, int lastUnlocked) {
    // Reaching the last race isn't enough to change the rider. On a city map of 10 races, 9 means
    // the boss is still to be beaten and shows the rival; 10 means he has lost and shows the
    // player.
    const int raceCount = static_cast<int>(map.races.size());
    if (map.mapType == MapType::City && lastUnlocked >= raceCount) {
        return RacerLabels::Player;
    }
    return race.racers.empty() ? RacerLabels::Player : race.racers.front();
}

}  // namespace

// [Section] Screen

void MapController::Awake() {
    _instance.Claim(*this);
}

bool MapController::IsShown() const {
    return containerGo != nullptr && containerGo->ActiveSelf();
}

// The result points into levels and is not owned by the caller. It is null when no entry has the
// current map type, and the callers here test for that.
const LevelData* MapController::CurrentLevel() const {
    for (const LevelData& level : levels) {
        if (level.type == ApplicationController::CurrentMapType) {
            return &level;
        }
    }
    return nullptr;
}

void MapController::FindIcons() {
    const engine::GameObject* icons = iconsContainer;
    // The list is positional, so its order must follow the fields of _icons; a swapped pair would
    // show the wrong weather or time of day.
    _icons = {GetChild(icons, "night"),    GetChild(icons, "evening"),  GetChild(icons, "day"),
              GetChild(icons, "sunny"),    GetChild(icons, "snow"),     GetChild(icons, "rain"),
              GetChild(icons, "police"),   GetChild(icons, "noPolice"), GetChild(icons, "traffic"),
              GetChild(icons, "noTraffic")};
    _isInit = true;
}

// Works in a fixed order: the map's points are made active first, then the reached race is
// selected, then the map jumps to it. The selection is ignored while the points are hidden.
void MapController::Display() {
    const LevelData* level = CurrentLevel();
    if (level != nullptr && mapImage != nullptr) {
        mapImage->sprite = level->mapSprite;
    }
    // This flag is raised further down, when the first point's hint is scheduled. Finding it
    // raised at a later opening means the hint has had its turn, so both flags are dropped and
    // neither hint starts again.
    if (DataController::ShouldDisplayFirstRaceFromMap()) {
        DataController::SetShouldDisplayFirstRaceFromMap(false);
        DataController::SetShouldDisplayTrainerForMap(false);
    }
    MenuController::MenuState = MenuState::Modeselect;
    Show(containerGo, true);
    if (!_isInit) {
        FindIcons();
    }
    // Comparing addresses shows the points of the current level and hides the others. When no
    // level matches, level is null and all the points are hidden.
    for (const LevelData& each : levels) {
        Show(each.racePoints, &each == level);
    }
    SetText(mapTitle, engine::Localization::Get(MapTerm(ApplicationController::CurrentMapType)));
    SharedMenusController::DisplayMaps();

    const RacingController* racing = RacingController::Instance();
    const Maps* map = racing != nullptr
                          ? racing->GetMapFromLevelType(ApplicationController::CurrentMapType)
                          : nullptr;
    // Without a level or races there is nothing to select, so the panel is hidden and the scroll
    // and hint are skipped. This also guarantees a valid range for the clamp below.
    if (level == nullptr || map == nullptr || map->races.empty()) {
        Show(raceInfoContainer, false);
        return;
    }
    RefreshRacePoints(*level, *map);

    const int lastUnlocked = DataController::GetLastUnlockedRaceIdForMapType(map->mapType);
    // On a finished map of 10 races the saved number can be 10, for which there is no race; the
    // clamp selects the last one, 9.
    const int shown = std::clamp(lastUnlocked, 0, static_cast<int>(map->races.size()) - 1);
    engine::GameObject* point = GetChild(level->racePoints, std::to_string(shown));
    if (point == nullptr) {
        return;
    }
    if (auto* toggle = point->GetComponent<engine::Toggle>()) {
        // A toggle that is already on has no change to report, so its handler is called directly
        // to fill the panel again, for instance after a race has changed the save.
        if (toggle->isOn()) {
            ButtonRaceClicked(*point);
        } else {
            toggle->SetIsOn(true);
        }
    }
    // Comes after the selection on purpose. ButtonRaceClicked sets an easing scroll, and the jump
    // replaces it, so the map opens already centred on the point.
    ScrollTo(*point, /*jump=*/true);
    if (DataController::ShouldDisplayTrainerForMap()) {
        // Raised only after the selection above has filled the panel, so the race button's hint
        // waits until the player picks a point and FillPanel runs again.
        DataController::SetShouldDisplayFirstRaceFromMap(true);
        CancelInvoke(_hint);
        // The callback holds a plain pointer to the point, so the point must outlive the delay.
        // Hide cancels the callback when the screen closes first.
        _hint = Invoke(HintDelaySeconds, [point] {
            if (!DataController::LandingRaceSelectButtonShown()) {
                DataController::SetLandingRaceSelectButtonShown();
            }
            TrainerController::Display(TrainingTypes::ShowFirstRaceFromRaceSelect, point,
                                       RacePointHintRadius, true, 0.0f);
        });
    }
}

void MapController::Hide() {
    CancelInvoke(_hint);
    // Drops a scroll still under way, which Update would otherwise take up again after the map
    // reopens.
    _mapScrollPos = -1.0f;
    Show(containerGo, false);
}

// [Section] Race points

MapController::RaceState MapController::StateOf(int raceId, int lastUnlockedRaceId) {
    // With 3 as the last unlocked race, races 0 to 2 are passed, 3 is current and 4 onwards are
    // locked. When the number equals the race count, every race is passed and none is current.
    if (raceId > lastUnlockedRaceId) {
        return RaceState::Locked;
    }
    return raceId == lastUnlockedRaceId ? RaceState::Current : RaceState::Passed;
}

// The default also covers boss races. Their map points show a face instead of an icon, but the
// panel still asks for this sprite.
engine::SpritePtr MapController::ModeSprite(RaceMode mode) const {
    switch (mode) {
        case RaceMode::NoTraffic:
            return raceNoTrafficSprite;
        case RaceMode::NoNitro:
            return raceNoNitroSprite;
        case RaceMode::NoCrash:
            return raceNoCrashSprite;
        case RaceMode::Elimination:
            return raceEliminationSprite;
        case RaceMode::Timed:
            return raceTimedSprite;
        default:
            return raceNormalSprite;
    }
}

void MapController::RefreshRacePoints(const LevelData& level, const Maps& map) {
    // The ring is parked out of view first and brought back only by the current race's point. On a
    // finished map no point is current, so it stays away.
    if (mapRing != nullptr) {
        mapRing->anchoredPosition = OffScreen;
    }
    if (mapImage != nullptr) {
        // The width has to be the same mapBackgroundLength that ScrollTo calculates with, or
        // points would not be centred.
        mapImage->rectTransform().sizeDelta.x = static_cast<float>(level.mapBackgroundLength);
    }
    if (level.racePoints == nullptr) {
        return;
    }
    const int lastUnlocked = DataController::GetLastUnlockedRaceIdForMapType(map.mapType);
    const int raceCount = static_cast<int>(map.races.size());
    for (std::size_t i = 0; i < level.racePoints->ChildCount(); ++i) {
        engine::GameObject& point = level.racePoints->Child(i);
        int id = -1;
        // A point belongs to the race whose number begins its name, whatever its place among the
        // children. Names without a leading number, and numbers with no race in the list, are
        // skipped.
        if (std::sscanf(point.Name().c_str(), "%d", &id) != 1 || id < 0 || id >= raceCount) {
            continue;
        }
        const RaceData& race = map.races[static_cast<std::size_t>(id)];
        const RaceState state = StateOf(id, lastUnlocked);
        glm::vec4 face = GameColors::racePointLocked;
        glm::vec4 line = GameColors::racePointLine;
        if (state == RaceState::Current) {
            face = GameColors::racePointCurrent;
            if (mapRing != nullptr) {
                if (auto* at = point.GetComponent<engine::RectTransform>()) {
                    mapRing->anchoredPosition = at->anchoredPosition;
                }
            }
        } else if (state == RaceState::Passed) {
            // A won race counts as done only with its bonus; without it the face keeps the active
            // colour to show there is still something to collect. The line takes the done colour
            // in both cases.
            face = DataController::GetRaceBonusState(map.mapType, id) ? GameColors::racePointDone
                                                                      : GameColors::racePointActive;
            line = GameColors::racePointDone;
        }
        Paint(GetChild<engine::Image>(&point, "bg"), face);
        Paint(GetChild<engine::Image>(&point, "selected"), face);
        Paint(GetChild<engine::Image>(&point, "line"), line);

        const bool boss = race.raceMode == RaceMode::Boss;
        auto* icon = GetChild<engine::Image>(&point, "icon");
        ShowPart(icon, !boss);
        Show(GetChild(&point, "mask"), boss);
        // An ordinary race is finished here with its mode icon; only a boss race goes on to the
        // masked portrait.
        if (!boss) {
            SetPicture(icon, ModeSprite(race.raceMode));
            continue;
        }
        if (auto* avatar = GetChild<engine::Image>(&point, "mask", "avatar")) {
            const RacerLabels rider = BossOf(race, map, lastUnlocked);
            const std::string picture = RacerLook::AvatarOf(rider);
            SetPicture(avatar, engine::Sprites::Get(picture));
            // The face is revealed once the map's last race is reached: with 10 races it is hidden
            // up to 8 and shown from 9.
            const bool hidden = IsSilhouettePicture(picture) && lastUnlocked < raceCount - 1;
            avatar->color = hidden ? Silhouette : White;
        }
    }
}

void MapController::ButtonRaceClicked(engine::GameObject& racePoint) {
    auto* toggle = racePoint.GetComponent<engine::Toggle>();
    const engine::GameObject* points = racePoint.Parent();
    // Selecting one point can switch another off, and that one must not fill the panel, so only a
    // toggle that is on counts. Points of a map that isn't showing are ignored too.
    if (toggle == nullptr || !toggle->isOn() || points == nullptr || !points->ActiveInHierarchy()) {
        return;
    }
    RacingController* racing = RacingController::Instance();
    if (racing == nullptr) {
        return;
    }
    int id = -1;
    if (std::sscanf(racePoint.Name().c_str(), "%d", &id) != 1) {
        return;
    }
    const Maps* map = racing->GetMapFromLevelType(ApplicationController::CurrentMapType);
    // All the tests come before the sound and the change of currentRace, so a point without a race
    // leaves the previous choice intact.
    if (map == nullptr || id < 0 || id >= static_cast<int>(map->races.size())) {
        return;
    }
    PlaySound(AudioType::UI_CLICK);
    // This is the race GotoRace will start. A locked race can be chosen as well: its panel opens
    // with the lock in place of the race button.
    racing->currentRace = map->races[static_cast<std::size_t>(id)];
    FillPanel(racing->currentRace, *map);
    ScrollTo(racePoint, /*jump=*/false);
}

// [Section] Panel

void MapController::FillPanel(const RaceData& race, const Maps& map) {
    // The state is worked out again from the save, by the same rule as the map points, so the
    // panel and the point agree on whether the race is locked, current or passed.
    const int lastUnlocked = DataController::GetLastUnlockedRaceIdForMapType(map.mapType);
    const RaceState state = StateOf(race.id, lastUnlocked);
    const bool bonusCollected = DataController::GetRaceBonusState(map.mapType, race.id);
    Show(raceInfoContainer, true);
    Paint(raceIconBg,
          state == RaceState::Locked ? GameColors::racePointLocked : GameColors::racePointActive);

    // An elimination race is described by its time, the other modes by their distance, so the
    // label and the value have to change together.
    if (race.raceMode == RaceMode::Elimination) {
        SetText(distanceLabel, engine::Localization::Get("time"));
        SetText(distance, DefaultFormat(race.time) + " " + engine::Localization::Get("seconds"));
    } else {
        SetText(distanceLabel, engine::Localization::Get("distance"));
        SetText(distance, DistanceText(race.distance, DataController::SpeedUnitKmh()));
    }

    // The lower-case mode name forms part of both text keys below, so renaming a mode also changes
    // the texts it looks up.
    const std::string modeName = Lower(ToString(race.raceMode));
    SetPicture(raceIcon, ModeSprite(race.raceMode));
    // Race ids count from 0 but the player sees them from 1: id 0 is shown as "1. ".
    SetText(raceMode,
            std::to_string(race.id + 1) + ". " + engine::Localization::Get("race_opt_" + modeName));
    SetText(raceComment, engine::Localization::Get("race_comment_" + modeName));

    // Display normally finds the icons first; the test covers a panel filled before that.
    if (!_isInit) {
        FindIcons();
    }
    Show(_icons.day, race.timeOfDay == TimeOfDay::Day);
    Show(_icons.evening, race.timeOfDay == TimeOfDay::Evening);
    Show(_icons.night, race.timeOfDay == TimeOfDay::Night);
    // Exactly one weather icon shows. Snow wins over rain, so a race with both shows snow only,
    // and sunny needs neither.
    const bool dry = !race.rain && !race.snow;
    Show(_icons.sunny, dry);
    Show(_icons.snow, race.snow);
    Show(_icons.rain, !dry && !race.snow);
    Show(_icons.police, race.policeRate > 0.0f);
    Show(_icons.noPolice, race.policeRate <= 0.0f);
    Show(_icons.traffic, race.trafficRate > 0.0f);
    Show(_icons.noTraffic, race.trafficRate <= 0.0f);
    if (difficultyBar != nullptr) {
        // Set without notifying, so filling the panel doesn't look like the player moving the
        // slider. A difficulty of 0.7 puts the bar at 7.
        difficultyBar->SetValueWithoutNotify(race.difficulty * DifficultyBarScale);
    }

    // A passed race shows no prize, "0C", but still its bonus until that is collected. Before the
    // win the bonus carries a plus sign, as it comes on top of the prize.
    if (state == RaceState::Passed) {
        SetText(prizeCoin, Coins(0));
        SetText(bonusCoin, bonusCollected ? Coins(0) : Coins(race.bonusCoin));
    } else {
        SetText(prizeCoin, Coins(race.prizeCoin));
        SetText(bonusCoin, "+" + Coins(race.bonusCoin));
    }
    std::string bonus = engine::Localization::Get("race_bonus_" + Lower(ToString(race.bonusType)));
    // Only the first "%1" is replaced, by the bonus time; a text without the mark is shown
    // unchanged. A time of 15 puts "15" there.
    if (const auto at = bonus.find("%1"); at != std::string::npos) {
        bonus.replace(at, 2, DefaultFormat(race.bonusTime));
    }
    SetText(bonusComment, std::move(bonus));

    FillRivals(race, map, state);

    Show(raceLocked, state == RaceState::Locked);
    Show(raceDone, state == RaceState::Passed && bonusCollected);
    // A passed race can be run again until its bonus is collected. So one of three things shows:
    // the lock, the done mark or the race button.
    const bool canRace =
        state == RaceState::Current || (state == RaceState::Passed && !bonusCollected);
    Show(raceButton, canRace);
    if (canRace && raceButtonBg != nullptr) {
        // Yellow marks a repeat run for the missing bonus, red a race not yet won.
        raceButtonBg->sprite = state == RaceState::Passed ? buttonYellowSprite : buttonRedSprite;
    }

    // Needs the village map and exactly this number of the last unlocked race. The chosen race
    // doesn't matter: whichever point is picked, the hint can appear while the save's flag stands.
    if (map.mapType == MapType::Village && DataController::ShouldDisplayTrainerForUpgrade() &&
        lastUnlocked == UpgradeHintRace) {
        Show(mapGarageUpgrade, true);
        TrainerController::Display(TrainingTypes::Upgrade, mapGarageButton, ButtonHintRadius, true,
                                   0.0f);
    }
    // Display raises this flag with the map hint, so after the first point has been pointed out,
    // choosing a race points out the button that starts it.
    if (DataController::ShouldDisplayFirstRaceFromMap()) {
        TrainerController::Display(TrainingTypes::FirstRaceFromRaceSelect, raceButton,
                                   ButtonHintRadius, true, 0.0f);
    }
}

// The timed, boss and rival layouts share the same place. All three are switched before any is
// filled, so the early returns below can't leave the previous race's layout visible.
void MapController::FillRivals(const RaceData& race, const Maps& map, RaceState state) {
    const RacingController* racing = RacingController::Instance();
    const bool timed = race.raceMode == RaceMode::Timed;
    const bool boss = race.raceMode == RaceMode::Boss;
    Show(timedBg, timed);
    ShowPart(bossBg, boss);
    for (int k = 0; k < RivalSlots; ++k) {
        ShowPart(racerBg[static_cast<std::size_t>(k)], !timed && !boss);
    }
    if (timed) {
        SetText(timedLabel, TimeLimitText(race.time));
        return;
    }
    if (boss) {
        const int lastUnlocked = DataController::GetLastUnlockedRaceIdForMapType(map.mapType);
        // Uses the same choice as the map point, so the portrait on the map and the one in the
        // panel show the same rider, including the player on a finished city map.
        const RacerLabels rider = BossOf(race, map, lastUnlocked);
        const RacerData* data = racing != nullptr ? racing->GetRacerDataFromName(rider) : nullptr;
        const std::string picture = RacerLook::AvatarOf(rider);
        SetPicture(bossPhoto, engine::Sprites::Get(picture));
        Paint(bossBg, RacerLook::ColorOf(rider));
        // Without racer data the name is cleared, so the last boss's name doesn't stay under a new
        // face.
        SetText(bossName, data != nullptr ? data->avatar.name : std::string());
        SetPicture(bossStars, engine::Sprites::Get(RacerLook::StarsOf(rider)));
        // Goes by the chosen race being locked. When the boss race is the map's last, this gives
        // the same answer as the point's test: of 10 races, number 9 is locked up to 8.
        const bool hidden = IsSilhouettePicture(picture) && state == RaceState::Locked;
        Paint(bossPhoto, hidden ? Silhouette : White);
        return;
    }
    // Slots beyond the race's rivals lose their photo and take the empty colour, so nothing
    // remains from a race with more riders. Rivals beyond RivalSlots aren't shown.
    for (int k = 0; k < RivalSlots; ++k) {
        engine::Image* photo = racerPhoto[static_cast<std::size_t>(k)];
        engine::Image* back = racerBg[static_cast<std::size_t>(k)];
        const bool filled = k < static_cast<int>(race.racers.size());
        ShowPart(photo, filled);
        if (!filled) {
            Paint(back, GameColors::racerBgEmpty);
            continue;
        }
        const RacerLabels rider = race.racers[static_cast<std::size_t>(k)];
        SetPicture(photo, engine::Sprites::Get(RacerLook::AvatarOf(rider)));
        Paint(back, RacerLook::ColorOf(rider));
    }
}

// [Section] Scrolling

float MapController::ScrollTarget(float x, float width, float visibleWidth) {
    // Near the left edge the map rests at its start, and a map no wider than the view has nothing
    // to scroll. The second test also keeps the divisor below above zero.
    if (x < ScrollStartX || width <= visibleWidth) {
        return 0.0f;
    }
    // Equals (x - visibleWidth / 2) / (width - visibleWidth), the position that puts x in the
    // middle of the view. With width 4000 and view 2000, x 2000 gives 0.5, x 3000 gives 1 and x
    // 3500 gives 1.25, which ScrollTo limits.
    return 0.5f + width / (width - visibleWidth) * (x / width - 0.5f);
}

void MapController::ScrollTo(const engine::GameObject& racePoint, bool jump) {
    const auto* at = racePoint.GetComponent<engine::RectTransform>();
    const LevelData* level = CurrentLevel();
    if (at == nullptr || level == nullptr || mapScroll == nullptr) {
        return;
    }
    const glm::ivec2 screen = engine::Canvas::ScreenSizePx();
    // Point positions are in canvas units, so the view's width is too: the screen's aspect ratio
    // times the reference height. 1920 by 1080 gives about 1.78 times that height. A height of 0
    // gives 0 instead of a division by zero.
    const float visible = screen.y > 0
                              ? static_cast<float>(screen.x) / static_cast<float>(screen.y) *
                                    engine::Canvas::ReferenceHeight
                              : 0.0f;
    const float target =
        std::clamp(ScrollTarget(at->anchoredPosition.x,
                                static_cast<float>(level->mapBackgroundLength), visible),
                   0.0f, 1.0f);
    // A jump first stops the movement left from a swipe, which would carry the map off the point,
    // and clears the easing target. Otherwise only the target is stored, and Update moves the map
    // there over the next frames.
    if (jump) {
        mapScroll->StopMovement();
        mapScroll->SetHorizontalNormalizedPosition(target);
        _mapScrollPos = -1.0f;
    } else {
        _mapScrollPos = target;
    }
}

void MapController::ScrollBeginDrag() {
    // Real targets lie between 0 and 1, so -1 stands for no target.
    _mapScrollPos = -1.0f;
}

void MapController::Update() {
    if (_mapScrollPos < 0.0f || mapScroll == nullptr) {
        return;
    }
    // The player's finger wins: a drag ends the easing for good, and the map doesn't slide back
    // when it is released.
    if (mapScroll->IsDragging()) {
        ScrollBeginDrag();
        return;
    }
    const float now = mapScroll->horizontalNormalizedPosition();
    const float gap = _mapScrollPos - now;
    // The steps shrink with the gap and might never land exactly on the target, so the easing ends
    // once the rest is smaller than ScrollSnap.
    if (std::abs(gap) < ScrollSnap) {
        _mapScrollPos = -1.0f;
        return;
    }
    // Each frame covers a share of the gap that grows with the frame's length. A share of 0.1
    // moves the map from 0.2 towards 0.7 to 0.25, then to 0.295. The limit of 1 keeps a long frame
    // from overshooting.
    const float step = std::clamp(engine::Time::deltaTime() * ScrollEaseRate, 0.0f, 1.0f);
    mapScroll->SetHorizontalNormalizedPosition(now + gap * step);
}

// [Section] Leaving

void MapController::GotoRace() {
    RacingController* racing = RacingController::Instance();
    // Without a current map it returns before anything is hidden or set, so the menu stays usable.
    const Maps* map = racing != nullptr ? racing->CurrentMap() : nullptr;
    if (map == nullptr) {
        return;
    }
    ApplicationController::CurrentGameType = GameType::Racing;
    ApplicationController::CurrentMapType = map->mapType;
    // The race fixes its own time of day, whereas a free ride draws one. It must be set before the
    // scene name is built, which depends on it.
    ApplicationController::CurrentTimeOfDay = racing->currentRace.timeOfDay;
    Hide();
    SharedMenusController::Hide();
    LoadingController::Display(true, false);
    MenuSoundController::stopMenuMusic();
    const std::string scene = RaceSceneName(GameType::Racing, ApplicationController::CurrentMapType,
                                            ApplicationController::CurrentTimeOfDay);
    // Replaces a load still waiting, so pressing twice loads the scene once. Hide cancels only the
    // hint, so closing the map above doesn't stop this load.
    CancelInvoke(_raceLoad);
    _raceLoad = Invoke(MenuController::RaceLoadDelaySeconds,
                       [scene] { engine::SceneManager::LoadScene(scene); });
}

// The map and the shared map controls are put away before the gangs screen opens, and display then
// sets the menu state to that screen. The frame returns only if there is a gangs screen to go back
// to.
void MapController::ButtonBackClicked() {
    PlaySound(AudioType::UI_BACK);
    Hide();
    SharedMenusController::HideMaps();
    if (GangsController* gangs = GangsController::instance()) {
        gangs->display();
        if (MenuController* menu = MenuController::Instance()) {
            menu->ShowFrame(true);
        }
    }
}

void MapController::ButtonGoRaceList() {
    ButtonBackClicked();
}

// [Section] Texts

std::string MapController::DefaultFormat(float value) {
    // Infinity and not-a-number would print as words, so they are shown as zero.
    if (!std::isfinite(value)) {
        return "0";
    }
    // Seven significant digits, as a float holds; fmt writes the same on every machine and
    // ignores the locale.
    return fmt::format("{:.7g}", static_cast<double>(value));
}

std::string MapController::DistanceText(float metres, bool kmh) {
    // 2500 metres give "2.5 KM"; trailing zeros are dropped, so 3000 give "3 KM".
    return kmh ? DefaultFormat(metres / 1000.0f) + " KM"
               : DefaultFormat(metres / MetresPerMile) + " MI";
}

std::string MapController::TimeLimitText(float seconds) {
    // Fractions are dropped and negative times count as zero: 95.8 gives "01:35". Minutes don't
    // roll over into hours, so 3725 seconds give "62:05".
    const int whole = std::max(0, static_cast<int>(seconds));
    return fmt::format("{:02}:{:02}", whole / 60, whole % 60);
}

std::optional<MapType> MapController::MapTypeFromName(std::string_view name) {
    // Both sides are lowered, so the case of a button's name doesn't matter here, unlike the exact
    // names the gangs and free ride screens need when they refresh. No match gives an empty
    // result, which callers must test.
    const std::string lower = Lower(name);
    for (const auto& entry : EnumTable<MapType>::Entries) {
        if (Lower(entry.name) == lower) {
            return entry.value;
        }
    }
    return std::nullopt;
}

// The lower-case name is the text key of the map's title, so renaming a MapType value also changes
// the title looked up.
std::string MapController::MapTerm(MapType type) {
    return Lower(ToString(type));
}

void MapController::ResetState() {
    _instance.Reset();
}

LANESPLIT_REGISTER_RESET(MapController, &MapController::ResetState);

}  // namespace game
