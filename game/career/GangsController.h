// The gangs screen of the career: a button per map, shown as the gang led by the boss of its
// last race, with the map's completion and its level lock. Choosing a gang opens its career map.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/SceneInstance.h"

namespace engine {
class GameObject;
}

namespace game {

struct Maps;

class GangsController : public engine::Behaviour {
public:
    // The first gang button gets the hint this far into the screen, once it has laid out.
    static constexpr float HintDelaySeconds = 0.3f;
    static constexpr float HintRadius = 100.0f;

    // [Scene fields]
    engine::GameObject* container = nullptr;
    // Each named exactly like a MapType value.
    std::vector<engine::GameObject*> mapButtons;

    [[nodiscard]] static GangsController* instance() { return _instance.Get(); }

    void display();
    void hide();
    [[nodiscard]] bool IsShown() const;
    void OnButtonMapClicked(engine::GameObject& button);
    void OnButtonBackClicked();

    // "%0" until the first race is won; else the share of the map done, races won and bonuses
    // collected counting alike, in whole percent.
    [[nodiscard]] static std::string CompletionText(int lastUnlockedRaceId, int bonusesCollected,
                                                    int raceCount);
    // Races of the map whose bonus the save holds as collected.
    [[nodiscard]] static int CollectedBonuses(const Maps& map);

    static void ResetState();

protected:
    void Awake() override;

private:
    void Refresh(engine::GameObject& button, const Maps& map);

    static inline engine::SceneInstance<GangsController> _instance;
    engine::InvokeToken _hint;
};

}  // namespace game
