// The career race's referee and race screens. The referee (RacingUIController.cpp) sets the race
// up when the traffic is first ready, keeps every racer's position, finishes racers at the race
// length, runs the race and bonus timers, eliminates the last racer, and decides the race: win
// or loss, the bonus, the wins and lost attempts in the save, and the skip offer. The display
// (RacingUIDisplay.cpp) shows that state: the racer list, progress bar, cursors, position,
// timer, messages, bonus panel and the race end with its continue.
//
// Index: [Results] [Racers] [Referee] [Display] [Lifecycle]
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneInstance.h"
#include "engine/ui/Sprite.h"
#include "game/career/RaceData.h"

namespace engine {
class Camera;
class CanvasGroup;
class GameObject;
class Image;
class RectTransform;
class Text;
class UiAnimation;
}  // namespace engine

namespace game {

class AIController;
class CarController;

// [Racers] What the display keeps of one racer: its list entry, cursor and progress point, and
// the values they show (-1 until first shown).
struct RacerDisplay {
    engine::GameObject* listItem = nullptr;
    engine::RectTransform* listRect = nullptr;
    engine::Text* listPosition = nullptr;
    engine::GameObject* listFlag = nullptr;
    engine::GameObject* listCross = nullptr;
    engine::GameObject* cursor = nullptr;
    engine::RectTransform* cursorRect = nullptr;
    engine::CanvasGroup* cursorGroup = nullptr;
    engine::Text* cursorRank = nullptr;
    engine::GameObject* progressPoint = nullptr;
    engine::RectTransform* progressRect = nullptr;
    int shownPosition = -1;
    int shownRank = -1;
};

// One participant of the running race: the player at index 0, then the race's rivals in order.
struct RacerCursor {
    int id = 0;
    RacerLabels label = RacerLabels::Player;
    engine::Ref<AIController> aiController;  // the rival's traffic vehicle; none for the player
    float finalTime = 0.0f;                  // seconds of run time
    int finalPos = 0;                        // 0 while racing
    bool eliminated = false;
    bool raceEnded = false;
    std::string Name;  // the avatar's shown name
    RacerDisplay display;
};

class RacingUIController : public engine::Behaviour {
public:
    // [Results] The outcome of the last race (read by the results and second-chance screens);
    // kept until the next race ends.
    static inline bool IsWin = false;
    static inline bool IsBonusWin = false;

    // The seconds between the deciding moment and the race end.
    static constexpr float EliminationEndDelaySeconds = 1.0f;
    static constexpr float TimedLossDelaySeconds = 0.5f;
    static constexpr float MessageSeconds = 1.0f;
    // A lost race is offered to be skipped from this many lost attempts on (never a boss race).
    static constexpr int SkipOfferLosses = 2;

    static RacingUIController* Instance();

    // [Referee]
    // Once per scene, on the first traffic-ready: the race, the racers bound to their vehicles,
    // the display built, and ResetRace.
    void Setup();
    // The race from its start again: length, timers and every racer cleared.
    void ResetRace();
    // A bonus task's verdict during the race (a crash, nitro fired, the bonus time run out); the
    // display shows it; the race's final verdict is taken when it ends.
    void SetRaceBonus(bool isSuccess);
    // The delayed ends: a won elimination, a lost timed or no-crash race.
    void WinRacingDelayed();
    void LostRacingDelayed();
    // Decides the race (state None: the player crossed the line) and leads to the race end or,
    // for a repeatedly lost race, the skip offer.
    void EndRacing(RaceState state);

    // 1 + the racers not eliminated that are further along, raised past every final position
    // already given, so racers who have finished keep their places.
    [[nodiscard]] int GetRacePosition(const RacerCursor& racer) const;
    // Kilometres the racer has covered: the player's from the motorbike, a rival's from its
    // vehicle.
    [[nodiscard]] float RacerDistance(const RacerCursor& racer) const;

    [[nodiscard]] const std::vector<RacerCursor>& Racers() const { return racers; }
    [[nodiscard]] bool IsSetupComplete() const { return _setupComplete; }
    [[nodiscard]] const RaceData& CurrentRace() const { return _currentRace; }
    // Metres to finish; 0 in an elimination race (no finish line) and for a race without length.
    [[nodiscard]] float TotalRaceDistance() const { return _totalRaceDistance; }
    // Seconds left on the race timer (Timed, Elimination) and on the bonus timer.
    [[nodiscard]] float RaceTimer() const { return _raceTimer; }
    [[nodiscard]] float BonusTimer() const { return _bonusTimer; }
    // A bonus task failed during this run (its failed icon shows).
    bool bonusFailed = false;

