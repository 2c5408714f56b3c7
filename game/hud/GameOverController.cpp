// The results screen: preparing the values by game type, paying, counting up and the stamps.
//
// Index: [Section] Lifecycle · Opening · Preparing the values · Counting up · Advert
#include "game/hud/GameOverController.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Process.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/services/Localization.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/audio/SoundController.h"
#include "game/career/RacingController.h"
#include "game/career/RacingUIController.h"
#include "game/data/DataController.h"
#include "game/data/Utilities.h"
#include "game/hud/DialogFocus.h"
#include "game/online/MultiplayerConnection.h"
#include "game/online/MultiplayerUIController.h"
#include "game/run/ApplicationController.h"
#include "game/run/GameController.h"
#include "game/services/AdManager.h"
#include "game/services/CloudServicesManager.h"

namespace game {
namespace {

// Turns a finished run into coins and experience, pays them and shows the result.
// DisplayGameOverScreen drives it: PrepareValues fills the tally fields, adds the experience and
// records progress, then the coins are added and the counting window is set. Update afterwards
// only animates those stored numbers through CountUp, while Stamp runs as a routine for the
// badges. Nothing paid depends on the animation finishing. A rewarded advert later adds
// _totalCoins a second time, so the tally must stay unchanged until then.
constexpr glm::vec4 TitleColor{0.7294118f, 0.7294118f, 0.7294118f, 1.0f};
// Free rides in the evening and at night pay more.
constexpr float EveningFactor = 1.1f;
constexpr float NightFactor = 1.2f;
// Of the last unlocked race's prize, a free ride pays this share.
constexpr float FreeRidePrizeCoinShare = 0.1f;
constexpr float FreeRidePrizeXpShare = 0.3f;

// "N0C": the letter N, the whole amount rounded, the letter C (the font draws both as icons).
std::string CoinText(double amount, std::string_view prefix = {}) {
    // Rounds to the nearest whole coin, so 99.6 reads "N100C"; the counting rows pass fractions
    // here.
    return fmt::format("{}N{}C", prefix, std::llround(amount));
}

void SetText(engine::Text* label, std::string text) {
    if (label != nullptr) {
        label->text = std::move(text);
    }
}

void Show(engine::GameObject* object, bool shown) {
    if (object != nullptr) {
        object->SetActive(shown);
    }
}

void Play(AudioType type) {
    if (SoundController* sound = SoundController::Instance()) {
        sound->playFromPool(type);
    }
}

}  // namespace

// [Section] Lifecycle

GameOverController* GameOverController::Instance() {
    return _instance.Get();
}

// Asks for the container's state in the hierarchy, so a container whose parent is inactive does
// not count as open.
bool GameOverController::IsOpen() {
    const GameOverController* screen = Instance();
    return screen != nullptr && screen->container != nullptr &&
           screen->container->ActiveInHierarchy();
}

void GameOverController::Awake() {
    _instance.Claim(*this);
}

// [Section] Opening

void GameOverController::DisplayGameOverScreen() {
    const GameType type = ApplicationController::CurrentGameType;
    Show(prizeGo, type == GameType::Racing);
    Show(cupGo, type != GameType::Racing);
    gameObject().SetActive(true);
    // HideGameOverScreen disables the component, and without this line Update would not count the
    // rows up on the next opening.
    SetEnabled(true);
    // The badges are cleared before PrepareValues because that call may show the race bonus and
    // the multiplier again; hiding them afterwards would undo it.
    Show(raceBonusGo, false);
    Show(newHighScoreGo, false);
    Show(gainMultiplierGo, false);
    Show(adNotReadyGo, false);

    // Pays the experience and records career and free-ride progress.
    PrepareValues();

    if (title != nullptr) {
        title->text = engine::Localization::Get("gameover");
        title->color = TitleColor;
    }
    // _totalCoins holds this run's sum only once PrepareValues has returned; every use of it below
    // relies on that order.
    SetText(totalCoinsLabel, CoinText(_totalCoins));
    if (CloudServicesManager::GetWatchAndMultiplyEnabled()) {
        Show(watchAndMultiplyButton, true);
        SetText(initialRewardLabel, fmt::format("{}C", _totalCoins));
        // The second amount is what the player ends up with, not what the advert adds: 300 coins
        // are paid on opening and 300 more after the advert, 600 in all.
        SetText(multipliedRewardLabel, fmt::format("{}C", 2 * _totalCoins));
    } else {
        Show(watchAndMultiplyButton, false);
    }

    switch (type) {
        case GameType::Multiplayer:
            Show(nextButton, true);
            Show(restartButton, false);
            Show(upgradeCarGo, !MultiplayerUIController::IsWin);
            break;
        case GameType::FreeRide:
            Show(restartButton, true);
            Show(nextButton, false);
            Show(upgradeCarGo, false);
            break;
        case GameType::Racing:
            // A won race offers the next one, a lost race offers a restart and the car upgrade
            // hint, so one of the two buttons is always the way on.
            Show(nextButton, RacingUIController::IsWin);
            Show(restartButton, !RacingUIController::IsWin);
            Show(upgradeCarGo, !RacingUIController::IsWin);
            break;
    }

    _coinAnimationStartTime = engine::Time::time();
    // Update compares the clock with these two times; setting them starts the count.
    _coinAnimationEndTime = _coinAnimationStartTime + CountSeconds;
    // Reads the restart button's active state, so it has to follow the switch above, and it has to
    // precede showing the container because focus is taken on opening.
    FocusDialogOn(container, restartButton != nullptr && restartButton->ActiveSelf() ? restartButton
                                                                                     : nextButton);
    Show(container, true);

    // The coins are paid in full here, before the first row has counted up.
    DataController::AddCoins(_totalCoins);
    Play(AudioType::COIN_COUNTING);

    bool newHighScore = false;
    if (type == GameType::FreeRide) {
        // The fraction is dropped before comparing, so 1234.9 counts as 1234 and does not beat a
        // stored 1234. An equal score is no new record.
        const int score = static_cast<int>(std::trunc(GameController::GetFinalScore()));
        if (score > DataController::Highscore()) {
            DataController::SetHighscore(score);
            newHighScore = true;
        }
    }
    AdManager::ShowBanner();
    AdManager::DisplayInterstitialAd();
    if (newHighScore && newHighScoreGo != nullptr) {
        StartRoutine(Stamp(*newHighScoreGo, true));
    }
}

// Hides the container and disables the component, but leaves the game object itself active.
void GameOverController::HideGameOverScreen() {
    Show(container, false);
    AdManager::HideBanner();
    SetEnabled(false);
}

// [Section] Preparing the values

void GameOverController::PrepareValues() {
    const GameType type = ApplicationController::CurrentGameType;
    const MapType map = ApplicationController::CurrentMapType;
    RacingController* racing = RacingController::Instance();
    // Only a newly won bonus sets this below, so it must be cleared or an earlier race's bonus
    // would be paid again.
    _raceBonusCoins = 0;
    switch (type) {
        case GameType::Multiplayer:
            if (MultiplayerUIController::IsWin) {
                _scoreCoins = MultiplayerConnection::SelectedRoomType.Bet;
                _earnedXp = GameController::GetFinalXp();
            } else {
                _scoreCoins = 0;
                _earnedXp = 0;
            }
            SetText(scorePointsLabel, engine::Localization::Get("race_prize"));
            break;
        case GameType::FreeRide: {
            int prizeCoin = 0;
            int prizeXp = 0;
            const Maps* maps = racing != nullptr ? racing->GetMapFromLevelType(map) : nullptr;
            if (maps != nullptr && !maps->races.empty()) {
                // The unlocked race's id serves as an index and is clamped to the list: with 10
                // races an id of 12 gives index 9, and a negative one gives 0. The empty list was
                // ruled out above, which keeps the upper bound from falling below zero.
                const int last = std::clamp(DataController::GetLastUnlockedRaceIdForMapType(map), 0,
                                            static_cast<int>(maps->races.size()) - 1);
                prizeCoin = maps->races[static_cast<std::size_t>(last)].prizeCoin;
                prizeXp = maps->races[static_cast<std::size_t>(last)].prizeXp;
            }
            // The prize share is cut to whole coins before it is added: a prize of 55 gives 5.5,
            // which pays 5.
            _scoreCoins = GameController::GetFinalScoreCoins() +
                          static_cast<int>(static_cast<float>(prizeCoin) * FreeRidePrizeCoinShare);
            _earnedXp = GameController::GetFinalXp() +
                        static_cast<int>(static_cast<float>(prizeXp) * FreeRidePrizeXpShare);
            SetText(scorePointsLabel, Utilities::FormatThousands(std::llround(
                                          static_cast<double>(GameController::GetFinalScore()))));
            break;
        }
        case GameType::Racing: {
            // A copy, so the prize and bonus read below stay those of the race just run even after
            // SetToNextRace.
            const RaceData race = racing != nullptr ? racing->currentRace : RaceData{};
            if (RacingUIController::IsWin) {
                _scoreCoins = race.prizeCoin;
                _earnedXp = race.prizeXp;
                // The bonus is paid once per race and map: it must exist, be uncollected so far
                // and be earned in this run. Its state is stored as collected in the same step
                // that grants the coins.
                if (race.bonusType != RaceBonusType::None &&
                    !DataController::GetRaceBonusState(map, race.id) &&
                    RacingUIController::IsBonusWin) {
                    DataController::SetRaceBonusState(map, race.id, true);
                    _raceBonusCoins = race.bonusCoin;
                }
                if (racing != nullptr) {
                    racing->SetToNextRace();
                }
            } else {
                _scoreCoins = 0;
                _earnedXp = 0;
            }
            SetText(scorePointsLabel, engine::Localization::Get("race_prize"));
            break;
        }
    }

    float factor = 1.0f;
    // Only free rides are scaled by the time of day; other game types keep a factor of 1.
    if (type == GameType::FreeRide) {
        if (ApplicationController::CurrentTimeOfDay == TimeOfDay::Evening) {
            factor = EveningFactor;
        } else if (ApplicationController::CurrentTimeOfDay == TimeOfDay::Night) {
            factor = NightFactor;
        }
    }
    const std::string secondsWord = engine::Localization::Get("seconds");
    SetText(distancePointsLabel, fmt::format("{:.1f} KM", GameController::GetFinalDistance()));
    SetText(nearpassPointsLabel, fmt::format("{}", GameController::GetFinalNearPass()));
    SetText(highspeedPointsLabel, GameController::GetFinalHighSpeed() + " " + secondsWord);
    SetText(frontliftPointsLabel, GameController::GetFinalFrontLift() + " " + secondsWord);

    if (type == GameType::FreeRide &&
        GameController::GetFinalDistance() > DataController::GetCustomRaceMaxDistance(map)) {
        DataController::SetCustomRaceMaxDistance(map, GameController::GetFinalDistance());
    }

    if (type == GameType::Racing) {
        // Judged by the coins granted in this run, so a bonus collected on an earlier win shows
        // the cross and "0C".
        const bool won = _raceBonusCoins > 0;
        SetText(raceBonusCoinsLabel,
                won ? fmt::format("+{}C", _raceBonusCoins) : std::string("0C"));
        if (raceBonusIcon != nullptr) {
            raceBonusIcon->sprite = engine::Sprites::Get(won ? tickIcon : crossIcon);
            raceBonusIcon->SetNativeSize();
        }
        if (raceBonusGo != nullptr) {
            if (won) {
                // The badge was hidden on opening and stays so until the routine's delay has
                // passed.
                StartRoutine(Stamp(*raceBonusGo, true));
            } else {
                // Not won: shown at once in its final pose, without a sound.
                raceBonusGo->SetActive(true);
                raceBonusGo->transform().SetLocalScale(glm::vec3(1.0f));
                raceBonusGo->transform().SetLocalEulerAngles({0.0f, 0.0f, StampEndDegrees});
            }
        }
    }

    // Must come before the level label and bar are read below, so that they already show the level
    // after payment.
    DataController::AddXp(_earnedXp);

    for (engine::Text* label : {levelXpLabel, scoreCoinsLabel, distanceCoinsLabel,
                                nearpassCoinsLabel, highspeedCoinsLabel, frontliftCoinsLabel}) {
        SetText(label, "+0C");
    }
    SetText(levelLabel, fmt::format("{}", DataController::PlayerLevel()));
    if (levelBar != nullptr) {
        levelBar->fillAmount = DataController::XpPercent();
    }
    // The exact comparison works because the factor is either the untouched 1 or one of the two
    // constants.
    if (factor != 1.0f) {
        Show(gainMultiplierGo, true);
        // Rounding absorbs the float error of the product: 1.1 gives 10 and the label "+10%".
        const int percent = static_cast<int>(std::lround(factor * 100.0f - 100.0f));
        SetText(gainMultiplierLabel, fmt::format("{}{:02}%", percent > 0 ? "+" : "", percent));
    }

    _distanceCoins = GameController::GetFinalDistanceCoins();
    _nearpassCoins = GameController::GetFinalNearPassCoins();
    _highspeedCoins = GameController::GetFinalHighSpeedCoins();
    _frontliftCoins = GameController::GetFinalFrontLiftCoins();
    // The factor applies to the whole sum and the fraction is dropped: at night 300 run coins and
    // 100 score coins give 1.2 * 400 = 480. The rows themselves count up the amounts before the
    // factor.
    _totalCoins =
        static_cast<int>(factor * static_cast<float>(GameController::GetFinalTotalCoins() +
                                                     _scoreCoins + _raceBonusCoins));
}

// [Section] Counting up

void GameOverController::Update() {
    const float now = engine::Time::time();
    if (now > _coinAnimationStartTime && now < _coinAnimationEndTime) {
        // The time passed is taken from the clock rather than summed per frame, so a slow frame
        // skips ahead instead of stretching the count.
        CountUp(now - _coinAnimationStartTime);
    } else if (now >= _coinAnimationEndTime && _coinAnimationEndTime > 0.0f) {
        // The window has closed: every row shows its final value.
        CountUp(CountSeconds);
        // Zero marks the count as finished, so the final values are written once; it is also the
        // initial value, which keeps Update idle before the first opening.
        _coinAnimationEndTime = 0.0f;
    }
}

void GameOverController::CountUp(float elapsed) {
    // Each row starts at its own moment and takes half a second to fill. At 0.6 s the distance row
    // is at (0.6 - 0.4) * 2 = 0.4, so 250 coins read 100, while the near-pass row is just
    // starting. The last row starts at 1.0 s and is full at 1.5 s, inside the 1.8 s window.
    const auto share = [elapsed](float from) {
        return std::clamp((elapsed - from) * 2.0f, 0.0f, 1.0f);
    };
    SetText(levelXpLabel,
            fmt::format("+{}C", static_cast<int>(static_cast<float>(_earnedXp) * share(0.0f))));
    SetText(scoreCoinsLabel, CoinText(static_cast<double>(_scoreCoins) * share(0.0f)));
    SetText(distanceCoinsLabel, CoinText(static_cast<double>(_distanceCoins) * share(0.4f), "+"));
    SetText(nearpassCoinsLabel, CoinText(static_cast<double>(_nearpassCoins) * share(0.6f), "+"));
    SetText(highspeedCoinsLabel, CoinText(static_cast<double>(_highspeedCoins) * share(0.8f), "+"));
    SetText(frontliftCoinsLabel, CoinText(static_cast<double>(_frontliftCoins) * share(1.0f), "+"));
    SetText(levelLabel, fmt::format("{}", DataController::PlayerLevel()));
    if (levelBar != nullptr) {
        levelBar->fillAmount = DataController::XpPercent();
    }
}

// Waits, shows the badge, then shrinks and turns it into place over StampSeconds. The badge is
// held by reference across the waits, so it has to outlive the routine.
engine::Routine GameOverController::Stamp(engine::GameObject& stamp, bool playSound) {
    co_await engine::WaitSeconds(StampDelaySeconds);
    stamp.SetActive(true);
    if (playSound) {
        Play(AudioType::UI_HIGHSCORE);
    }
    const float begin = engine::Time::time();
    while (true) {
        // Capped at 1 so that the last step lands exactly on scale 1 and the end angle, however
        // long the frame was. Halfway, at 0.5, the scale is 2.5 and the angle 45 degrees.
        const float t = std::min(1.0f, (engine::Time::time() - begin) / StampSeconds);
        const float scale = StampStartScale + (1.0f - StampStartScale) * t;
        stamp.transform().SetLocalScale({scale, scale, 1.0f});
        stamp.transform().SetLocalEulerAngles(
            {0.0f, 0.0f, StampStartDegrees + (StampEndDegrees - StampStartDegrees) * t});
        // Tested after the pose is written, otherwise the final pose would never be set.
        if (t >= 1.0f) {
            break;
        }
        co_await engine::EndOfFrame();
    }
}

// [Section] Advert

void GameOverController::WatchRewardedVideo() {
    if (!AdManager::IsRewardedAdReady()) {
        Show(adNotReadyGo, true);
        return;
    }
    // The reward is granted only in this callback. The run's coins were already paid on opening,
    // so adding _totalCoins once more doubles them, and the label shows the doubled sum.
    AdManager::DisplayRewardedAd([this] {
        Show(watchAndMultiplyButton, false);
        SetText(totalCoinsLabel, CoinText(2.0 * _totalCoins));
        DataController::AddCoins(_totalCoins);
    });
}

// Declining removes the offer and leaves the coins already paid as they are.
void GameOverController::CloseWatchAndMultiply() {
    Show(watchAndMultiplyButton, false);
    DataController::StoreInterstitialTimeStampOnce();
}

void GameOverController::ResetState() {
    _instance.Reset();
}

LANESPLIT_REGISTER_RESET(GameOverController, &GameOverController::ResetState);

}  // namespace game
