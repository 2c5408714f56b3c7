// The free ride screen of the menu: four maps, each with its longest ride so far and its level
// lock; a map's button starts an endless ride there at a random time of day.
#pragma once

#include <array>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/SceneInstance.h"

namespace engine {
class GameObject;
}

namespace game {

class FreeRideController : public engine::Behaviour {
public:
    static constexpr int MapCount = 4;
    // Player levels that open buttons 1, 2 and 3 (button 0 is always open).
    static constexpr int _dessertUnlockLevel = 8;
    static constexpr int _winterUnlockLevel = 13;
    static constexpr int _cityUnlockLevel = 17;
    static constexpr float HintDelaySeconds = 0.3f;
    static constexpr float HintRadius = 100.0f;

    // [Scene fields]
    engine::GameObject* container = nullptr;
    // Named exactly like MapType values: the always-open map, desert, winter, city.
    std::array<engine::GameObject*, MapCount> mapButtons{};

    [[nodiscard]] static FreeRideController* instance() { return _instance.Get(); }
    [[nodiscard]] static bool isOpen() { return _isOpen; }

    void Display();
    void Hide();
    void OnButtonBackClicked();
    void OnButtonStartRace(engine::GameObject& button);

    // The level that opens button `index` (0 for the always-open one).
    [[nodiscard]] static int UnlockLevel(int index);
    // "12.3 KM": a longest ride of `km` kilometres, one decimal.
    [[nodiscard]] static std::string DistanceTitle(float km);

    static void ResetState();

protected:
    void Awake() override;

private:
    static inline engine::SceneInstance<FreeRideController> _instance;
    static inline bool _isOpen = false;
    engine::InvokeToken _hint;
    engine::InvokeToken _raceLoad;
};

}  // namespace game
