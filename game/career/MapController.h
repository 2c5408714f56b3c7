// The career map of one gang: a long picture of the map that scrolls sideways, a point for each
// race coloured by progress, and the panel of the chosen race (its rule, conditions, rivals and
// prizes) with the button that starts it.
//
// Index: [Section] Scene fields · Screen · Texts
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/SceneInstance.h"
#include "engine/ui/Sprite.h"
#include "game/run/Enums.h"

namespace engine {
class GameObject;
class Image;
class RectTransform;
class ScrollRect;
class Slider;
class Text;
}  // namespace engine

namespace game {

struct RaceData;
struct Maps;

// One map's page of the career map.
struct LevelData {
    MapType type = MapType::Village;
    // Its children are the race points, named by race id ("0", "1" ...), each with a Toggle.
    engine::GameObject* racePoints = nullptr;
    engine::SpritePtr mapSprite;
    int mapBackgroundLength = 0;  // the map picture's width, interface units
};

class MapController : public engine::Behaviour {
public:
    // Share of the gap to the scroll target closed per second of frame time.
    static constexpr float ScrollEaseRate = 5.0f;
    // Close enough to the target to stop easing (normalised scroll position).
    static constexpr float ScrollSnap = 0.001f;
    // Points left of this x are shown with the map at its left end.
    static constexpr float ScrollStartX = 640.0f;
    static constexpr float HintDelaySeconds = 0.3f;
    static constexpr float RacePointHintRadius = 60.0f;
    static constexpr float ButtonHintRadius = 100.0f;
    // Metres per mile, for the distance in miles.
    static constexpr float MetresPerMile = 1609.344f;
    // The upgrade hint shows on the first map once two races are won.
    static constexpr int UpgradeHintRace = 2;
    static constexpr int RivalSlots = 3;

    [[nodiscard]] static MapController* Instance() { return _instance.Get(); }

    // [Section] Scene fields
    engine::GameObject* containerGo = nullptr;
    std::vector<LevelData> levels;
    engine::ScrollRect* mapScroll = nullptr;
    engine::RectTransform* mapRing = nullptr;
    engine::GameObject* mapGarageButton = nullptr;
    engine::GameObject* mapGarageUpgrade = nullptr;
    engine::Image* mapImage = nullptr;
    engine::Text* mapTitle = nullptr;
    engine::GameObject* raceInfoContainer = nullptr;
    engine::GameObject* iconsContainer = nullptr;
    engine::Image* raceIcon = nullptr;
    engine::Image* raceIconBg = nullptr;
    engine::Text* raceMode = nullptr;
    engine::Text* raceComment = nullptr;
    std::array<engine::Image*, RivalSlots> racerBg{};
    std::array<engine::Image*, RivalSlots> racerPhoto{};
    engine::Text* bossName = nullptr;
    engine::Image* bossBg = nullptr;
    engine::Image* bossPhoto = nullptr;
    engine::Image* bossStars = nullptr;
    engine::GameObject* timedBg = nullptr;
    engine::Text* timedLabel = nullptr;
    engine::Slider* difficultyBar = nullptr;
    engine::Text* distanceLabel = nullptr;
    engine::Text* distance = nullptr;
    engine::Text* prizeCoin = nullptr;
    engine::Text* bonusComment = nullptr;
    engine::Text* bonusCoin = nullptr;
    engine::GameObject* raceLocked = nullptr;
    engine::GameObject* raceDone = nullptr;
    engine::GameObject* raceButton = nullptr;
    engine::Image* raceButtonBg = nullptr;
    engine::SpritePtr raceNormalSprite, raceNoNitroSprite, raceNoTrafficSprite, raceNoCrashSprite,
        raceTimedSprite, raceEliminationSprite, raceBossSprite;
    engine::SpritePtr buttonRedSprite, buttonYellowSprite;

    // [Section] Screen
    void Display();
    void Hide();
    [[nodiscard]] bool IsShown() const;
    // Bound to each race point's toggle: chooses its race when the toggle is on and its map shown.
    void ButtonRaceClicked(engine::GameObject& racePoint);
    void GotoRace();
    void ButtonBackClicked();
    void ButtonGoRaceList();
    void ScrollBeginDrag();
    // The shown map's page, or null.
    [[nodiscard]] const LevelData* CurrentLevel() const;

    // [Section] Texts
    // Seven significant digits without trailing zeros, whatever the machine's locale.
    [[nodiscard]] static std::string DefaultFormat(float value);
    // "3.5 KM", or in miles "2.174799 MI".
    [[nodiscard]] static std::string DistanceText(float metres, bool kmh);
    // "01:30": minutes and seconds of a time limit.
    [[nodiscard]] static std::string TimeLimitText(float seconds);
    // The horizontal scroll position that centres a point at `x` on a map `width` wide with
    // `visibleWidth` of it on screen; 0 for points near the left end.
    [[nodiscard]] static float ScrollTarget(float x, float width, float visibleWidth);
    // A map type from a button's name, compared without regard to case.
    [[nodiscard]] static std::optional<MapType> MapTypeFromName(std::string_view name);
    // Locked, current or passed, by the map's last unlocked race id.
    enum class RaceState { Locked, Current, Passed };
    [[nodiscard]] static RaceState StateOf(int raceId, int lastUnlockedRaceId);
    // The localized term for a map ("village" ...).
    [[nodiscard]] static std::string MapTerm(MapType type);

    static void ResetState();

protected:
    void Awake() override;
    void Update() override;

private:
    void FindIcons();
    void RefreshRacePoints(const LevelData& level, const Maps& map);
    void FillPanel(const RaceData& race, const Maps& map);
    void FillRivals(const RaceData& race, const Maps& map, RaceState state);
    void ScrollTo(const engine::GameObject& racePoint, bool jump);
    [[nodiscard]] engine::SpritePtr ModeSprite(RaceMode mode) const;

    static inline engine::SceneInstance<MapController> _instance;
    struct Icons {
        engine::GameObject *night = nullptr, *evening = nullptr, *day = nullptr;
        engine::GameObject *sunny = nullptr, *snow = nullptr, *rain = nullptr;
        engine::GameObject *police = nullptr, *noPolice = nullptr;
        engine::GameObject *traffic = nullptr, *noTraffic = nullptr;
    } _icons;
    float _mapScrollPos = -1.0f;
    bool _isInit = false;
    engine::InvokeToken _hint;
    engine::InvokeToken _raceLoad;
};

}  // namespace game
