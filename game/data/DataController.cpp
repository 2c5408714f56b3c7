// Every saved value of the game: its key, type, default, cache and change event. The obscured
// store holds all of them except one career-map hint in the plain store.
//
// Index: [Keys] [Store access] [Currencies and progression] [Profile] [Settings]
//        [Timers and offers] [Tutorial flags] [Per motorbike] [Per map and race]
//        [Keys other screens own] [Keys the game saves] [Reset]
#include "game/data/DataController.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Process.h"
#include "engine/services/TrustedClock.h"
#include "engine/storage/SaveDatabase.h"
#include "game/data/Utilities.h"
#include "game/services/CloudServicesManager.h"
#include "game/vehicle/GarageItem.h"

namespace game {
namespace {

// [Keys] The saved names are part of every player's save file: never rename one.
// A new key goes into DataController::IsSavedKey too, or backups holding it are refused.
constexpr std::string_view CoinsKey = "coins";
constexpr std::string_view TicketsKey = "ticketCount";
constexpr std::string_view PlayerLevelKey = "playerLevel";
constexpr std::string_view WinsKey = "wins";
constexpr std::string_view HighscoreKey = "highscore";
constexpr std::string_view LaunchCountKey = "launchCount";
constexpr std::string_view InstallTimestampKey = "installTimestampv2";
constexpr std::string_view PlayCountKey = "playCount";
constexpr std::string_view MiniGameSpinCountKey = "miniGameSpinCount";
constexpr std::string_view MultiplayerMap1WonCountKey = "multiplayerMap1WonCount";
constexpr std::string_view MultiplayerMap2WonCountKey = "multiplayerMap2WonCount";
constexpr std::string_view MultiplayerMap3WonCountKey = "multiplayerMap3WonCount";
constexpr std::string_view MultiplayerMap4WonCountKey = "multiplayerMap4WonCount";
constexpr std::string_view PlayerNameKey = "name";
// This key and lastSelectedCarModel also serve as the names of the user properties sent to
// CloudServicesManager, so changing the text would alter those properties as well as the save.
constexpr std::string_view PlayerCountryKey = "playerCountry";
constexpr std::string_view LastSelectedCarModelKey = "lastSelectedCarModel";
constexpr std::string_view QualityLevelKey = "qualityLevel";
constexpr std::string_view ControlModeKey = "controlMode";
constexpr std::string_view AccelerationModeKey = "accelerationMode";
constexpr std::string_view CameraModeKey = "cameraMode";
constexpr std::string_view SpeedUnitKmhKey = "speedUnitKMH";
constexpr std::string_view SfxVolumeKey = "sfx";
constexpr std::string_view MusicVolumeKey = "music";
constexpr std::string_view SensitivityKey = "sensitivity";
constexpr std::string_view LanguageKey = "language";
constexpr std::string_view NextLoginBonusDateKey = "nextLoginBonusDate";
constexpr std::string_view LastClaimedDailyLoginBonusDayNumberKey =
    "lastClaimedDailyLoginBonusDayNumber";
// "Fremium" is the key's own spelling, kept so existing saves stay readable.
constexpr std::string_view NextFreemiumCaseWithAdDateKey = "nextFremiumCaseWithAdDate";
constexpr std::string_view LastFreeStoreVisitTimeKey = "lastFreeStoreVisitTime";
constexpr std::string_view OfferFacebookCompletedKey = "offerFBComplete";

// The flags from here to tutorialCaseOpenEvents hold booleans. A flag absent from the store takes
// the default given beside its accessor in the tutorial section, so a fresh installation needs no
// setup step to write them.
constexpr std::string_view TutorialGangSelectKey = "tutorialGangSelect";
constexpr std::string_view ScenarioVideoKey = "scenarioVideo";
constexpr std::string_view TrainingScenarioKey = "trainingScenario";
constexpr std::string_view FirstMotoBuyKey = "firstMotoBuy";
constexpr std::string_view FirstRaceFromGarageKey = "firstRaceFromGarage";
constexpr std::string_view TrainingMapKey = "trainingMap";
constexpr std::string_view FirstRaceFromMapKey = "firstRaceFromMap";
constexpr std::string_view TrainingFreeModeKey = "trainingFreeMode";
constexpr std::string_view TrainingOnlineModeKey = "trainingOnlineMode";
constexpr std::string_view TrainingOnlineModeMapKey = "trainingOnlineModeMap";
constexpr std::string_view TrainingCaseOpenKey = "trainingCaseOpen";
constexpr std::string_view TrainingUpgradeKey = "trainingUpgrade";
constexpr std::string_view TrainingFinalRaceKey = "trainingFinalRace";
constexpr std::string_view TrainingTheEndKey = "trainingTheEnd";
constexpr std::string_view TutorialCaseOpenEventsKey = "tutorialCaseOpenEvents";

// Per-motorbike keys are prefix + model string.
constexpr std::string_view CarPurchasedPrefix = "carPurchased_";
constexpr std::string_view CarLastSelectedColorPrefix = "carLastSelectedColor_";
constexpr std::string_view CarLastSelectedDecalPrefix = "carLastSelectedDecal_";
constexpr std::string_view CarLastSelectedTiresPrefix = "carLastSelectedTires_";
// carItems_<model>_<item type>
constexpr std::string_view CarItemsPrefix = "carItems_";

// Per-map keys; the map is spelled as its enumerator name.
constexpr std::string_view CustomMaxDistancePrefix = "customMaxDist_";
// These follow the map name instead of leading the key. For a race 7 the three shapes are
// <map>_currentRace, <map>_7_loseRaceCount and <map>_race7_bonus; IsSavedKey takes the same shapes
// apart again, so both sides have to change together.
constexpr std::string_view CurrentRaceSuffix = "_currentRace";
constexpr std::string_view LoseRaceCountSuffix = "_loseRaceCount";
constexpr std::string_view RaceBonusSuffix = "_bonus";

// Defaults of a fresh installation.
constexpr float StartPlayerLevel = 1.0f;
constexpr float DefaultVolume = 1.0f;
constexpr float DefaultSensitivity = 6.0f;
constexpr int MaxFreeCoinsProgress = 999;
// Marks an integer cache that has not been filled from the store yet. It works because the cached
// quantities are counts, amounts, levels and timestamps that are 0 or more in normal use.
constexpr int UnreadSentinel = -1;
// The same marker for float caches: volumes, sensitivity and the player level stay clear of -1 in
// normal use.
constexpr float UnreadFloatSentinel = -1.0f;

// The top two bits of a saved 64-bit date-time carry its kind; the low 62 bits its ticks.
constexpr std::uint64_t DateTimeTicksMask = (std::uint64_t{1} << 62) - 1;
// The value 2 in the top two bits sets the sign bit, so a date-time saved with it is a negative
// number when read as a signed 64-bit integer. Readers have to mask these bits off before using
// the ticks.
constexpr std::uint64_t LocalKindBits = std::uint64_t{2} << 62;
// Ticks of 9999-12-31 23:59:59.9999999, the last representable moment.
constexpr std::int64_t MaxDateTimeTicks = 3155378975999999999;

// [Store access]
engine::ObscuredStore& Store() {
    return engine::Prefs::Obscured();
}

// Writes are assumed to succeed by every caller; a failed one is still worth a line, because
// the value in memory and the one on disk then differ until the next write.
void Checked(bool written, std::string_view key) {
    if (!written) {
        engine::Log::Warning("save: write of {} failed; the previous value stays on disk", key);
    }
}

// The four typed writers report a failure to the log and return nothing, so a setter goes on to
// update its cache and raise its event even when the disk write failed.
void WriteInt(std::string_view key, int value) {
    Checked(Store().SetInt(key, value), key);
}
void WriteFloat(std::string_view key, float value) {
    Checked(Store().SetFloat(key, value), key);
}
void WriteBool(std::string_view key, bool value) {
    Checked(Store().SetBool(key, value), key);
}
void WriteString(std::string_view key, std::string_view value) {
    Checked(Store().SetString(key, value), key);
}

// Fills the cache on first use and answers from memory afterwards. An absent key puts the default
// in the cache without writing it to the store. A saved -1 would look unread and be fetched again
// on each call.
int ReadCachedInt(int& field, std::string_view key, int defaultValue) {
    if (field == UnreadSentinel) {
        field = Store().GetInt(key, defaultValue);
    }
    return field;
}

// Sets the cache without reading the store first, so a setter called before any getter still
// leaves the new value in force for later reads.
void WriteCachedInt(int& field, std::string_view key, int value) {
    field = value;
    WriteInt(key, value);
}

// Volumes and sensitivity compare as the engine's floats do: equal when the difference is below
// one millionth of the larger magnitude, with a floor of a few smallest floats near zero.
bool Approximately(float a, float b) {
    // The tolerance scales with the values: around a sensitivity of 6 it is about 0.000006, so 6
    // and 6.000001 count as equal. The floor matters when both are 0, because the scaled part is
    // then 0 and the strict comparison below would call two equal zeros different.
    const float tolerance = std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)),
                                     std::numeric_limits<float>::denorm_min() * 8.0f);
    return std::fabs(b - a) < tolerance;
}

