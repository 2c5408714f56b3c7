// Bounds of a mesh from its vertices.
#include "engine/render/Mesh.h"

#include <algorithm>

namespace engine {

void Mesh::RecalculateBounds() {
    if (positions.empty()) {
        _bounds = {};
        return;
    }
    Bounds b{positions.front(), positions.front()};
    for (const glm::vec3& p : positions) {
        b.min = glm::min(b.min, p);
        b.max = glm::max(b.max, p);
    }
    _bounds = b;
}

}  // namespace engine
