// The career's pictures, painted in code: each map's long picture in its scenery colours with a
// road across it, the riders' avatars and motorbikes, star ranks, the race mode, weather and
// bonus icons, the position numbers and the race buttons. Registered as sprites once.
#pragma once

#include <glm/vec2.hpp>

#include <span>
#include <string>
#include <string_view>

#include "game/run/CountryData.h"
#include "game/run/Enums.h"

namespace content::ui {

// Sprite paths (the riders' own are game::RacerLook's).
inline constexpr std::string_view ModeSpritePrefix = "Career/Mode";  // + the RaceMode name
inline constexpr std::string_view IconSpritePrefix = "Career/Icon";  // + "Day", "Snow" ...
inline constexpr std::string_view ButtonRedSprite = "Career/ButtonRed";
inline constexpr std::string_view ButtonYellowSprite = "Career/ButtonYellow";
inline constexpr std::string_view PlayerPointerSprite = "Career/PlayerPointer";
inline constexpr std::string_view BonusNoNitroSprite = "Career/BonusNoNitro";
inline constexpr std::string_view BonusNoCrashSprite = "Career/BonusNoCrash";
inline constexpr std::string_view BonusSuccessfulSprite = "Career/BonusSuccessful";
inline constexpr std::string_view BonusFailedSprite = "Career/BonusFailed";
inline constexpr std::string_view PlayerStarSprite = "Career/PlayerStar";
inline constexpr std::string_view LockSprite = "Career/Lock";
// The largest position a number picture is made for.
inline constexpr int MaxPosition = 21;

// The map picture's width in interface units (it fills the 720 units of the screen's height).
inline constexpr float MapPictureLength = 2600.0f;

[[nodiscard]] std::string MapSpritePath(game::MapType map);
[[nodiscard]] std::string PositionSpritePath(int position);  // "Career/Position3"
[[nodiscard]] std::string ModeSpritePath(game::RaceMode mode);

// Where race `index` of `count` sits on the map picture, interface units from its bottom left:
// spread along the road that the picture draws.
[[nodiscard]] glm::vec2 RacePointPosition(int index, int count);

// Paints and registers every career picture (once; later calls do nothing).
void RegisterCareerPictures();

// A badge for each country under its flag name: the country's code in letters on a field whose
// colours come from the code, so each country keeps its own look from run to run. Names already
// registered are left as they are.
void RegisterFlagPictures(std::span<const game::CountryData> countries);

}  // namespace content::ui
