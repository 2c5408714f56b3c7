// The one gateway to everything the game keeps between launches: currencies, level, records,
// profile, per-motorbike purchases and upgrades, career progress, tutorial flags, reward timers
// and settings. Every write goes to the save at once; there is no save step.
//
// Conventions: all members are static. A value `X` is read with `X()` and written with
// `SetX(value)`; read-only values have no public setter. Per-motorbike and per-map values take
// the model string or the map as first argument. Change events are class-wide members named
// `xChanged`, raised synchronously after the store write, so a handler reading the value sees
// the new one. Values that per-frame code reads are cached: they touch storage at most once per
// process (the private fields below, with their "not read yet" sentinels).
//
// Index: [Keys] [Currencies and progression] [Profile] [Settings] [Run overrides] [Timers and
// offers]
//        [Tutorial flags] [Per motorbike] [Per map and race] [Keys other screens own] [Events]
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/DateTime.h"
#include "engine/core/Event.h"
#include "game/run/Enums.h"
#include "game/vehicle/UpgradeStat.h"

namespace game {

class GarageItem;

class DataController {
public:
    // [Keys] written directly by other screens; every other key is private to DataController.cpp
    // but the upgrade levels', which are a column of the upgrade stat table.
    static constexpr std::string_view FreeCoinsLastClaimedTimeKey = "freeCoinsLastClaimedTime";
    static constexpr std::string_view FreeCoinsProgressKeyPrefix = "freeCoinsProgress_";
    static constexpr std::string_view LastSavedFreeCoinsProgressKey =
        "lastSavedFreeCoinsProgressPrefsKey";
    static constexpr std::string_view InterstitialTimeStampKey = "interstitialTimeStamp";
    // Lives in the plain store, not the obscured one.
    static constexpr std::string_view LandingRaceSelectButtonShownKey =
        "Landing_RaceSelectButtonShown";
    // Plain store too: the first ride's hint of the keys and pad buttons has been shown.
    static constexpr std::string_view RideControlsHintShownKey = "Ride_ControlsHintShown";
    // Whether the game saves a value under `key` in the obscured store (a backup holding any
    // other key is not this game's).
    static bool IsSavedKey(std::string_view key);

    // What a fresh installation starts with.
    static constexpr int StartCoins = 28000;
    static constexpr int StartTickets = 1;

    // [Currencies and progression]
    static int Coins();
    // Signed: spending passes a negative amount. The total never drops below 0.
    static void AddCoins(int amount);
    static int Tickets();
    static void AddTickets(int amount);

    // Whole part = level, fraction = progress into the next level.
    static float PlayerLevelPrecise();
    static int PlayerLevel();
    static float XpPercent();  // 0..1
    static void AddXp(int xp);
    static int RequiredXpForLevel(int level);

    static int Wins();
    static void SetWins(int value);
    static int Highscore();
    // Keeps the larger of the stored and the given score.
    static void SetHighscore(int value);
    static int LaunchCount();
    static void SetLaunchCount(int value);
    static int PlayCount();
    static void SetPlayCount(int value);
    static int MiniGameSpinCount();
    static void SetMiniGameSpinCount(int value);
    static int MultiplayerMap1WonCount();
    static void SetMultiplayerMap1WonCount(int value);
    static int MultiplayerMap2WonCount();
    static void SetMultiplayerMap2WonCount(int value);
    static int MultiplayerMap3WonCount();
    static void SetMultiplayerMap3WonCount(int value);
    static int MultiplayerMap4WonCount();
    static void SetMultiplayerMap4WonCount(int value);

    // UTC seconds since 1970 of the first start (now, when not registered yet).
    static std::int32_t InstallTimestamp();
    // Called at every start; stores the time stamp on the first one only.
    static void RegisterInstallTimestamp();
    // Trusted local wall-clock seconds since 1970; never stored.
    static std::int32_t CurrentTimestamp();

