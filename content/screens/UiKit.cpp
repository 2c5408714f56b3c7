// Painted interface pictures and the element builders.
#include "content/screens/UiKit.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/Random.h"
#include "engine/ui/FocusRing.h"
#include "engine/ui/Sprite.h"
#include "game/menus/Localize.h"

namespace content::ui {
namespace {

// Coverage of a rounded rectangle of `w` x `h` with corner radius `r` at pixel centre (x, y).
float RoundedCoverage(float x, float y, float w, float h, float r) {
    // The point is pulled into the inner rectangle whose corners are the arc centres, and d is the
    // distance it moved. For a 48 x 48 box with radius 14, (0.5, 24) gives d = 13.5 and full
    // coverage, while (0.5, 0.5) gives d = 19.1 and none. The radius must not exceed half of
    // either side, or clamp gets a lower bound above its upper one.
    const float cx = std::clamp(x, r, w - r);
    const float cy = std::clamp(y, r, h - r);
    const float d = std::hypot(x - cx, y - cy);
    // Coverage falls from 1 to 0 across one pixel centred on the edge, which smooths the outline.
    return std::clamp(r - d + 0.5f, 0.0f, 1.0f);
}

// Cracks from a point of impact: a few jagged rays and rings, white on clear.
engine::TexturePtr PaintGlass() {
    constexpr int Size = 256;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(Size) * Size * 4, 0);
    engine::Random random(1234);
    const auto plot = [&](float x, float y, float alpha) {
        const int ix = static_cast<int>(x);
        const int iy = static_cast<int>(y);
        // Needed because a ray takes 140 one-pixel steps from a centre at 128: heading straight
        // right it would reach x = 268 in a picture 256 wide.
        if (ix < 0 || iy < 0 || ix >= Size || iy >= Size) {
            return;
        }
        std::uint8_t* p = &rgba[(static_cast<std::size_t>(iy) * Size + ix) * 4];
        p[0] = p[1] = p[2] = 255;
        // The stronger mark wins, so a faint side pixel or a ring crossing a ray does not dim the
        // ray's core: 0.9 stores 229, 0.4 stores 102 and 0.55 stores 140.
        p[3] = std::max(p[3], static_cast<std::uint8_t>(alpha * 255.0f));
    };
    const glm::vec2 impact(Size * 0.5f, Size * 0.5f);
    for (int ray = 0; ray < 14; ++ray) {
        // Rays start about 0.449 radians apart and are shifted by at most 0.2 each way, so
        // neighbours keep their order at the centre.
        float angle = static_cast<float>(ray) / 14.0f * 6.2831853f + random.Range(-0.2f, 0.2f);
        glm::vec2 p = impact;
        for (int step = 0; step < 140; ++step) {
            // The turn adds up from step to step, which makes a ray wander instead of shaking
            // around a straight line.
            angle += random.Range(-0.12f, 0.12f);
            p += glm::vec2(std::cos(angle), std::sin(angle));
            plot(p.x, p.y, 0.9f);
            plot(p.x + 1.0f, p.y, 0.4f);
        }
    }
    for (float radius : {18.0f, 42.0f, 75.0f}) {
        for (int k = 0; k < 400; ++k) {
            const float a = static_cast<float>(k) / 400.0f * 6.2831853f;
            const float wobble = radius + std::sin(a * 7.0f) * 3.0f;
            plot(impact.x + std::cos(a) * wobble, impact.y + std::sin(a) * wobble, 0.55f);
        }
    }
    auto texture = std::make_shared<engine::Texture>(Size, Size, std::move(rgba));
    texture->repeat = false;
    return texture;
}

}  // namespace

engine::TexturePtr PaintCoverage(int w, int h, const std::function<float(float, float)>& alphaAt) {
    // Every byte starts at 255, so the colour stays white and the loop has to write the alpha
    // alone.
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * h * 4, 255);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const float a = alphaAt(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            rgba[(static_cast<std::size_t>(y) * w + x) * 4 + 3] =
                static_cast<std::uint8_t>(std::lround(std::clamp(a, 0.0f, 1.0f) * 255.0f));
        }
    }
    auto texture = std::make_shared<engine::Texture>(w, h, std::move(rgba));
    texture->repeat = false;
    return texture;
}

