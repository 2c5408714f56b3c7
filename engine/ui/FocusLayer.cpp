// The stack of open focus layers. Which control gets the focus as layers open and close is the
// event system's to decide (EventSystem::FollowLayers), so a layer closing while another opens in
// the same frame, or a layer destroyed by a scene load, hands the focus over the same way.
#include "engine/ui/FocusLayer.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/ModalLayer.h"
#include "engine/core/Process.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"

namespace engine {
namespace {

std::vector<FocusLayer*>& Open() {
    static std::vector<FocusLayer*> layers;
    return layers;
}

void Remove(FocusLayer* layer) {
    auto& layers = Open();
    layers.erase(std::remove(layers.begin(), layers.end(), layer), layers.end());
}

void TellEventSystem() {
    if (EventSystem* events = EventSystem::Current()) {
        events->FollowLayers();
    }
}

}  // namespace

FocusLayer* FocusLayer::Top() {
    FocusLayer* top = nullptr;
    for (FocusLayer* layer : Open()) {
        if (top == nullptr || layer->priority >= top->priority) {
            top = layer;
        }
    }
    return top;
}

const std::vector<FocusLayer*>& FocusLayer::OpenLayers() {
    return Open();
}

bool FocusLayer::Contains(const GameObject& object) const {
    return &object == &gameObject() || object.IsChildOf(gameObject());
}

bool FocusLayer::CanFocus(const GameObject* object) const {
    if (object == nullptr || !object->ActiveInHierarchy() || !Contains(*object)) {
        return false;
    }
    // Its own switch, not whether it is live yet: a layer opens before the controls under it
    // have been enabled.
    const auto* control = object->GetComponent<Selectable>();
    return control != nullptr && control->enabled() && control->IsInteractable();
}

GameObject* FocusLayer::EntrySelection() const {
    if (CanFocus(defaultSelection)) {
        return defaultSelection;
    }
    // The first control in the layer's own order (not yet in the live controls while it opens).
    // Only on opening and when the focused control goes: never a per-frame search.
    static std::vector<Selectable*> controls;
    controls.clear();
    gameObject().GetComponentsInChildren(controls);
    for (Selectable* control : controls) {
        if (control->navigable && CanFocus(&control->gameObject())) {
            return &control->gameObject();
        }
    }
    return nullptr;
}

GameObject* FocusLayer::ReturnSelection() const {
    GameObject* remembered = _remembered.Get();
    return CanFocus(remembered) ? remembered : EntrySelection();
}

bool FocusLayer::TakesBackKey() const {
    if (back) {
        return true;
    }
    // Only on a back press, never per frame.
    const auto* modal = gameObject().GetComponent<ModalLayer>();
    return modal != nullptr && modal->IsActiveAndEnabled();
}

bool FocusLayer::GoBack() {
    if (!TakesBackKey()) {
        return false;
    }
    if (back) {
        // Its own copy: the action may close the layer and set a new one.
        const std::function<void()> action = back;
        action();
    }
    return true;
}

void FocusLayer::Remember(GameObject* object) {
    _remembered = object;
}

void FocusLayer::NoteFocusBefore(GameObject* object) {
    _focusBefore = object;
    _awaitsFirstFocus = false;
}

void FocusLayer::OnEnable() {
    Remove(this);
    Open().push_back(this);
    // Each opening starts from the default control.
    _remembered.Reset();
    _focusBefore.Reset();
    _awaitsFirstFocus = true;
    TellEventSystem();
}

void FocusLayer::OnDisable() {
    Remove(this);
    TellEventSystem();
}

void FocusLayer::OnDestroy() {
    Remove(this);
}

void FocusLayer::ResetState() {
    Open().clear();
}

LANESPLIT_REGISTER_RESET(FocusLayer, &FocusLayer::ResetState);

}  // namespace engine
