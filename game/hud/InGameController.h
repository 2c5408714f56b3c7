// The in-race heads-up display: speed with its unit, distance (with the race length in career
// races), score, the multiplier with its running-out bar, the high-speed time, the floating
// near-pass notices, the broken-glass flash and the start countdown "3", "2", "1", go, which
// also announces its start and end to the run, the controls and the camera. It reads the run's
// numbers and writes nothing back. Labels are rewritten only when their value changes, from text
// tables built once, so a steady frame allocates nothing.
//
// Index: [Section] Scene fields · Called by the run · Text tables
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneInstance.h"

namespace engine {
class GameObject;
class Image;
class RectTransform;
class Text;
}  // namespace engine

namespace game {

class CarController;

class InGameController : public engine::Behaviour {
public:
    // Raised when the countdown starts showing and when it shows go.
    static inline engine::Event<> screenTimerBegan;
    static inline engine::Event<> screenTimerEnded;

    // The live HUD; found in the scene on first use; nullptr when the scene has none.
    static InGameController* Instance();

    // [Section] Scene fields (any may be absent in a bare test scene)
    engine::GameObject* container = nullptr;
    engine::GameObject* brokenGlassLeftGo = nullptr;
    engine::GameObject* brokenGlassRightGo = nullptr;
    engine::Text* timerLabel = nullptr;
    engine::RectTransform* scoreRect = nullptr;
    engine::Text* scoreValueLabel = nullptr;
    engine::Text* multiplierValueLabel = nullptr;
    engine::Image* multiplierBg = nullptr;
    engine::Image* multiplierFg = nullptr;
    engine::RectTransform* speedRect = nullptr;
    engine::Text* speedValueLabel = nullptr;
    engine::Text* speedUnitLabel = nullptr;
    engine::Text* highSpeedValueLabel = nullptr;
    engine::Image* highSpeedBg = nullptr;
    engine::Text* distanceValueLabel = nullptr;
    engine::Text* distanceUnitLabel = nullptr;
    engine::RectTransform* nearPassContainer = nullptr;
    std::vector<engine::Text*> nearPassTexts;

    // [Section] Called by the run
    void HideUI();
    void DisplayUI();
    [[nodiscard]] bool IsShown() const;

    // Runs the countdown on the real clock outside clock holds (it goes on over the pause
    // screen, waits beneath a modal layer); a countdown already running starts over.
    void StartTimer();
    [[nodiscard]] bool IsTimerRunning() const { return _timer.IsRunning(); }
    // What the countdown label shows now ("3", "2", "1", the term "go"), empty when hidden.
    [[nodiscard]] std::string_view TimerText() const { return _timerText; }

    // direction +1: the passed vehicle is to the right; score: the points of that pass.
    void PlayNearMissAnimation(int direction, float score);
    void DisplayBrokenGlass(bool isLeft);
    // Rewrites the labels whose values changed (each frame's update does this, at most every
    // 0.2 s on the lower quality levels).
    void Refresh();

    // Where a near-pass notice starts in the container (units from its bottom left), for a
    // motorbike at `viewportX` (0..1 across the race camera's view).
    [[nodiscard]] static glm::vec2 NearPassStart(float viewportX, int direction,
                                                 float containerWidth);

    // Seconds each countdown step holds and shrinks: a career race start is slower.
    static constexpr float HoldSeconds = 0.2f;
    static constexpr float ShrinkSeconds = 0.1f;
    static constexpr float RaceStartHoldSeconds = 0.3f;
    static constexpr float RaceStartShrinkSeconds = 0.7f;
    // Quality levels below this refresh the numbers at most every LimitedRefreshSeconds.
    static constexpr int FullRefreshQuality = 2;
    static constexpr float LimitedRefreshSeconds = 0.2f;
    static constexpr float NearPassSeconds = 0.6f;
    static constexpr float NearPassFadeFrom = 0.3f;
    static constexpr float NearPassRise = 60.0f;  // units up over the notice's life
    static constexpr float BrokenGlassSeconds = 1.5f;
    static constexpr float KmToMiles = 0.6213712f;
    // Where active panels move aside for the multiplier and high-speed panels (units).
    static constexpr float PanelShownX = -65.0f;
    static constexpr float PanelHiddenX = 2.0f;

    // [Section] Text tables: built once for the whole application.
    static const std::string& SpeedText(int value);          // "0".."499"
    static const std::string& ScoreText(int value);          // "0".."9999"
    static const std::string& MultiplierText(int value);     // "x0".."x15"
    static const std::string& NearPassScoreText(int value);  // "+0".."+199"

    static void ResetState();

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void Update() override;

private:
    engine::Routine Countdown(float hold, float shrink);
    engine::Routine ShowStep(std::string_view text, float hold, float shrink);
    // One routine for the whole HUD's life moves every running notice after each drawn frame,
    // so a near pass starts no routine of its own (and allocates nothing).
    engine::Routine AnimateNotices();
    void HideExpiredGlass();
    void ApplySpeedUnit(bool kmh);
    void SetTimerLook(float t);

    static inline engine::SceneInstance<InGameController> _instance;
    static inline float _nextUIUpdate = 0.0f;
    static inline int _currentNearPassIndex = 0;

    engine::RoutineHandle _timer;
    std::string_view _timerText;
    CarController* _carController = nullptr;
    bool _shown = true;
    bool _scoreMultiplierIsActive = false;
    bool _highSpeedIsActive = false;
    bool _isUIUpdatesLimited = false;
    bool _speedUnitKmh = true;
    int _lastDisplayedSpeed = -1;
    int _lastDisplayedScore = -1;
    int _lastDisplayedMultiplier = -1;
    int _lastHighSpeedTenths = -1;
    float _lastDisplayedDistance = -1.0f;
    std::string _secondsSuffix;
    std::string _formattedMapDistanceString;
    std::string _distanceSb;
    std::string _highSpeedText;
    struct Notice {
        glm::vec2 start{0.0f};
        float beganAt = 0.0f;  // game time
        bool running = false;
    };
    std::vector<Notice> _notices;
    engine::RoutineHandle _noticeRoutine;
    float _glassHideAt[2] = {0.0f, 0.0f};  // game time; left, right
};

}  // namespace game
