// What the interface draws this frame, decided without a GPU: quads in screen pixels (origin at
// the bottom left) with texture coordinates and colours, grouped into batches of neighbours
// that share a texture, a grey-drawing flag and a clip rectangle. The GL backend draws it; the
// headless recorder keeps it. Buffers are reused, so a steady frame allocates nothing.
#pragma once

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"

namespace engine {

struct UiVertex {
    glm::vec2 position{0.0f};  // pixels
    glm::vec2 uv{0.0f};
    std::uint32_t color = 0xFFFFFFFFU;  // RGBA8, red in the low byte
};

struct UiBatch {
    const Texture* texture = nullptr;  // nullptr: plain colour
    bool desaturate = false;
    bool clipped = false;
    glm::ivec4 clipPx{0};  // x, y, width, height in pixels (bottom-left origin)
    int firstIndex = 0;
    int indexCount = 0;
};

class UiDrawList {
public:
    // Walks every enabled canvas for a screen of this size (also set as the canvas screen size).
    void Build(int widthPx, int heightPx);

    [[nodiscard]] const std::vector<UiVertex>& Vertices() const { return _vertices; }
    [[nodiscard]] const std::vector<std::uint32_t>& Indices() const { return _indices; }
    [[nodiscard]] const std::vector<UiBatch>& Batches() const { return _batches; }
    // The graphics drawn, in order (tests read what is on screen).
    [[nodiscard]] const std::vector<const Graphic*>& Drawn() const { return _drawn; }

private:
    friend class UiDrawVisitor;
    std::vector<UiVertex> _vertices;
    std::vector<std::uint32_t> _indices;
    std::vector<UiBatch> _batches;
    std::vector<const Graphic*> _drawn;
    UiMesh _scratch;
};

}  // namespace engine
