// Draws a mesh with materials at its object's transform. Shown or hidden with
// `SetEnabled`; the backend reports whether it was on screen last frame.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

class MeshRenderer : public Component {
public:
    MeshRenderer() = default;
    MeshRenderer(MeshPtr meshIn, MaterialPtr materialIn) : mesh(std::move(meshIn)) {
        materials.push_back(std::move(materialIn));
    }

    MeshPtr mesh;
    // One per sub-mesh; most meshes have one.
    std::vector<MaterialPtr> materials;
    bool castsShadow = false;

    [[nodiscard]] bool enabled() const { return _enabled; }
    void SetEnabled(bool enabled) { _enabled = enabled; }

    [[nodiscard]] Material* material() const {
        return materials.empty() ? nullptr : materials.front().get();
    }

    // Set by the drawing backend: drawn in the last frame (inside a camera's
    // view). Headless runs draw nothing, so this stays false there.
    [[nodiscard]] bool isVisible() const { return _visible; }
    void SetVisible(bool visible) { _visible = visible; }

private:
    bool _enabled = true;
    bool _visible = false;
};

}  // namespace engine
