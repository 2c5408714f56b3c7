// Text layout: UTF-8 decoding, colour tags, greedy wrapping at spaces, alignment, best fit.
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/Utf8.h"

namespace engine {
namespace {

// Turns a string into placed glyph rectangles and then into a mesh. The layout getters and
// Populate go through EnsureLayout, which returns at once while its key matches and otherwise runs
// LayoutAt several times: unwrapped for the preferred size, then in the real box, then at smaller
// sizes for best fit. Each run overwrites the letters, line widths and line count, so the last one
// decides what is drawn. Parsed characters sit in one shared scratch vector, so one layout must
// end before another begins.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// "<color=#rrggbb>" or "#rrggbbaa" at `i`: its length and colour, or 0.
std::size_t ParseColorTag(std::string_view s, std::size_t i, glm::vec4& color) {
    constexpr std::string_view Open = "<color=#";
    if (s.substr(i, Open.size()) != Open) {
        return 0;
    }
    const std::size_t close = s.find('>', i);
    if (close == std::string_view::npos) {
        return 0;
    }
    const std::string_view hex = s.substr(i + Open.size(), close - i - Open.size());
    if (hex.size() != 6 && hex.size() != 8) {
        return 0;
    }
    // Alpha stays 1 when the tag has only six digits: ff8000 gives 1, 0.502, 0, 1.
    float channels[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    for (std::size_t c = 0; c < hex.size() / 2; ++c) {
        const int hi = HexDigit(hex[c * 2]);
        const int lo = HexDigit(hex[c * 2 + 1]);
        if (hi < 0 || lo < 0) {
            return 0;
        }
        channels[c] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    // Written only once every digit has parsed; a malformed tag returns 0 and its characters are
    // then shown as ordinary text.
    color = {channels[0], channels[1], channels[2], channels[3]};
    return close - i + 1;
}

constexpr std::size_t MinLetterCapacity = 24;

// One parsed character, after substitution. The glyph's measures are in font pixels, while x is
// the pen position from the start of its line in canvas units.
struct Char {
    char32_t cp;
    glm::vec4 color;
    bool ownColor;
    Glyph glyph;
    float x;
    int line;
};

// Reused between layouts: texts lay out one at a time on the main thread.
std::vector<Char>& Scratch() {
    static std::vector<Char> chars;
    return chars;
}

void ParseChars(std::string_view s, bool rich, std::vector<Char>& out,
                const Text::LetterSubstitute* substitutes = nullptr, int substituteCount = 0) {
    out.clear();
    glm::vec4 stack[8];
    int depth = 0;
    std::size_t i = 0;
    while (i < s.size()) {
        if (rich && s[i] == '<') {
            glm::vec4 tagColor;
            if (const std::size_t length = ParseColorTag(s, i, tagColor); length > 0) {
                if (depth < 8) {
                    stack[depth] = tagColor;
                }
                // Depth goes on counting past the eight stored colours so that closing tags still
                // pair up. Text inside a ninth tag takes the eighth colour, and one closing tag
                // brings the depth back to 8.
                ++depth;
                i += length;
                continue;
            }
            constexpr std::string_view Close = "</color>";
            if (s.substr(i, Close.size()) == Close) {
                // A closing tag with nothing open is swallowed and leaves the depth at 0.
                depth = std::max(0, depth - 1);
                i += Close.size();
                continue;
            }
        }
        char32_t cp = utf8::Decode(s, i);
        bool hidden = false;
        // Letters are replaced before layout, so widths and wrapping follow what is shown, and a
        // hidden letter takes neither room nor a character index. The search stops at the first
        // match, so a replacement is not replaced again.
        for (int k = 0; k < substituteCount; ++k) {
            if (substitutes[k].letter == cp) {
                cp = substitutes[k].shown;
                hidden = cp == 0;
                break;
            }
        }
        if (hidden) {
            continue;
        }
        const bool own = depth > 0;
        out.push_back(
            {cp, own ? stack[std::min(depth, 8) - 1] : glm::vec4(1.0f), own, {}, 0.0f, 0});
    }
}

}  // namespace

Text::Text() {
    raycastTarget = false;
}

// The pairs are not part of the layout key, so a change has to clear _laidOut to be seen. Naming a
// letter again updates its pair; once four letters are held, a new one is ignored.
void Text::DrawLetterAs(char32_t letter, char32_t shown) {
    for (int k = 0; k < _substituteCount; ++k) {
        if (_substitutes[k].letter == letter) {
            _substitutes[k].shown = shown;
            _laidOut = false;
            return;
        }
    }
    if (_substituteCount < 4) {
        _substitutes[_substituteCount++] = {letter, shown};
        _laidOut = false;
    }
}

const Texture* Text::MainTexture() const {
    return Font::Atlas().get();
}

std::string Text::PlainText() const {
    std::vector<Char> chars;
    ParseChars(text, richText, chars, _substitutes, _substituteCount);
    std::string out;
    for (const Char& c : chars) {
        utf8::Append(out, c.cp);
    }
    return out;
}

glm::vec2 Text::LayoutAt(int sizePx, float scale, glm::vec2 box, bool wrapLines) {
    auto& chars = Scratch();
    ParseChars(text, richText, chars, _substitutes, _substituteCount);
    Font* face = Font::Get(font);
    const float lineHeight =
        (face != nullptr ? face->LineHeightPx(sizePx) : static_cast<float>(sizePx) * 1.17f) /
        scale * lineSpacing;
    const float ascent =
        (face != nullptr ? face->AscentPx(sizePx) : static_cast<float>(sizePx) * 0.8f) / scale;
    const float descent =
        (face != nullptr ? face->DescentPx(sizePx) : static_cast<float>(sizePx) * -0.2f) / scale;

    // Greedy lines: a letter that would pass the right edge breaks the line at its last space
    // (or before itself inside a word longer than the line).
    int line = 0;
    float x = 0.0f;
    std::size_t lineBegin = 0;
    std::ptrdiff_t lastSpace = -1;
    for (std::size_t k = 0; k < chars.size(); ++k) {
        Char& c = chars[k];
        if (c.cp == U'\n') {
            c.line = line;
            c.x = x;
            ++line;
            x = 0.0f;
            lineBegin = k + 1;
            lastSpace = -1;
            continue;
        }
        if (face != nullptr) {
            c.glyph = face->GetGlyph(c.cp, sizePx);
        } else {
            c.glyph = {};
            c.glyph.advancePx = static_cast<float>(sizePx) * 0.55f;
        }
        const float advance = c.glyph.advancePx / scale;
        // Spaces may run past the edge, since trailing blanks do not count towards the width.
        // Requiring k > lineBegin leaves at least one letter on each line, even in a box narrower
        // than a letter.
        if (wrapLines && c.cp != U' ' && x + advance > box.x + 0.01f && k > lineBegin) {
            std::size_t next = k;
            if (lastSpace >= static_cast<std::ptrdiff_t>(lineBegin)) {
                next = static_cast<std::size_t>(lastSpace) + 1;
            }
            ++line;
            // The part of the word already placed moves to the new line. With "ab cd", letters 10
            // wide and a box of 45, d would end at 50: c moves from 30 to 0 and d lands at 10.
            // When the break falls before the current letter, its own x is not set yet, so the pen
            // position is used.
            const float shift = next < k ? chars[next].x : x;
            for (std::size_t m = next; m < k; ++m) {
                chars[m].x -= shift;
                chars[m].line = line;
            }
            x -= shift;
            lineBegin = next;
            lastSpace = -1;
        }
        c.x = x;
        c.line = line;
        if (c.cp == U' ') {
            lastSpace = static_cast<std::ptrdiff_t>(k);
        }
        x += advance;
    }
    // A line break at the very end counts as one more, empty line.
    _lineCount = chars.empty() ? 0 : line + 1;

    // Line widths without trailing blanks.
    _lineWidths.assign(static_cast<std::size_t>(std::max(_lineCount, 0)), 0.0f);
    for (const Char& c : chars) {
        if (c.cp != U' ' && c.cp != U'\n') {
            auto& width = _lineWidths[static_cast<std::size_t>(c.line)];
            width = std::max(width, c.x + c.glyph.advancePx / scale);
        }
    }
    float widest = 0.0f;
    for (float w : _lineWidths) {
        widest = std::max(widest, w);
    }
    // Line height applies only between baselines; the block runs from the first line's ascent to
    // the last line's descent.
    const float blockHeight =
        _lineCount > 0 ? static_cast<float>(_lineCount - 1) * lineHeight + (ascent - descent)
                       : 0.0f;

    const UiRect rect = rectTransform().Rect();
    // Relies on TextAnchor listing three columns for each row, top row first: MiddleRight is 5, so
    // column 2 and row 1.
    const int column = static_cast<int>(alignment) % 3;
    const int row = static_cast<int>(alignment) / 3;
    // Here y grows upwards. For a rectangle from 0 to 100 and a block 40 high, the block's top is
    // 100 for upper, 70 for middle and 40 for lower.
    float blockTop = rect.y + rect.height;
    if (row == 1) {
        blockTop = rect.y + (rect.height + blockHeight) * 0.5f;
    } else if (row == 2) {
        blockTop = rect.y + blockHeight;
    }
    _letters.clear();
    // Room for a HUD figure's growth (99 to 100 and on) from the first layout, so a label
    // that lengthens as the ride goes on does not reallocate mid-ride.
    if (_letters.capacity() < MinLetterCapacity) {
        _letters.reserve(MinLetterCapacity);
    }
    int drawn = 0;
    for (const Char& c : chars) {
        if (c.cp == U'\n') {
            continue;
        }
        const float width = _lineWidths[static_cast<std::size_t>(c.line)];
        float left = rect.x;
        if (column == 1) {
            left = rect.x + (rect.width - width) * 0.5f;
        } else if (column == 2) {
            left = rect.x + rect.width - width;
        }
        const float baseline = blockTop - ascent - static_cast<float>(c.line) * lineHeight;
        // Counted before blank glyphs are skipped, so a space takes a typewriter step though it
        // adds no rectangle. Line breaks take none.
        const int index = drawn++;
        if (c.glyph.sizePx.x <= 0.0f) {
            continue;
        }
        Letter letter;
        letter.rect = {left + c.x + c.glyph.offsetPx.x / scale,
                       baseline + c.glyph.offsetPx.y / scale, c.glyph.sizePx.x / scale,
                       c.glyph.sizePx.y / scale};
        letter.uv = c.glyph.uv;
        letter.color = c.color;
        letter.ownColor = c.ownColor;
        letter.charIndex = index;
        _letters.push_back(letter);
    }
    return {widest, blockHeight};
}

void Text::EnsureLayout() {
    const float scale = Canvas::ScaleFactor();
    const glm::vec2 size = rectTransform().Size();
    const unsigned generation = Font::AtlasGeneration();
    // Compared field by field against the live members, which avoids copying two strings into a
    // temporary key on each call. A new atlas generation also forces a layout, because the stored
    // letters hold texture coordinates into the atlas.
    if (_laidOut && _key.text == text && _key.font == font && _key.fontSize == fontSize &&
        _key.minFontSize == minFontSize && _key.lineSpacing == lineSpacing && _key.scale == scale &&
        _key.size == size && _key.atlasGeneration == generation && _key.alignment == alignment &&
        _key.wrap == wrap && _key.bestFit == bestFit && _key.richText == richText) {
        return;
    }
    // Copy-assign into the kept strings: no allocation once they have grown to size.
    _key.text = text;
    _key.font = font;
    _key.fontSize = fontSize;
    _key.minFontSize = minFontSize;
    _key.lineSpacing = lineSpacing;
    _key.scale = scale;
    _key.size = size;
    _key.alignment = alignment;
    _key.wrap = wrap;
    _key.bestFit = bestFit;
    _key.richText = richText;
    _laidOut = true;
    const LayoutKey& key = _key;

    // Rounded to whole pixels and kept at 1 or more: 28 units at scale 1.5 are 42 px.
    const auto pixels = [&](float units) {
        return std::max(1, static_cast<int>(std::lround(units * scale)));
    };
    // Has to run before the boxed layout, which replaces its letters and line count. The preferred
    // size is measured at the full fontSize, even when best fit later shrinks the text.
    _preferred = LayoutAt(pixels(fontSize), scale, {1e9f, 1e9f}, false);
    _usedFontSize = fontSize;
    glm::vec2 block = LayoutAt(pixels(fontSize), scale, key.size, wrap);
    if (bestFit) {
        float fitSize = fontSize;
        while ((block.x > key.size.x + 0.5f || block.y > key.size.y + 0.5f) &&
               fitSize > minFontSize) {
            // Each step takes off 8 percent, but at least 1 unit: 28, 25.76, about 23.7 and so on.
            // The clamp to minFontSize ends the loop, so at that size the text may still overflow.
            fitSize = std::max(minFontSize, fitSize - std::max(1.0f, fitSize * 0.08f));
            block = LayoutAt(pixels(fitSize), scale, key.size, wrap);
            _usedFontSize = fitSize;
        }
    }
    // A glyph rasterized during this layout may have filled the atlas and started it over.
    _key.atlasGeneration = Font::AtlasGeneration();
}

// The reference is to the text's own list, which the next layout refills.
const std::vector<Text::Letter>& Text::Letters() {
    EnsureLayout();
    return _letters;
}

int Text::LineCount() {
    EnsureLayout();
    return _lineCount;
}

float Text::UsedFontSize() {
    EnsureLayout();
    return _usedFontSize;
}

glm::vec2 Text::PreferredSize() {
    EnsureLayout();
    return _preferred;
}

// Colours, shadow and visibleCharacters are applied here and are not in the layout key, so fading
// or revealing a text does not lay it out again.
void Text::Populate(UiMesh& out) {
    out.Clear();
    EnsureLayout();
    const auto letterColor = [&](const Letter& letter) {
        // A tagged letter keeps its own rgb but takes on the text's alpha, so the whole text fades
        // together.
        return letter.ownColor ? glm::vec4(glm::vec3(letter.color), letter.color.a * color.a)
                               : color;
    };
    const auto visible = [&](const Letter& letter) {
        return visibleCharacters < 0 || letter.charIndex < visibleCharacters;
    };
    // All shadows go in before any letter, so none covers a neighbouring letter. Their alpha
    // follows the letter's: 0.5 on a half-faded letter gives 0.25.
    if (shadow) {
        for (const Letter& letter : _letters) {
            if (!visible(letter)) {
                continue;
            }
            UiRect rect = letter.rect;
            rect.x += shadowOffset.x;
            rect.y += shadowOffset.y;
            const glm::vec4 c{glm::vec3(shadowColor), shadowColor.a * letterColor(letter).a};
            out.AddRect(rect, letter.uv, c);
        }
    }
    for (const Letter& letter : _letters) {
        if (visible(letter)) {
            out.AddRect(letter.rect, letter.uv, letterColor(letter));
        }
    }
}

}  // namespace engine
