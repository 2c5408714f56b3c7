// An invisible tap area: an interface graphic that draws nothing but still takes touches
// (a click catcher behind a list, a larger hit zone around a small icon).
#pragma once

#include "engine/ui/Graphic.h"

namespace game {

class Clickable : public engine::EmptyGraphic {};

}  // namespace game
