// The daily login bonus: a 28-day calendar paying one reward per day on the trusted clock, a
// missed day breaking the run, and its panel with the day cells, the collect button and the
// countdown to the next day.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include <glm/vec4.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneInstance.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace game {

enum class DailyRewardType : std::uint8_t {
    DT_SMALLCOIN = 0,
    DT_MEDIUMCOIN = 1,
    DT_BIGCOIN = 2,
    DT_SMALLGOLD = 3,
    DT_MEDIUMGOLD = 4,
    DT_BIGGOLD = 5,
    DT_SILVERCASE = 6,
    DT_GOLDCASE = 7,
};
inline constexpr int DailyRewardTypeCount = 8;

struct DailyLoginBonus {
    std::int32_t rewardAmount = 0;
    DailyRewardType rewardType = DailyRewardType::DT_SMALLCOIN;
};

// A reward type's icon on the calendar: the sprite's path, its scale at natural size, its tint.
struct DailyBonusSprites {
    std::string icon;
    float scale = 1.0f;
    glm::vec4 tint{1.0f};
};

class DailyLoginBonusController : public engine::Behaviour {
public:
    static constexpr int CalendarDays = 28;

    // [Scene fields] `container` holds one cell per calendar day, in order; each cell has the
    // children "day", "reward", "rewardIcon", "current_day", "next_day", "past_day" and
    // "completedIcon".
    engine::GameObject* container = nullptr;
    engine::GameObject* containerBonus = nullptr;
    engine::GameObject* collectButton = nullptr;
    engine::Text* waitTimeLeftLabel = nullptr;
    engine::GameObject* collectDescription = nullptr;
    engine::GameObject* dimmer = nullptr;
    std::array<DailyBonusSprites, DailyRewardTypeCount> bonusRewardSprites{};

    // Opens a case as a daily reward: premium for the gold case. Set by the case game; while it
    // is missing a case day pays its worth in tickets instead, so no claim goes unpaid.
    static inline std::function<void(bool premium)> openCase;
    static constexpr int CaseTicketsWithoutCaseGame = 3;

    [[nodiscard]] static DailyLoginBonusController* Instance() { return _instance.Get(); }

    // Recalculates and answers whether today's bonus is due.
    [[nodiscard]] static bool canClaimBonus();
    static void display();
    static void hide();
    [[nodiscard]] static bool isOpen();
    [[nodiscard]] static DailyLoginBonus bonusForDay(int index);

    void buttonClaimNowClicked();
    void buttonCloseClicked();

    void calculateBonus();
    void updateDays();
    // "hh:mm:ss" to the next bonus date, hours counting past 24.
    [[nodiscard]] static std::string TimeLeftText(std::int64_t seconds);

    int nextBonusDayNumber = 0;
    bool canClaim = false;

    static void ResetState();

protected:
    void Awake() override;
    void Update() override;

private:
    engine::Routine displayDelayed();
    void UpdateTime();
    void Pay(const DailyLoginBonus& bonus);

    float lastUpdate = 0.0f;

    static inline engine::SceneInstance<DailyLoginBonusController> _instance;
};

}  // namespace game
