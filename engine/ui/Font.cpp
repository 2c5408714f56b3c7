// Glyph rasterization and the shared atlas (shelf packing; cleared when full).
#include "engine/ui/Font.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/core/Process.h"

namespace engine {
namespace {

// Opens font faces by name, renders glyphs on demand and packs them into one texture that all
// faces share. Get finds a face, then GetGlyph answers from that font's cache or rasterizes, crops
// and copies the glyph onto the current shelf. A cached glyph holds atlas coordinates, so it is
// void once the atlas is cleared. Whoever clears an atlas in use must therefore raise its
// generation, and each font drops its cache when the number differs from its own.
constexpr int MinSizePx = 4;
constexpr int MaxSizePx = 200;
constexpr int PaddingPx = 1;
constexpr const char* DejaVuFolder = "/usr/share/fonts/truetype/dejavu/";

// Glyphs sit in rows called shelves: shelfX is the next free column, shelfY the shelf's top row,
// shelfHeight its tallest glyph so far. The generation starts at 1, so a new font's 0 counts as
// stale.
struct Atlas {
    TexturePtr texture;
    int shelfX = 0;
    int shelfY = 0;
    int shelfHeight = 0;
    unsigned generation = 1;
};

struct State {
    // Owns the fonts: a pointer from Get ends when its name is registered again or ResetState
    // runs.
    std::map<std::string, std::unique_ptr<Font>, std::less<>> fonts;
    std::set<std::string, std::less<>> warned;
    Atlas atlas;
    bool triedDefaults = false;
    bool ttfReady = false;
};

State& Shared() {
    static State state;
    return state;
}

bool EnsureTtf() {
    auto& state = Shared();
    if (!state.ttfReady) {
        if (TTF_WasInit() == 0 && TTF_Init() != 0) {
            Log::Error("ui: fonts unavailable: {}", TTF_GetError());
            return false;
        }
        state.ttfReady = true;
    }
    return true;
}

// Creates the texture on the first call and later wipes it in place, so holders of the shared
// pointer keep the same object. The generation is left to the caller; at creation there are no
// glyphs to invalidate.
void ClearAtlas(Atlas& atlas) {
    if (!atlas.texture) {
        atlas.texture = std::make_shared<Texture>(
            Font::AtlasSizePx, Font::AtlasSizePx,
            std::vector<std::uint8_t>(
                static_cast<std::size_t>(Font::AtlasSizePx) * Font::AtlasSizePx * 4, 0));
        atlas.texture->repeat = false;
    } else {
        std::fill(atlas.texture->rgba.begin(), atlas.texture->rgba.end(), std::uint8_t{0});
        atlas.texture->MarkChanged();
    }
    // The first pixels stay opaque white, for quads that draw plain colour from the atlas.
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 2; ++x) {
            std::memset(
                &atlas.texture->rgba[(static_cast<std::size_t>(y) * Font::AtlasSizePx + x) * 4],
                255, 4);
        }
    }
    // Packing starts at column 3, past the white block and its padding. The height of 2 keeps the
    // next shelf below the block even if no glyph lands on this one.
    atlas.shelfX = 2 + PaddingPx;
    atlas.shelfY = 0;
    atlas.shelfHeight = 2;
}

}  // namespace

struct Font::Impl {
    std::string name;
    std::filesystem::path file;
    std::map<int, TTF_Font*> sizes;
    std::unordered_map<std::uint64_t, Glyph> glyphs;
    unsigned glyphGeneration = 0;
    bool warmingDigits = false;

    ~Impl() {
        for (auto& [size, face] : sizes) {
            TTF_CloseFont(face);
        }
    }

    // Opens a size once and keeps the result, null included, so a broken file is tried and logged
    // once per size instead of at every glyph.
    TTF_Font* Face(int sizePx) {
        const auto it = sizes.find(sizePx);
        if (it != sizes.end()) {
            return it->second;
        }
        TTF_Font* face = TTF_OpenFont(file.c_str(), sizePx);
        if (face != nullptr) {
            TTF_SetFontHinting(face, TTF_HINTING_LIGHT);
        } else {
            Log::Error("ui: font {} at {} px failed to open: {}", name, sizePx, TTF_GetError());
        }
        sizes.emplace(sizePx, face);
        return face;
    }
};

Font::Font(std::unique_ptr<Impl> impl) : _impl(std::move(impl)) {}
Font::~Font() = default;

Result<void> Font::Register(std::string name, const std::filesystem::path& file) {
    if (!EnsureTtf()) {
        return Fail("the font library did not start");
    }
    TTF_Font* probe = TTF_OpenFont(file.c_str(), 16);
    if (probe == nullptr) {
        return Fail("font " + file.string() + " cannot be opened: " + TTF_GetError());
    }
    TTF_CloseFont(probe);
    auto impl = std::make_unique<Impl>();
    // Copied, not moved: the name is still needed as the map key below.
    impl->name = name;
    impl->file = file;
    Shared().fonts[std::move(name)] = std::unique_ptr<Font>(new Font(std::move(impl)));
    return {};
}