    // [Display] RacingUIDisplay.cpp.
    // [Display] Scene fields, set by the race HUD's builder; each may be missing.
    engine::GameObject* raceEndContainer = nullptr;
    engine::CanvasGroup* raceEndRacers = nullptr;  // the rows' group, faded out on continue
    engine::GameObject* raceEndClickArea = nullptr;
    engine::GameObject* particles = nullptr;
    engine::GameObject* winnerLabel = nullptr;
    engine::GameObject* loserLabel = nullptr;
    engine::GameObject* vsGo = nullptr;
    engine::UiAnimation* raceEndAnimation = nullptr;  // plays its clip "raceEnd"
    std::vector<engine::GameObject*> raceResults;     // a row per possible participant
    std::vector<engine::SpritePtr> numberSprites;     // entry k - 1 shows position k
    engine::SpritePtr starSprite;
    engine::GameObject* racingContainer = nullptr;
    engine::GameObject* racingProgress = nullptr;
    // The list entries, cursors and progress points, one per possible participant, made at load
    // so a race's set-up makes nothing; the first of each is the template others copy.
    std::vector<engine::GameObject*> listItems;
    std::vector<engine::GameObject*> racerCursors;
    std::vector<engine::GameObject*> progressPoints;
    float listSlotStep = 44.0f;  // interface units from one list slot to the next, downwards
    engine::GameObject* progressEnd = nullptr;
    engine::GameObject* positionGo = nullptr;  // the position panel
    engine::GameObject* timerContainer = nullptr;
    engine::GameObject* bonusContainer = nullptr;
    engine::Text* titleLabel = nullptr;
    engine::Text* timerLabel = nullptr;
    engine::Text* playerPosition = nullptr;
    engine::Text* messageLabel = nullptr;
    engine::Text* bonusCommentLabel = nullptr;
    engine::Text* bonusTimeLabel = nullptr;
    engine::Image* bonusStateIcon = nullptr;
    engine::SpritePtr playerPointer, bonusNoNitroSprite, bonusNoCrashSprite, bonusSuccessfulSprite,
        bonusFailedSprite;

    // Interface units of the progress bar, start to finish.
    static constexpr float ProgressBarSize = 254.0f;
    // Rivals closer ahead than this get a cursor over them (kilometres).
    static constexpr float CursorAheadKm = 0.15f;
    // An elimination race's bar shows the rivals this close to the player (kilometres).
    static constexpr float EliminationBarKm = 0.5f;
    // A cursor sits this high over its rival's vehicle (metres).
    static constexpr float CursorHeightMetres = 2.0f;
    // Depth in the camera's view (metres) at which a cursor is drawn whole.
    static constexpr float CursorFullDepth = 15.0f;
    static constexpr float CursorMaxScale = 0.9f;
    static constexpr float RaceEndBrakeSeconds = 0.5f;
    static constexpr float WinnerRowScale = 1.1f;

    // Where a racer's progress point sits on the bar: `distanceKm` of a race `lengthMetres` long.
    [[nodiscard]] static float ProgressPointX(float distanceKm, float lengthMetres);
    // An elimination race's point of a rival, or a negative value when it is off the bar.
    [[nodiscard]] static float EliminationPointX(float rivalKm, float playerKm);
    [[nodiscard]] static bool IsCursorShown(float rivalKm, float playerKm);
    [[nodiscard]] static float CursorScale(float depth);
    [[nodiscard]] static float CursorAlpha(float depth);
    // "01:23:45": minutes, seconds and hundredths of whole milliseconds; "00:00:00" for a time
    // that is not a finite number.
    [[nodiscard]] static std::string TimerText(float seconds);
    // The race-end screen is shown.
    [[nodiscard]] static bool IsOpen();
    // The race-end screen; skipRace shows a skipped race (won, no bonus).
    void DisplayRaceEnd(bool skipRace);
    [[nodiscard]] bool IsRaceEndOpen() const { return _raceEndOpen; }
    // The continue of the race end (also the back key): on to the results.
    void ButtonContinueClicked();
    // A short text in the message label, cleared after `seconds`.
    void ShowMessage(std::string_view text, float seconds);

    static void ResetState();

protected:
    // [Lifecycle]
    void Awake() override;
    void OnEnable() override;
    void LateUpdate() override;

private:
    // [Referee]
    void RefereeStep(float dt);
    void FinishRacer(RacerCursor& racer);
    void EliminateLast();
    [[nodiscard]] bool IsPlayer(const RacerCursor& racer) const { return racer.id == 0; }
    [[nodiscard]] int ActiveRacerCount() const;

    // [Display] hooks the referee calls; each only shows what the referee decided.
    void BuildDisplay();
    void ResetDisplay();
    void UpdateDisplay();
    void ShowRacerFinished(RacerCursor& racer);
    void ShowRacerEliminated(RacerCursor& racer);
    void ShowBonusVerdict(bool isSuccess);
    void UpdateTimerLabel();
    void FillResultRow(engine::GameObject& row, const RacerCursor& racer);
    engine::Routine ShowRaceEnd();
    engine::Routine StopForRaceEnd();

    static inline engine::SceneInstance<RacingUIController> _instance;

    std::vector<RacerCursor> racers;
    RaceData _currentRace;
    CarController* _carController = nullptr;
    float _totalRaceDistance = 0.0f;
    float _raceTimer = 0.0f;
    float _bonusTimer = 0.0f;
    bool _timeRanOut = false;         // Timed: the limit has passed once this attempt
    engine::InvokeToken _pendingEnd;  // a decided win or loss on its way
    bool _setupComplete = false;
    bool _raceEndOpen = false;

    // [Display] what the labels show now (-1: nothing yet), the race camera, the timer's text.
    engine::Camera* _mainCamera = nullptr;
    int _shownPlayerPosition = -1;
    int _shownBonusSeconds = -1;
    int _shownMinutes = -1;
    int _shownSeconds = -1;
    int _shownHundredths = -1;
    std::string _timerText;
    engine::InvokeToken _messageClear;
    bool _raceEndShown = false;
};

}  // namespace game
