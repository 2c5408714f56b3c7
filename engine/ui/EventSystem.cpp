// Touch routing (down, up, click, drag) and focus navigation.
#include "engine/ui/EventSystem.h"

#include "engine/core/GameObject.h"
#include "engine/core/Process.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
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

void EventSystem::SetSelected(GameObject* object) {
    _selected = object;
}

bool EventSystem::IsPointerOverInterface(int pointerId) const {
    return pointerId >= 0 && pointerId < static_cast<int>(_fingers.size()) &&
           _fingers[static_cast<std::size_t>(pointerId)].overInterface;
}

void EventSystem::Awake() {
    CurrentSlot() = this;
}

void EventSystem::OnDestroy() {
    if (CurrentSlot() == this) {
        CurrentSlot() = nullptr;
    }
}

void EventSystem::Update() {
    ProcessTouches();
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
    // A newly touched control takes the focus away from the keyboard's choice.
    _selected.Reset();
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

void EventSystem::ProcessNavigation() {
    GameObject* selected = _selected.Get();
    if (selected == nullptr || !selected->ActiveInHierarchy()) {
        return;
    }
    auto* current = selected->GetComponent<Selectable>();
    glm::vec2 direction(0.0f);
    if (Input::GetKeyDown(KeyCode::UpArrow) || Input::GetKeyDown(KeyCode::W)) {
        direction = {0.0f, 1.0f};
    } else if (Input::GetKeyDown(KeyCode::DownArrow) || Input::GetKeyDown(KeyCode::S)) {
        direction = {0.0f, -1.0f};
    } else if (Input::GetKeyDown(KeyCode::LeftArrow) || Input::GetKeyDown(KeyCode::A)) {
        direction = {-1.0f, 0.0f};
    } else if (Input::GetKeyDown(KeyCode::RightArrow) || Input::GetKeyDown(KeyCode::D)) {
        direction = {1.0f, 0.0f};
    }
    if (direction != glm::vec2(0.0f) && current != nullptr) {
        if (current->OnMove(direction)) {
            return;
        }
        if (Selectable* next = current->FindNeighbour(direction)) {
            _selected = &next->gameObject();
        }
        return;
    }
    if (Input::GetKeyDown(KeyCode::Return) || Input::GetJoystickButtonDown(Input::ButtonA)) {
        Send<SubmitHandler>(selected, [](SubmitHandler& h) { h.OnSubmit(); });
    }
}

void EventSystem::ResetState() {
    CurrentSlot() = nullptr;
}

LANESPLIT_REGISTER_RESET(EventSystem, &EventSystem::ResetState);

}  // namespace engine