void RegisterSprites() {
    // The box stands for the whole set, as it is registered first. Had it been registered
    // elsewhere, everything below would be skipped, the focus ring's style included.
    if (engine::Sprites::Contains(BoxSprite)) {
        return;
    }
    // The 16-pixel borders hold the whole 14-pixel arcs, so slicing stretches the straight middle
    // and leaves the corners round.
    engine::Sprites::Register(
        std::string(BoxSprite),
        PaintCoverage(48, 48, [](float x, float y) { return RoundedCoverage(x, y, 48, 48, 14); }),
        glm::vec4(16.0f));
    engine::Sprites::Register(
        std::string(PillSprite),
        PaintCoverage(64, 64,
                      [](float x, float y) { return RoundedCoverage(x, y, 64, 64, 31.5f); }),
        glm::vec4(31.0f));
    engine::Sprites::Register(
        std::string(CircleSprite), PaintCoverage(128, 128, [](float x, float y) {
            return std::clamp(63.5f - std::hypot(x - 64.0f, y - 64.0f) + 0.5f, 0.0f, 1.0f);
        }));
    engine::Sprites::Register(
        std::string(RingSprite), PaintCoverage(128, 128, [](float x, float y) {
            const float d = std::hypot(x - 64.0f, y - 64.0f);
            // The smaller of the distances to the two edges, so both get the same soft rim: the
            // band runs from 52 to 63.5 pixels from the centre.
            return std::clamp(std::min(63.5f - d, d - 52.0f) + 0.5f, 0.0f, 1.0f);
        }));
    engine::Sprites::Register(std::string(ShadeSprite),
                              PaintCoverage(4, 64, [](float, float y) { return y / 64.0f; }));
    engine::Sprites::Register(std::string(WhiteSprite),
                              PaintCoverage(4, 4, [](float, float) { return 1.0f; }));
    engine::Sprites::Register(std::string(GlassSprite), PaintGlass());
    // The box's rounding with a 4-pixel line: a ring 8 units beyond a control follows the
    // curve of its box.
    engine::Sprites::Register(
        std::string(FocusRingSprite),
        PaintCoverage(48, 48,
                      [](float x, float y) {
                          const float outer = RoundedCoverage(x, y, 48, 48, 16);
                          // Moved in by 4 with a radius 4 smaller, the inner box shares its arc
                          // centres with the outer one, which keeps the line equally thick around
                          // the corners.
                          const float inner = RoundedCoverage(x - 4.0f, y - 4.0f, 40, 40, 12);
                          return outer - inner;
                      }),
        glm::vec4(18.0f));
    // Comes after the registrations because the style takes the sprite by looking it up here.
    engine::FocusRing::SetStyle({engine::Sprites::Get(FocusRingSprite), Yellow, 8.0f});
}

engine::RectTransform& Element(engine::GameObject& parent, std::string name, glm::vec2 anchor,
                               glm::vec2 position, glm::vec2 size) {
    auto& rect =
        engine::GameObject::Create(std::move(name), parent).AddComponent<engine::RectTransform>();
    rect.Place(anchor, anchor, position, size);
    return rect;
}

engine::RectTransform& Filler(engine::GameObject& parent, std::string name, float inset) {
    auto& rect =
        engine::GameObject::Create(std::move(name), parent).AddComponent<engine::RectTransform>();
    rect.Stretch(inset, inset, inset, inset);
    return rect;
}

engine::Image& Picture(engine::GameObject& parent, std::string name, std::string_view sprite,
                       glm::vec4 color, glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
    auto& rect = Element(parent, std::move(name), anchor, position, size);
    auto& image = rect.gameObject().AddComponent<engine::Image>();
    image.color = color;
    if (!sprite.empty()) {
        // The lookup happens once, while building, so the sprites must be registered before a
        // picture is made. The border test then picks slicing for the box and the pill, and leaves
        // the type alone for a sprite without borders.
        image.sprite = engine::Sprites::Get(sprite);
        if (image.sprite && image.sprite->borderPx != glm::vec4(0.0f)) {
            image.type = engine::Image::Type::Sliced;
        }
    }
    return image;
}

engine::Text& Label(engine::GameObject& parent, std::string name, std::string text, float fontSize,
                    glm::vec2 anchor, glm::vec2 position, glm::vec2 size,
                    engine::TextAnchor alignment, glm::vec4 color) {
    auto& rect = Element(parent, std::move(name), anchor, position, size);
    auto& label = rect.gameObject().AddComponent<engine::Text>();
    label.text = std::move(text);
    label.font = "Sans-Bold";
    label.fontSize = fontSize;
    label.alignment = alignment;
    label.color = color;
    label.shadow = true;
    label.shadowColor = {0.0f, 0.0f, 0.0f, 0.45f};
    label.bestFit = true;
    label.minFontSize = fontSize * 0.5f;
    return label;
}

engine::Text& BindTerm(engine::Text& label, std::string_view term, bool upperCase) {
    game::Localize& localized = game::Localize::On(label);
    localized.upperCase = upperCase;
    localized.SetTerm(std::string(term));
    return label;
}

ButtonParts MakeButton(engine::GameObject& parent, std::string name, std::string text,
                       glm::vec4 color, glm::vec2 anchor, glm::vec2 position, glm::vec2 size,
                       float fontSize) {
    ButtonParts parts;
    parts.background = &Picture(parent, std::move(name), PillSprite, color, anchor, position, size);
    parts.button = &parts.background->gameObject().AddComponent<engine::Button>();
    if (!text.empty()) {
        parts.label = &Label(parts.background->gameObject(), "label", std::move(text), fontSize,
                             {0.5f, 0.5f}, {0.0f, 0.0f}, size - glm::vec2(24.0f, 8.0f));
        // Gives the same area as the size above, 176 x 52 in a 200 x 60 button, but as insets, so
        // the label keeps to the button when its size changes.
        parts.label->rectTransform().Stretch(12.0f, 4.0f, 12.0f, 4.0f);
    }
    return parts;
}

ButtonParts TermButton(engine::GameObject& parent, std::string name, std::string_view term,
                       glm::vec4 color, glm::vec2 anchor, glm::vec2 position, glm::vec2 size,
                       float fontSize) {
    // The caption is a single space because an empty one would make no label, and the BindTerm
    // call below dereferences it.
    ButtonParts parts =
        MakeButton(parent, std::move(name), " ", color, anchor, position, size, fontSize);
    BindTerm(*parts.label, term, true);
    // An exact comparison: the palette's Yellow gets the dark caption, and a shade merely near it
    // keeps the white one with its shadow.
    if (color == Yellow) {
        parts.label->color = DarkLabel;
        parts.label->shadow = false;
    }
    return parts;
}

}  // namespace content::ui
