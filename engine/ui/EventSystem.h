// Turns touches into interface events and moves keyboard and game-pad focus between controls.
// One per scene, made before the screens so it runs first in the frame's updates. Focus only
// moves while a control is selected (menus and dialogs select their first button when they
// open), so the arrow keys keep steering during a ride.
#pragma once

#include <array>

#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"
#include "engine/ui/PointerEvents.h"

namespace engine {

class Graphic;

class EventSystem : public Behaviour {
public:
    // A finger must move this far (pixels at 720 high, scaled) before a drag begins.
    static constexpr float DragThresholdUnits = 10.0f;

    // The live event system, or nullptr.
    [[nodiscard]] static EventSystem* Current();

    // The topmost touch-taking graphic at a point in pixels, or nullptr.
    [[nodiscard]] static Graphic* Raycast(glm::vec2 positionPx);

    // Keyboard and game-pad focus; nullptr selects nothing.
    void SetSelected(GameObject* object);
    [[nodiscard]] GameObject* Selected() const { return _selected.Get(); }

    // Whether any finger is down on an interface element this frame (so a touch on a button
    // is not also read as a steering touch).
    [[nodiscard]] bool IsPointerOverInterface(int pointerId) const;

    static void ResetState();

protected:
    void Awake() override;
    void OnDestroy() override;
    void Update() override;

private:
    struct Finger {
        bool down = false;
        bool eligibleForClick = false;
        bool overInterface = false;
        Ref<GameObject> press;  // got the down (and will get the up)
        Ref<GameObject> click;  // will get the click
        Ref<GameObject> drag;   // can be dragged
        PointerEventData data;
    };

    void ProcessTouches();
    void ProcessNavigation();
    void Press(Finger& finger, glm::vec2 position);
    void Move(Finger& finger, glm::vec2 position);
    void Release(Finger& finger, glm::vec2 position, bool canceled);

    std::array<Finger, 10> _fingers{};
    Ref<GameObject> _selected;
};

}  // namespace engine
