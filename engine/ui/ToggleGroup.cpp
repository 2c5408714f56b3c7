// Toggle groups: one choice among their members.
#include "engine/ui/ToggleGroup.h"

#include <algorithm>

#include "engine/ui/Toggle.h"

namespace engine {

// Membership rests on the toggle's own group pointer, not on being listed in _members. A toggle
// that moved to another group therefore stops counting at once, even while its old entry is still
// in the list.
bool ToggleGroup::IsMember(const Toggle* toggle) const {
    return toggle != nullptr && toggle->group == this;
}

bool ToggleGroup::AnyTogglesOn() const {
    return ActiveToggle() != nullptr;
}

Toggle* ToggleGroup::ActiveToggle() const {
    for (const Ref<Toggle>& member : _members) {
        Toggle* toggle = member.Get();
        if (IsMember(toggle) && toggle->isOn()) {
            return toggle;
        }
    }
    return nullptr;
}

void ToggleGroup::SetAllTogglesOff() {
    // allowSwitchOff only refuses taps: code may always clear the choice.
    ++_notifying;
    for (std::size_t i = 0; i < _members.size(); ++i) {
        if (Toggle* toggle = _members[i].Get(); IsMember(toggle)) {
            toggle->SetIsOn(false);
        }
    }
    --_notifying;
}

void ToggleGroup::AddToggle(Toggle& toggle) {
    // Erasing shifts later entries down. If a change handler joins a toggle while SetAllTogglesOff
    // or NotifyToggleOn walks the list by index, that shift would make the loop miss a member, so
    // pruning waits for a join outside such a pass.
    if (_notifying == 0) {
        std::erase_if(_members, [this](const Ref<Toggle>& m) { return !IsMember(m.Get()); });
    }
    if (std::none_of(_members.begin(), _members.end(),
                     [&](const Ref<Toggle>& m) { return m.Get() == &toggle; })) {
        _members.emplace_back(&toggle);
    }
}

void ToggleGroup::NotifyToggleOn(Toggle& toggle, bool notify) {
    // Joining comes before the count is raised, so an outermost call can still prune stale entries
    // before the loop starts.
    AddToggle(toggle);
    ++_notifying;
    // By index: a change handler may make more toggles join.
    for (std::size_t i = 0; i < _members.size(); ++i) {
        Toggle* other = _members[i].Get();
        if (other == &toggle || !IsMember(other) || !other->isOn()) {
            continue;
        }
        if (notify) {
            other->SetIsOn(false);
        } else {
            other->SetIsOnWithoutNotify(false);
        }
    }
    --_notifying;
}

}  // namespace engine
