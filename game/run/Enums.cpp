// Compile-time checks of the shared enumerations' name tables: every name and every value is
// used once, so a text or a saved number always means exactly one value.
#include "game/run/Enums.h"

namespace game {
namespace {

template <NamedEnum E>
constexpr bool TableIsUnique() {
    constexpr auto& entries = EnumTable<E>::Entries;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].name.empty()) {
            return false;
        }
        for (std::size_t j = i + 1; j < entries.size(); ++j) {
            if (entries[i].value == entries[j].value || entries[i].name == entries[j].name) {
                return false;
            }
        }
    }
    return true;
}

template <NamedEnum... E>
constexpr bool AllTablesUnique() {
    return (TableIsUnique<E>() && ...);
}

static_assert(AllTablesUnique<GameStatus, GameType, MapType, TimeOfDay, CarStatus, CollisionType,
                              CarType, AIType, CameraMode, ControlMode, AccelerationMode, RaceMode,
                              RaceBonusType, RaceState, RacerLabels, MenuState, PopupButtonColor,
                              AudioType, TrainingTypes>());

// Spot checks against the published numbering.
static_assert(static_cast<std::int32_t>(MapType::Desert2) == 6);
static_assert(static_cast<std::int32_t>(RacerLabels::Racer20) == 20);
static_assert(static_cast<std::int32_t>(AudioType::UI_BACK) == 27);
static_assert(static_cast<std::int32_t>(TrainingTypes::OnlineRoom) == 17);
static_assert(ToString(CameraMode::Hood) == "Hood");

}  // namespace
}  // namespace game
