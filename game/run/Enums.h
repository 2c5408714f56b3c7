// The enumerations that several subsystems share. Their names double as texts (scene names,
// analytics parameters, localization keys) and their values as saved 32-bit integers, so both
// are part of the game's interface and must never be renumbered or renamed.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace game {

// Each enumeration is written once, as a list of (name, value) pairs; the enum itself and its
// name table are both generated from that list so they cannot drift apart.
#define LANESPLIT_GAME_STATUS(X) X(Menu, 0) X(Paused, 1) X(InGame, 2) X(Starting, 3) X(GameOver, 4)

#define LANESPLIT_GAME_TYPE(X) X(Racing, 0) X(Multiplayer, 1) X(FreeRide, 2)

#define LANESPLIT_MAP_TYPE(X) \
    X(Village, 0) X(Desert, 1) X(City, 2) X(Winter, 3) X(Winter2, 4) X(City2, 5) X(Desert2, 6)

#define LANESPLIT_TIME_OF_DAY(X) X(Day, 0) X(Evening, 1) X(Night, 2)

#define LANESPLIT_CAR_STATUS(X) X(Blinking, 0) X(Crashed, 1) X(SmallHit, 2) X(Normal, 3)

#define LANESPLIT_COLLISION_TYPE(X) X(Left, 0) X(Right, 1) X(Front, 2) X(Back, 3) X(None, 4)

#define LANESPLIT_CAR_TYPE(X) X(Player, 0) X(Opponent, 1)

#define LANESPLIT_AI_TYPE(X) X(Normal, 0) X(Sport, 1) X(Long, 2) X(Police, 3) X(Racer, 4)

#define LANESPLIT_CAMERA_MODE(X) X(Top, 0) X(Back, 1) X(Front, 2) X(Hood, 3) X(None, 4)

#define LANESPLIT_CONTROL_MODE(X) X(GYRO, 0) X(STEERING_WHEEL, 1) X(BUTTONS, 2) X(JOYSTICK, 3)

// "MANUEL" is the game's own spelling and is kept: it is a saved and displayed name.
#define LANESPLIT_ACCELERATION_MODE(X) X(MANUEL, 0) X(AUTO, 1)

#define LANESPLIT_RACE_MODE(X) \
    X(Normal, 0)               \
    X(NoTraffic, 1) X(NoNitro, 2) X(NoCrash, 3) X(Elimination, 4) X(Timed, 5) X(Boss, 6)

#define LANESPLIT_RACE_BONUS_TYPE(X) \
    X(None, 0) X(WhenFinishInTime, 1) X(WhenDoNotCrash, 2) X(WhenNotUseNitro, 3)

#define LANESPLIT_RACE_STATE(X) X(None, 0) X(Win, 1) X(Lost, 2)

// clang-format lays these long lists out differently on every pass; they keep this layout.
// clang-format off
#define LANESPLIT_RACER_LABELS(X)                                                                 \
    X(Player, 0)                                                                                  \
    X(Racer1, 1)                                                                                  \
    X(Racer2, 2)                                                                                  \
    X(Racer3, 3)                                                                                  \
    X(Racer4, 4) X(Racer5, 5) X(Racer6, 6) X(Racer7, 7) X(Racer8, 8) X(Racer9, 9) X(Racer10, 10)  \
        X(Racer11, 11) X(Racer12, 12) X(Racer13, 13) X(Racer14, 14) X(Racer15, 15) X(Racer16, 16) \
            X(Racer17, 17) X(Racer18, 18) X(Racer19, 19) X(Racer20, 20)

#define LANESPLIT_MENU_STATE(X) \
    X(Playnowscreen, 0)         \
    X(Carselect, 1)             \
    X(Modeselect, 2)            \
    X(Ingame, 3) X(MainMenu, 4) X(GangsMenu, 5) X(FreerideMenu, 6) X(OnlineRacesMenu, 7)

#define LANESPLIT_POPUP_BUTTON_COLOR(X) X(Gray, 0) X(Yellow, 1)