// Compares with the marker by tolerance, so a setting that came within about one millionth of -1
// would be read from the store again each time.
float ReadCachedFloat(float& field, std::string_view key, float defaultValue) {
    if (Approximately(field, UnreadFloatSentinel)) {
        field = Store().GetFloat(key, defaultValue);
    }
    return field;
}

// No write and no event when the value does not really change.
void WriteCachedFloat(float& field, std::string_view key, float defaultValue, float value,
                      engine::Event<float>& changed) {
    // The current value comes through the cache helper, so a first write is compared with the
    // saved value and not with the unread marker. On a fresh save, setting a volume to 1 matches
    // the default and leaves the store without the key.
    if (Approximately(value, ReadCachedFloat(field, key, defaultValue))) {
        return;
    }
    // The cache changes before the event is raised, so a handler that calls the getter sees the
    // new value.
    field = value;
    WriteFloat(key, value);
    changed.Raise(value);
}

// A saved number that names no value of E (a save from a newer build, say) reads as the default.
template <NamedEnum E>
E ReadEnum(std::string_view key, E defaultValue) {
    // The default travels through the store as its integer, so an absent key comes back as a valid
    // value and gives no warning. A bad number is left as it is on disk, so callers that do not
    // cache the result log the warning on each read.
    const int stored = Store().GetInt(key, static_cast<int>(defaultValue));
    if (auto value = FromInt<E>(stored)) {
        return *value;
    }
    engine::Log::Warning("save: {} holds {}, which names no setting; using {}", key, stored,
                         ToString(defaultValue));
    return defaultValue;
}

// Joins up to four parts with one reservation for the total length. Parts left out are empty and
// add nothing, so the same helper builds two-part and four-part keys.
std::string Concat(std::string_view a, std::string_view b, std::string_view c = {},
                   std::string_view d = {}) {
    std::string text;
    text.reserve(a.size() + b.size() + c.size() + d.size());
    text.append(a).append(b).append(c).append(d);
    return text;
}

// The name becomes part of saved keys, so renaming a MapType enumerator would cut players off from
// the distances, unlocked races, loss counts and bonuses stored under the old name.
std::string_view MapName(MapType map) {
    assert(IsDefined(map) && "save: per-map keys need one of the named maps");
    return ToString(map);
}

// Builds map name, middle, race id, suffix in that order. With race 3, the middle "_" and the loss
// suffix give <map>_3_loseRaceCount, while the middle "_race" and the bonus suffix give
// <map>_race3_bonus.
std::string RaceKey(MapType map, int raceId, std::string_view middle, std::string_view suffix) {
    return Concat(MapName(map), middle, std::to_string(raceId), suffix);
}

// Reads, adds one and writes back with no cache in between. An absent key counts as 0, so the
// first call stores 1.
void IncreaseInt(std::string_view prefix, std::string_view carModel) {
    const std::string key = Concat(prefix, carModel);
    WriteInt(key, Store().GetInt(key, 0) + 1);
}

// Drops the bracket characters and keeps whatever stood between them: "<b>Max</b>" becomes
// "bMax/b". A text made of brackets alone becomes empty.
std::string WithoutAngleBrackets(std::string_view text) {
    std::string cleaned;
    cleaned.reserve(text.size());
    for (char c : text) {
        if (c != '<' && c != '>') {
            cleaned.push_back(c);
        }
    }
    return cleaned;
}

bool HasAngleBrackets(std::string_view text) {
    return text.find_first_of("<>") != std::string_view::npos;
}

// The coins and the tickets are purses: cached after one read; absent, or negative after
// damage, they start again from the start amount (written back); a write never goes below 0 and
// raises the purse's event.
int ReadPurse(int& field, std::string_view key, int startAmount) {
    // The unread marker does double duty here: it shows that the cache is empty, and as the read's
    // default it makes an absent key look negative. So -1 from an absent key and a damaged -50
    // both lead to the start amount, while a saved 0 is a real empty purse and stays 0. Writing
    // the start amount back raises no event.
    if (field == UnreadSentinel) {
        const int stored = Store().GetInt(key, UnreadSentinel);
        field = stored < 0 ? startAmount : stored;
        if (stored < 0) {
            WriteInt(key, field);
        }
    }
    return field;
}

