// The career race's referee and race screens as the run uses them. For now a stand-in: it
// keeps what the run tells it (bonus lost, race won or lost, race end open), and a lost race ends
// the run through the run controller so a NoCrash race is over headless. Positions, finishing,
// timers and the race-end screens come with the career race work.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/SceneInstance.h"

namespace game {

class RacingUIController : public engine::Behaviour {
public:
    // The outcome of the last race (read by the results and second-chance screens).
    static inline bool IsWin = false;
    static inline bool IsBonusWin = false;

    static RacingUIController* Instance();

    void Setup();
    void ResetRace();
    void SetRaceBonus(bool isSuccess);
    void WinRacingDelayed();
    void LostRacingDelayed();
    // The race-end screen; skipRace shows a skipped race (won, no bonus).
    void DisplayRaceEnd(bool skipRace);
    [[nodiscard]] bool IsRaceEndOpen() const { return _raceEndOpen; }
    void ButtonContinueClicked();

    bool bonusFailed = false;

    static void ResetState();

protected:
    void Awake() override;

private:
    static inline engine::SceneInstance<RacingUIController> _instance;
    bool _raceEndOpen = false;
};

}  // namespace game
