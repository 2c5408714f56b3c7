// Control states, tints and navigation neighbours.
#include "engine/ui/Selectable.h"

#include <algorithm>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Process.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiWalk.h"

namespace engine {
namespace {

// Enabled controls join one shared list and leave it when disabled, and FindNeighbour searches
// that list for the next control in a direction. Joining, leaving and flipping a control's own
// interactable flag each advance a version number, so a reader can notice a change by comparing.
// Pointer events set the pressed state, which ApplyTint weighs with interactability and the
// current selection to choose one of four colours. Button routes clicks and submits into one
// guarded Press.
std::vector<Selectable*>& Registry() {
    static std::vector<Selectable*> all;
    return all;
}

unsigned& Version() {
    static unsigned version = 0;
    return version;
}

}  // namespace

const std::vector<Selectable*>& Selectable::AllSelectables() {
    return Registry();
}

unsigned Selectable::ControlsVersion() {
    return Version();
}

void Selectable::SetInteractable(bool value) {
    if (value != _interactable) {
        ++Version();
    }
    _interactable = value;
    if (!value) {
        // Dropped here so that a control switched off under the finger does not look pressed when
        // switched on again.
        _pressed = false;
    }
    ApplyTint();
}

bool Selectable::IsInteractable() const {
    return _interactable && IsInteractableInHierarchy(gameObject());
}

Selectable* Selectable::FindNeighbour(glm::vec2 direction, const GameObject* within) const {
    const auto* fromRect = gameObject().GetComponent<RectTransform>();
    if (fromRect == nullptr) {
        return nullptr;
    }
    const glm::vec2 from = fromRect->CanvasBounds().Center();
    Selectable* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (Selectable* other : Registry()) {
        if (other == this || !other->navigable || !other->IsInteractable() ||
            !other->gameObject().ActiveInHierarchy() ||
            other->gameObject().GetComponent<RectTransform>() == nullptr) {
            continue;
        }
        if (within != nullptr && &other->gameObject() != within &&
            !other->gameObject().IsChildOf(*within)) {
            continue;
        }
        const glm::vec2 to =
            other->gameObject().GetComponent<RectTransform>()->CanvasBounds().Center();
        const glm::vec2 offset = to - from;
        const float along = glm::dot(offset, direction);
        // Skips whatever lies behind or exactly sideways, and anything sharing this control's
        // centre.
        if (along <= 0.0f) {
            continue;
        }
        // Prefer what lies straight ahead: sideways distance counts double.
        const float across = std::abs(glm::dot(offset, glm::vec2(-direction.y, direction.x)));
        // Going right, an offset of (100, 50) scores 200 and (150, 0) scores 150, so the farther
        // control straight ahead wins. On equal scores the one earlier in the list stays.
        const float score = along + across * 2.0f;
        if (score < bestScore) {
            bestScore = score;
            best = other;
        }
    }
    return best;
}

void Selectable::OnPointerDown(PointerEventData& /*data*/) {
    if (IsInteractable()) {
        _pressed = true;
        ApplyTint();
    }
}

void Selectable::OnPointerUp(PointerEventData& /*data*/) {
    // Cleared without asking IsInteractable, so a control that was disabled during the press is
    // still released.
    _pressed = false;
    ApplyTint();
}

void Selectable::Awake() {
    if (targetGraphic == nullptr) {
        targetGraphic = gameObject().GetComponent<Graphic>();
    }
}

void Selectable::OnEnable() {
    Registry().push_back(this);
    ++Version();
    ApplyTint();
}

void Selectable::OnDisable() {
    std::erase(Registry(), this);
    ++Version();
    _pressed = false;
    ApplyTint();
}

void Selectable::Update() {
    // Selection and the state of the objects above can change without a call to this control, so
    // the tint is chosen again each frame.
    ApplyTint();
}

void Selectable::ApplyTint() {
    if (targetGraphic == nullptr) {
        return;
    }
    const EventSystem* events = EventSystem::Current();
    const bool selected = events != nullptr && events->Selected() == &gameObject();
    // The order is the priority: disabled hides pressed, and pressed hides selected.
    if (!IsInteractable()) {
        targetGraphic->tint = disabledColor;
    } else if (_pressed) {
        targetGraphic->tint = pressedColor;
    } else if (selected) {
        targetGraphic->tint = selectedColor;
    } else {
        targetGraphic->tint = normalColor;
    }
}

void Selectable::ResetState() {
    Registry().clear();
    Version() = 0;
}

LANESPLIT_REGISTER_RESET(Selectable, &Selectable::ResetState);

void Button::OnPointerClick(PointerEventData& /*data*/) {
    Press();
}

void Button::OnSubmit() {
    Press();
}

void Button::Press() {
    // Checked here because clicks and submits both arrive without a check of their own.
    if (IsActiveAndEnabled() && IsInteractable()) {
        onClick.Raise();
    }
}

}  // namespace engine
