// Marks the root of a screen or overlay for keyboard and game-pad focus: while it is open, the
// focus stays among the controls under the top-most open layer. Opening a layer focuses its
// default control; closing it gives the focus back to the control that had it before.
#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace engine {

class GameObject;

class FocusLayer : public Behaviour {
public:
    // Focused when the layer opens; null: its first interactable control.
    GameObject* defaultSelection = nullptr;
    // Among open layers the highest priority is on top; on a tie, the last opened.
    int priority = 0;

    // The top-most open layer, or nullptr when none is open.
    [[nodiscard]] static FocusLayer* Top();
    // The open layers, in the order they were opened.
    [[nodiscard]] static const std::vector<FocusLayer*>& OpenLayers();
    // Whether `object` is this layer's object or lies below it.
    [[nodiscard]] bool Contains(const GameObject& object) const;
    // The control to focus now: the default if it is shown, else the first shown one under it.
    [[nodiscard]] GameObject* EntrySelection() const;

    static void ResetState();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    Ref<GameObject> _previous;  // what had the focus when this layer opened
};

}  // namespace engine
