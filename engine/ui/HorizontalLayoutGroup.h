// Lines its children up left to right (tabs, a row of buttons, a currency bar).
#pragma once

#include "engine/ui/LinearLayoutGroup.h"

namespace engine {

class HorizontalLayoutGroup : public LinearLayoutGroup {
public:
    HorizontalLayoutGroup() : LinearLayoutGroup(0) {}
};

}  // namespace engine
