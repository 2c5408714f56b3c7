// The interface's look and the small builders every screen uses: the shared pictures (rounded
// boxes, circles, gradients, the few icons), painted in code and registered as sprites, and
// helpers that make a picture, a label or a button in one call. Screens keep their layout in
// their own builders; this file keeps them looking like one game.
#pragma once

#include <glm/glm.hpp>

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace content::ui {

// Sprite paths.
inline constexpr std::string_view BoxSprite = "UI/Box";    // rounded box, sliced
inline constexpr std::string_view PillSprite = "UI/Pill";  // fully rounded ends, sliced
inline constexpr std::string_view CircleSprite = "UI/Circle";
inline constexpr std::string_view RingSprite = "UI/Ring";
inline constexpr std::string_view ShadeSprite =
    "UI/Shade";  // soft vertical fade, dark at the bottom
inline constexpr std::string_view GlassSprite = "UI/BrokenGlass";
inline constexpr std::string_view WhiteSprite = "UI/White";
inline constexpr std::string_view FocusRingSprite = "UI/FocusRing";  // rounded outline, sliced

// Anchor and pivot points of a rectangle by name: x from the left, y from the bottom.
inline constexpr glm::vec2 Center{0.5f, 0.5f};
inline constexpr glm::vec2 TopLeft{0.0f, 1.0f};
inline constexpr glm::vec2 TopCenter{0.5f, 1.0f};
inline constexpr glm::vec2 TopRight{1.0f, 1.0f};
inline constexpr glm::vec2 BottomLeft{0.0f, 0.0f};
inline constexpr glm::vec2 BottomCenter{0.5f, 0.0f};
inline constexpr glm::vec2 BottomRight{1.0f, 0.0f};
inline constexpr glm::vec2 LeftMiddle{0.0f, 0.5f};

// The palette.
inline constexpr glm::vec4 Yellow{1.0f, 0.76f, 0.05f, 1.0f};
inline constexpr glm::vec4 Gray{0.42f, 0.45f, 0.5f, 1.0f};
inline constexpr glm::vec4 Dark{0.07f, 0.08f, 0.1f, 0.86f};
inline constexpr glm::vec4 Panel{0.12f, 0.13f, 0.16f, 0.94f};
inline constexpr glm::vec4 White{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr glm::vec4 Green{0.3f, 0.73f, 0.0f, 1.0f};
inline constexpr glm::vec4 Red{0.86f, 0.2f, 0.16f, 1.0f};
inline constexpr glm::vec4 Blue{0.16f, 0.5f, 0.9f, 1.0f};
// Captions on yellow buttons: dark on light, with no shadow.
inline constexpr glm::vec4 DarkLabel{0.12f, 0.1f, 0.05f, 1.0f};

// A white picture of `w` x `h` pixels whose coverage (alpha) at each pixel centre is
// `alphaAt(x, y)`, clamped to 0..1: the interface tints it with its colour.
engine::TexturePtr PaintCoverage(int w, int h, const std::function<float(float, float)>& alphaAt);

// Paints and registers the shared sprites (once; later calls do nothing), and gives the focus
// ring its look: the rounded outline in yellow.
void RegisterSprites();

// A child with a rectangle placed at `anchor` (pivot the same) at `position`, `size` units.
engine::RectTransform& Element(engine::GameObject& parent, std::string name, glm::vec2 anchor,
                               glm::vec2 position, glm::vec2 size);
// A child that fills its parent, inset by `inset` units on every side.
engine::RectTransform& Filler(engine::GameObject& parent, std::string name, float inset = 0.0f);

// A picture (sliced when the sprite has borders); an empty path draws plain colour.
engine::Image& Picture(engine::GameObject& parent, std::string name, std::string_view sprite,
                       glm::vec4 color, glm::vec2 anchor, glm::vec2 position, glm::vec2 size);
// A label in the game's bold face, with a soft shadow.
engine::Text& Label(engine::GameObject& parent, std::string name, std::string text, float fontSize,
                    glm::vec2 anchor, glm::vec2 position, glm::vec2 size,
                    engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter,
                    glm::vec4 color = White);

// Binds a label to a language term: it shows the term's text and follows language changes,
// in capitals for button captions.
engine::Text& BindTerm(engine::Text& label, std::string_view term, bool upperCase = false);

struct ButtonParts {
    engine::Button* button = nullptr;
    engine::Image* background = nullptr;
    engine::Text* label = nullptr;
};
// A pill button with a label (empty text: no label).
ButtonParts MakeButton(engine::GameObject& parent, std::string name, std::string text,
                       glm::vec4 color, glm::vec2 anchor, glm::vec2 position, glm::vec2 size,
                       float fontSize = 28.0f);

// A pill button captioned by a language term in capitals; yellow buttons get the dark caption.
ButtonParts TermButton(engine::GameObject& parent, std::string name, std::string_view term,
                       glm::vec4 color, glm::vec2 anchor, glm::vec2 position, glm::vec2 size,
                       float fontSize = 28.0f);

}  // namespace content::ui
