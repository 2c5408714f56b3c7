// Font faces for interface texts, rasterized with SDL2_ttf into one shared glyph atlas (white
// with coverage in alpha, so texts draw with the same shader as pictures). Faces are named
// ("Sans", "Sans-Bold"); the DejaVu faces are found on first use. Works without a window.
#pragma once

#include <glm/glm.hpp>

#include <filesystem>
#include <string>
#include <string_view>

#include "engine/core/Result.h"
#include "engine/render/Texture.h"

namespace engine {

struct Glyph {
    // Quad relative to the pen on the baseline, in pixels (y up); empty for a blank.
    glm::vec2 offsetPx{0.0f};
    glm::vec2 sizePx{0.0f};
    glm::vec4 uv{0.0f};  // u0, v0 (bottom), u1, v1
    float advancePx = 0.0f;
};

class Font {
public:
    // The faces the game's texts use; registered from the DejaVu folder on first use.
    static constexpr std::string_view Regular = "Sans";
    static constexpr std::string_view Bold = "Sans-Bold";
    static constexpr std::string_view CondensedBold = "Condensed-Bold";
    static constexpr int AtlasSizePx = 1024;

    // Registers a face file under `name`; fails with a readable error when it cannot be opened.
    static Result<void> Register(std::string name, const std::filesystem::path& file);
    // The face of that name; an unknown name gives the regular face (one warning). nullptr when
    // no font could be opened at all (texts then lay out with estimated widths and draw nothing).
    [[nodiscard]] static Font* Get(std::string_view name);

    // Metrics at a size in pixels (clamped to 4..200).
    [[nodiscard]] const Glyph& GetGlyph(char32_t codepoint, int sizePx);
    [[nodiscard]] float AscentPx(int sizePx);
    [[nodiscard]] float DescentPx(int sizePx);  // negative: below the baseline
    [[nodiscard]] float LineHeightPx(int sizePx);

    // The atlas all faces share; cleared and rebuilt when full, which bumps the generation so
    // texts lay out again.
    [[nodiscard]] static const TexturePtr& Atlas();
    [[nodiscard]] static unsigned AtlasGeneration();

    static void ResetState();

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

private:
    struct Impl;
    explicit Font(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> _impl;
};

}  // namespace engine
