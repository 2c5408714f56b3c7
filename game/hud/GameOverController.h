// The results screen at the end of every run: works out the coins and experience of the run,
// pays them (experience first, then coins) and records career and free-ride progress the moment
// it opens, then counts the rows up on screen, stamps the new-high-score and race-bonus badges
// and offers to double the coins for a rewarded advert. Leaving early loses nothing.
//
// Index: [Section] Scene fields · Opening · Tally
#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneInstance.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace game {

class GameOverController : public engine::Behaviour {
public:
    static constexpr float CountSeconds = 1.8f;
    static constexpr float StampDelaySeconds = 0.5f;
    static constexpr float StampSeconds = 0.15f;
    static constexpr float StampStartScale = 4.0f;
    static constexpr float StampStartDegrees = 60.0f;
    static constexpr float StampEndDegrees = 30.0f;

    static GameOverController* Instance();
    // The container is shown (the back key sends the player home then).
    [[nodiscard]] static bool IsOpen();

    // [Section] Scene fields
    engine::GameObject* container = nullptr;
    engine::GameObject* nextButton = nullptr;
    engine::GameObject* restartButton = nullptr;
    engine::GameObject* watchAndMultiplyButton = nullptr;
    engine::GameObject* cupGo = nullptr;
    engine::GameObject* prizeGo = nullptr;
    engine::GameObject* raceBonusGo = nullptr;
    engine::GameObject* newHighScoreGo = nullptr;
    engine::GameObject* gainMultiplierGo = nullptr;
    engine::GameObject* upgradeCarGo = nullptr;
    engine::GameObject* adNotReadyGo = nullptr;  // "no advert is ready" notice
    engine::Text* title = nullptr;
    engine::Text* scorePointsLabel = nullptr;
    engine::Text* distancePointsLabel = nullptr;
    engine::Text* nearpassPointsLabel = nullptr;
    engine::Text* highspeedPointsLabel = nullptr;
    engine::Text* frontliftPointsLabel = nullptr;
    engine::Text* scoreCoinsLabel = nullptr;
    engine::Text* distanceCoinsLabel = nullptr;
    engine::Text* nearpassCoinsLabel = nullptr;
    engine::Text* highspeedCoinsLabel = nullptr;
    engine::Text* frontliftCoinsLabel = nullptr;
    engine::Text* raceBonusCoinsLabel = nullptr;
    engine::Text* totalCoinsLabel = nullptr;
    engine::Text* levelLabel = nullptr;
    engine::Text* levelXpLabel = nullptr;
    engine::Text* gainMultiplierLabel = nullptr;
    engine::Text* initialRewardLabel = nullptr;
    engine::Text* multipliedRewardLabel = nullptr;
    engine::Image* levelBar = nullptr;
    engine::Image* raceBonusIcon = nullptr;
    std::string tickIcon;  // sprite paths
    std::string crossIcon;

    // [Section] Opening
    void DisplayGameOverScreen();
    void HideGameOverScreen();
    void WatchRewardedVideo();
    void CloseWatchAndMultiply();
    // The run controller's names for the same two calls.
    void Display() { DisplayGameOverScreen(); }
    void Hide() { HideGameOverScreen(); }

    // [Section] Tally, as paid (read by tests)
    [[nodiscard]] int ScoreCoins() const { return _scoreCoins; }
    [[nodiscard]] int DistanceCoins() const { return _distanceCoins; }
    [[nodiscard]] int NearpassCoins() const { return _nearpassCoins; }
    [[nodiscard]] int HighspeedCoins() const { return _highspeedCoins; }
    [[nodiscard]] int FrontliftCoins() const { return _frontliftCoins; }
    [[nodiscard]] int RaceBonusCoins() const { return _raceBonusCoins; }
    [[nodiscard]] int TotalCoins() const { return _totalCoins; }
    [[nodiscard]] int EarnedXp() const { return _earnedXp; }

    static void ResetState();

protected:
    void Awake() override;
    void Update() override;

private:
    void PrepareValues();
    void CountUp(float elapsed);
    engine::Routine Stamp(engine::GameObject& stamp, bool playSound);

    static inline engine::SceneInstance<GameOverController> _instance;
    int _scoreCoins = 0;
    int _distanceCoins = 0;
    int _nearpassCoins = 0;
    int _highspeedCoins = 0;
    int _frontliftCoins = 0;
    int _raceBonusCoins = 0;
    int _totalCoins = 0;
    int _earnedXp = 0;
    float _coinAnimationStartTime = 0.0f;
    float _coinAnimationEndTime = 0.0f;
};

}  // namespace game
