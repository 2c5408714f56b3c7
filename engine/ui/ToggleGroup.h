// Makes its toggles act as one choice (tabs, a setting with several options): turning one on
// turns the others off. Without allowSwitchOff the one that is on cannot be tapped off.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {

class Toggle;

class ToggleGroup : public Component {
public:
    // Whether a tap may turn the chosen toggle off, leaving none on.
    bool allowSwitchOff = false;

    [[nodiscard]] bool AnyTogglesOn() const;
    // The first member that is on, or null.
    [[nodiscard]] Toggle* ActiveToggle() const;
    // Turns every member off (raising their change events).
    void SetAllTogglesOff();

    // Toggles whose `group` names this group join it by themselves when they wake or are set;
    // inactive members count too. Joining twice does nothing.
    void AddToggle(Toggle& toggle);
    // Called by a member turned on: the other members go off, raising their events if `notify`.
    void NotifyToggleOn(Toggle& toggle, bool notify);

private:
    [[nodiscard]] bool IsMember(const Toggle* toggle) const;

    // Joined toggles; one destroyed or moved to another group is skipped, and dropped when
    // the next toggle joins.
    std::vector<Ref<Toggle>> _members;
    int _notifying = 0;
};

}  // namespace engine