// Raises the event on each call, even when the amount is unchanged. The cache is set first, so a
// handler that reads the purse gets the new total.
void WritePurse(int& field, std::string_view key, int value, engine::Event<>& changed) {
    field = std::max(0, value);
    WriteInt(key, field);
    changed.Raise();
}

// A gain that would pass the largest int32 stops there instead of wrapping to a debt.
int SaturatingAdd(int total, int amount) {
    // The sum is formed in 64 bits because a signed int overflow is undefined in C++. 2147483000
    // plus 1000 stops at 2147483647. A negative amount works too: 50 and -80 give -30 here, which
    // WritePurse then raises to 0.
    const std::int64_t sum = std::int64_t{total} + amount;
    return static_cast<int>(std::clamp<std::int64_t>(sum, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

// The date is part of the key, so progress starts again at 0 on a new day without any reset step:
// the new day's key does not exist yet.
std::string FreeCoinsProgressKeyForToday() {
    return Concat(DataController::FreeCoinsProgressKeyPrefix,
                  engine::TrustedClock::TodayLocal().DateText());
}

}  // namespace

// [Currencies and progression]

int DataController::Coins() {
    return ReadPurse(_coins, CoinsKey, StartCoins);
}

void DataController::SetCoins(int value) {
    WritePurse(_coins, CoinsKey, value, coinsChanged);
}

void DataController::AddCoins(int amount) {
    // Reads through Coins() and not the cache field, so that a gain arriving before the first read
    // is added to the saved amount and not to the unread marker.
    SetCoins(SaturatingAdd(Coins(), amount));
}

int DataController::Tickets() {
    return ReadPurse(_tickets, TicketsKey, StartTickets);
}

void DataController::SetTickets(int value) {
    WritePurse(_tickets, TicketsKey, value, ticketsChanged);
}

void DataController::AddTickets(int amount) {
    SetTickets(SaturatingAdd(Tickets(), amount));
}

float DataController::PlayerLevelPrecise() {
    // An exact comparison is enough because the marker is assigned as the same constant. A level
    // that comes out of this loading step is finite and at least 1, so it cannot be taken for the
    // marker later.
    if (_playerLevel == UnreadFloatSentinel) {
        // Uses the read that reports a status so that a failed read can be told from an absent
        // key. Neither case writes to the store: after a failed read, level 1 is held in memory
        // while the saved level stays on disk until the next write.
        const auto read = Store().TryGetFloat(PlayerLevelKey);
        switch (read.status) {
            case engine::ReadStatus::Found:
                _playerLevel = read.value;
                break;
            case engine::ReadStatus::Absent:
                _playerLevel = StartPlayerLevel;
                break;
            case engine::ReadStatus::Failed:
                engine::Log::Warning("save: playerLevel could not be read; using level 1");
                _playerLevel = StartPlayerLevel;
                break;
        }
        // "Not at least 1" also catches NaN; an infinite level has no next level to reach.
        if (!(_playerLevel >= StartPlayerLevel) || !std::isfinite(_playerLevel)) {
            engine::Log::Warning("save: playerLevel held {}; reset to level 1", _playerLevel);
            // Errors here are ignored: level 1 is held in memory whatever the store says.
            Store().Delete(PlayerLevelKey);
            Store().SetFloat(PlayerLevelKey, StartPlayerLevel);
            _playerLevel = StartPlayerLevel;
        }
    }
    return _playerLevel;
}

void DataController::SetPlayerLevelPrecise(float value) {
    // Has to run before the cache is overwritten, since PlayerLevel() is derived from that same
    // cache. On a first call it also loads the saved level.
    const int levelBefore = PlayerLevel();
    _playerLevel = value;
    WriteFloat(PlayerLevelKey, value);
    if (std::fabs(value) > static_cast<float>(levelBefore)) {
        levelChanged.Raise();
    }
}

// The level and the progress within it share one float: 3.25 means level 3 with a quarter of the
// way to level 4 done.
int DataController::PlayerLevel() {
    return static_cast<int>(std::floor(PlayerLevelPrecise()));
}

// Returns the fractional part of the level, so the range for a valid level is 0 up to but not
// including 1, not 0 to 100. A level of 3.25 gives 0.25.
float DataController::XpPercent() {
    return PlayerLevelPrecise() - static_cast<float>(PlayerLevel());
}

int DataController::RequiredXpForLevel(int level) {
    // 100 + (10 L)^2 in single precision, truncated: 200 xp at level 1, 10100 at level 10.
    const float tens = 10.0f * static_cast<float>(level);
    return static_cast<int>(100.0f + tens * tens);
}

void DataController::AddXp(int xp) {
    // Each pass either stores the xp as a fraction of the current level and returns, or completes
    // the level and carries the rest over. At 1.5, level 1 needs 200 xp and 100 are done; adding
    // 150 uses 100 to reach 2.0, and the remaining 50 of the 500 needed at level 2 give 2.1.
    while (true) {
        const int level = PlayerLevel();
        const int required = RequiredXpForLevel(level);
        const float precise = PlayerLevelPrecise();
        // nearbyint rounds halves to the even neighbour in the default rounding mode.
        const int current = static_cast<int>(
            std::nearbyint((precise - static_cast<float>(level)) * static_cast<float>(required)));
        // Recomputed on each pass because the requirement grows with the level, so the same xp is
        // worth a smaller fraction further up. The current xp is rounded to a whole number first,
        // which keeps float error in the saved fraction from shifting the amount still needed by
        // one.
        const int remaining = required - current;
        engine::Log::Debug("{} {} {} {} {}", precise, current, xp, required, remaining);
        // Xp that exactly equals the remainder takes the level-up path. The next pass then adds 0
        // and returns, so the level is written a second time with the same value.
        if (xp < remaining) {
            SetPlayerLevelPrecise(precise + static_cast<float>(xp) / static_cast<float>(required));
            return;
        }
        engine::Log::Debug("Too much xp");
        // Sets the whole number directly instead of adding the missing fraction, because a rounded
        // sum could land just under the next level and leave the player on the old one.
        SetPlayerLevelPrecise(static_cast<float>(level + 1));
        xp -= remaining;
    }
}

int DataController::Wins() {
    // Wins have no cache and no event: each call reads the store, and a screen that shows them has
    // to ask again after a change.
    return Store().GetInt(WinsKey, 0);
}
void DataController::SetWins(int value) {
    WriteInt(WinsKey, value);
}

int DataController::Highscore() {
    return Store().GetInt(HighscoreKey, 0);
}
void DataController::SetHighscore(int value) {
    // The score can rise but not fall through this setter: with 900 saved, passing 700 writes 900
    // again. Callers can hand over any result without comparing first.
    WriteInt(HighscoreKey, std::max(Highscore(), value));
}

int DataController::LaunchCount() {
    return ReadCachedInt(_launchCount, LaunchCountKey, 0);
}
void DataController::SetLaunchCount(int value) {
    // Stores the total it is given and raises no event; counting up is left to the caller, which
    // reads LaunchCount() and adds to it.
    WriteCachedInt(_launchCount, LaunchCountKey, value);
}

int DataController::PlayCount() {
    return ReadCachedInt(_playCount, PlayCountKey, 0);
}
void DataController::SetPlayCount(int value) {
    WriteCachedInt(_playCount, PlayCountKey, value);
}

int DataController::MiniGameSpinCount() {
    return Store().GetInt(MiniGameSpinCountKey, 0);
}
void DataController::SetMiniGameSpinCount(int value) {
    WriteInt(MiniGameSpinCountKey, value);
}

// The four counters below are plain store values without cache, event or lower limit. The setters
// take the new total, not an increment.
int DataController::MultiplayerMap1WonCount() {
    return Store().GetInt(MultiplayerMap1WonCountKey, 0);
}
void DataController::SetMultiplayerMap1WonCount(int value) {
    WriteInt(MultiplayerMap1WonCountKey, value);
}
int DataController::MultiplayerMap2WonCount() {
    return Store().GetInt(MultiplayerMap2WonCountKey, 0);
}
void DataController::SetMultiplayerMap2WonCount(int value) {
    WriteInt(MultiplayerMap2WonCountKey, value);
}
int DataController::MultiplayerMap3WonCount() {
    return Store().GetInt(MultiplayerMap3WonCountKey, 0);
}
void DataController::SetMultiplayerMap3WonCount(int value) {
    WriteInt(MultiplayerMap3WonCountKey, value);
}
int DataController::MultiplayerMap4WonCount() {
    return Store().GetInt(MultiplayerMap4WonCountKey, 0);
}
void DataController::SetMultiplayerMap4WonCount(int value) {
    WriteInt(MultiplayerMap4WonCountKey, value);
}

std::int32_t DataController::InstallTimestamp() {
    if (_installTimestamp == UnreadSentinel) {
        // The default is the present device time. If the key is absent, that time is cached for
        // this session but not written, so without RegisterInstallTimestamp a later session would
        // get a different moment.
        _installTimestamp = Store().GetInt(InstallTimestampKey, Utilities::DeviceUtcTimestamp());
    }
    return _installTimestamp;
}

void DataController::RegisterInstallTimestamp() {
    // Uses -1 as the default so that an absent key can be told from a registered time. A negative
    // saved number counts as unregistered as well and is replaced.
    const std::int32_t stored = Store().GetInt(InstallTimestampKey, UnreadSentinel);
    if (stored >= 0) {
        // Already registered; keep what was read so InstallTimestamp needs no second read.
        _installTimestamp = stored;
        return;
    }
    // Overwrites any time that InstallTimestamp cached earlier, so that memory and save agree on
    // the same moment from here on.
    _installTimestamp = Utilities::DeviceUtcTimestamp();
    WriteInt(InstallTimestampKey, _installTimestamp);
}

std::int32_t DataController::CurrentTimestamp() {
    return Utilities::CurrentTimestamp();
}

// [Profile]

std::string DataController::PlayerName() {
    std::string name = Store().GetString(PlayerNameKey, "");
    // SetPlayerName strips the brackets already, so this repairs names that reached the save by
    // another route. The cleaned name is written back, so the next read finds nothing to do; no
    // change event is raised for the repair.
    if (HasAngleBrackets(name)) {
        name = WithoutAngleBrackets(name);
        WriteString(PlayerNameKey, name);
    }
    return name;
}

void DataController::SetPlayerName(std::string_view name) {
    // The stored name can differ from the one passed in, so a caller that shows it should read
    // PlayerName() again. The event follows each call, whether or not the text changed.
    WriteString(PlayerNameKey, WithoutAngleBrackets(name));
    playerNameChanged.Raise();
}

std::string DataController::PlayerCountry() {
    return Store().GetString(PlayerCountryKey, "");
}

void DataController::SetPlayerCountry(std::string_view countryCode) {
    WriteString(PlayerCountryKey, countryCode);
    // The country goes to the cloud service on each call, including calls that repeat the saved
    // value.
    CloudServicesManager::SetUserProperty(PlayerCountryKey, countryCode);
}

std::string DataController::LastSelectedCarModel() {
    // A model set for the current run wins over the saved choice, which stays untouched in the
    // store underneath.
    if (_runCarModel) {
        return *_runCarModel;
    }
    return Store().GetString(LastSelectedCarModelKey, "");
}

void DataController::SetLastSelectedCarModel(std::string_view model) {
    // A real choice ends the run override. This has to happen before carChanged is raised, or a
    // handler calling LastSelectedCarModel() would still be given the override.
    _runCarModel.reset();
    WriteString(LastSelectedCarModelKey, model);
    CloudServicesManager::SetUserProperty(LastSelectedCarModelKey, model);
    carChanged.Raise(std::string(model));
}

// [Settings]

int DataController::QualityLevel() {
    if (_qualityLevel == UnreadSentinel) {
        // The estimate is worked out even when a level is saved, because it is both the default
        // for an absent key and the replacement for one outside 0 to 3. A saved 7, for example, is
        // ignored in favour of the estimate.
        const int estimate = Utilities::CalculateDeviceQualityLevel();
        const int stored = Store().GetInt(QualityLevelKey, estimate);
        if (stored < 0 || stored > 3) {
            engine::Log::Warning("save: qualityLevel holds {}; using the device estimate {}",
                                 stored, estimate);
        }
        // The level is cached but not written back, so a player who has not chosen a quality gets
        // a new estimate in the next session, and a bad saved value stays on disk until
        // SetQualityLevel replaces it.
        _qualityLevel = stored < 0 || stored > 3 ? estimate : stored;
    }
    return _qualityLevel;
}

void DataController::SetQualityLevel(int level) {
    // Compares with the level in force, which may be the device estimate. Choosing the level that
    // equals the estimate therefore writes nothing, and the estimate goes on deciding.
    if (level == QualityLevel()) {
        return;
    }
    _qualityLevel = level;
    WriteInt(QualityLevelKey, level);
    qualityChanged.Raise(level);
}

game::ControlMode DataController::ControlMode() {
    // The order is run override, then saved value, then the device's default. The saved mode is
    // not cached, so code that needs it each frame does better with its own copy, as
    // InputController keeps.
    if (_runControlMode) {
        return *_runControlMode;
    }
    return ReadEnum(ControlModeKey, Utilities::DefaultControlMode());
}

void DataController::SetControlMode(game::ControlMode mode) {
    // Clearing the override first makes the saved mode the one in force by the time handlers of
    // controlChanged ask for it.
    _runControlMode.reset();
    WriteInt(ControlModeKey, static_cast<int>(mode));
    controlChanged.Raise();
}

game::AccelerationMode DataController::AccelerationMode() {
    if (_runAccelerationMode) {
        return *_runAccelerationMode;
    }
    return ReadEnum(AccelerationModeKey, game::AccelerationMode::MANUEL);
}

void DataController::SetAccelerationMode(game::AccelerationMode mode) {
    // Ends the acceleration override alone. A control mode set by the same
    // OverrideControlModeForRun call stays in force until SetControlMode or ResetState clears it.
    _runAccelerationMode.reset();
    WriteInt(AccelerationModeKey, static_cast<int>(mode));
    accelerationChanged.Raise();
}

game::CameraMode DataController::CameraMode() {
    if (_runCameraMode) {
        return *_runCameraMode;
    }
    // A stored None is read again on every access until a real view is chosen.
    if (_cameraMode == game::CameraMode::None) {
        _cameraMode = ReadEnum(CameraModeKey, game::CameraMode::None);
    }
    return _cameraMode;
}

void DataController::SetCameraMode(game::CameraMode mode) {
    // Both the override and the cache are settled before cameraChanged is raised, so a handler
    // reading CameraMode() gets the new view. Passing None leaves the cache looking unread, and
    // the next read goes to the store.
    _runCameraMode.reset();
    _cameraMode = mode;
    WriteInt(CameraModeKey, static_cast<int>(mode));
    cameraChanged.Raise();
}

// [Run overrides] Each raises the setting's event, as a write would, so what shows it follows.
void DataController::OverrideControlModeForRun(game::ControlMode mode,
                                               game::AccelerationMode acceleration) {
    // Both modes are stored before either event goes out. On-screen layouts are matched by the
    // pair of modes, so a handler of the first event would otherwise see the new control mode with
    // the old acceleration mode.
    _runControlMode = mode;
    _runAccelerationMode = acceleration;
    controlChanged.Raise();
    accelerationChanged.Raise();
}

void DataController::OverrideCameraModeForRun(game::CameraMode mode) {
    // The override lives in memory and is not written, so the player's own camera choice survives
    // the run. It lasts until SetCameraMode or ResetState clears it.
    _runCameraMode = mode;
    cameraChanged.Raise();
}

void DataController::OverrideCarModelForRun(std::string_view model) {
    // Keeps a copy of its own, because the override outlives this call and the caller's text may
    // not.
    _runCarModel = std::string(model);
    carChanged.Raise(std::string(model));
}

bool DataController::SpeedUnitKmh() {
    // A bool has no spare value to mean unread, so a separate flag records whether the store has
    // been asked. Kilometres per hour is the default for an absent key.
    if (!_speedUnitRead) {
        _speedUnitKmh = Store().GetBool(SpeedUnitKmhKey, true);
        _speedUnitRead = true;
    }
    return _speedUnitKmh;
}

void DataController::SetSpeedUnitKmh(bool isKmh) {
    _speedUnitKmh = isKmh;
    // Marks the cache as filled. Without this, the first read after a set would fetch the value
    // from the store, which is the old one if the write failed.
    _speedUnitRead = true;
    WriteBool(SpeedUnitKmhKey, isKmh);
    speedUnitChanged.Raise(isKmh);
}

float DataController::SfxVolume() {
    return ReadCachedFloat(_sfxVolume, SfxVolumeKey, DefaultVolume);
}
void DataController::SetSfxVolume(float volume) {
    // The volume is not clamped here, and the same goes for the music volume and the sensitivity;
    // the caller keeps it in range. A change too small to pass the float comparison is dropped
    // without a write or an event.
    WriteCachedFloat(_sfxVolume, SfxVolumeKey, DefaultVolume, volume, sfxVolumeChanged);
}

float DataController::MusicVolume() {
    return ReadCachedFloat(_musicVolume, MusicVolumeKey, DefaultVolume);
}
void DataController::SetMusicVolume(float volume) {
    WriteCachedFloat(_musicVolume, MusicVolumeKey, DefaultVolume, volume, musicVolumeChanged);
}

float DataController::Sensitivity() {
    return ReadCachedFloat(_sensitivity, SensitivityKey, DefaultSensitivity);
}
void DataController::SetSensitivity(float sensitivity) {
    WriteCachedFloat(_sensitivity, SensitivityKey, DefaultSensitivity, sensitivity,
                     sensitivityChanged);
}

std::string DataController::Language() {
    return Store().GetString(LanguageKey, "");
}
void DataController::SetLanguage(std::string_view code) {
    WriteString(LanguageKey, code);
}

// [Timers and offers]

engine::DateTime DataController::NextLoginBonusDate() {
    // This getter can write: on the first read it saves today's date, which makes the first bonus
    // due on the day the player first gets here and not on some later day.
    std::string text = Store().GetString(NextLoginBonusDateKey, "");
    if (text.empty()) {
        engine::Log::Debug("day:null");
        text = engine::TrustedClock::TodayLocal().DateText();
        WriteString(NextLoginBonusDateKey, text);
    }
    if (auto date = engine::DateTime::ParseDate(text)) {
        return *date;
    }
    engine::Log::Warning("save: nextLoginBonusDate holds \"{}\", which is no date; bonus is due",
                         text);
    // The earliest possible date lies before any real day, so the bonus counts as due. The
    // unreadable text stays in the store, and the warning repeats on each read until
    // SetNextLoginBonusDate saves a proper date.
    return engine::DateTime::MinValue();
}

void DataController::SetNextLoginBonusDate(const engine::DateTime& date) {
    // Cuts off the time of day, so the bonus becomes due at the start of a day and not a set
    // number of hours after the last claim.
    WriteString(NextLoginBonusDateKey, date.Date().DateText());
}

int DataController::LastClaimedDailyLoginBonusDayNumber() {
    return Store().GetInt(LastClaimedDailyLoginBonusDayNumberKey, 0);
}
void DataController::SetLastClaimedDailyLoginBonusDayNumber(int day) {
    WriteInt(LastClaimedDailyLoginBonusDayNumberKey, day);
}

void DataController::SetNextFreemiumCaseWithAdDate(const engine::DateTime& dateTime) {
    // Keeps the time of day, unlike the login bonus date.
    WriteString(NextFreemiumCaseWithAdDateKey, dateTime.DateTimeText());
}

std::int32_t DataController::LastFreeStoreVisitTime() {
    // An absent key gives 0, the lowest timestamp, so a store that was not visited yet looks like
    // one visited very long ago.
    return Store().GetInt(LastFreeStoreVisitTimeKey, 0);
}
void DataController::SetLastFreeStoreVisitTime(std::int32_t timestamp) {
    WriteInt(LastFreeStoreVisitTimeKey, timestamp);
}

bool DataController::OfferFacebookCompleted() {
    return Store().GetBool(OfferFacebookCompletedKey, false);
}
void DataController::SetOfferFacebookCompleted(bool completed) {
    WriteBool(OfferFacebookCompletedKey, completed);
}

// [Tutorial flags] Each hint shows until its flag is cleared; most start true.
#define LANESPLIT_TUTORIAL_FLAG(Name, key, defaultValue) \
    bool DataController::Name() {                        \
        return Store().GetBool(key, defaultValue);       \
    }                                                    \
    void DataController::Set##Name(bool value) {         \
        WriteBool(key, value);                           \
    }

// Each of these lines defines a getter and its matching setter, both going straight to the store
// without cache or event. A default applies while the key is absent, so changing one does not
// affect players whose flag was already written. The two flags that default to false stay quiet
// until some step sets them to true.
LANESPLIT_TUTORIAL_FLAG(ShouldDisplayTutorialForGangSelect, TutorialGangSelectKey, true)
// False only inside a development editor, which this game does not have.
LANESPLIT_TUTORIAL_FLAG(ShouldDisplayScenarioVideo, ScenarioVideoKey, true)
LANESPLIT_TUTORIAL_FLAG(ShouldDisplayTrainerForScenario, TrainingScenarioKey, true)
LANESPLIT_TUTORIAL_FLAG(ShouldDisplayTrainerForFirstMotoBuy, FirstMotoBuyKey, true)
LANESPLIT_TUTORIAL_FLAG(ShouldDisplayFirstRaceFromGarage, FirstRaceFromGarageKey, true)
LANESPLIT_TUTORIAL_FLAG(ShouldDisplayTrainerForMap, TrainingMapKey, true)
LANESPLIT_TUTORIAL_FLAG(ShouldDisplayFirstRaceFromMap, FirstRaceFromMapKey, false)
LANESPLIT_TUTORIAL_FLAG(ShouldDisplayTrainerForFreeMode, TrainingFreeModeKey, true)
LANESPLIT_TUTORIAL_FLAG(ShouldDisplayTrainerForOnlineMode, TrainingOnlineModeKey, true)
LANESPLIT_TUTORIAL_FLAG(ShouldDisplayTutorialForOnlineModeMap, TrainingOnlineModeMapKey, false)
LANESPLIT_TUTORIAL_FLAG(ShouldDisplayTrainerForCaseOpen, TrainingCaseOpenKey, true)
LANESPLIT_TUTORIAL_FLAG(ShouldDisplayTrainerForUpgrade, TrainingUpgradeKey, true)
LANESPLIT_TUTORIAL_FLAG(ShouldSendCaseOpenTutorialEvents, TutorialCaseOpenEventsKey, true)

#undef LANESPLIT_TUTORIAL_FLAG

// Written by the tutorial's last steps; nothing reads them back.
void DataController::SetShouldDisplayTrainerForFinalRace(bool value) {
    WriteBool(TrainingFinalRaceKey, value);
}
void DataController::SetShouldDisplayTrainerForTheEnd(bool value) {
    WriteBool(TrainingTheEndKey, value);
}

// [Per motorbike]

bool DataController::IsCarPurchased(std::string_view carModel) {
    // No model is owned by default, so a motorbike that comes free with the game has to be marked
    // as purchased like the others.
    return Store().GetBool(Concat(CarPurchasedPrefix, carModel), false);
}
void DataController::SetCarPurchased(std::string_view carModel, bool isPurchased) {
    WriteBool(Concat(CarPurchasedPrefix, carModel), isPurchased);
}

int DataController::GetLastSelectedColorForCar(std::string_view carModel) {
    // The default 0 is the first paint, which IsGarageItemPurchased counts as owned for every
    // model, so a new motorbike starts with a valid choice. The decal and tire getters below rely
    // on the same rule.
    return Store().GetInt(Concat(CarLastSelectedColorPrefix, carModel), 0);
}
void DataController::SetLastSelectedColorForCar(std::string_view carModel, int index) {
    WriteInt(Concat(CarLastSelectedColorPrefix, carModel), index);
}
int DataController::GetLastSelectedDecalForCar(std::string_view carModel) {
    return Store().GetInt(Concat(CarLastSelectedDecalPrefix, carModel), 0);
}
void DataController::SetLastSelectedDecalForCar(std::string_view carModel, int index) {
    WriteInt(Concat(CarLastSelectedDecalPrefix, carModel), index);
}
int DataController::GetLastSelectedTiresForCar(std::string_view carModel) {
    return Store().GetInt(Concat(CarLastSelectedTiresPrefix, carModel), 0);
}
void DataController::SetLastSelectedTiresForCar(std::string_view carModel, int index) {
    WriteInt(Concat(CarLastSelectedTiresPrefix, carModel), index);
}

int DataController::GetUpgradeLevelForCar(UpgradeStat stat, std::string_view carModel) {
    // The prefix comes from the stat's table row. IsSavedKey walks the same table, so a stat added
    // there is recognised in backups without a change to this code.
    return Store().GetInt(Concat(RowOf(stat).saveKeyPrefix, carModel), 0);
}
void DataController::IncreaseUpgradeLevel(UpgradeStat stat, std::string_view carModel) {
    // Raises the saved level by one per call with no upper limit, so the caller checks the maximum
    // before buying.
    IncreaseInt(RowOf(stat).saveKeyPrefix, carModel);
}

bool DataController::IsGarageItemPurchased(std::string_view carModel, const GarageItem& item) {
    // The item type is part of the key, so decal 2 and tire 2 of one model sit in separate lists.
    // The list is a local copy, and the 0 added below does not reach the save.
    auto owned = Store().GetIntList(Concat(CarItemsPrefix, carModel, "_", item.Type()));
    // The first paint, decal and tire of every model come with it.
    owned.push_back(0);
    return std::find(owned.begin(), owned.end(), item.index) != owned.end();
}

void DataController::SetGarageItemPurchased(std::string_view carModel, const GarageItem& item) {
    // Must be built exactly as in IsGarageItemPurchased, or a bought item would not be found
    // again. IsSavedKey accepts the endings _color, _decal and _tire, so a new item type has to be
    // added there too.
    const std::string key = Concat(CarItemsPrefix, carModel, "_", item.Type());
    Checked(Store().AppendToIntList(key, item.index), key);
}

// [Per map and race]

float DataController::GetCustomRaceMaxDistance(MapType map) {
    return Store().GetFloat(Concat(CustomMaxDistancePrefix, MapName(map)), 0.0f);
}
void DataController::SetCustomRaceMaxDistance(MapType map, float distanceKm) {
    // Overwrites the saved distance even with a shorter one, unlike the high score, so the caller
    // compares with the old record first.
    WriteFloat(Concat(CustomMaxDistancePrefix, MapName(map)), distanceKm);
}

int DataController::GetLastUnlockedRaceIdForMapType(MapType map) {
    return Store().GetInt(Concat(MapName(map), CurrentRaceSuffix), 0);
}
void DataController::SetLastUnlockedRaceIdForMapType(MapType map, int raceId) {
    // Progress on a map moves forward only: with race 5 saved, finishing race 3 again writes 5. An
    // absent key counts as 0.
    WriteInt(Concat(MapName(map), CurrentRaceSuffix),
             std::max(GetLastUnlockedRaceIdForMapType(map), raceId));
}

int DataController::GetLoseRaceCountForRace(MapType map, int raceId) {
    return Store().GetInt(RaceKey(map, raceId, "_", LoseRaceCountSuffix), 0);
}
void DataController::AddLoseRaceForRace(MapType map, int raceId) {
    // Counts one more loss for this race on this map. The read and the write build the same key,
    // and an absent count starts from 0.
    WriteInt(RaceKey(map, raceId, "_", LoseRaceCountSuffix),
             GetLoseRaceCountForRace(map, raceId) + 1);
}

bool DataController::GetRaceBonusState(MapType map, int raceId) {
    return Store().GetBool(RaceKey(map, raceId, "_race", RaceBonusSuffix), false);
}
void DataController::SetRaceBonusState(MapType map, int raceId, bool state) {
    WriteBool(RaceKey(map, raceId, "_race", RaceBonusSuffix), state);
}

// [Keys other screens own]

std::optional<engine::DateTime> DataController::FreeCoinsLastClaimedTime() {
    // The key's presence is tested first because the default of 0 would pass the range check below
    // and come back as a real moment instead of "never claimed".
    if (!Store().Has(FreeCoinsLastClaimedTimeKey)) {
        return std::nullopt;
    }
    // Converted to unsigned before masking, since the saved number is negative when the local-kind
    // bit is set. The mask then leaves the ticks alone and drops the kind.
    const auto binary = static_cast<std::uint64_t>(Store().GetLong(FreeCoinsLastClaimedTimeKey, 0));
    const auto ticks = static_cast<std::int64_t>(binary & DateTimeTicksMask);
    // 62 bits can hold up to about 4.6 quintillion, more than the largest valid tick count of
    // about 3.2 quintillion, so a damaged value can survive the mask and has to be caught before a
    // date is made from it.
    if (ticks > MaxDateTimeTicks) {
        engine::Log::Warning("save: freeCoinsLastClaimedTime holds no date; counting as never");
        return std::nullopt;
    }
    return engine::DateTime::FromTicks(ticks);
}

void DataController::SetFreeCoinsLastClaimedTime(const engine::DateTime& localTime) {
    // The highest valid tick count fits in the low 62 bits, so adding the kind bits cannot change
    // the ticks, and FreeCoinsLastClaimedTime gets them back unaltered.
    const auto binary = static_cast<std::uint64_t>(localTime.Ticks()) | LocalKindBits;
    Checked(Store().SetLong(FreeCoinsLastClaimedTimeKey, static_cast<std::int64_t>(binary)),
            FreeCoinsLastClaimedTimeKey);
}

int DataController::FreeCoinsProgress() {
    // The limit is applied on reading, so a damaged save of -5 gives 0 and one of 5000 gives 999.
    // The setter stores what it is given.
    return std::clamp(Store().GetInt(FreeCoinsProgressKeyForToday(), 0), 0, MaxFreeCoinsProgress);
}

void DataController::SetFreeCoinsProgress(int progress) {
    // Today's key is worked out once and used for all the steps below. Asking again after the
    // delete could give another date around midnight and split one update over two days.
    const std::string todayKey = FreeCoinsProgressKeyForToday();
    // The record names the progress key written last. On the first save of a new day it still
    // names the earlier day's key, which is then deleted, so used-up days do not pile up in the
    // save.
    const std::string lastKey = Store().GetString(LastSavedFreeCoinsProgressKey, "");
    // Only an earlier day's progress key is ever deleted, whatever the record names.
    if (lastKey != todayKey && lastKey.starts_with(FreeCoinsProgressKeyPrefix)) {
        Store().Delete(lastKey);
    }
    WriteInt(todayKey, progress);
    WriteString(LastSavedFreeCoinsProgressKey, todayKey);
}

std::int32_t DataController::InterstitialTimeStamp() {
    return Store().GetInt(InterstitialTimeStampKey, 0);
}

void DataController::StoreInterstitialTimeStampOnce() {
    // 0 stands for not stored yet. Once a time is saved, later calls leave it alone, so it keeps
    // the moment of the first call.
    if (InterstitialTimeStamp() == 0) {
        WriteInt(InterstitialTimeStampKey, CurrentTimestamp());
    }
}

bool DataController::LandingRaceSelectButtonShown() {
    // The plain store holds this hint as an integer, and any value other than 0 counts as shown.
    return engine::Prefs::Plain().GetInt(LandingRaceSelectButtonShownKey, 0) != 0;
}

void DataController::SetLandingRaceSelectButtonShown() {
    // Tested first so that the store is written once and not on each visit.
    if (!LandingRaceSelectButtonShown()) {
        Checked(engine::Prefs::Plain().SetInt(LandingRaceSelectButtonShownKey, 1),
                LandingRaceSelectButtonShownKey);
    }
}

bool DataController::RideControlsHintShown() {
    // Kept in the plain store as 0 or 1, like the landing hint above.
    return engine::Prefs::Plain().GetInt(RideControlsHintShownKey, 0) != 0;
}

void DataController::SetRideControlsHintShown() {
    if (!RideControlsHintShown()) {
        Checked(engine::Prefs::Plain().SetInt(RideControlsHintShownKey, 1),
                RideControlsHintShownKey);
    }
}

// [Keys the game saves]

namespace {

// A race id as the keys spell it: decimal digits.
bool IsRaceId(std::string_view text) {
    // Nine digits at most keep an accepted id within a 32-bit int, as 999999999 still fits. The
    // empty text needs its own test because all_of is true for an empty range.
    return !text.empty() && text.size() <= 9 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The rest of `key` after `prefix`, when something follows it.
std::optional<std::string_view> After(std::string_view key, std::string_view prefix) {
    // The comparison is strictly greater, so a key that is just the prefix gives nothing:
    // "carPurchased_" alone names no motorbike.
    if (key.size() > prefix.size() && key.starts_with(prefix)) {
        return key.substr(prefix.size());
    }
    return std::nullopt;
}

}  // namespace

bool DataController::IsSavedKey(std::string_view key) {
    // Names that have to match in full. The last entry belongs to the trusted clock, which keeps
    // its own value in the save and must be recognised with the rest.
    static constexpr std::string_view Fixed[] = {CoinsKey,
                                                 TicketsKey,
                                                 PlayerLevelKey,
                                                 WinsKey,
                                                 HighscoreKey,
                                                 LaunchCountKey,
                                                 InstallTimestampKey,
                                                 PlayCountKey,
                                                 MiniGameSpinCountKey,
                                                 MultiplayerMap1WonCountKey,
                                                 MultiplayerMap2WonCountKey,
                                                 MultiplayerMap3WonCountKey,
                                                 MultiplayerMap4WonCountKey,
                                                 PlayerNameKey,
                                                 PlayerCountryKey,
                                                 LastSelectedCarModelKey,
                                                 QualityLevelKey,
                                                 ControlModeKey,
                                                 AccelerationModeKey,
                                                 CameraModeKey,
                                                 SpeedUnitKmhKey,
                                                 SfxVolumeKey,
                                                 MusicVolumeKey,
                                                 SensitivityKey,
                                                 LanguageKey,
                                                 NextLoginBonusDateKey,
                                                 LastClaimedDailyLoginBonusDayNumberKey,
                                                 NextFreemiumCaseWithAdDateKey,
                                                 LastFreeStoreVisitTimeKey,
                                                 OfferFacebookCompletedKey,
                                                 TutorialGangSelectKey,
                                                 ScenarioVideoKey,
                                                 TrainingScenarioKey,
                                                 FirstMotoBuyKey,
                                                 FirstRaceFromGarageKey,
                                                 TrainingMapKey,
                                                 FirstRaceFromMapKey,
                                                 TrainingFreeModeKey,
                                                 TrainingOnlineModeKey,
                                                 TrainingOnlineModeMapKey,
                                                 TrainingCaseOpenKey,
                                                 TrainingUpgradeKey,
                                                 TrainingFinalRaceKey,
                                                 TrainingTheEndKey,
                                                 TutorialCaseOpenEventsKey,
                                                 DataController::FreeCoinsLastClaimedTimeKey,
                                                 DataController::LastSavedFreeCoinsProgressKey,
                                                 DataController::InterstitialTimeStampKey,
                                                 engine::TrustedClock::HighWaterKey};
    if (std::find(std::begin(Fixed), std::end(Fixed), key) != std::end(Fixed)) {
        return true;
    }
    // These prefixes accept any ending that is not empty. The model or date after them is not
    // checked, so a key for a model this build does not know still passes.
    for (const std::string_view prefix :
         {CarPurchasedPrefix, CarLastSelectedColorPrefix, CarLastSelectedDecalPrefix,
          CarLastSelectedTiresPrefix, FreeCoinsProgressKeyPrefix}) {
        if (After(key, prefix)) {
            return true;
        }
    }
    for (const auto& entry : EnumTable<UpgradeStat>::Entries) {
        if (After(key, RowOf(entry.value).saveKeyPrefix)) {
            return true;
        }
    }
    if (const auto items = After(key, CarItemsPrefix)) {
        // Looks at the end of the key because a model string may contain underscores itself. The
        // size test demands a model before the type: carItems_x_color passes, while
        // carItems__color does not, as nothing but the type is left after the prefix.
        for (const std::string_view type : {"_color", "_decal", "_tire"}) {
            if (items->size() > type.size() && items->ends_with(type)) {
                return true;
            }
        }
    }
    if (const auto map = After(key, CustomMaxDistancePrefix)) {
        // Settles the answer for this prefix at once: the rest must be exactly the name of a map,
        // so an unknown map is refused without trying the shapes below.
        return Parse<MapType>(*map).has_value();
    }
    for (const auto& entry : EnumTable<MapType>::Entries) {
        // A match on the name alone proves little, since one map name could begin with another.
        // When the rest fits none of the three shapes, the loop therefore goes on to the next map
        // instead of refusing the key.
        const auto rest = After(key, entry.name);
        if (!rest) {
            continue;
        }
        if (*rest == CurrentRaceSuffix) {
            return true;
        }
        // After the map name, "_12_loseRaceCount" loses its "_" to leave "12_loseRaceCount", and
        // cutting the 14-character suffix leaves "12" for IsRaceId. Without an id the remainder is
        // empty and is refused.
        if (const auto race = After(*rest, "_");
            race && race->ends_with(LoseRaceCountSuffix) &&
            IsRaceId(race->substr(0, race->size() - LoseRaceCountSuffix.size()))) {
            return true;
        }
        // A bonus key also starts with "_", but it fails the check above on its suffix and arrives
        // here. "_race12_bonus" leaves "12_bonus" and then "12".
        if (const auto race = After(*rest, "_race");
            race && race->ends_with(RaceBonusSuffix) &&
            IsRaceId(race->substr(0, race->size() - RaceBonusSuffix.size()))) {
            return true;
        }
    }
    return false;
}

// [Reset]

void DataController::ResetState() {
    // Works on the fields directly and not through the setters, so nothing is written to the store
    // and no setting's event is raised. The saved values stay, and the next getter call reads them
    // afresh. A new cache field or override needs a line here, or its old value would outlast the
    // reset.
    _runControlMode.reset();
    _runAccelerationMode.reset();
    _runCameraMode.reset();
    _runCarModel.reset();
    _coins = UnreadSentinel;
    _tickets = UnreadSentinel;
    _playerLevel = UnreadFloatSentinel;
    _launchCount = UnreadSentinel;
    _installTimestamp = UnreadSentinel;
    _playCount = UnreadSentinel;
    _qualityLevel = UnreadSentinel;
    // None is this cache's own unread marker, in the place of the -1 used by the numeric ones.
    _cameraMode = game::CameraMode::None;
    _speedUnitKmh = true;
    // This flag is what forces a new read of the speed unit; the value above it is replaced at
    // that point.
    _speedUnitRead = false;
    _sfxVolume = UnreadFloatSentinel;
    _sensitivity = UnreadFloatSentinel;
    _musicVolume = UnreadFloatSentinel;

    coinsChanged.Clear();
    ticketsChanged.Clear();
    levelChanged.Clear();
    sfxVolumeChanged.Clear();
    musicVolumeChanged.Clear();
    sensitivityChanged.Clear();
    controlChanged.Clear();
    accelerationChanged.Clear();
    cameraChanged.Clear();
    speedUnitChanged.Clear();
    playerNameChanged.Clear();
    qualityChanged.Clear();
    carChanged.Clear();
}

// Hands ResetState to the engine's reset mechanism, so no other code in this class has to call it.
LANESPLIT_REGISTER_RESET(DataController, &DataController::ResetState);

}  // namespace game
