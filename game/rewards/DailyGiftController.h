// The daily gift: a row of gifts taken one after another during a day (the count of the day
// kept under a key of that day's date), and a free-coins item with its own cooldown, both on
// the trusted clock.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/SceneInstance.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace game {

enum class DailyGiftTypes : std::uint8_t {
    Coin = 0,
    Ticket = 1,
    SilverBox = 2,
    GoldenBox = 3,
    WheelOfFortune = 4,
};

// One slot of the row, as the panel shows it.
struct DailyGiftItem {
    engine::GameObject* alreadyTakenGo = nullptr;
    engine::GameObject* takeGo = nullptr;
    engine::GameObject* notTakeableYetGo = nullptr;
    engine::GameObject* notTakeableBackground = nullptr;
    engine::GameObject* waitIcon = nullptr;
    engine::GameObject* checkIcon = nullptr;
    engine::GameObject* indexIcon = nullptr;
    engine::Text* indexTxt = nullptr;
    DailyGiftTypes giftType = DailyGiftTypes::Coin;
    std::int32_t giftAmount = 0;
};

class DailyGiftController : public engine::Behaviour {
public:
    // [Scene fields]
    std::vector<DailyGiftItem> items;
    DailyGiftItem freeCoinItem;
    // Seconds between two free-coins claims, and the coins each pays.
    std::int32_t freeCoinInterval = 4 * 3600;
    std::int32_t freeCoinAmount = 500;
    engine::Text* remainingTxtForFreeCoins = nullptr;
    engine::GameObject* dailyGiftPanel = nullptr;

    [[nodiscard]] static DailyGiftController* Instance() { return _instance.Get(); }
    [[nodiscard]] static bool IsOpen();

    void Show();
    void Hide();
    void GiveReward();
    void GiveFreeCoins();
    void UpdateButtons();

    // Seconds until the free coins can be taken again; 0 or less when they can.
    [[nodiscard]] double FreeCoinsRemainingSeconds() const;
    // "hh:mm:ss.f" of a remaining time.
    [[nodiscard]] static std::string RemainingText(double seconds);

    static void ResetState();

protected:
    void Awake() override;

private:
    void UpdateRemainingTxtForFreeCoins();

    engine::InvokeToken _remainingRefresh;

    static inline engine::SceneInstance<DailyGiftController> _instance;
};

}  // namespace game
