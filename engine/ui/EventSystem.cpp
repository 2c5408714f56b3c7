// Touch routing (down, up, click, drag), the focus hand-over between layers, navigation by
// keys and pad, and the back key.
//
// [Section] Touches
// [Section] Focus and layers
// [Section] Navigation and the back key
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Process.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FocusLayer.h"
#include "engine/ui/FocusRing.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiWalk.h"

namespace engine {
namespace {

EventSystem*& CurrentSlot() {
    static EventSystem* current = nullptr;
    return current;
}

class RaycastVisitor final : public UiVisitor {
public:
    explicit RaycastVisitor(glm::vec2 canvasPoint) : _point(canvasPoint) {}

    void VisitGraphic(Graphic& graphic, const UiNode& node) override {
        if (!graphic.raycastTarget || !node.blocksRaycasts) {
            return;
        }
        if (node.clipped && !node.clip.Contains(_point)) {
            return;
        }
        const glm::vec2 local(glm::inverse(node.toCanvas) * glm::vec3(_point, 1.0f));
        // The walk gives this node's size; the graphic's own rectangle agrees with it.
        const UiRect rect{-node.rect->pivot.x * node.size.x, -node.rect->pivot.y * node.size.y,
                          node.size.x, node.size.y};
        if (rect.Contains(local) && graphic.HitsLocal(local)) {
            hit = &graphic;  // later in drawing order lies on top
        }
    }