Font* Font::Get(std::string_view name) {
    auto& state = Shared();
    if (!state.triedDefaults) {
        // Set before the attempts, so missing files are not tried again at each call; ResetState
        // allows another round.
        state.triedDefaults = true;
        const std::pair<std::string_view, const char*> defaults[] = {
            {Regular, "DejaVuSans.ttf"},
            {Bold, "DejaVuSans-Bold.ttf"},
            {CondensedBold, "DejaVuSansCondensed-Bold.ttf"},
        };
        for (const auto& [faceName, fileName] : defaults) {
            if (state.fonts.contains(faceName)) {
                continue;
            }
            if (const auto registered =
                    Register(std::string(faceName), std::string(DejaVuFolder) + fileName);
                !registered) {
                Log::Error("ui: {}", registered.Error());
            }
        }
    }
    auto it = state.fonts.find(name);
    if (it != state.fonts.end()) {
        return it->second.get();
    }
    if (!state.warned.contains(name)) {
        state.warned.emplace(name);
        Log::Warning("ui: no font named {}; using {}", name, Regular);
    }
    it = state.fonts.find(Regular);
    return it != state.fonts.end() ? it->second.get() : nullptr;
}

// Calls itself for digits, for the question mark and after a full atlas. The reference points into
// the font's cache, which a later GetGlyph may clear, so copy what has to last.
const Glyph& Font::GetGlyph(char32_t codepoint, int sizePx) {
    sizePx = std::clamp(sizePx, MinSizePx, MaxSizePx);
    auto& atlas = Shared().atlas;
    if (!atlas.texture) {
        ClearAtlas(atlas);
    }
    // Another font may have cleared the atlas since this one last looked; the old coordinates
    // would then show other glyphs' pixels.
    if (_impl->glyphGeneration != atlas.generation) {
        _impl->glyphs.clear();
        _impl->glyphGeneration = atlas.generation;
    }
    const std::uint64_t key = (static_cast<std::uint64_t>(sizePx) << 32U) | codepoint;
    const auto found = _impl->glyphs.find(key);
    if (found != _impl->glyphs.end()) {
        return found->second;
    }
    if (codepoint >= U'0' && codepoint <= U'9' && !_impl->warmingDigits) {
        // Read-outs (speed, score, distance, timers) show new digits as they count: the first
        // digit at a size brings all ten, so a later one costs no rasterizing or allocation.
        _impl->warmingDigits = true;
        for (char32_t digit = U'0'; digit <= U'9'; ++digit) {
            (void)GetGlyph(digit, sizePx);
        }
        _impl->warmingDigits = false;
        // Normally a cache hit. If the atlas was cleared part-way through the ten, this digit may
        // be gone, and the call warms them again in the emptied atlas.
        return GetGlyph(codepoint, sizePx);
    }
    Glyph glyph;
    TTF_Font* face = _impl->Face(sizePx);
    if (face == nullptr) {
        return _impl->glyphs[key] = glyph;
    }
    // The test for the question mark itself ends the recursion in a face that lacks one.
    if (TTF_GlyphIsProvided32(face, codepoint) == 0 && codepoint != U'?') {
        // Shown as a question mark rather than nothing, so a missing letter is noticed.
        const Glyph fallback = GetGlyph(U'?', sizePx);
        return _impl->glyphs[key] = fallback;
    }
    int minX = 0;
    int maxX = 0;
    int minY = 0;
    int maxY = 0;
    int advance = 0;
    TTF_GlyphMetrics32(face, codepoint, &minX, &maxX, &minY, &maxY, &advance);
    glyph.advancePx = static_cast<float>(advance);
    SDL_Surface* rendered =
        TTF_RenderGlyph32_Blended(face, codepoint, SDL_Color{255, 255, 255, 255});
    if (rendered == nullptr) {
        return _impl->glyphs[key] = glyph;
    }
    // Gives the copy one known layout: on a little-endian machine ABGR8888 stores the bytes as R,
    // G, B, A, so alpha is the fourth, which alphaAt reads.
    SDL_Surface* surface = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(rendered);
    if (surface == nullptr) {
        return _impl->glyphs[key] = glyph;
    }
    // Crop to the inked pixels: the rendered surface is a whole line high.
    const auto alphaAt = [&](int x, int y) {
        return static_cast<const std::uint8_t*>(surface->pixels)[y * surface->pitch + x * 4 + 3];
    };
    // Starts as an inside-out box: a blank such as a space never updates it, so right stays below
    // left and the glyph keeps only its advance.
    int left = surface->w;
    int right = -1;
    int top = surface->h;
    int bottom = -1;
    for (int y = 0; y < surface->h; ++y) {
        for (int x = 0; x < surface->w; ++x) {
            if (alphaAt(x, y) != 0) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    if (right >= left) {
        const int w = right - left + 1;
        const int h = bottom - top + 1;
        // With AtlasSizePx at 1024, a glyph 20 px wide still fits at column 1003 (1003 + 20 + 1 =
        // 1024); at 1004 it opens a new shelf.
        if (atlas.shelfX + w + PaddingPx > AtlasSizePx) {
            atlas.shelfX = 0;
            atlas.shelfY += atlas.shelfHeight + PaddingPx;
            atlas.shelfHeight = 0;
        }
        if (atlas.shelfY + h > AtlasSizePx) {
            // Full: start over; texts see the new generation and lay out again.
            Log::Info("ui: glyph atlas full; rebuilding");
            ClearAtlas(atlas);
            ++atlas.generation;
            SDL_FreeSurface(surface);
            _impl->glyphs.clear();
            _impl->glyphGeneration = atlas.generation;
            return GetGlyph(codepoint, sizePx);
        }
        auto& pixels = atlas.texture->rgba;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                std::uint8_t* out =
                    &pixels[(static_cast<std::size_t>(atlas.shelfY + y) * AtlasSizePx +
                             atlas.shelfX + x) *
                            4];
                out[0] = 255;
                out[1] = 255;
                out[2] = 255;
                out[3] = alphaAt(left + x, top + y);
            }
        }
        atlas.texture->MarkChanged();
        const float ascent = static_cast<float>(TTF_FontAscent(face));
        const float size = static_cast<float>(AtlasSizePx);
        // Measures from the baseline to the lowest inked row: with an ascent of 15, a last row of
        // 14 gives 0, and a descender ending at row 17 gives -3.
        glyph.offsetPx = {static_cast<float>(left), ascent - static_cast<float>(bottom + 1)};
        glyph.sizePx = {static_cast<float>(w), static_cast<float>(h)};
        // Rows count downwards and v upwards, hence the 1 minus. A 10 by 20 glyph at column 3, row
        // 0 gets u 3/1024 to 13/1024 and v 1004/1024 to 1.
        glyph.uv = {static_cast<float>(atlas.shelfX) / size,
                    1.0f - static_cast<float>(atlas.shelfY + h) / size,
                    static_cast<float>(atlas.shelfX + w) / size,
                    1.0f - static_cast<float>(atlas.shelfY) / size};
        atlas.shelfX += w + PaddingPx;
        atlas.shelfHeight = std::max(atlas.shelfHeight, h);
    }
    SDL_FreeSurface(surface);
    return _impl->glyphs[key] = glyph;
}

