// The end-of-frame opening of an overlay.
#include "game/menus/FrameEndOpening.h"

#include "engine/core/GameObject.h"

namespace game {

// The pending handle is the only guard against a second opening; the immediate branch leaves it
// null.
void FrameEndOpening::Request(engine::Behaviour& owner, std::function<void()> show) {
    if (!_pending.IsNull()) {
        return;  // already on its way
    }
    if (owner.gameObject().ActiveInHierarchy()) {
        _pending = owner.StartRoutine(Open(*this, std::move(show)));
    } else {
        show();
    }
}

void FrameEndOpening::Cancel(engine::Behaviour& owner) {
    if (!_pending.IsNull()) {
        owner.StopRoutine(_pending);
        // Stopping the routine skips its own clearing, so without this line later requests would
        // be ignored.
        _pending = {};
    }
}

engine::Routine FrameEndOpening::Open(FrameEndOpening& self, std::function<void()> show) {
    co_await engine::EndOfFrame{};
    // Cleared before the call, so `show` can itself request again.
    self._pending = {};
    show();
}

}  // namespace game