#define LANESPLIT_AUDIO_TYPE(X)                                                                 \
    X(SMALL_HORN, 0)                                                                            \
    X(MEDIUM_HORN, 1)                                                                           \
    X(BIG_HORN, 2)                                                                              \
    X(HIT, 3)                                                                                   \
    X(CRASH, 4) X(COIN_COUNTING, 5) X(UI_POPUP, 6) X(UI_PURCHASE, 7) X(UI_SPRAY, 8)             \
        X(UI_WRENCH, 9) X(UI_STICKER, 10) X(UI_SMALL_WIN, 11) X(UI_MEDIUM_WIN, 12)              \
            X(UI_BIG_WIN, 13) X(UI_CAR_WIN, 14) X(UI_TIRE_WIN, 15) X(UI_TICKET_SMALL, 16)       \
                X(UI_TICKET_BIG, 17) X(UI_MINIGAMETICK, 18) X(UI_HIGHSCORE, 19) X(UI_CLOCK, 20) \
                    X(UI_CLICK, 21) X(COIN_COUNTING_LONG, 22) X(AUDIENCE_WIN, 23)               \
                        X(AUDIENCE_LOSE, 24) X(UI_PASSBY, 25) X(NEAR_PASS, 26) X(UI_BACK, 27)

#define LANESPLIT_TRAINING_TYPES(X)                                                               \
    X(Scenario, 0)                                                                                \
    X(Map, 1)                                                                                     \
    X(FreeMode, 2)                                                                                \
    X(OnlineMode, 3)                                                                              \
    X(CaseOpen, 4) X(Upgrade, 5) X(SelfMoto, 6) X(Boss, 7) X(NewMap, 8) X(FinalRace, 9)           \
        X(TheEnd, 10) X(FirstMotoBuy, 11) X(FirstRaceFromGarage, 12) X(FirstRaceFromMap, 13)      \
            X(ShowFirstRaceFromRaceSelect, 14) X(FirstRaceFromRaceSelect, 15) X(FirstUpgrade, 16) \
                X(OnlineRoom, 17)
// clang-format on

// One row of an enumeration's name table.
template <typename E>
struct EnumEntry {
    E value;
    std::string_view name;
};

// Specialised once per shared enumeration below; `Entries` lists every value in declaration
// order.
template <typename E>
struct EnumTable;

template <typename E>
concept NamedEnum = requires {
    EnumTable<E>::Entries;
};

#define LANESPLIT_ENUM_VALUE(name, value) name = value,
#define LANESPLIT_ENUM_ENTRY(name, value) EnumEntry<Enum>{Enum::name, #name},
#define LANESPLIT_DEFINE_ENUM(Type, LIST)                                \
    enum class Type : std::int32_t { LIST(LANESPLIT_ENUM_VALUE) };       \
    template <>                                                          \
    struct EnumTable<Type> {                                             \
        using Enum = Type;                                               \
        static constexpr std::array Entries{LIST(LANESPLIT_ENUM_ENTRY)}; \
    };

LANESPLIT_DEFINE_ENUM(GameStatus, LANESPLIT_GAME_STATUS)
LANESPLIT_DEFINE_ENUM(GameType, LANESPLIT_GAME_TYPE)
LANESPLIT_DEFINE_ENUM(MapType, LANESPLIT_MAP_TYPE)
LANESPLIT_DEFINE_ENUM(TimeOfDay, LANESPLIT_TIME_OF_DAY)
LANESPLIT_DEFINE_ENUM(CarStatus, LANESPLIT_CAR_STATUS)
LANESPLIT_DEFINE_ENUM(CollisionType, LANESPLIT_COLLISION_TYPE)
LANESPLIT_DEFINE_ENUM(CarType, LANESPLIT_CAR_TYPE)
LANESPLIT_DEFINE_ENUM(AIType, LANESPLIT_AI_TYPE)
LANESPLIT_DEFINE_ENUM(CameraMode, LANESPLIT_CAMERA_MODE)
LANESPLIT_DEFINE_ENUM(ControlMode, LANESPLIT_CONTROL_MODE)
LANESPLIT_DEFINE_ENUM(AccelerationMode, LANESPLIT_ACCELERATION_MODE)
LANESPLIT_DEFINE_ENUM(RaceMode, LANESPLIT_RACE_MODE)
LANESPLIT_DEFINE_ENUM(RaceBonusType, LANESPLIT_RACE_BONUS_TYPE)
LANESPLIT_DEFINE_ENUM(RaceState, LANESPLIT_RACE_STATE)
LANESPLIT_DEFINE_ENUM(RacerLabels, LANESPLIT_RACER_LABELS)
LANESPLIT_DEFINE_ENUM(MenuState, LANESPLIT_MENU_STATE)
LANESPLIT_DEFINE_ENUM(PopupButtonColor, LANESPLIT_POPUP_BUTTON_COLOR)
LANESPLIT_DEFINE_ENUM(AudioType, LANESPLIT_AUDIO_TYPE)
LANESPLIT_DEFINE_ENUM(TrainingTypes, LANESPLIT_TRAINING_TYPES)