// Without a face, the three metrics fall back on fixed shares of the size, so layout still works:
// 20 px gives 16 up, -4 down and a line of 23.4.
float Font::AscentPx(int sizePx) {
    TTF_Font* face = _impl->Face(std::clamp(sizePx, MinSizePx, MaxSizePx));
    return face != nullptr ? static_cast<float>(TTF_FontAscent(face))
                           : static_cast<float>(sizePx) * 0.8f;
}

float Font::DescentPx(int sizePx) {
    TTF_Font* face = _impl->Face(std::clamp(sizePx, MinSizePx, MaxSizePx));
    return face != nullptr ? static_cast<float>(TTF_FontDescent(face))
                           : static_cast<float>(sizePx) * -0.2f;
}

float Font::LineHeightPx(int sizePx) {
    TTF_Font* face = _impl->Face(std::clamp(sizePx, MinSizePx, MaxSizePx));
    return face != nullptr ? static_cast<float>(TTF_FontLineSkip(face))
                           : static_cast<float>(sizePx) * 1.17f;
}

const TexturePtr& Font::Atlas() {
    auto& atlas = Shared().atlas;
    if (!atlas.texture) {
        ClearAtlas(atlas);
    }
    return atlas.texture;
}

unsigned Font::AtlasGeneration() {
    return Shared().atlas.generation;
}

void Font::ResetState() {
    auto& state = Shared();
    state.fonts.clear();
    state.warned.clear();
    state.triedDefaults = false;
    // The atlas and the font library stay: faces reopen cheaply, and a test process should not
    // pay for TTF_Init again.
    if (state.atlas.texture) {
        ClearAtlas(state.atlas);
        // Layouts made before the reset hold coordinates into the wiped texture; the new number
        // marks them stale.
        ++state.atlas.generation;
    }
}

LANESPLIT_REGISTER_RESET(Font, &Font::ResetState);

}  // namespace engine