    // [Profile]
    // Never holds "<" or ">": they are removed on write and on read.
    static std::string PlayerName();
    static void SetPlayerName(std::string_view name);
    static std::string PlayerCountry();
    static void SetPlayerCountry(std::string_view countryCode);
    static std::string LastSelectedCarModel();
    static void SetLastSelectedCarModel(std::string_view model);

    // [Settings]
    static int QualityLevel();  // 0..3; the device estimate until set
    static void SetQualityLevel(int level);
    static game::ControlMode ControlMode();
    static void SetControlMode(game::ControlMode mode);
    static game::AccelerationMode AccelerationMode();
    static void SetAccelerationMode(game::AccelerationMode mode);
    // `None` until the application start stores `Hood`.
    static game::CameraMode CameraMode();
    static void SetCameraMode(game::CameraMode mode);
    static bool SpeedUnitKmh();
    static void SetSpeedUnitKmh(bool isKmh);
    static float SfxVolume();  // 0..1
    static void SetSfxVolume(float volume);
    static float MusicVolume();  // 0..1
    static void SetMusicVolume(float volume);
    static float Sensitivity();
    static void SetSensitivity(float sensitivity);
    // The code of the chosen language ("de"); empty until the player picks one, which means the
    // game's default language.
    static std::string Language();
    static void SetLanguage(std::string_view code);

    // [Run overrides] What one run rides with in place of the saved choice (the command line's
    // --controls, --camera and --bike): read instead of the save, never written. A write of the
    // setting (the player's own choice during the run) ends the override and is saved.
    static void OverrideControlModeForRun(game::ControlMode mode,
                                          game::AccelerationMode acceleration);
    static void OverrideCameraModeForRun(game::CameraMode mode);
    static void OverrideCarModelForRun(std::string_view model);

    // [Timers and offers]
    // Date part only. Today on a fresh installation; a stored text that does not parse reads as
    // DateTime::MinValue(), so the bonus counts as due.
    static engine::DateTime NextLoginBonusDate();
    static void SetNextLoginBonusDate(const engine::DateTime& date);
    static int LastClaimedDailyLoginBonusDayNumber();
    static void SetLastClaimedDailyLoginBonusDayNumber(int day);
    static void SetNextFreemiumCaseWithAdDate(const engine::DateTime& dateTime);
    static std::int32_t LastFreeStoreVisitTime();
    static void SetLastFreeStoreVisitTime(std::int32_t timestamp);
    static bool OfferFacebookCompleted();
    static void SetOfferFacebookCompleted(bool completed);

    // [Tutorial flags]
    static bool ShouldDisplayTutorialForGangSelect();
    static void SetShouldDisplayTutorialForGangSelect(bool value);
    static bool ShouldDisplayScenarioVideo();
    static void SetShouldDisplayScenarioVideo(bool value);
    static bool ShouldDisplayTrainerForScenario();
    static void SetShouldDisplayTrainerForScenario(bool value);
    static bool ShouldDisplayTrainerForFirstMotoBuy();
    static void SetShouldDisplayTrainerForFirstMotoBuy(bool value);
    static bool ShouldDisplayFirstRaceFromGarage();
    static void SetShouldDisplayFirstRaceFromGarage(bool value);
    static bool ShouldDisplayTrainerForMap();
    static void SetShouldDisplayTrainerForMap(bool value);
    static bool ShouldDisplayFirstRaceFromMap();
    static void SetShouldDisplayFirstRaceFromMap(bool value);
    static bool ShouldDisplayTrainerForFreeMode();
    static void SetShouldDisplayTrainerForFreeMode(bool value);
    static bool ShouldDisplayTrainerForOnlineMode();
    static void SetShouldDisplayTrainerForOnlineMode(bool value);
    static bool ShouldDisplayTutorialForOnlineModeMap();
    static void SetShouldDisplayTutorialForOnlineModeMap(bool value);
    static bool ShouldDisplayTrainerForCaseOpen();
    static void SetShouldDisplayTrainerForCaseOpen(bool value);
    static bool ShouldDisplayTrainerForUpgrade();
    static void SetShouldDisplayTrainerForUpgrade(bool value);
    static void SetShouldDisplayTrainerForFinalRace(bool value);
    static void SetShouldDisplayTrainerForTheEnd(bool value);
    static bool ShouldSendCaseOpenTutorialEvents();
    static void SetShouldSendCaseOpenTutorialEvents(bool value);

