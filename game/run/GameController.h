// The spine of one run in a race scene: creates the player's motorbike (and the online
// opponent's), places the finish line, runs the start countdown and the run's statuses, keeps
// the score, multiplier, near passes, nitro and front lift, decides what a crash costs, offers
// the second chance, freezes the final values and leads back to the menu.
//
// The run state is class-wide so the motorbike, the traffic and the screens read it directly.
// Where a static would share its name with a type, the static is renamed: the status is
// `GameController::Status` (the game's `GameStatus`) and the player's motorbike is
// `GameController::PlayerCar` (the game's `CarController`).
//
// Index: [Run state] [Events] [Scene fields] [Read by others] [Called by others]
//        [Buttons] [Lifecycle]
#pragma once

#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/SceneInstance.h"
#include "game/run/Enums.h"

namespace engine {
class ParticleSystem;
}

namespace game {

class CarController;
class CameraController;
class ExtraLifeUIController;
class GameOverController;
class InGameController;
class LevelController;
class MultiplayerUIController;
class RacingController;
class RacingUIController;
class SoundController;
class TrafficController;

class GameController : public engine::Behaviour {
public:
    // [Run state] one copy per process; reset at the start of every run.
    static inline GameStatus Status = GameStatus::InGame;         // the game's `GameStatus`
    static inline engine::Ref<CarController> PlayerCar;           // the game's `CarController`
    static inline engine::Ref<CarController> OpponentController;  // online races only
    static inline float SelfScore = 0.0f;
    static inline int SelfScoreMultiplier = 1;  // points factor of the next near pass
    static inline float NitroTimeLeft = 0.0f;   // seconds
    static inline bool IsNitroActive = false;   // burning
    static inline bool IsNitroDown = false;     // control held
    static inline bool IsNitroUsed = false;     // fired at least once this run
    static inline bool IsFrontLiftActive = false;
    static inline float CurrentHighSpeedDuration =
        0.0f;  // seconds of the current stretch >= 100 km/h
    static inline float FinalHighspeedDuration = 0.0f;  // seconds, added to by the motorbike
    static inline float FinalFrontliftDuration = 0.0f;  // seconds, added to by the motorbike
    static inline int CrashCount = 0;
    static inline float MultiplayerSelfFinishTime = 0.0f;      // seconds of run time
    static inline float MultiplayerOpponentFinishTime = 0.0f;  // seconds of run time

    static constexpr int TicketContinueLimit = 1;   // ticket continues a free ride may have
    static constexpr float NearPassScore = 100.0f;  // points per multiplier step
    static constexpr float NearPassMaximumDuration =
        4.0f;                                            // seconds until the multiplier falls back
    static constexpr float HighSpeedKmh = 100.0f;        // high-speed time counts from here
    static constexpr float NearPassNitroSeconds = 0.5f;  // nitro a near pass refills
    static constexpr float CrashRealignDelaySeconds = 1.5f;
    static constexpr float NoCrashLossDelaySeconds = 1.0f;
    static constexpr float EndGameDelaySeconds = 1.0f;
    static constexpr float OnlineBackgroundLimitSeconds =
        3.0f;                                             // real seconds away before a disconnect
    static constexpr float ParkedFinishLineZ = -3000.0f;  // metres: out of sight until in reach
    static constexpr float FinishLineY = 0.02f;
    static constexpr float OnlineStartX = 1.75f;  // player 1's side; the other rider takes -x
    static constexpr int TicketsToSkipRace = 5;
    static constexpr int TicketsToContinue = 1;

    // [Events] class-wide.
    static inline engine::Event<> gameStarted;
    static inline engine::Event<> gamePaused;
    static inline engine::Event<> gameResumed;
    static inline engine::Event<> gameEnded;
    static inline engine::Event<> gameRestarted;
    // A near pass of the player's counted in a run: direction -1 left, +1 right; the points it
    // gave. The HUD shows its notice.
    static inline engine::Event<int, float> nearPassed;

    // [Scene fields] set by the race scene's builder.
    std::string finishLineTemplate = "Level/FinishLine";  // resource path of the finish line
    engine::ParticleSystem* crashParticle = nullptr;
    RacingUIController* racingUIController = nullptr;
    MultiplayerUIController* multiplayerUIController = nullptr;
    TrafficController* trafficController = nullptr;
    // The online traffic arrives with the replay; until then online races use trafficController.
    TrafficController* multiplayerTrafficController = nullptr;
    ExtraLifeUIController* extraLifeUIController = nullptr;

