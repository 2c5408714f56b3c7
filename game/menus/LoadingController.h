// The loading screen that covers every scene change, and the race card it shows before a race:
// the race's title, rule and prize, the player's panel against the online opponent or a panel
// per career rival. One per scene; the static calls reach the scene's screen.
#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/SceneInstance.h"
#include "engine/ui/Sprite.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace game {

// One racer's panel on the race card.
struct RacerLoadingUI {
    engine::GameObject* container = nullptr;
    engine::Text* name = nullptr;
    engine::Image* stars = nullptr;
    engine::Text* level = nullptr;
    engine::Image* photo = nullptr;
    engine::Image* flag = nullptr;
    engine::Image* car = nullptr;
    engine::Text* pr = nullptr;  // the performance rating of the racer's motorbike
};

class LoadingController : public engine::Behaviour {
public:
    // [Section] Scene fields
    engine::GameObject* loadingContainer = nullptr;  // the plain loading screen
    engine::GameObject* racingContainer = nullptr;   // the race card
    engine::GameObject* flagContainer = nullptr;     // optional, shown with either
    engine::GameObject* vsContainer = nullptr;
    engine::Text* prize = nullptr;
    engine::Text* title = nullptr;
    engine::Text* comment = nullptr;
    engine::SpritePtr star;  // the star rating of the player and of an online opponent
    engine::Image* playerCar = nullptr;
    engine::Image* opponentCar = nullptr;
    RacerLoadingUI player;
    RacerLoadingUI opponent;
    std::vector<RacerLoadingUI> racers;  // at least as many as a career race has rivals

    [[nodiscard]] static LoadingController* Instance() { return _instance.Get(); }

    // Shows the plain screen, or the race card filled for the current race (career or online).
    static void Display(bool isRace, bool isOnline);
    static void Hide();
    // The plain screen or the race card is up. Without a screen in the scene, whether the last
    // call was Display.
    [[nodiscard]] static bool IsOpen();

    // The same on this screen (a scene builder opens its own before the scene wakes).
    void Show(bool isRace, bool isOnline);
    void Close();
    [[nodiscard]] bool IsShown() const;

    // What a career rival's panel shows: the motorbike's rating plus the race difficulty x 70,
    // rounded to the nearest whole number with halves to the even neighbour.
    [[nodiscard]] static int RivalRating(int vehiclePr, float difficulty);

    static void ResetState();

protected:
    void Awake() override;

private:
    void FillRaceCard(bool isOnline);
    void FillPlayer();
    void FillOpponent();
    void FillRivals();

    static inline engine::SceneInstance<LoadingController> _instance;
    static inline bool _isOpen = false;
};

}  // namespace game
