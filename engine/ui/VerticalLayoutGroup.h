// Stacks its children top to bottom (menus, lists of races or offers).
#pragma once

#include "engine/ui/LinearLayoutGroup.h"

namespace engine {

class VerticalLayoutGroup : public LinearLayoutGroup {
public:
    VerticalLayoutGroup() : LinearLayoutGroup(1) {}
};

}  // namespace engine