    // [Per motorbike] `carModel` is the catalogue's model string.
    static bool IsCarPurchased(std::string_view carModel);
    static void SetCarPurchased(std::string_view carModel, bool isPurchased);
    static int GetLastSelectedColorForCar(std::string_view carModel);
    static void SetLastSelectedColorForCar(std::string_view carModel, int index);
    static int GetLastSelectedDecalForCar(std::string_view carModel);
    static void SetLastSelectedDecalForCar(std::string_view carModel, int index);
    static int GetLastSelectedTiresForCar(std::string_view carModel);
    static void SetLastSelectedTiresForCar(std::string_view carModel, int index);
    // Upgrade levels, saved under each stat's key in the upgrade stat table; Increase adds one
    // with no upper bound (the garage checks it).
    static int GetUpgradeLevelForCar(UpgradeStat stat, std::string_view carModel);
    static void IncreaseUpgradeLevel(UpgradeStat stat, std::string_view carModel);
    // The same by the game's names.
    static int GetMaxSpeedUpgradeLevelForCar(std::string_view carModel) {
        return GetUpgradeLevelForCar(UpgradeStat::MaxSpeed, carModel);
    }
    static void IncreaseMaxSpeedUpgradeLevel(std::string_view carModel) {
        IncreaseUpgradeLevel(UpgradeStat::MaxSpeed, carModel);
    }
    static int GetBrakingUpgradeLevelForCar(std::string_view carModel) {
        return GetUpgradeLevelForCar(UpgradeStat::Braking, carModel);
    }
    static void IncreaseBrakingSpeedUpgradeLevel(std::string_view carModel) {
        IncreaseUpgradeLevel(UpgradeStat::Braking, carModel);
    }
    static int GetHandlingUpgradeLevelForCar(std::string_view carModel) {
        return GetUpgradeLevelForCar(UpgradeStat::Handling, carModel);
    }
    static void IncreaseStrafeSpeedUpgradeLevel(std::string_view carModel) {
        IncreaseUpgradeLevel(UpgradeStat::Handling, carModel);
    }
    static int GetAccelerationUpgradeLevelForCar(std::string_view carModel) {
        return GetUpgradeLevelForCar(UpgradeStat::Acceleration, carModel);
    }
    static void IncreaseAccelerationUpgradeLevel(std::string_view carModel) {
        IncreaseUpgradeLevel(UpgradeStat::Acceleration, carModel);
    }
    static int GetNitroUpgradeLevelForCar(std::string_view carModel) {
        return GetUpgradeLevelForCar(UpgradeStat::Nitro, carModel);
    }
    static void IncreaseNitroUpgradeLevel(std::string_view carModel) {
        IncreaseUpgradeLevel(UpgradeStat::Nitro, carModel);
    }
    // Index 0 of every item kind counts as owned without being stored.
    static bool IsGarageItemPurchased(std::string_view carModel, const GarageItem& item);
    static void SetGarageItemPurchased(std::string_view carModel, const GarageItem& item);

    // [Per map and race]
    // Best free-ride distance on the map, km.
    static float GetCustomRaceMaxDistance(MapType map);
    static void SetCustomRaceMaxDistance(MapType map, float distanceKm);
    // Keeps the larger of the stored and the given id.
    static int GetLastUnlockedRaceIdForMapType(MapType map);
    static void SetLastUnlockedRaceIdForMapType(MapType map, int raceId);
    static int GetLoseRaceCountForRace(MapType map, int raceId);
    static void AddLoseRaceForRace(MapType map, int raceId);
    static bool GetRaceBonusState(MapType map, int raceId);
    static void SetRaceBonusState(MapType map, int raceId, bool state);

