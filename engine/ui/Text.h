// A text on the interface: UTF-8, one font face and size, aligned in its rectangle, wrapped at
// spaces, with an optional drop shadow and the rich-text colour tags <color=#rrggbb> (or
// #rrggbbaa) ... </color>. The layout is cached and redone only when something it depends on
// changes, so a steady label costs no layout and no allocation.
#pragma once

#include <string>
#include <vector>

#include "engine/ui/Graphic.h"

namespace engine {

enum class TextAnchor : std::uint8_t {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

class Text : public Graphic {
public:
    Text();

    std::string text;
    std::string font{"Sans"};
    float fontSize = 28.0f;  // canvas units (of 720 to the screen's height)
    TextAnchor alignment = TextAnchor::MiddleCenter;
    // Wrap at spaces to the rectangle's width; off: one line per explicit line break.
    bool wrap = true;
    // Shrinks the size (down to minFontSize) until the text fits its rectangle.
    bool bestFit = false;
    float minFontSize = 10.0f;
    float lineSpacing = 1.0f;
    bool richText = true;
    // A copy drawn first, offset by shadowOffset canvas units, in shadowColor.
    bool shadow = false;
    glm::vec4 shadowColor{0.0f, 0.0f, 0.0f, 0.5f};
    glm::vec2 shadowOffset{1.5f, -1.5f};

    [[nodiscard]] const Texture* MainTexture() const override;
    void Populate(UiMesh& out) override;
    // The size the text needs without wrapping (width of its longest line, its height).
    [[nodiscard]] glm::vec2 PreferredSize() override;
    // The lines after wrapping (for tests and layout).
    [[nodiscard]] int LineCount();
    // The text without rich-text tags, as drawn.
    [[nodiscard]] std::string PlainText() const;
    // The font size actually used after best fit.
    [[nodiscard]] float UsedFontSize();

    // One laid-out letter, in local canvas units.
    struct Letter {
        UiRect rect;
        glm::vec4 uv{0.0f};
        glm::vec4 color{1.0f};
        bool ownColor = false;  // from a colour tag: not tinted by `color`'s rgb
        int charIndex = 0;      // index among the drawn characters (typewriter)
    };
    [[nodiscard]] const std::vector<Letter>& Letters();
    // Draws only the first n characters (a typewriter); -1 draws all.
    int visibleCharacters = -1;

    // Draws every `letter` of the text as `shown` instead (0: not at all), for texts whose
    // letters stand for icons ("N860C" drawn as 860 and a coin). Up to four pairs.
    void DrawLetterAs(char32_t letter, char32_t shown);
    struct LetterSubstitute {
        char32_t letter = 0;
        char32_t shown = 0;
    };

private:
    struct LayoutKey {
        std::string text;
        std::string font;
        float fontSize = 0.0f;
        float minFontSize = 0.0f;
        float lineSpacing = 0.0f;
        float scale = 0.0f;
        glm::vec2 size{0.0f};
        unsigned atlasGeneration = 0;
        TextAnchor alignment = TextAnchor::MiddleCenter;
        bool wrap = false;
        bool bestFit = false;
        bool richText = false;
        friend bool operator==(const LayoutKey&, const LayoutKey&) = default;
    };
    void EnsureLayout();
    // Lays out at `sizePx`; returns the block size in canvas units.
    glm::vec2 LayoutAt(int sizePx, float scale, glm::vec2 box, bool wrapLines);

    LetterSubstitute _substitutes[4];
    int _substituteCount = 0;
    LayoutKey _key;
    bool _laidOut = false;
    std::vector<Letter> _letters;
    std::vector<int> _lineStarts;  // index into _letters of each line's first letter
    std::vector<float> _lineWidths;
    int _lineCount = 0;
    float _usedFontSize = 0.0f;
    glm::vec2 _preferred{0.0f};
};

}  // namespace engine
