// An overlay opens once the frame being drawn is done, so the press that asked for it is not
// also read by it. One opening is pending at a time; hiding cancels it, so an overlay hidden in
// the frame it was asked for never appears. No routine runs on a hidden object: it opens at once
// there rather than never.
#pragma once

#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"

namespace game {

class FrameEndOpening {
public:
    // Runs `show` at the end of this frame (at once when `owner` is not active); nothing while an
    // opening is already pending.
    void Request(engine::Behaviour& owner, std::function<void()> show);
    void Cancel(engine::Behaviour& owner);

private:
    static engine::Routine Open(FrameEndOpening& self, std::function<void()> show);

    engine::RoutineHandle _pending;
};

}  // namespace game
