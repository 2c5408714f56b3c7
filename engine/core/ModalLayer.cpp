// A modal layer holds the game clock while it is open.
#include "engine/core/ModalLayer.h"

namespace engine {

void ModalLayer::OnEnable() {
    if (!_hold) {
        _hold.emplace();
    }
}

void ModalLayer::OnDisable() {
    _hold.reset();
}

void ModalLayer::OnDestroy() {
    _hold.reset();
}

}  // namespace engine