#undef LANESPLIT_DEFINE_ENUM
#undef LANESPLIT_ENUM_ENTRY
#undef LANESPLIT_ENUM_VALUE
#undef LANESPLIT_GAME_STATUS
#undef LANESPLIT_GAME_TYPE
#undef LANESPLIT_MAP_TYPE
#undef LANESPLIT_TIME_OF_DAY
#undef LANESPLIT_CAR_STATUS
#undef LANESPLIT_COLLISION_TYPE
#undef LANESPLIT_CAR_TYPE
#undef LANESPLIT_AI_TYPE
#undef LANESPLIT_CAMERA_MODE
#undef LANESPLIT_CONTROL_MODE
#undef LANESPLIT_ACCELERATION_MODE
#undef LANESPLIT_RACE_MODE
#undef LANESPLIT_RACE_BONUS_TYPE
#undef LANESPLIT_RACE_STATE
#undef LANESPLIT_RACER_LABELS
#undef LANESPLIT_MENU_STATE
#undef LANESPLIT_POPUP_BUTTON_COLOR
#undef LANESPLIT_AUDIO_TYPE
#undef LANESPLIT_TRAINING_TYPES

// Every value of E in declaration order (for round trips and for picking one at random).
template <NamedEnum E>
constexpr auto AllValues() {
    constexpr auto& entries = EnumTable<E>::Entries;
    std::array<E, entries.size()> values{};
    for (std::size_t i = 0; i < entries.size(); ++i) {
        values[i] = entries[i].value;
    }
    return values;
}

// Number of values of E.
template <NamedEnum E>
constexpr std::size_t ValueCount() {
    return EnumTable<E>::Entries.size();
}

// True when value is one of E's named values (saved integers may hold anything).
template <NamedEnum E>
constexpr bool IsDefined(E value) {
    for (const auto& entry : EnumTable<E>::Entries) {
        if (entry.value == value) {
            return true;
        }
    }
    return false;
}

// The value's exact name; an empty text for a number that is not one of E's values.
template <NamedEnum E>
constexpr std::string_view ToString(E value) {
    for (const auto& entry : EnumTable<E>::Entries) {
        if (entry.value == value) {
            return entry.name;
        }
    }
    return {};
}

// The value whose exact (case-sensitive) name is text, or nothing.
template <NamedEnum E>
constexpr std::optional<E> Parse(std::string_view text) {
    for (const auto& entry : EnumTable<E>::Entries) {
        if (entry.name == text) {
            return entry.value;
        }
    }
    return std::nullopt;
}

// As Parse; on success stores the value in out and returns true, otherwise leaves out alone.
template <NamedEnum E>
constexpr bool TryParse(std::string_view text, E& out) {
    if (auto parsed = Parse<E>(text)) {
        out = *parsed;
        return true;
    }
    return false;
}

// The value numbered number, or nothing when no value carries it.
template <NamedEnum E>
constexpr std::optional<E> FromInt(std::int32_t number) {
    auto value = static_cast<E>(number);
    if (IsDefined(value)) {
        return value;
    }
    return std::nullopt;
}

// The map whose road, scenery, light and career scenes a map rides on: the second versions
// (Winter2, City2, Desert2) are new races on Winter, City and Desert; every other map is its own.
constexpr MapType BaseMap(MapType map) {
    switch (map) {
        case MapType::Winter2:
            return MapType::Winter;
        case MapType::City2:
            return MapType::City;
        case MapType::Desert2:
            return MapType::Desert;
        default:
            return map;
    }
}

}  // namespace game
