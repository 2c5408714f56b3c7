// One run of a race scene: start, statuses, score and near passes, nitro and front lift,
// crashes and second chances, the end of the run, pause and the way back to the menu.
//
// Index: [Section] Instance and read-outs · Lifecycle · Run start · Reset and ready ·
// Per frame · Near pass · Nitro and front lift · Crash and second chance · Ending ·
// Pause and background · Buttons
#include "game/run/GameController.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <stdexcept>

#include <fmt/format.h>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Process.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleSystem.h"
#include "game/audio/SoundController.h"
#include "game/career/RacingController.h"
#include "game/career/RacingUIController.h"
#include "game/controls/CameraController.h"
#include "game/controls/InputController.h"
#include "game/data/DataController.h"
#include "game/hud/ExtraLifeUIController.h"
#include "game/hud/GameOverController.h"
#include "game/hud/InGameController.h"
#include "game/hud/PauseController.h"
#include "game/menus/LoadingController.h"
#include "game/menus/MenuController.h"
#include "game/menus/PopupController.h"
#include "game/menus/SettingsController.h"
#include "game/online/MultiplayerConnection.h"
#include "game/online/MultiplayerUIController.h"
#include "game/run/ApplicationController.h"
#include "game/run/LevelController.h"
#include "game/run/RideTelemetry.h"
#include "game/run/SceneNames.h"
#include "game/services/AdManager.h"
#include "game/services/CloudServicesManager.h"
#include "game/traffic/TrafficController.h"
#include "game/vehicle/CarController.h"