    // [Keys other screens own] Typed access to the daily gift's, the results screen's and the
    // career map's own keys, so their format lives beside the rest of the save.
    // The last free-coins claim, stored as 100 ns ticks since 0001-01-01 in the low 62 bits and
    // the date-time kind in the top two; nothing before the first claim.
    static std::optional<engine::DateTime> FreeCoinsLastClaimedTime();
    static void SetFreeCoinsLastClaimedTime(const engine::DateTime& localTime);
    // Daily gifts taken today (trusted local date), 0..999. A write drops yesterday's key.
    static int FreeCoinsProgress();
    static void SetFreeCoinsProgress(int progress);
    // 0 until the first watch-and-multiply offer is declined.
    static std::int32_t InterstitialTimeStamp();
    // Stores CurrentTimestamp() while the stored value is still 0; later calls keep it.
    static void StoreInterstitialTimeStampOnce();
    static bool LandingRaceSelectButtonShown();
    static void SetLandingRaceSelectButtonShown();
    static bool RideControlsHintShown();
    static void SetRideControlsHintShown();

    // [Events] handler types named as the game's design names them.
    using CoinChangedDelegate = engine::Event<>::Handler;
    using TicketsChangedDelegate = engine::Event<>::Handler;
    using LevelChangedDelegate = engine::Event<>::Handler;
    using SfxVolumeChangedDelegate = engine::Event<float>::Handler;
    using MusicVolumeChangedDelegate = engine::Event<float>::Handler;
    using SensitivityChangedDelegate = engine::Event<float>::Handler;
    using ControlChangedDelegate = engine::Event<>::Handler;
    using AccelerationChangedDelegate = engine::Event<>::Handler;
    using CameraChangedDelegate = engine::Event<>::Handler;
    using SpeedUnitChangedDelegate = engine::Event<bool>::Handler;
    using PlayerNameChangedDelegate = engine::Event<>::Handler;
    using QualityChangedDelegate = engine::Event<int>::Handler;
    using CarChangedHandler = engine::Event<std::string>::Handler;

    static inline engine::Event<> coinsChanged;    // every write of the coins
    static inline engine::Event<> ticketsChanged;  // every write of the tickets
    // A level write whose absolute value exceeds the whole level before it: any experience gain.
    static inline engine::Event<> levelChanged;
    static inline engine::Event<float> sfxVolumeChanged;    // only when the value changes
    static inline engine::Event<float> musicVolumeChanged;  // only when the value changes
    static inline engine::Event<float> sensitivityChanged;  // only when the value changes
    static inline engine::Event<> controlChanged;           // every write
    static inline engine::Event<> accelerationChanged;      // every write
    static inline engine::Event<> cameraChanged;            // every write
    static inline engine::Event<bool> speedUnitChanged;     // every write; true for km/h
    static inline engine::Event<> playerNameChanged;        // every write
    static inline engine::Event<int> qualityChanged;        // only when the value changes
    static inline engine::Event<std::string> carChanged;    // every write; the new model

    // Back to "nothing read yet" and no handlers (run by engine::Process::Reset).
    static void ResetState();

private:
    static void SetCoins(int value);
    static void SetTickets(int value);
    static void SetPlayerLevelPrecise(float value);

    // The cache; each field holds its sentinel until the first read.
    static inline int _coins = -1;
    static inline int _tickets = -1;
    static inline float _playerLevel = -1.0f;
    static inline int _launchCount = -1;
    static inline std::int32_t _installTimestamp = -1;
    static inline int _playCount = -1;
    static inline int _qualityLevel = -1;
    static inline game::CameraMode _cameraMode = game::CameraMode::None;
    static inline bool _speedUnitKmh = true;
    static inline bool _speedUnitRead = false;
    static inline float _sfxVolume = -1.0f;
    static inline float _sensitivity = -1.0f;
    static inline float _musicVolume = -1.0f;

    static inline std::optional<game::ControlMode> _runControlMode;
    static inline std::optional<game::AccelerationMode> _runAccelerationMode;
    static inline std::optional<game::CameraMode> _runCameraMode;
    static inline std::optional<std::string> _runCarModel;
};

}  // namespace game