    Graphic* hit = nullptr;

private:
    glm::vec2 _point;
};

// The first object at or above `object` with a component of handler type H.
template <typename H>
GameObject* FindHandler(GameObject* object) {
    for (GameObject* o = object; o != nullptr; o = o->Parent()) {
        for (std::size_t i = 0; i < o->ComponentCount(); ++i) {
            Component& component = o->ComponentAt(i);
            auto* behaviour = dynamic_cast<Behaviour*>(&component);
            if (behaviour != nullptr && !behaviour->IsActiveAndEnabled()) {
                continue;
            }
            if (dynamic_cast<H*>(&component) != nullptr) {
                return o;
            }
        }
    }
    return nullptr;
}

template <typename H, typename F>
void Send(GameObject* object, F&& call) {
    if (object == nullptr || !object->ActiveInHierarchy()) {
        return;
    }
    for (std::size_t i = 0; i < object->ComponentCount(); ++i) {
        Component& component = object->ComponentAt(i);
        auto* behaviour = dynamic_cast<Behaviour*>(&component);
        if (behaviour != nullptr && !behaviour->IsActiveAndEnabled()) {
            continue;
        }
        if (auto* handler = dynamic_cast<H*>(&component)) {
            call(*handler);
        }
    }
}

// The four ways the focus moves: a direction on screen, its arrow key, the letter of the left
// hand (not while a text field takes letters) and the pad's direction.
struct NavigationKey {
    glm::vec2 direction;
    KeyCode arrow;
    KeyCode letter;
    PadDirection pad;
};
constexpr std::array<NavigationKey, 4> NavigationKeys{{
    {{0.0f, 1.0f}, KeyCode::UpArrow, KeyCode::W, PadDirection::Up},
    {{0.0f, -1.0f}, KeyCode::DownArrow, KeyCode::S, PadDirection::Down},
    {{-1.0f, 0.0f}, KeyCode::LeftArrow, KeyCode::A, PadDirection::Left},
    {{1.0f, 0.0f}, KeyCode::RightArrow, KeyCode::D, PadDirection::Right},
}};

// Whether `object` is a control that can hold the focus now.
bool IsUsable(const GameObject* object) {
    if (object == nullptr || !object->ActiveInHierarchy()) {
        return false;
    }
    const auto* control = object->GetComponent<Selectable>();
    return control != nullptr && control->enabled() && control->IsInteractable();
}

bool KeyHeld(const NavigationKey& key, bool typing) {
    return Input::GetKey(key.arrow) || (!typing && Input::GetKey(key.letter));
}

bool KeyWentDown(const NavigationKey& key, bool typing) {
    return Input::GetKeyDown(key.arrow) || (!typing && Input::GetKeyDown(key.letter));
}

}  // namespace

glm::vec2 PointerEventData::CanvasPosition() const {
    return position / Canvas::ScaleFactor();
}
glm::vec2 PointerEventData::CanvasDelta() const {
    return delta / Canvas::ScaleFactor();
}

EventSystem* EventSystem::Current() {
    return CurrentSlot();
}

Graphic* EventSystem::Raycast(glm::vec2 positionPx) {
    RaycastVisitor visitor(positionPx / Canvas::ScaleFactor());
    WalkInterface(visitor);
    return visitor.hit;
}

// [Section] Focus and layers

void EventSystem::SetSelected(GameObject* object) {
    _selected = object;
    if (FocusLayer* top = FocusLayer::Top();
        top != nullptr && object != nullptr && top->Contains(*object)) {
        top->Remember(object);
    }
}

void EventSystem::FollowLayers() {
    FocusLayer* top = FocusLayer::Top();
    FocusLayer* before = _top.Get();
    if (top != before || (top == nullptr && _hadTop)) {
        _top = top;
        _hadTop = top != nullptr;
        if (top != nullptr) {
            if (top->AwaitsFirstFocus()) {
                top->NoteFocusBefore(_selected.Get());
            }
            // Opened on top: its default control; back on top: the control it had. A layer
            // whose controls are not there yet (a popup's buttons come after it) gets its
            // entry control when they come.
            SetSelected(top->ReturnSelection());
            _entryPending = _selected.Get() == nullptr;
            _controlsSeen = Selectable::ControlsVersion();
            return;
        }
        // The last layer closed: the focus goes back to what had it before that layer opened,
        // if it is still shown (else to nothing: a ride's keys steer again).
        _entryPending = false;
        GameObject* back = before != nullptr ? before->FocusBefore() : nullptr;
        GameObject* selected = _selected.Get();
        if (IsUsable(back)) {
            _selected = back;
        } else if (selected == nullptr || !selected->ActiveInHierarchy() ||
                   (before != nullptr && before->Contains(*selected))) {
            _selected.Reset();
        }
        return;
    }
    // The same layer on top: a focused control that was hidden, switched off or destroyed
    // passes the focus to the layer's entry control.
    if (top == nullptr) {
        return;
    }
    GameObject* selected = _selected.Get();
    const bool gone = !_selected.Handle().IsNull() && selected == nullptr;
    // A layer still waiting for a control looks again only when the controls changed, so a
    // layer with nothing to focus costs no search per frame.
    const bool mayHaveCome =
        _entryPending && selected == nullptr && Selectable::ControlsVersion() != _controlsSeen;
    if (gone || (selected != nullptr && !IsUsable(selected)) || mayHaveCome) {
        SetSelected(top->EntrySelection());
        _entryPending = _selected.Get() == nullptr && _entryPending;
        _controlsSeen = Selectable::ControlsVersion();
    }
}

bool EventSystem::IsPointerOverInterface(int pointerId) const {
    return pointerId >= 0 && pointerId < static_cast<int>(_fingers.size()) &&
           _fingers[static_cast<std::size_t>(pointerId)].overInterface;
}

void EventSystem::OnDestroy() {
    if (CurrentSlot() == this) {
        CurrentSlot() = nullptr;
        // No screen has the pad until the next scene's event system says so.
        Input::SetPadOnInterface(false);
    }
}

void EventSystem::Awake() {
    CurrentSlot() = this;
    // The ring lives and dies with the event system.
    GameObject::Create("FocusRing", gameObject()).AddComponent<FocusRing>();
}

void EventSystem::Update() {
    FollowLayers();
    Input::SetPadOnInterface(FocusLayer::Top() != nullptr || _selected.Get() != nullptr);
    ProcessTouches();
    ProcessBackKey();
    ProcessNavigation();
}

void EventSystem::ProcessTouches() {
    bool seen[10] = {};
    for (int i = 0; i < Input::touchCount(); ++i) {
        const Touch& touch = Input::GetTouch(i);
        if (touch.fingerId < 0 || touch.fingerId >= static_cast<int>(_fingers.size())) {
            continue;
        }
        Finger& finger = _fingers[static_cast<std::size_t>(touch.fingerId)];
        seen[touch.fingerId] = true;
        finger.data.pointerId = touch.fingerId;
        switch (touch.phase) {
            case TouchPhase::Began:
                Press(finger, touch.position);
                break;
            case TouchPhase::Moved:
            case TouchPhase::Stationary:
                if (!finger.down) {
                    Press(finger, touch.position);
                }
                Move(finger, touch.position);
                break;
            case TouchPhase::Ended:
            case TouchPhase::Canceled:
                if (!finger.down) {
                    // A tap shorter than a frame: down and up together.
                    Press(finger, touch.position);
                }
                Release(finger, touch.position, touch.phase == TouchPhase::Canceled);
                break;
        }
    }
    // A finger that vanished without an end (focus lost) is let go without a click.
    for (std::size_t f = 0; f < _fingers.size(); ++f) {
        if (!seen[f] && _fingers[f].down) {
            Release(_fingers[f], _fingers[f].data.position, true);
        }
    }
}

void EventSystem::Press(Finger& finger, glm::vec2 position) {
    finger = Finger{};
    finger.down = true;
    finger.data.position = position;
    finger.data.pressPosition = position;
    Graphic* hit = Raycast(position);
    finger.overInterface = hit != nullptr;
    if (hit == nullptr) {
        return;
    }
    GameObject* target = &hit->gameObject();
    GameObject* down = FindHandler<PointerDownHandler>(target);
    GameObject* click = FindHandler<PointerClickHandler>(target);
    finger.press = down != nullptr ? down : click;
    finger.click = click;
    finger.drag = FindHandler<DragHandler>(target);
    finger.eligibleForClick = click != nullptr;
    if (down != nullptr) {
        Send<PointerDownHandler>(down,
                                 [&](PointerDownHandler& h) { h.OnPointerDown(finger.data); });
    }
    // A newly touched control takes the focus away from the keyboard's choice (the ring goes);
    // the next arrow press starts again from the layer's entry control.
    _selected.Reset();
    _entryPending = false;
    if (FocusLayer* top = FocusLayer::Top()) {
        top->Remember(nullptr);
    }
}

void EventSystem::Move(Finger& finger, glm::vec2 position) {
    finger.data.delta = position - finger.data.position;
    finger.data.position = position;
    GameObject* drag = finger.drag.Get();
    if (drag == nullptr) {
        return;
    }
    if (!finger.data.dragging) {
        const float threshold = DragThresholdUnits * Canvas::ScaleFactor();
        if (glm::length(position - finger.data.pressPosition) < threshold) {
            return;
        }
        finger.data.dragging = true;
        Send<DragHandler>(drag, [&](DragHandler& h) { h.OnBeginDrag(finger.data); });
        // Dragging a list cancels the press of the button it started on.
        if (finger.press.Get() != drag) {
            Send<PointerUpHandler>(finger.press.Get(),
                                   [&](PointerUpHandler& h) { h.OnPointerUp(finger.data); });
            finger.press.Reset();
            finger.eligibleForClick = false;
        }
    }
    if (finger.data.delta != glm::vec2(0.0f)) {
        Send<DragHandler>(drag, [&](DragHandler& h) { h.OnDrag(finger.data); });
    }
}

void EventSystem::Release(Finger& finger, glm::vec2 position, bool canceled) {
    finger.data.delta = position - finger.data.position;
    finger.data.position = position;
    Send<PointerUpHandler>(finger.press.Get(),
                           [&](PointerUpHandler& h) { h.OnPointerUp(finger.data); });
    if (!canceled && finger.eligibleForClick && finger.click.Get() != nullptr) {
        Graphic* hit = Raycast(position);
        GameObject* clickHere =
            hit != nullptr ? FindHandler<PointerClickHandler>(&hit->gameObject()) : nullptr;
        if (clickHere == finger.click.Get()) {
            Send<PointerClickHandler>(
                clickHere, [&](PointerClickHandler& h) { h.OnPointerClick(finger.data); });
        }
    }
    if (finger.data.dragging) {
        Send<DragHandler>(finger.drag.Get(), [&](DragHandler& h) { h.OnEndDrag(finger.data); });
    }
    const bool over = finger.overInterface;
    finger = Finger{};
    // Stays readable for the rest of this frame, so a tap on a button does not steer.
    finger.overInterface = over;
}

// [Section] Navigation and the back key

glm::vec2 EventSystem::NavigationDirection(bool& fromPad) {
    const bool typing = InputField::Focused() != nullptr;
    const double now = Time::realtimeSinceStartupAsDouble();
    for (const NavigationKey& key : NavigationKeys) {
        const bool byKey = KeyWentDown(key, typing);
        if (byKey || Input::GetPadDirectionDown(key.pad)) {
            _heldDirection = key.direction;
            _repeatAt = now + NavigationRepeatDelaySeconds;
            fromPad = !byKey;
            return key.direction;
        }
    }
    if (_heldDirection == glm::vec2(0.0f)) {
        return _heldDirection;
    }
    const auto held =
        std::find_if(NavigationKeys.begin(), NavigationKeys.end(),
                     [&](const NavigationKey& k) { return k.direction == _heldDirection; });
    const bool byKey = held != NavigationKeys.end() && KeyHeld(*held, typing);
    if (!byKey && (held == NavigationKeys.end() || !Input::GetPadDirection(held->pad))) {
        _heldDirection = glm::vec2(0.0f);
        return _heldDirection;
    }
    fromPad = !byKey;
    if (now + 1e-9 < _repeatAt) {
        return glm::vec2(0.0f);
    }
    // A long frame repeats once, not in a burst.
    _repeatAt = std::max(_repeatAt + NavigationRepeatIntervalSeconds,
                         now - NavigationRepeatIntervalSeconds);
    return _heldDirection;
}

void EventSystem::ProcessNavigation() {
    FocusLayer* top = FocusLayer::Top();
    GameObject* selected = _selected.Get();
    if (selected != nullptr && !selected->ActiveInHierarchy()) {
        selected = nullptr;
    }
    if (selected == nullptr && top == nullptr) {
        // Nothing on screen takes keys: they are the ride's.
        _heldDirection = glm::vec2(0.0f);
        return;
    }
    const bool typing = InputField::Focused() != nullptr;
    bool fromPad = false;
    const glm::vec2 direction = NavigationDirection(fromPad);
    const bool submit =
        (!typing && (Input::GetKeyDown(KeyCode::Return) || Input::GetKeyDown(KeyCode::Space))) ||
        Input::GetJoystickButtonDown(Input::ButtonA);
    if (direction == glm::vec2(0.0f) && !submit) {
        return;
    }
    auto* current = selected != nullptr ? selected->GetComponent<Selectable>() : nullptr;
    if (current == nullptr) {
        // The first key press on a layer with nothing focused (the mouse was in use) shows
        // where the focus is before it moves or presses anything.
        if (top != nullptr) {
            SetSelected(top->EntrySelection());
        }
        return;
    }
    if (direction != glm::vec2(0.0f)) {
        // A pad has no caret to move: its directions leave a text field being edited.
        const bool padOverText = fromPad && dynamic_cast<InputField*>(current) != nullptr;
        if (!padOverText && current->OnMove(direction)) {
            return;
        }
        const GameObject* within = top != nullptr ? &top->gameObject() : nullptr;
        if (Selectable* next = current->FindNeighbour(direction, within)) {
            SetSelected(&next->gameObject());
        }
        return;
    }
    Send<SubmitHandler>(selected, [](SubmitHandler& h) { h.OnSubmit(); });
}

void EventSystem::ProcessBackKey() {
    if (!Input::GetBackKeyDown()) {
        return;
    }
    // From the focused control up, else from the top layer up: an open list closes first.
    FocusLayer* top = FocusLayer::Top();
    GameObject* from = _selected.Get();
    if (from == nullptr || !from->ActiveInHierarchy() ||
        (top != nullptr && !top->Contains(*from))) {
        from = top != nullptr ? &top->gameObject() : nullptr;
    }
    for (GameObject* o = from; o != nullptr; o = o->Parent()) {
        for (std::size_t i = 0; i < o->ComponentCount(); ++i) {
            Component& component = o->ComponentAt(i);
            auto* behaviour = dynamic_cast<Behaviour*>(&component);
            if (behaviour != nullptr && !behaviour->IsActiveAndEnabled()) {
                continue;
            }
            auto* handler = dynamic_cast<CancelHandler*>(&component);
            if (handler != nullptr && handler->OnCancel()) {
                Input::UseBackKey();
                return;
            }
        }
    }
    // Then the top layer itself: the back key closes the top-most layer first, never one
    // beneath it.
    if (top != nullptr && top->GoBack()) {
        Input::UseBackKey();
    }
}

void EventSystem::ResetState() {
    CurrentSlot() = nullptr;
}

LANESPLIT_REGISTER_RESET(EventSystem, &EventSystem::ResetState);

}  // namespace engine
