// Marks the root of a modal layer (the consent form, a full-screen advert): while it is open
// (its object active and the component enabled) nothing moves beneath it, because it holds the
// game clock (see engine::ClockHold).
#pragma once

#include <optional>

#include "engine/core/Behaviour.h"
#include "engine/core/Time.h"

namespace engine {

class ModalLayer : public Behaviour {
public:
    [[nodiscard]] bool IsHolding() const { return _hold.has_value(); }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    std::optional<ClockHold> _hold;
};

}  // namespace engine
