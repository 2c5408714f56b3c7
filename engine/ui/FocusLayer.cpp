// The stack of open focus layers and the hand-over of focus as they open and close.
#include "engine/ui/FocusLayer.h"

#include <algorithm>

#include "engine/core/GameObject.h"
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

GameObject* FocusLayer::EntrySelection() const {
    if (defaultSelection != nullptr && defaultSelection->ActiveInHierarchy()) {
        return defaultSelection;
    }
    for (Selectable* control : Selectable::AllSelectables()) {
        GameObject& object = control->gameObject();
        if (control->IsInteractable() && object.ActiveInHierarchy() && Contains(object)) {
            return &object;
        }
    }
    return nullptr;
}

void FocusLayer::OnEnable() {
    Remove(this);
    Open().push_back(this);
    EventSystem* events = EventSystem::Current();
    if (events == nullptr || Top() != this) {
        return;
    }
    _previous = events->Selected();
    events->SetSelected(EntrySelection());
}

void FocusLayer::OnDisable() {
    Remove(this);
    EventSystem* events = EventSystem::Current();
    if (events == nullptr) {
        return;
    }
    GameObject* selected = events->Selected();
    if (selected != nullptr && !Contains(*selected) && selected->ActiveInHierarchy()) {
        return;  // the focus had already moved on to another layer
    }
    GameObject* previous = _previous.Get();
    _previous.Reset();
    if (previous != nullptr && previous->ActiveInHierarchy()) {
        events->SetSelected(previous);
    } else if (FocusLayer* top = Top()) {
        events->SetSelected(top->EntrySelection());
    } else {
        events->SetSelected(nullptr);
    }
}

void FocusLayer::OnDestroy() {
    Remove(this);
}

void FocusLayer::ResetState() {
    Open().clear();
}

LANESPLIT_REGISTER_RESET(FocusLayer, &FocusLayer::ResetState);

}  // namespace engine
