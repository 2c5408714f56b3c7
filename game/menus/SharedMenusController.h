// The currency bar along the top of the menu screens: the player's name and picture, coins,
// tickets and level, each change counted from the old value to the new one while the label
// blinks in a rise or fall colour; and its two layouts (the main screen's and the career map's).
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneInstance.h"

namespace engine {
class GameObject;
class Image;
class ParticleSystem;
class Text;
}  // namespace engine

namespace game {

class SharedMenusController : public engine::Behaviour {
public:
    // [Scene fields] every one may be missing from the scene.
    engine::GameObject* containerGo = nullptr;
    engine::Text* usernameLabel = nullptr;
    engine::Image* userPicture = nullptr;
    engine::Text* coinsLabel = nullptr;
    engine::Text* ticketsLabel = nullptr;
    engine::Text* levelLabel = nullptr;
    engine::Image* levelBar = nullptr;
    engine::Image* levelGlow = nullptr;
    engine::GameObject* mainMenu = nullptr;
    engine::GameObject* maps = nullptr;
    engine::ParticleSystem* coinParticles = nullptr;
    engine::ParticleSystem* ticketParticles = nullptr;

    // How long a coin change counts, seconds. A case prize stretches it to its own wait and it
    // stays so for the rest of the process.
    static inline float CoinChangeAnimationDuration = 1.0f;
    static constexpr float TicketChangeAnimationDuration = 1.0f;
    static constexpr float LevelChangeAnimationDuration = 1.0f;
    // The level bar's fill after an animation runs from this margin to one minus it.
    static constexpr float LevelBarMargin = 0.08f;

    [[nodiscard]] static SharedMenusController* Instance() { return _instance.Get(); }

    static void Display();
    static void Hide();
    static void DisplayMainMenu();
    static void HideMainMenu();
    static void DisplayMaps();
    static void HideMaps();

    // The player's name and picture from the save.
    void RefreshUserInfo();

    // The label's colour while a change counts: toward the flash colour in the first half of
    // each second, back to the base colour in the second.
    [[nodiscard]] static glm::vec4 BlinkColor(const glm::vec4& base, const glm::vec4& flash,
                                              float elapsed);

    static void ResetState();

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;

private:
    engine::Routine AnimateCoins();
    engine::Routine AnimateTickets();
    engine::Routine AnimateLevel();

    int _oldCoins = -1;
    int _oldTickets = -1;
    float _oldLevel = -1.0f;

    static inline engine::SceneInstance<SharedMenusController> _instance;
};

}  // namespace game