namespace game {
namespace {

// Share of a whole score that counts as experience: 1000 points give 3 xp.
constexpr float XpPerScorePoint = 0.0033f;
constexpr float ScoreCoinsPerPoint = 0.01f;
constexpr float DistanceCoinsPerKm = 100.0f;
constexpr int NearPassCoins = 20;
constexpr float HighSpeedCoinsPerSecond = 10.0f;
constexpr float FrontLiftCoinsPerSecond = 10.0f;
constexpr float MetresPerKm = 1000.0f;

// The three modes a run can be; anything else is a programming error.
GameType CheckedGameType(const char* step) {
    // An enum class can hold a number outside its named values after a cast, so the mode is
    // checked before a step branches on it; otherwise an unknown mode would slip into one of the
    // else branches.
    const GameType type = ApplicationController::CurrentGameType;
    if (type != GameType::Racing && type != GameType::Multiplayer && type != GameType::FreeRide) {
        throw std::out_of_range(
            fmt::format("run: {} refused game type {}", step, static_cast<int>(type)));
    }
    return type;
}

bool IsCareer() {
    return ApplicationController::CurrentGameType == GameType::Racing;
}

bool IsOnline() {
    return ApplicationController::CurrentGameType == GameType::Multiplayer;
}

// Points into the racing controller, which keeps ownership, so use the result at once and do not
// store it. It is null when no racing controller exists, and callers test for that.
const RaceData* CurrentRace() {
    RacingController* racing = RacingController::Instance();
    return racing != nullptr ? &racing->currentRace : nullptr;
}

// Null is accepted, so a scene may lack one of the optional parts and MakeReady can still list
// them all without a test at each call.
template <typename T>
void SwitchOn(T* behaviour) {
    if (behaviour != nullptr) {
        behaviour->SetEnabled(true);
    }
}

}  // namespace

// [Section] Instance and read-outs

GameController* GameController::Instance() {
    return _instance.Get();
}

float GameController::GameTime() {
    return engine::Time::time() - _gameStartTime;
}

// With the multiplier at 1 no window is running and the bar reads full. Otherwise the seconds left
// are scaled by 0.25, so 2 s left reads 0.5. The result is not clamped here; Update drops the
// multiplier back to 1 once the window has passed.
float GameController::GetSelfScoreMultiplierTimeLeftPercent() {
    if (SelfScoreMultiplier == 1) {
        return 1.0f;
    }
    return (_lastSelfNearPassTime + NearPassMaximumDuration - engine::Time::time()) * 0.25f;
}

std::string GameController::GetFinalHighSpeed() {
    return fmt::format("{:.1f}", FinalHighspeedDuration);
}

std::string GameController::GetFinalFrontLift() {
    return fmt::format("{:.1f}", FinalFrontliftDuration);
}

// Uses the values stored by SetFinalValues, not the running score, and the cast cuts the fraction:
// a score of 1250 gives 12.5 and so 12 coins.
int GameController::GetFinalScoreCoins() {
    return static_cast<int>(_finalScore * ScoreCoinsPerPoint);
}

int GameController::GetFinalDistanceCoins() {
    return static_cast<int>(_finalDistance * DistanceCoinsPerKm);
}

int GameController::GetFinalNearPassCoins() {
    return _finalNearPassCount * NearPassCoins;
}

int GameController::GetFinalHighSpeedCoins() {
    return static_cast<int>(FinalHighspeedDuration * HighSpeedCoinsPerSecond);
}

int GameController::GetFinalFrontLiftCoins() {
    return static_cast<int>(FinalFrontliftDuration * FrontLiftCoinsPerSecond);
}

// Each part is cut to whole coins before the sum, so fractions never add up across parts. For
// example 12.37 s of high speed counts as 123 coins. The score coins are not one of the four
// parts.
int GameController::GetFinalTotalCoins() {
    return GetFinalDistanceCoins() + GetFinalNearPassCoins() + GetFinalHighSpeedCoins() +
           GetFinalFrontLiftCoins();
}

// [Section] Lifecycle

void GameController::Awake() {
    // The instance is claimed first because static methods such as PlayerMadeNearPass reach the
    // live run through Instance(). Setting the menu state to Ingame below is half of what
    // IsRideLive tests.
    _instance.Claim(*this);
    engine::Scene& scene = gameObject().OwnerScene();
    inGameController = scene.FindComponent<InGameController>(true);
    gameOverController = scene.FindComponent<GameOverController>(true);
    cameraController = scene.FindComponent<CameraController>(true);
    soundController = scene.FindComponent<SoundController>(true);
    MenuController::MenuState = MenuState::Ingame;
}

// Player input reaches the run only through these events. The screen timer event closes the loop
// opened by StartTimer in MakeReady and ResumeButtonClicked: the run goes live when that timer
// ends, not when the button is pressed.
void GameController::OnEnable() {
    Subscribe(InputController::frontLiftPressed, [this] { FrontLiftPressed(); });
    Subscribe(InputController::frontLiftReleased, [this] { FrontLiftReleased(); });
    Subscribe(InputController::nitroPressed, [this] { NitroPressed(); });
    Subscribe(InputController::nitroReleased, [this] { NitroReleased(); });
    Subscribe(InputController::pausePressed, [this] { PauseButtonClicked(); });
    Subscribe(InputController::resumePressed, [this] { ResumeButtonClicked(); });
    Subscribe(InputController::settingsPressed, [this] { SettingsButtonClicked(); });
    Subscribe(InputController::restartPressed, [this] { RestartButtonClicked(); });
    Subscribe(InputController::nextPressed, [this] { NextButtonClicked(); });
    Subscribe(InputController::homePressed, [this] { HomeButtonClicked(); });
    Subscribe(InputController::garagePressed, [this] { GarageClicked(); });
    Subscribe(InGameController::screenTimerEnded, [this] { ScreenTimerEnded(); });
    Subscribe(engine::Application::applicationPaused,
              [this](bool paused) { OnApplicationPause(paused); });
}

// [Section] Run start

void GameController::Start() {
    // Start builds what lasts for the whole scene (vehicles, weather, finish line) and then hands
    // over to ResetProperties and MakeReady, the same pair PlayAgain uses. Anything that must be
    // fresh on each restart therefore belongs in those two and not here.
    const GameType type = CheckedGameType("the start");
    const std::string mapName(ToString(ApplicationController::CurrentMapType));
    if (type == GameType::Racing) {
        const RaceData* race = CurrentRace();
        CloudServicesManager::LogEvent(
            "level_start", "level_name",
            fmt::format("racing_{}_{}", mapName, race != nullptr ? race->id : 0));
    } else if (type == GameType::FreeRide) {
        CloudServicesManager::LogEvent("level_start", "level_name",
                                       fmt::format("free_ride_{}", mapName));
    } else {
        CloudServicesManager::LogEvent("level_start", "level_name", "multiplayer");
    }

    PlayerCar = CarController::InstantiatePlayer(DataController::LastSelectedCarModel());
    // Without a player vehicle the method leaves before ResetProperties and MakeReady, so none of
    // the scene parts is switched on and no play is counted.
    if (!PlayerCar) {
        engine::Log::Error("run: no motorbike for model \"{}\"; the run cannot start",
                           DataController::LastSelectedCarModel());
        return;
    }
    // Its per-frame work waits until the run is made ready.
    PlayerCar->SetEnabled(false);
    if (soundController != nullptr) {
        soundController->StartCarEngine(*PlayerCar);
    }

    ChooseWeather();
    // Must be set before ResetProperties runs, which reads levelLength to decide where the finish
    // line stands; a null level counts as length 0 and leaves the line parked.
    levelController = LevelController::Instance();

    if (type == GameType::Multiplayer) {
        if (MultiplayerConnection::SelectedRoomType.TargetDistance > 0) {
            PlaceFinishLine();
        }
        const MultiPlayerCarData& opponent = MultiplayerConnection::OpponentCarData();
        OpponentController = CarController::InstantiateOpponent(opponent.CarModel, opponent.ColorID,
                                                                opponent.DecalID, opponent.TireID);
        // The two riders start mirrored about x = 0: player 1 at +OnlineStartX with the opponent
        // at the negative, and the other way round on the other device, so both devices agree on
        // who rides on which side.
        const float playerX =
            MultiplayerConnection::CurrentGame.IsPlayer1 ? OnlineStartX : -OnlineStartX;
        PlayerCar->transform().SetPosition({playerX, 0.0f, 0.0f});
        if (OpponentController) {
            OpponentController->SetEnabled(false);
            OpponentController->transform().SetPosition({-playerX, 0.0f, 0.0f});
        }
    } else {
        if (type == GameType::Racing) {
            racingController = RacingController::Instance();
            const RaceData* race = CurrentRace();
            // An elimination race has no finish distance, so no line is created for it.
            // FinishDistanceMetres makes the same exception, and the two must be kept in step.
            if (race != nullptr && race->raceMode != RaceMode::Elimination) {
                PlaceFinishLine();
            }
        }
        PlayerCar->RealignPosition(true);
    }
    // The order matters: the reset fills nitro, clears the counters and places the finish line
    // while the vehicle is still disabled, and only then does MakeReady switch on the parts that
    // read those values.
    ResetProperties();
    MakeReady();
}

// A career race dictates its own weather, and snow wins if both flags are set. In the other modes
// only the Winter map has any: snow by day, rain at night, nothing in the evening. An empty
// template name means a dry ride.
void GameController::ChooseWeather() {
    _weatherTemplate.clear();
    const MapType map = ApplicationController::CurrentMapType;
    const TimeOfDay timeOfDay = ApplicationController::CurrentTimeOfDay;
    if (IsCareer()) {
        const RaceData* race = CurrentRace();
        if (race != nullptr && race->snow) {
            _weatherTemplate = "Effects/Snow";
        } else if (race != nullptr && race->rain) {
            _weatherTemplate = "Effects/Rain";
        }
    } else if (map == MapType::Winter) {
        if (timeOfDay == TimeOfDay::Day) {
            _weatherTemplate = "Effects/Snow";
        } else if (timeOfDay == TimeOfDay::Night) {
            _weatherTemplate = "Effects/Rain";
        }
    }
    if (_weatherTemplate.empty()) {
        return;
    }
    // The effect applies the quality itself when it starts (weather work); until its template
    // exists Resources logs the missing path and the ride goes on dry.
    engine::Resources::Instantiate(_weatherTemplate);
}

void GameController::PlaceFinishLine() {
    // One line serves the whole scene. ResetProperties and ShowFinishLine only move it, so
    // restarts need no second copy.
    if (_finishLine) {
        return;
    }
    _finishLine = engine::Resources::Instantiate(finishLineTemplate);
}

// [Section] Reset and ready

void GameController::ResetProperties() {
    // Delayed calls from the previous run must die first. A pending EndGame or crash realign would
    // otherwise fire in the middle of the new run.
    StopAllRoutines();
    CancelAllInvokes();
    Status = GameStatus::Starting;
    // DisplayRaceEnd leaves the hard brake on, and a button may have been held when the last run
    // stopped. Without clearing these shared flags the new run would begin braking or accelerating
    // by itself.
    InputController::isHardBrake = false;
    InputController::isGasPressed = false;
    InputController::isBrakePressed = false;
    if (PlayerCar) {
        PlayerCar->carStatus = CarStatus::Normal;
    }
    CrashCount = 0;
    FinalHighspeedDuration = 0.0f;
    FinalFrontliftDuration = 0.0f;
    _finalNearPassCount = 0;
    SelfScore = 0.0f;
    MultiplayerSelfFinishTime = 0.0f;
    MultiplayerOpponentFinishTime = 0.0f;
    _ticketContinueCount = 0;
    _lastSelfNearPassTime = 0.0f;
    CurrentHighSpeedDuration = 0.0f;
    SelfScoreMultiplier = 1;
    IsFrontLiftActive = false;
    IsNitroUsed = false;
    IsNitroActive = false;
    IsNitroDown = false;

    // A total of 0 is what enforces the no-nitro rule: NitroPressed refuses to start with nothing
    // left, and no code has to test the race mode on each press. Otherwise the upgraded amount is
    // both the starting fill and the cap for refills.
    if (IsNoNitroRace()) {
        _nitroTotalTime = 0.0f;
    } else {
        _nitroTotalTime = PlayerCar ? PlayerCar->GetCarData().UpgradedNitro() : 0.0f;
    }
    NitroTimeLeft = _nitroTotalTime;

    // The line goes straight to its place only if the finish lies within the first pass of the
    // level. With a 3 km target and a 5000 m level, z is 3000. With a 2000 m level it stays
    // parked, and PlayerWrapped brings it in later.
    if (engine::GameObject* line = _finishLine.Get()) {
        const float levelLength = levelController != nullptr ? levelController->levelLength : 0.0f;
        float z = ParkedFinishLineZ;
        if (IsOnline()) {
            const float target =
                static_cast<float>(MultiplayerConnection::SelectedRoomType.TargetDistance) *
                MetresPerKm;
            if (levelLength > target) {
                z = target;
            }
        } else if (IsCareer()) {
            const RaceData* race = CurrentRace();
            if (race != nullptr && race->distance < levelLength) {
                z = race->distance;
            }
        }
        line->transform().SetPosition({0.0f, FinishLineY, z});
    }
    // Undoes the fade-out that DisplayGameOver starts, so a replay has music again.
    if (soundController != nullptr) {
        soundController->fadeInMusicVolume();
    }
}

// Runs for the first start and for each replay, so the play count grows with restarts too. Status
// remains Starting here; ScreenTimerEnded turns it to InGame.
void GameController::MakeReady() {
    const GameType type = CheckedGameType("making the run ready");
    if (type == GameType::Racing) {
        SwitchOn(racingUIController);
    } else if (type == GameType::Multiplayer) {
        SwitchOn(OpponentController.Get());
        SwitchOn(multiplayerUIController);
    }
    SwitchOn(PlayerCar.Get());
    SwitchOn(inGameController);
    SwitchOn(levelController);
    SwitchOn(cameraController);
    SwitchOn(gameOverController);
    SwitchOn(soundController);
    LoadingController::Hide();
    // The run clock starts before the screen timer, so GameTime includes the time that timer takes
    // as well as the ride itself.
    _gameStartTime = engine::Time::time();
    // An online run without its own traffic controller falls back to the ordinary one, so exactly
    // one of the two is switched on.
    if (type == GameType::Multiplayer && multiplayerTrafficController != nullptr) {
        SwitchOn(multiplayerTrafficController);
    } else {
        SwitchOn(trafficController);
    }
    if (inGameController != nullptr) {
        inGameController->StartTimer();
    }
    DataController::SetPlayCount(DataController::PlayCount() + 1);
}

void GameController::ScreenTimerEnded() {
    engine::Time::SetTimeScale(1.0f);
    // Remembers the status before overwriting it, because the same timer serves a fresh start and
    // a resume. Only a run that was Paused raises gameResumed; others raise gameStarted. Time
    // scale returns to 1 before listeners run.
    const GameStatus previous = Status;
    Status = GameStatus::InGame;
    if (previous == GameStatus::Paused) {
        gameResumed.Raise();
    } else {
        gameStarted.Raise();
    }
}

bool GameController::IsNoNitroRace() const {
    const RaceData* race = IsCareer() ? CurrentRace() : nullptr;
    return race != nullptr && race->raceMode == RaceMode::NoNitro;
}

// [Section] Per frame

void GameController::Update() {
    const float now = engine::Time::time();
    // The near-pass chain is lost all at once when its window runs out: a multiplier of 5 falls to
    // 1, not to 4. Each near pass restarts the window by storing a new time.
    if (SelfScoreMultiplier > 1 && now > _lastSelfNearPassTime + NearPassMaximumDuration) {
        SelfScoreMultiplier = 1;
    }
    // Braking drops the front wheel even while the lift button is still held, and the lift does
    // not come back until a new press.
    if (IsFrontLiftActive && InputController::isBrakePressed) {
        EndFrontLift();
    }
    // Nitro drains in scaled game time, so a paused run with time scale 0 uses none. EndNitro at
    // zero also silences the sound and exhaust.
    if (IsNitroActive) {
        NitroTimeLeft -= engine::Time::deltaTime();
        if (NitroTimeLeft <= 0.0f) {
            EndNitro();
        }
    }
    if (Status == GameStatus::InGame && PlayerCar) {
        // Measures one unbroken stretch at high speed. A single frame below HighSpeedKmh sets it
        // back to zero, while any status other than InGame merely holds the value.
        if (PlayerCar->CurrentSpeed >= HighSpeedKmh) {
            CurrentHighSpeedDuration += engine::Time::deltaTime();
        } else {
            CurrentHighSpeedDuration = 0.0f;
        }
    }
    if (IsOnline()) {
        UpdateOnlineFinish();
    }
}

void GameController::UpdateOnlineFinish() {
    // The opponent's replay joins here with the online work; this is the player's finish.
    if (Status != GameStatus::InGame && Status != GameStatus::Starting) {
        return;
    }
    const int target = MultiplayerConnection::SelectedRoomType.TargetDistance;
    // Both sides are in kilometres, unlike the metres used to place the finish line. A target of 0
    // means the room has no finish, and the comparison is strict, so the player must be past the
    // target and not just on it.
    if (target <= 0 || !PlayerCar || PlayerCar->GetDistance() <= static_cast<float>(target)) {
        return;
    }
    MultiplayerConnection::CurrentGame.SelfFinished = true;
    MultiplayerSelfFinishTime = GameTime();
    if (inGameController != nullptr) {
        inGameController->HideUI();
    }
    if (soundController != nullptr) {
        soundController->fadeOutCarEngineVolume();
    }
    Status = GameStatus::GameOver;
}

// [Section] Near pass

void GameController::PlayerMadeNearPass(int direction, std::string_view /*carName*/) {
    // Static, so it may be called with no live run. Score, multiplier and count still advance
    // then, but nearPassed is not raised and held nitro does not start.
    GameController* game = Instance();
    // Points use the multiplier as it stood before this pass: at 3 the pass earns 3 times
    // NearPassScore, and the next one counts with 4. The nearPassed listeners run before score and
    // multiplier change, the telemetry listeners after.
    const float points = static_cast<float>(SelfScoreMultiplier) * NearPassScore;
    _lastSelfNearPassTime = engine::Time::time();
    if (game != nullptr) {
        nearPassed.Raise(direction, points);
    }
    SelfScore += points;
    ++SelfScoreMultiplier;
    if (game == nullptr || !game->IsNoNitroRace()) {
        // The refill is capped at the full tank: with 4.5 s left of 5 s, a refill of 1 s stops at
        // 5 s.
        NitroTimeLeft = std::min(NitroTimeLeft + NearPassNitroSeconds, _nitroTotalTime);
    }
    // Nitro refilled while the button is held starts at once.
    if (IsNitroDown && !IsNitroActive && game != nullptr) {
        game->NitroPressed();
    }
    ++_finalNearPassCount;
    RideTelemetry::nearPass.Raise(direction, points);
}

// [Section] Nitro and front lift

void GameController::NitroPressed() {
    // The held state is recorded before the checks, so a press on an empty tank is remembered and
    // PlayerMadeNearPass can start nitro once a refill arrives.
    IsNitroDown = true;
    if (Status != GameStatus::InGame || IsNitroActive || NitroTimeLeft <= 0.0f) {
        return;
    }
    IsNitroActive = true;
    IsNitroUsed = true;
    if (soundController != nullptr) {
        soundController->startNitroSound();
    }
    if (PlayerCar) {
        PlayerCar->turnExhaustOn();
    }
    // A race whose bonus asks for no nitro loses that bonus at the first successful start, not at
    // a press that was refused above.
    const RaceData* race = IsCareer() ? CurrentRace() : nullptr;
    if (race != nullptr && race->bonusType == RaceBonusType::WhenNotUseNitro &&
        racingUIController != nullptr) {
        racingUIController->SetRaceBonus(false);
    }
}

void GameController::NitroReleased() {
    if (Status != GameStatus::InGame) {
        return;
    }
    IsNitroDown = false;
    EndNitro();
}

void GameController::EndNitro() {
    // Called from release, from an empty tank and from a crash, so it must do nothing when nitro
    // is already off; otherwise sound and exhaust would be stopped twice.
    if (!IsNitroActive) {
        return;
    }
    IsNitroActive = false;
    if (soundController != nullptr) {
        soundController->stopNitroSound();
    }
    if (PlayerCar) {
        PlayerCar->TurnExhaustOff();
    }
}

void GameController::FrontLiftPressed() {
    // The lift is tied to the same HasNitro property as the boost, though it uses none of the
    // nitro time.
    if (Status != GameStatus::InGame || !PlayerCar || !PlayerCar->GetCarData().HasNitro()) {
        return;
    }
    IsFrontLiftActive = true;
    PlayerCar->FrontLift();
}

void GameController::FrontLiftReleased() {
    if (Status != GameStatus::InGame || !PlayerCar || !PlayerCar->GetCarData().HasNitro()) {
        return;
    }
    EndFrontLift();
}

void GameController::EndFrontLift() {
    if (!IsFrontLiftActive || Status != GameStatus::InGame) {
        return;
    }
    IsFrontLiftActive = false;
    if (PlayerCar) {
        PlayerCar->FrontLiftDown();
    }
}

// [Section] Crash and second chance

void GameController::PlayerMadeCrash(CollisionType /*collisionType*/) {
    // Lift and nitro are ended while the status is still InGame, since EndFrontLift ignores calls
    // in any other status. What follows depends on an extra life first and on the game mode
    // second.
    EndFrontLift();
    EndNitro();
    ++CrashCount;
    const RaceData* race = IsCareer() ? CurrentRace() : nullptr;
    if (race != nullptr && race->bonusType == RaceBonusType::WhenDoNotCrash &&
        racingUIController != nullptr) {
        racingUIController->SetRaceBonus(false);
    }
    if (!PlayerCar) {
        return;
    }
    PlayerCar->carStatus = CarStatus::Crashed;

    // The delayed call looks at PlayerCar again when it fires, because the vehicle may be gone by
    // then.
    auto realignLater = [this] {
        Invoke(CrashRealignDelaySeconds, [] {
            if (PlayerCar) {
                PlayerCar->RealignCar();
            }
        });
    };
    // An extra life is used up by one crash and takes precedence over every mode's rule, even the
    // loss in a no-crash race.
    if (PlayerCar->HasExtraLife) {
        PlayerCar->HasExtraLife = false;
        realignLater();
        return;
    }
    switch (ApplicationController::CurrentGameType) {
        case GameType::Multiplayer:
            realignLater();
            break;
        case GameType::Racing:
            // In a no-crash race the crash is the loss, so the vehicle is not put back on the
            // road; the racing screen takes over after the delay.
            if (race != nullptr && race->raceMode == RaceMode::NoCrash) {
                Invoke(NoCrashLossDelaySeconds, [this] {
                    if (racingUIController != nullptr) {
                        racingUIController->LostRacingDelayed();
                    }
                });
            } else {
                realignLater();
            }
            break;
        case GameType::FreeRide:
            // The second chance is offered until the ticket limit is reached. With a limit of 2,
            // two ticket continues are possible and the third crash goes straight to EndGame.
            if (_ticketContinueCount < TicketContinueLimit && extraLifeUIController != nullptr) {
                extraLifeUIController->Display(false);
            } else {
                EndGame();
            }
            break;
    }
}

void GameController::PlayCrashParticleAtPos(glm::vec3 position, bool isSelf) {
    if (crashParticle == nullptr) {
        return;
    }
    // A single effect object is reused for both riders: it is moved to the impact, attached to the
    // rider concerned, then stopped and played so that a crash during a running effect starts it
    // again from the beginning.
    engine::GameObject& effect = crashParticle->gameObject();
    effect.transform().SetPosition(position);
    CarController* owner = isSelf ? PlayerCar.Get() : OpponentController.Get();
    effect.SetParent(owner != nullptr ? &owner->gameObject() : nullptr, true);
    crashParticle->Stop();
    crashParticle->Play();
}

bool GameController::IsRideLive() {
    // The screen timer phase and the end of a run count as live too; only a pause or a menu state
    // other than Ingame makes this false.
    return MenuController::MenuState == MenuState::Ingame && Status != GameStatus::Paused;
}

bool GameController::IsOnlineRaceFinished() {
    return ApplicationController::CurrentGameType == GameType::Multiplayer &&
           MultiplayerConnection::CurrentGame.SelfFinished;
}

// Zero means there is no finish, which PlayerWrapped tests for. Online targets are stored in
// kilometres and converted (3 becomes 3000), while a career race already holds metres.
float GameController::FinishDistanceMetres() {
    switch (ApplicationController::CurrentGameType) {
        case GameType::Multiplayer:
            return static_cast<float>(MultiplayerConnection::SelectedRoomType.TargetDistance) *
                   1000.0f;
        case GameType::Racing:
            if (const RacingController* racing = RacingController::Instance()) {
                if (racing->currentRace.raceMode != RaceMode::Elimination) {
                    return racing->currentRace.distance;
                }
            }
            return 0.0f;
        case GameType::FreeRide:
            return 0.0f;
    }
    return 0.0f;
}

void GameController::PlayerWrapped(float totalDistanceMetres, float levelLengthMetres) {
    if (ApplicationController::CurrentGameType == GameType::FreeRide) {
        return;
    }
    if (ApplicationController::CurrentGameType == GameType::Multiplayer &&
        MultiplayerConnection::CurrentGame.GameID != 0) {
        if (CarController* opponent = OpponentController.Get()) {
            opponent->TotalDistance = totalDistanceMetres;
        }
    }
    const float finish = FinishDistanceMetres();
    if (finish > 0.0f) {
        // Brings the line in on the pass where it will be reached. With a finish at 3000 m and a
        // level of 2000 m, a wrap at 2000 m leaves 1000 m, which is less than the level, so the
        // line stands at z = 1000.
        const float remaining = finish - totalDistanceMetres;
        if (levelLengthMetres > remaining) {
            ShowFinishLine(remaining);
        }
    }
}

void GameController::ShowFinishLine(float distance) {
    if (engine::GameObject* line = _finishLine.Get()) {
        line->transform().SetPosition({0.0f, FinishLineY, distance});
    }
}

void GameController::PlayerContinuesWithTicket(bool isRace) {
    // This count is what PlayerMadeCrash compares with the limit in a free ride; ResetProperties
    // clears it for a new run. Tickets are spent by adding a negative amount.
    ++_ticketContinueCount;
    if (isRace) {
        DataController::AddTickets(-TicketsToSkipRace);
        DisplayRaceEnd(true);
    } else {
        DataController::AddTickets(-TicketsToContinue);
        if (PlayerCar) {
            PlayerCar->RealignCar();
        }
    }
}

void GameController::PlayerContinuesWithAdd(bool isRace) {
    // An advert continue does not count toward the ticket limit.
    engine::Time::SetTimeScale(1.0f);
    if (isRace) {
        DisplayRaceEnd(true);
    } else if (PlayerCar) {
        PlayerCar->RealignCar();
    }
}

// [Section] Ending

void GameController::EndGame() {
    // Both steps are delayed by the same time, so the crash stays visible before the vehicle stops
    // and the results open. A restart in between cancels them through ResetProperties.
    Invoke(EndGameDelaySeconds, [] {
        if (PlayerCar) {
            PlayerCar->StopCar();
        }
    });
    Invoke(EndGameDelaySeconds, [this] { DisplayGameOver(); });
}

void GameController::DisplayGameOver() {
    // The results are frozen before gameEnded is raised and the screen opens, because the coin
    // getters read these stored values and would otherwise show those of an earlier pause or run.
    PrepareFinalValues();
    Status = GameStatus::GameOver;
    gameEnded.Raise();
    if (inGameController != nullptr) {
        inGameController->HideUI();
    }
    if (gameOverController != nullptr) {
        gameOverController->Display();
    }
    if (soundController != nullptr) {
        soundController->fadeOutMusicVolume();
    }
}

void GameController::DisplayRaceEnd(bool skipRace) {
    const GameType type = CheckedGameType("the race end");
    // An online race keeps its present status here, since UpdateOnlineFinish sets GameOver itself
    // when the player crosses the target.
    if (type != GameType::Multiplayer) {
        Status = GameStatus::GameOver;
    }
    gameEnded.Raise();
    // Makes the vehicle brake by itself behind the result screen. The flag stays on until
    // ResetProperties clears it.
    InputController::isHardBrake = true;
    if (inGameController != nullptr) {
        inGameController->HideUI();
    }
    if (type == GameType::Racing && racingUIController != nullptr) {
        racingUIController->DisplayRaceEnd(skipRace);
    } else if (type == GameType::Multiplayer && multiplayerUIController != nullptr) {
        multiplayerUIController->DisplayRaceEnd();
    }
}

void GameController::SetFinalValues(const FinalValues& values) {
    _finalScore = values.score;
    _finalDistance = values.distanceKm;
    _finalNearPassCount = values.nearPasses;
    // The score is cut to a whole number first and the product again: 2500.9 becomes 2500, then
    // 8.25, so 8 xp.
    _finalXp = static_cast<int>(std::trunc(values.score) * XpPerScorePoint);
}

void GameController::PrepareFinalValues() {
    // The near passes are counted as they happen; score and distance are read now.
    SetFinalValues({SelfScore, PlayerCar ? PlayerCar->GetDistance() : 0.0f, _finalNearPassCount});
}

// [Section] Pause and background

void GameController::PauseButtonClicked() {
    // Refreshes the final values so that the coin and distance getters show the run as it stands
    // during the pause. The Paused status set below is also what later tells ScreenTimerEnded to
    // raise gameResumed.
    PrepareFinalValues();
    engine::Time::SetTimeScale(0.0f);
    Status = GameStatus::Paused;
    if (PauseController* pause = PauseController::Instance()) {
        pause->Display();
    }
    gamePaused.Raise();
}

// Only starts the timer and hides the panel. Status stays Paused and time scale stays 0 until
// ScreenTimerEnded, so the ride does not move while the timer is shown.
void GameController::ResumeButtonClicked() {
    if (inGameController != nullptr) {
        inGameController->StartTimer();
    }
    if (PauseController* pause = PauseController::Instance()) {
        pause->Hide();
    }
}

void GameController::OnApplicationPause(bool paused) {
    // An online race cannot be paused, so time in the background is measured instead. Real time is
    // used because the game clock depends on the time scale.
    if (IsOnline()) {
        if (Status == GameStatus::GameOver) {
            return;
        }
        if (paused) {
            _inBackground = true;
            _timePaused = engine::Time::realtimeSinceStartup();
            return;
        }
        // A return without a recorded departure is ignored, because _timePaused would then hold an
        // old moment and the time away would come out far too long.
        if (!_inBackground) {
            return;
        }
        _inBackground = false;
        const float away = engine::Time::realtimeSinceStartup() - _timePaused;
        // A short absence moves the start back. With a start at 10 s and 3 s away it becomes 7, so
        // at clock time 40 GameTime gives 33 and not 30. A longer absence than the limit ends the
        // race.
        if (away > OnlineBackgroundLimitSeconds) {
            Disconnect();
        } else {
            // The run time includes the time away, so the replayed opponent stays in step.
            _gameStartTime -= away;
        }
        return;
    }
    // Offline, the pause panel opens on the way back into the app, not on leaving it. It is held
    // back when the second-chance dialog is open or time is already stopped, so no second panel
    // lands on top.
    const bool dialogOpen = extraLifeUIController != nullptr && extraLifeUIController->IsOpen();
    if (!paused && Status == GameStatus::InGame && !dialogOpen &&
        engine::Time::timeScale() > 0.0f) {
        PauseButtonClicked();
    }
}

void GameController::Disconnect() {
    // GameOver is set first so that another switch to the background is ignored from now on. The
    // button looks up the live run when pressed instead of keeping a pointer to this one.
    Status = GameStatus::GameOver;
    engine::Time::SetTimeScale(0.0f);
    PopupController::Display("connectionlost", "youaredisconnected");
    PopupController::AddButton(
        "ok",
        [] {
            if (GameController* game = Instance()) {
                game->HomeButtonClicked();
            }
        },
        PopupButtonColor::Yellow);
}

// [Section] Buttons

void GameController::SettingsButtonClicked() {
    SettingsController::Display();
}

void GameController::RestartButtonClicked() {
    // Restarting from a pause would throw away a running ride, so it asks first. From the result
    // screen the run is already over and the restart happens at once.
    if (Status == GameStatus::Paused) {
        PopupController::Display("pleaseconfirm", "areyousuretorestart");
        PopupController::AddButton(
            "cancel", [] {}, PopupButtonColor::Gray);
        PopupController::AddButton(
            "yes",
            [] {
                if (GameController* game = Instance()) {
                    if (PauseController* pause = PauseController::Instance()) {
                        pause->Hide();
                    }
                    game->Restart();
                }
            },
            PopupButtonColor::Yellow);
        return;
    }
    if (gameOverController != nullptr) {
        gameOverController->Hide();
    }
    AdManager::HideBanner();
    Restart();
}

// Listeners of gameRestarted run before PlayAgain, so they still see the old run's score and
// counters. DisplayUI comes last and brings back what HideUI removed at the end of the run.
void GameController::Restart() {
    Status = GameStatus::Starting;
    gameRestarted.Raise();
    PlayAgain();
    if (inGameController != nullptr) {
        inGameController->DisplayUI();
    }
}

void GameController::PlayAgain() {
    // A restart can come from a pause with time scale 0, so time is started again first. The
    // loading cover is shown before vehicle, traffic and race are reset, and MakeReady removes it
    // when all is in place.
    engine::Time::SetTimeScale(1.0f);
    LoadingController::Display(true, IsOnline());
    if (PlayerCar) {
        PlayerCar->ResetCar();
    }
    if (trafficController != nullptr) {
        trafficController->ResetTraffic();
    }
    if (IsCareer() && racingUIController != nullptr) {
        racingUIController->ResetRace();
    }
    ResetProperties();
    MakeReady();
}

// The shared way out for all the menu buttons. Time scale must be put back to 1, since it is
// global and may be 0 after a pause or disconnect, and the forward flag must be set before the
// menu scene loads and reads it.
void GameController::LeaveToMenu(bool* forwardFlag) {
    AdManager::HideBanner();
    engine::Time::SetTimeScale(1.0f);
    LoadingController::Display(false, false);
    if (forwardFlag != nullptr) {
        *forwardFlag = true;
    }
    MenuController::MenuState = MenuState::Playnowscreen;
    engine::SceneManager::LoadScene(MainMenuSceneName);
}

void GameController::HomeButtonClicked() {
    // After an online race the menu opens at the rooms; otherwise no request is made and it opens
    // at its usual first screen.
    LeaveToMenu(IsOnline() ? &ApplicationController::ShouldForwardToRooms : nullptr);
}

void GameController::GarageClicked() {
    LeaveToMenu(&ApplicationController::ShouldForwardToGarage);
}

void GameController::NextButtonClicked() {
    LeaveToMenu(IsOnline() ? &ApplicationController::ShouldForwardToMultiplayer
                           : &ApplicationController::ShouldForwardToRaces);
}

// Most of a run's state is static and outlives the scene object, so each such value has to be put
// back here; a new static field needs a line too. The events are cleared as well, which drops
// their subscribers.
void GameController::ResetState() {
    Status = GameStatus::InGame;
    PlayerCar.Reset();
    OpponentController.Reset();
    SelfScore = 0.0f;
    SelfScoreMultiplier = 1;
    NitroTimeLeft = 0.0f;
    IsNitroActive = false;
    IsNitroDown = false;
    IsNitroUsed = false;
    IsFrontLiftActive = false;
    CurrentHighSpeedDuration = 0.0f;
    FinalHighspeedDuration = 0.0f;
    FinalFrontliftDuration = 0.0f;
    CrashCount = 0;
    MultiplayerSelfFinishTime = 0.0f;
    MultiplayerOpponentFinishTime = 0.0f;
    _instance.Reset();
    _lastSelfNearPassTime = 0.0f;
    _nitroTotalTime = 0.0f;
    _finalNearPassCount = 0;
    _finalDistance = 0.0f;
    _finalScore = 0.0f;
    _finalXp = 0;
    _ticketContinueCount = 0;
    _gameStartTime = 0.0f;
    _timePaused = 0.0f;
    gameStarted.Clear();
    gamePaused.Clear();
    gameResumed.Clear();
    gameEnded.Clear();
    gameRestarted.Clear();
    nearPassed.Clear();
}

LANESPLIT_REGISTER_RESET(GameController, &GameController::ResetState);

}  // namespace game