    // [Read by others]
    // The scene's controller; found on first use; nullptr outside a race scene.
    static GameController* Instance();
    // Seconds of game clock since the run was made ready.
    static float GameTime();
    // 1 while the multiplier is 1, else the share of the 4 s window left.
    static float GetSelfScoreMultiplierTimeLeftPercent();
    // The run's final values as the results and pause screens read them; the run stores them
    // itself when it ends or pauses (tools and tests set them directly).
    struct FinalValues {
        float score = 0.0f;
        float distanceKm = 0.0f;
        int nearPasses = 0;
    };
    static void SetFinalValues(const FinalValues& values);
    static float GetFinalScore() { return _finalScore; }
    static int GetFinalXp() { return _finalXp; }
    static float GetFinalDistance() { return _finalDistance; }  // km
    static int GetFinalNearPass() { return _finalNearPassCount; }
    static std::string GetFinalHighSpeed();  // "0.0"
    static std::string GetFinalFrontLift();  // "0.0"
    static int GetFinalScoreCoins();
    static int GetFinalDistanceCoins();
    static int GetFinalNearPassCoins();
    static int GetFinalHighSpeedCoins();
    static int GetFinalFrontLiftCoins();
    static int GetFinalTotalCoins();  // all but the score coins
    // The weather template this run asked for ("Effects/Snow", "Effects/Rain"), empty for none.
    [[nodiscard]] const std::string& WeatherTemplate() const { return _weatherTemplate; }
    [[nodiscard]] engine::GameObject* FinishLine() const { return _finishLine.Get(); }
    [[nodiscard]] int TicketContinueCount() const { return _ticketContinueCount; }
    // What the motorbike needs of the run: it moves while the race scene is up (the menu state
    // says in game) and not paused; it slides to a stop once the player of an online race has
    // finished; and the metres from the start to the finish line (0 when there is none: free
    // ride, an Elimination race, an online room without a distance).
    [[nodiscard]] static bool IsRideLive();
    [[nodiscard]] static bool IsOnlineRaceFinished();
    [[nodiscard]] static float FinishDistanceMetres();

    // [Called by others]
    // A traffic vehicle the player just passed closely; direction -1 left, +1 right.
    static void PlayerMadeNearPass(int direction, std::string_view carName);
    void PlayerMadeCrash(CollisionType collisionType);
    void PlayCrashParticleAtPos(glm::vec3 position, bool isSelf);
    void ShowFinishLine(float distance);
    // The player's road moved back by one level length: keeps the online opponent's distance
    // in step and shows the finish line once it is within this level length.
    void PlayerWrapped(float totalDistanceMetres, float levelLengthMetres);
    void EndGame();
    void DisplayGameOver();
    void DisplayRaceEnd(bool skipRace);
    void PlayerContinuesWithTicket(bool isRace);
    void PlayerContinuesWithAdd(bool isRace);
    void PrepareFinalValues();
    // The platform's background/foreground notice (true: going to the background); heard from
    // engine::Application while the controller is enabled.
    void OnApplicationPause(bool paused);

    // [Buttons] bound to the input controller's events while enabled.
    void FrontLiftPressed();
    void FrontLiftReleased();
    void NitroPressed();
    void NitroReleased();
    void PauseButtonClicked();
    void ResumeButtonClicked();
    void SettingsButtonClicked();
    void RestartButtonClicked();
    void NextButtonClicked();
    void HomeButtonClicked();
    void GarageClicked();
    void ScreenTimerEnded();

    static void ResetState();

protected:
    // [Lifecycle]
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;

private:
    void ResetProperties();
    void MakeReady();
    void PlayAgain();
    void Restart();
    void EndNitro();
    void EndFrontLift();
    void ChooseWeather();
    void PlaceFinishLine();
    void LeaveToMenu(bool* forwardFlag);
    void Disconnect();
    void UpdateOnlineFinish();
    [[nodiscard]] bool IsNoNitroRace() const;

    static inline engine::SceneInstance<GameController> _instance;
    static inline float _lastSelfNearPassTime = 0.0f;
    static inline float _nitroTotalTime = 0.0f;
    static inline int _finalNearPassCount = 0;
    static inline float _finalDistance = 0.0f;
    static inline float _finalScore = 0.0f;
    static inline int _finalXp = 0;
    static inline int _ticketContinueCount = 0;
    static inline float _gameStartTime = 0.0f;
    static inline float _timePaused = 0.0f;

    // Found at creation.
    InGameController* inGameController = nullptr;
    GameOverController* gameOverController = nullptr;
    CameraController* cameraController = nullptr;
    SoundController* soundController = nullptr;
    // Found at the start.
    LevelController* levelController = nullptr;
    RacingController* racingController = nullptr;

    engine::Ref<engine::GameObject> _finishLine;
    std::string _weatherTemplate;
    bool _inBackground = false;
};

}  // namespace game
