// The in-race heads-up display. For now the part the run needs: the start countdown "3", "2",
// "1", go on the real clock with its two class-wide events, and the notices the run asks for
// (near passes, broken glass), recorded so tests can read them. Labels come with the screens.
#pragma once

#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Routine.h"

namespace game {

class InGameController : public engine::Behaviour {
public:
    // Raised when the countdown starts showing and when it shows go.
    static inline engine::Event<> screenTimerBegan;
    static inline engine::Event<> screenTimerEnded;

    // The live HUD; found in the scene on first use; nullptr when the scene has none.
    static InGameController* Instance();

    void HideUI() { _shown = false; }
    void DisplayUI() { _shown = true; }
    [[nodiscard]] bool IsShown() const { return _shown; }

    // Runs the countdown on the real clock; a countdown already running starts over.
    void StartTimer();
    [[nodiscard]] bool IsTimerRunning() const { return _timer.IsRunning(); }
    // What the countdown label shows now ("3", "2", "1", the term "go"), empty when hidden.
    [[nodiscard]] std::string_view TimerText() const { return _timerText; }

    // direction +1: the passed vehicle is to the right; score: the points of that pass.
    void PlayNearMissAnimation(int direction, float score);
    void DisplayBrokenGlass(bool isLeft);

    // [Section] Recorded for tests (the screens replace these with labels and animations)
    int timerStartCount = 0;
    int nearPassNoticeCount = 0;
    int lastNearPassDirection = 0;
    float lastNearPassScore = 0.0f;
    int brokenGlassCount = 0;
    bool lastBrokenGlassLeft = false;

    // Seconds each countdown step holds and shrinks: a career race start is slower.
    static constexpr float HoldSeconds = 0.2f;
    static constexpr float ShrinkSeconds = 0.1f;
    static constexpr float RaceStartHoldSeconds = 0.3f;
    static constexpr float RaceStartShrinkSeconds = 0.7f;

    static void ResetState();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    engine::Routine Countdown(float hold, float shrink);

    static inline InGameController* _instance = nullptr;
    engine::RoutineHandle _timer;
    std::string_view _timerText;
    bool _shown = true;
};

}  // namespace game
