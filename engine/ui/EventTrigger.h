// Hands a graphic's touches to whoever subscribes: down, up and drag as events, for controls
// that are not buttons (pedals held down, a steering wheel dragged sideways).
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/ui/PointerEvents.h"

namespace engine {

class EventTrigger : public Behaviour,
                     public PointerDownHandler,
                     public PointerUpHandler,
                     public DragHandler {
public:
    Event<const PointerEventData&> onPointerDown;
    Event<const PointerEventData&> onPointerUp;
    Event<const PointerEventData&> onDrag;

    void OnPointerDown(PointerEventData& data) override { onPointerDown.Raise(data); }
    void OnPointerUp(PointerEventData& data) override { onPointerUp.Raise(data); }
    // Every movement of a held finger counts, not only after the drag threshold.
    void OnDrag(PointerEventData& data) override { onDrag.Raise(data); }
};

}  // namespace engine
