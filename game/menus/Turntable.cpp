// The display turntable.
#include "game/menus/Turntable.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace game {

// Steps the angle by unscaled time, so it turns whatever the time scale, and wraps it to keep
// float precision.
void Turntable::Update() {
    angleDegrees =
        std::fmod(angleDegrees + degreesPerSecond * engine::Time::unscaledDeltaTime(), 360.0f);
    gameObject().transform().SetLocalEulerAngles({0.0f, angleDegrees, 0.0f});
}

}  // namespace game
