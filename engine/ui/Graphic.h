// Something an interface element draws (a picture, a text) and that can take touches. A graphic
// builds its quads in its rectangle's local space; the draw list places them on screen, in the
// hierarchy's order, and batches neighbours that share a texture.
#pragma once

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "engine/ui/RectTransform.h"

namespace engine {

// One corner of a quad, in the graphic's local (pivot-relative) canvas units.
struct UiCorner {
    glm::vec2 position{0.0f};
    glm::vec2 uv{0.0f};
    glm::vec4 color{1.0f};
};

// Collects a graphic's quads; reused from frame to frame.
class UiMesh {
public:
    void Clear() { _corners.clear(); }
    // Corners counter-clockwise from the bottom left.
    void AddQuad(const UiCorner& a, const UiCorner& b, const UiCorner& c, const UiCorner& d) {
        _corners.push_back(a);
        _corners.push_back(b);
        _corners.push_back(c);
        _corners.push_back(d);
    }
    // An axis-aligned quad: rect in local units, uv (u0, v0, u1, v1).
    void AddRect(const UiRect& rect, glm::vec4 uv, glm::vec4 color);
    [[nodiscard]] const std::vector<UiCorner>& Corners() const { return _corners; }
    [[nodiscard]] std::size_t QuadCount() const { return _corners.size() / 4; }

private:
    std::vector<UiCorner> _corners;
};

class Graphic : public Component {
public:
    glm::vec4 color{1.0f};
    // Takes touches (a label usually does not).
    bool raycastTarget = true;
    // Null: plain drawing. A material with the keyword "_DESATURATE" draws in shades of grey.
    MaterialPtr material;

    [[nodiscard]] bool enabled() const { return _enabled; }
    void SetEnabled(bool enabled) { _enabled = enabled; }

    // Set by a control for its pressed or disabled look; multiplies `color` when drawn.
    glm::vec4 tint{1.0f};

    [[nodiscard]] RectTransform& rectTransform() const;

    // The texture the quads sample; nullptr draws them in plain colour.
    [[nodiscard]] virtual const Texture* MainTexture() const { return nullptr; }
    // Builds the quads (colours already include `color`, not `tint` or group alpha).
    virtual void Populate(UiMesh& out) = 0;
    // Whether a touch at this local point hits (default: inside the rectangle).
    [[nodiscard]] virtual bool HitsLocal(glm::vec2 local) const;
    // The size a layout would give it when free (a picture's or a text's natural size).
    [[nodiscard]] virtual glm::vec2 PreferredSize() { return rectTransform().Size(); }

protected:
    Graphic();

private:
    bool _enabled = true;
};

// Draws nothing but takes touches: an invisible tap area.
class EmptyGraphic : public Graphic {
public:
    void Populate(UiMesh& out) override { out.Clear(); }
};

// Colour packed as RGBA8 for the vertex stream.
[[nodiscard]] std::uint32_t PackColor(glm::vec4 color);

}  // namespace engine
