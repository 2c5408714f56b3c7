// Marks the root of a screen or overlay for keyboard and game-pad focus: while it is open, the
// focus stays among the controls under the top-most open layer. Opening a layer focuses its
// default control; when the layer above it closes, it gets back the control it had focused.
// A layer is open while its object is active and the component enabled.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace engine {

class GameObject;

class FocusLayer : public Behaviour {
public:
    // Focused when the layer opens; null (or hidden): its first interactable control.
    GameObject* defaultSelection = nullptr;
    // Among open layers the highest priority is on top; on a tie, the last opened.
    int priority = 0;
    // What the back key does while this layer is on top and no control under it used the key
    // (closes it, as its screen's own back or cancel button would). The event system calls it and
    // uses the key, so a layer beneath never hears the press meant for the one above. Unset: the
    // key goes on to the screens, which read it themselves; a modal layer (engine::ModalLayer on
    // the same object) still takes it, so nothing beneath a form that must be answered goes back.
    std::function<void()> back;

    // The top-most open layer, or nullptr when none is open.
    [[nodiscard]] static FocusLayer* Top();
    // The open layers, in the order they were opened.
    [[nodiscard]] static const std::vector<FocusLayer*>& OpenLayers();
    // Whether `object` is this layer's object or lies below it.
    [[nodiscard]] bool Contains(const GameObject& object) const;
    // Whether `object` can take the focus in this layer: under it, shown and interactable.
    [[nodiscard]] bool CanFocus(const GameObject* object) const;
    // The control to focus on opening: the default if it can take the focus, else the first
    // one under the layer that can.
    [[nodiscard]] GameObject* EntrySelection() const;
    // The control to focus when the layer comes back on top: the one it last had, while it can
    // still take the focus, else the entry control.
    [[nodiscard]] GameObject* ReturnSelection() const;
    // Whether the back key stops at this layer when it is on top: it has a back action or is
    // modal.
    [[nodiscard]] bool TakesBackKey() const;
    // The back key on this layer: runs its back action, if any. True when the layer took the key.
    bool GoBack();
    // Notes the control focused in this layer (the event system calls it).
    void Remember(GameObject* object);
    // The event system's notes of what had the focus when this layer first came on top after
    // opening; given back when the layer closes with no layer beneath it.
    [[nodiscard]] bool AwaitsFirstFocus() const { return _awaitsFirstFocus; }
    void NoteFocusBefore(GameObject* object);
    [[nodiscard]] GameObject* FocusBefore() const { return _focusBefore.Get(); }

    static void ResetState();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    Ref<GameObject> _remembered;  // the control last focused while this layer was on top
    Ref<GameObject> _focusBefore;
    bool _awaitsFirstFocus = false;
};

}  // namespace engine
