// Turns touches into interface events and moves keyboard and game-pad focus between controls.
// One per scene, made before the screens so it runs first in the frame's updates (and so takes
// the back key for an open list before a screen reads it). The focus stays within the top-most
// open FocusLayer; with no layer open and nothing selected (a ride) the keys are the ride's.
#pragma once

#include <array>

#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"
#include "engine/ui/PointerEvents.h"

namespace engine {

class FocusLayer;
class FocusRing;
class Graphic;

class EventSystem : public Behaviour {
public:
    // A finger must move this far (pixels at 720 high, scaled) before a drag begins.
    static constexpr float DragThresholdUnits = 10.0f;
    // A held arrow key or pad direction moves the focus again after 0.4 s, then every 0.12 s
    // (real time: menus work while the game is paused).
    static constexpr double NavigationRepeatDelaySeconds = 0.4;
    static constexpr double NavigationRepeatIntervalSeconds = 0.12;

    // The live event system, or nullptr.
    [[nodiscard]] static EventSystem* Current();

    // The topmost touch-taking graphic at a point in pixels, or nullptr.
    [[nodiscard]] static Graphic* Raycast(glm::vec2 positionPx);

    // Keyboard and game-pad focus; nullptr selects nothing. A control in the top layer becomes
    // the one that layer gives back when the layers above it close.
    void SetSelected(GameObject* object);
    [[nodiscard]] GameObject* Selected() const { return _selected.Get(); }

    // Hands the focus over after layers opened or closed: a new top layer focuses its default
    // control, a layer coming back on top gets back the control it had. Layers call it as they
    // open and close; each frame's update calls it too (a layer destroyed, a control hidden).
    void FollowLayers();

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
    void ProcessBackKey();
    // The direction the keys and pad ask the focus to move this frame, zero for none; held
    // directions repeat. `fromPad`: only the pad asks it.
    [[nodiscard]] glm::vec2 NavigationDirection(bool& fromPad);
    void Press(Finger& finger, glm::vec2 position);
    void Move(Finger& finger, glm::vec2 position);
    void Release(Finger& finger, glm::vec2 position, bool canceled);

    std::array<Finger, 10> _fingers{};
    Ref<GameObject> _selected;
    Ref<FocusLayer> _top;        // the top layer the focus last followed
    bool _hadTop = false;        // a layer was on top then (it may be gone since)
    bool _entryPending = false;  // the top layer had no control to focus yet
    unsigned _controlsSeen = 0;  // Selectable::ControlsVersion() when it last looked
    glm::vec2 _heldDirection{0.0f};
    double _repeatAt = 0.0;
};

}  // namespace engine
