// The career race's referee: set-up, positions, finishing, the race and bonus timers,
// elimination, and the decision of the race with what it writes into the save.
//
// Index: [Section] Instance · Set-up · Positions · Per frame · Elimination · Bonus · Ending
#include "game/career/RacingUIController.h"

#include <algorithm>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Process.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/services/Localization.h"
#include "game/career/RacingController.h"
#include "game/data/DataController.h"
#include "game/hud/ExtraLifeUIController.h"
#include "game/run/ApplicationController.h"
#include "game/run/GameController.h"
#include "game/traffic/AIController.h"
#include "game/traffic/TrafficController.h"
#include "game/vehicle/CarController.h"

namespace game {
namespace {

constexpr float MetresPerKm = 1000.0f;
constexpr float SecondsPerHour = 3600.0f;

// The modes in which the race's time feeds _raceTimer: as a limit in Timed, and as the interval
// between two drops in Elimination.
bool IsTimedMode(RaceMode mode) {
    return mode == RaceMode::Timed || mode == RaceMode::Elimination;
}

}  // namespace

// [Section] Instance

RacingUIController* RacingUIController::Instance() {
    return _instance.Get();
}

void RacingUIController::Awake() {
    _instance.Claim(*this);
    // The largest field the traffic can make, so a race's set-up never grows the list mid-run.
    racers.reserve(TrafficController::MaxRacers + 1);
}

// Setup looks the rivals up among the active traffic vehicles, so it waits for the traffic's
// signal; run earlier, it would find no vehicles and leave the rivals out. Once set-up has
// succeeded, later signals change nothing.
void RacingUIController::OnEnable() {
    Subscribe(TrafficController::trafficReady, [this] {
        if (!_setupComplete) {
            Setup();
        }
    });
}

// [Section] Set-up

void RacingUIController::Setup() {
    _carController = GameController::PlayerCar.Get();
    const RacingController* catalogue = RacingController::Instance();
    if (catalogue == nullptr) {
        engine::Log::Error("race: no race catalogue; the referee has no race to run");
        return;
    }
    // The referee works on its own copy, so a later change of the catalogue's currentRace does not
    // reach a race already set up.
    _currentRace = catalogue->currentRace;

    // The player goes in first and stays at the front: RefereeStep and EndRacing take
    // racers.front() as the player without searching.
    racers.clear();
    RacerCursor player;
    player.id = 0;
    player.label = RacerLabels::Player;
    const RacerData* playerRow = catalogue->GetPlayerData();
    player.Name = playerRow != nullptr && !playerRow->avatar.name.empty()
                      ? playerRow->avatar.name
                      : DataController::PlayerName();
    racers.push_back(std::move(player));
    for (RacerLabels label : _currentRace.racers) {
        AIController* vehicle = catalogue->GetAiControllerForRacer(label);
        if (vehicle == nullptr) {
            // The traffic has said why (no record, no template); the race goes on without it.
            engine::Log::Warning("race: {} has no vehicle on the road; raced without",
                                 ToString(label));
            continue;
        }
        RacerCursor rival;
        // Taken from the list's size, so ids stay without gaps when a rival is left out: with the
        // second of three missing, the others get 1 and 2.
        rival.id = static_cast<int>(racers.size());
        rival.label = label;
        rival.aiController = engine::Ref<AIController>(vehicle);
        const RacerData* row = catalogue->GetRacerDataFromName(label);
        rival.Name = row != nullptr ? row->avatar.name : std::string(ToString(label));
        racers.push_back(std::move(rival));
    }
    // The display is built from the finished list, and before ResetRace, which ends by calling
    // ResetDisplay.
    BuildDisplay();
    _setupComplete = true;
    ResetRace();
}

// Puts the race back to its start with the same racers, so another attempt needs no new Setup.
// Timers, places and flags are all restored here; a new per-attempt field has to be added to this
// list.
void RacingUIController::ResetRace() {
    const RaceMode mode = _currentRace.raceMode;
    // Zero means no finish line: RefereeStep then skips the distance check, and the race is
    // decided by elimination.
    _totalRaceDistance = mode == RaceMode::Elimination ? 0.0f : _currentRace.distance;
    _raceTimer = IsTimedMode(mode) ? _currentRace.time : 0.0f;
    _bonusTimer =
        _currentRace.bonusType == RaceBonusType::WhenFinishInTime ? _currentRace.bonusTime : 0.0f;
    for (RacerCursor& racer : racers) {
        racer.raceEnded = false;
        racer.eliminated = false;
        racer.finalPos = 0;
        racer.finalTime = 0.0f;
    }
    bonusFailed = false;
    _timeRanOut = false;
    _raceEndOpen = false;
    // A win or loss still on its way from the last attempt belongs to that attempt.
    if (IsInvoking(_pendingEnd)) {
        CancelInvoke(_pendingEnd);
    }
    _pendingEnd = {};
    ResetDisplay();
}

// [Section] Positions

float RacingUIController::RacerDistance(const RacerCursor& racer) const {
    if (IsPlayer(racer)) {
        const CarController* bike = GameController::PlayerCar.Get();
        return bike != nullptr ? bike->GetDistance() : 0.0f;
    }
    const AIController* vehicle = racer.aiController.Get();
    return vehicle != nullptr ? vehicle->GetDistance() : 0.0f;
}

// One plus the number of racers further ahead, leaving out the eliminated. Equal distances do not
// count as ahead, so two unplaced racers level with each other can share a position.
int RacingUIController::GetRacePosition(const RacerCursor& racer) const {
    const float distance = RacerDistance(racer);
    int position = 1;
    for (const RacerCursor& other : racers) {
        if (&other != &racer && !other.eliminated && RacerDistance(other) > distance) {
            ++position;
        }
    }
    // At most one raise per racer: a finished racer holds its place, the others queue behind.
    for (bool taken = true; taken;) {
        taken = false;
        for (const RacerCursor& other : racers) {
            if (&other != &racer && other.finalPos == position) {
                ++position;
                taken = true;
                break;
            }
        }
    }
    return position;
}

int RacingUIController::ActiveRacerCount() const {
    int active = 0;
    for (const RacerCursor& racer : racers) {
        if (!racer.eliminated && !racer.raceEnded) {
            ++active;
        }
    }
    return active;
}

// [Section] Per frame

void RacingUIController::LateUpdate() {
    if (!_setupComplete || GameController::Status != GameStatus::InGame) {
        return;
    }
    RefereeStep(engine::Time::deltaTime());
    // The status is read again because RefereeStep can end the race within this same frame.
    if (GameController::Status == GameStatus::InGame) {
        UpdateDisplay();
    }
}

// The finish line is checked before the clocks, so a player who crosses it in the frame the time
// runs out has finished. Once the player finishes, the step returns and EndRacing places whoever
// is still riding.
void RacingUIController::RefereeStep(float dt) {
    const RaceMode mode = _currentRace.raceMode;
    // A race without a length (a tool's race) has no finish line to reach.
    const bool finishes = mode != RaceMode::Elimination && _totalRaceDistance > 0.0f;
    for (RacerCursor& racer : racers) {
        if (racer.raceEnded || racer.eliminated) {
            continue;
        }
        // Kilometres become metres for the comparison: in a 3500 m race the line is reached at
        // 3.5.
        if (finishes && RacerDistance(racer) * MetresPerKm >= _totalRaceDistance) {
            FinishRacer(racer);
            if (IsPlayer(racer)) {
                EndRacing(RaceState::None);
                return;
            }
        }
    }

    if (mode == RaceMode::Elimination) {
        _raceTimer -= dt;
        if (_raceTimer <= 0.0f) {
            // The next interval starts from the full time again. The count below keeps the last
            // active racer from being dropped.
            _raceTimer = _currentRace.time;
            if (ActiveRacerCount() > 1) {
                EliminateLast();
            }
        }
    } else if (mode == RaceMode::Timed && !_timeRanOut) {
        _raceTimer -= dt;
        if (_raceTimer < 0.0f) {
            _raceTimer = 0.0f;
            // The flag stops the countdown, so the loss is scheduled once. Marking the player as
            // ended also keeps a crossing of the line during the delay from counting as a finish.
            _timeRanOut = true;
            RacerCursor& player = racers.front();
            player.raceEnded = true;
            player.finalTime = GameController::GameTime();
            player.finalPos = 1;
            _pendingEnd = Invoke(TimedLossDelaySeconds, [this] { LostRacingDelayed(); });
        }
    }

    if (_currentRace.bonusType == RaceBonusType::WhenFinishInTime && _bonusTimer > 0.0f) {
        _bonusTimer -= dt;
        if (_bonusTimer <= 0.0f && GameController::Status == GameStatus::InGame) {
            // At zero the outer test fails from the next frame on, so the failed bonus is
            // announced once.
            _bonusTimer = 0.0f;
            SetRaceBonus(false);
        }
    }
}

// Setting finalPos is what holds the place: GetRacePosition moves the racers behind past it,
// however far this one rides on afterwards.
void RacingUIController::FinishRacer(RacerCursor& racer) {
    racer.finalTime = GameController::GameTime();
    racer.finalPos = GetRacePosition(racer);
    racer.raceEnded = true;
    ShowRacerFinished(racer);
}

// [Section] Elimination

void RacingUIController::EliminateLast() {
    RacerCursor* last = nullptr;
    int lastPosition = 0;
    for (RacerCursor& racer : racers) {
        if (racer.eliminated) {
            continue;
        }
        const int position = GetRacePosition(racer);
        if (position > lastPosition) {
            last = &racer;
            lastPosition = position;
        }
    }
    if (last == nullptr) {
        return;
    }
    // The place is kept as the final one. With four racers the first to go gets 4, and the rest
    // then share out 1 to 3, since GetRacePosition no longer counts the eliminated.
    last->finalPos = lastPosition;
    last->eliminated = true;
    last->raceEnded = true;
    last->finalTime = GameController::GameTime();
    std::string message = last->Name;
    message += ' ';
    message += engine::Localization::Get("eliminated");
    ShowMessage(message, MessageSeconds);
    ShowRacerEliminated(*last);

    if (IsPlayer(*last)) {
        // The token is kept so that ResetRace can cancel an ending that has not fired yet.
        _pendingEnd = Invoke(EliminationEndDelaySeconds, [this] { LostRacingDelayed(); });
        return;
    }
    if (AIController* vehicle = last->aiController.Get()) {
        vehicle->isActive = false;
    }
    // With three racers, the first drop leaves two and the race goes on; the second leaves one and
    // schedules the win.
    if (ActiveRacerCount() == 1) {
        _pendingEnd = Invoke(EliminationEndDelaySeconds, [this] { WinRacingDelayed(); });
    }
}

// [Section] Bonus

void RacingUIController::SetRaceBonus(bool isSuccess) {
    if (!isSuccess) {
        bonusFailed = true;
    }
    if (_currentRace.bonusType != RaceBonusType::None) {
        ShowBonusVerdict(isSuccess);
    }
}

// [Section] Ending

void RacingUIController::WinRacingDelayed() {
    EndRacing(RaceState::Win);
}

void RacingUIController::LostRacingDelayed() {
    EndRacing(RaceState::Lost);
}

// Closes the race: places whoever is still riding, decides win and bonus, writes the result to the
// save, then opens either the extra-life panel or the race end. None means the player reached the
// line and the place decides; Win and Lost come from the delayed endings.
void RacingUIController::EndRacing(RaceState state) {
    GameController* game = GameController::Instance();
    // Both early returns come before any change, so an ending that fires after the game is over,
    // or while the extra-life panel is open, does not count another win or loss.
    if (GameController::Status == GameStatus::GameOver) {
        return;
    }
    if (game != nullptr && game->extraLifeUIController != nullptr &&
        game->extraLifeUIController->IsOpen()) {
        return;
    }
    const RaceMode mode = _currentRace.raceMode;
    const float now = GameController::GameTime();
    for (RacerCursor& racer : racers) {
        if (racer.raceEnded) {
            continue;
        }
        // Places are given in list order and each is held at once, so racers level with each other
        // still get different ones: the first takes 1, and the next is raised to 2.
        racer.finalPos = GetRacePosition(racer);
        if (mode == RaceMode::Elimination) {
            racer.finalTime = now;
        } else if (IsPlayer(racer)) {
            racer.finalTime = 0.0f;
        } else {
            // The rival's arrival at its top speed from where it is now.
            const AIController* vehicle = racer.aiController.Get();
            const float topSpeed = vehicle != nullptr ? vehicle->topSpeed : 0.0f;
            // Top speed is in km/h, hence the factor. With 0.5 km left at 100 km/h the rival
            // arrives 0.5 / 100 * 3600 = 18 seconds from now. A rival without a vehicle or speed
            // gets infinity, which sorts behind any real time.
            const float remainingKm = _currentRace.distance / MetresPerKm - RacerDistance(racer);
            racer.finalTime = topSpeed > 0.0f ? now + remainingKm / topSpeed * SecondsPerHour
                                              : std::numeric_limits<float>::infinity();
        }
        racer.raceEnded = true;
    }

    const RacerCursor& player = racers.front();
    float raceTime = 0.0f;
    switch (state) {
        case RaceState::Lost:
            IsWin = false;
            break;
        case RaceState::Win:
            IsWin = true;
            break;
        case RaceState::None:
            IsWin = player.finalPos == 1;
            raceTime = player.finalTime;
            break;
    }

    const MapType map = ApplicationController::CurrentMapType;
    if (IsWin) {
        switch (_currentRace.bonusType) {
            case RaceBonusType::WhenFinishInTime:
                IsBonusWin = raceTime <= _currentRace.bonusTime;
                break;
            case RaceBonusType::WhenNotUseNitro:
                IsBonusWin = !GameController::IsNitroUsed;
                break;
            case RaceBonusType::WhenDoNotCrash:
                IsBonusWin = GameController::CrashCount == 0;
                break;
            case RaceBonusType::None:
                IsBonusWin = false;
                break;
        }
        DataController::SetWins(DataController::Wins() + 1);
    } else {
        IsBonusWin = false;
        DataController::AddLoseRaceForRace(map, _currentRace.id);
    }

    // The count is read after this loss has been recorded above, so the loss that reaches
    // SkipOfferLosses already brings the offer. Boss races go straight to the race end. When the
    // offer opens, the race end is not shown from here.
    if (!IsWin && mode != RaceMode::Boss &&
        DataController::GetLoseRaceCountForRace(map, _currentRace.id) >= SkipOfferLosses &&
        game != nullptr && game->extraLifeUIController != nullptr) {
        game->extraLifeUIController->Display(true);
        return;
    }
    if (game != nullptr) {
        game->DisplayRaceEnd(false);
    }
}

// IsWin and IsBonusWin are static and outlive the referee of one scene, so they are cleared here
// along with the instance.
void RacingUIController::ResetState() {
    IsWin = false;
    IsBonusWin = false;
    _instance.Reset();
}

LANESPLIT_REGISTER_RESET(RacingUIController, &RacingUIController::ResetState);

}  // namespace game
