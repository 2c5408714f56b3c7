// A picture on the interface: a sprite (or plain colour) drawn simple, sliced (borders kept) or
// filled (a share of it shown, for gauges and timers), tinted by its colour.
#pragma once

#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

namespace engine {

class Image : public Graphic {
public:
    enum class Type : std::uint8_t { Simple, Sliced, Filled };
    // Filled images: which way the shown share grows.
    enum class FillMethod : std::uint8_t { Horizontal, Vertical, Radial360 };

    SpritePtr sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    // 0..1 of the picture shown (filled images).
    float fillAmount = 1.0f;
    // Horizontal: 0 fills from the left, 1 from the right; vertical: 0 from the bottom, 1 from
    // the top; radial: 0 starts at the top and turns clockwise, 1 counter-clockwise.
    int fillOrigin = 0;
    // Keeps the sprite's aspect ratio inside the rectangle (simple images).
    bool preserveAspect = false;

    // Sizes the rectangle to the sprite's pixel size (in canvas units).
    void SetNativeSize();

    [[nodiscard]] const Texture* MainTexture() const override;
    void Populate(UiMesh& out) override;
    [[nodiscard]] glm::vec2 PreferredSize() override;

private:
    void PopulateSliced(UiMesh& out, const UiRect& rect, glm::vec4 uv);
    void PopulateFilled(UiMesh& out, const UiRect& rect, glm::vec4 uv);
};

// A whole texture (a camera's picture, a motorbike photo) with its own texture coordinates.
class RawImage : public Graphic {
public:
    TexturePtr texture;
    // u, v of the bottom-left corner, width, height in texture units.
    glm::vec4 uvRect{0.0f, 0.0f, 1.0f, 1.0f};

    [[nodiscard]] const Texture* MainTexture() const override { return texture.get(); }
    void Populate(UiMesh& out) override;
};

}  // namespace engine
