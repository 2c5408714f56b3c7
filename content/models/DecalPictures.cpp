// Paints each decal from a small function of the picture's (u, v): u runs along the bike from
// the tail (0) to the nose (1), v from the top (0) down, as the paint's side faces map them.
#include "content/models/DecalPictures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include <glm/glm.hpp>

#include "engine/ui/Sprite.h"

namespace content {
namespace {

// Draws the bikes' decals in code and registers them as textures, each with a preview for the
// garage. RegisterDecalPictures walks the cars' decals; for a path not yet registered, PatternFor
// turns the folder name into a pattern function and a seed, and Paint calls that function once per
// pixel. Preview then blends the registered decal over grey. The pattern functions keep no state:
// they answer with the colour at one (u, v), and whatever differs between two folders sharing a
// pattern reaches them through Scatter. Alpha 0 leaves the paint visible.
constexpr float Pi = 3.14159265358979f;
constexpr glm::vec4 Clear{0.0f};
constexpr glm::vec4 White{0.97f, 0.97f, 0.95f, 1.0f};
constexpr glm::vec4 Black{0.06f, 0.06f, 0.07f, 1.0f};
constexpr glm::vec4 Gold{0.95f, 0.72f, 0.2f, 1.0f};
constexpr glm::vec4 Yellow{1.0f, 0.85f, 0.15f, 1.0f};
constexpr glm::vec4 Orange{1.0f, 0.5f, 0.08f, 1.0f};
constexpr glm::vec4 Red{0.85f, 0.1f, 0.08f, 1.0f};
constexpr glm::vec4 Cyan{0.2f, 0.85f, 0.95f, 1.0f};

// Shapes scattered over a picture, drawn once per picture from its seed (not once per pixel).
constexpr int ScatterCount = 14;
// Filled by Paint before the first pixel and only read by the patterns, so all pixels of a picture
// see the same shapes.
struct Scatter {
    float seed = 0.0f;
    std::array<glm::vec3, ScatterCount> points{};  // x, y in 0..1; z a third value in 0..1
};

using Pattern = glm::vec4 (*)(float u, float v, const Scatter& scatter);

// A cheap repeatable hash to 0..1 for scattering shapes.
float Hash(float x, float seed) {
    const float s = std::sin(x * 127.1f + seed * 311.7f) * 43758.5453f;
    // Subtracting the floor gives a positive fraction for negative values too: -3.25 becomes 0.75,
    // where fmod would give -0.25.
    return s - std::floor(s);
}

glm::vec4 Stripes(float, float v, const Scatter&) {
    const float d = std::abs(v - 0.5f);
    if (d < 0.05f) {
        return Clear;  // the paint shows between the two stripes
    }
    // White covers distances 0.05 to 0.16 from the middle, so the stripes lie at v 0.34 to 0.45
    // and 0.55 to 0.66.
    return d < 0.16f ? White : Clear;
}

glm::vec4 Pinstripe(float u, float v, const Scatter&) {
    // One full wave from tail to nose, swinging between v 0.38 and 0.62.
    const float line = 0.5f + 0.12f * std::sin(u * Pi * 2.0f);
    const float d = std::abs(v - line);
    // The distance is unsigned, so each of the two bands appears above and below the wave: four
    // lines, the inner pair slightly thicker.
    return (d > 0.035f && d < 0.05f) || (d > 0.075f && d < 0.085f) ? Gold : Clear;
}

glm::vec4 Checker(float u, float v, const Scatter&) {
    if (std::abs(v - 0.5f) > 0.18f) {
        return Clear;
    }
    const int cu = static_cast<int>(std::floor(u * 12.0f));
    // The band starts at v 0.32 and is 0.36 high; the factor 12 / 1.08 cuts it into four rows of
    // 0.09, close to the column width of 1/12. Changing the band's half height of 0.18 means
    // changing both numbers here.
    const int cv = static_cast<int>(std::floor((v - 0.32f) * 12.0f / 1.08f));
    return (cu + cv) % 2 == 0 ? Black : White;
}

// A seven-segment digit in the box [0,1]²: which segments light for 0..9.
bool Digit(int digit, float x, float y) {
    static constexpr std::array<std::uint8_t, 10> Segments{0x3F, 0x06, 0x5B, 0x4F, 0x66,
                                                           0x6D, 0x7D, 0x07, 0x7F, 0x6F};
    // The remainder keeps the index within the table for large digits; a negative digit must not
    // be passed.
    const std::uint8_t on = Segments[static_cast<std::size_t>(digit % 10)];
    // Bar thickness as a share of the box. The middle bar takes half of it on either side of 0.5,
    // and y grows downward, so the top bar is at small y.
    const float t = 0.16f;
    const bool top = y<t, middle = std::abs(y - 0.5f) < t * 0.5f, bottom = y> 1.0f - t;
    const bool left = x<t, right = x> 1.0f - t;
    const bool upper = y<0.5f, lower = y> 0.5f;
    return ((on & 0x01) && top) || ((on & 0x02) && right && upper) ||
           ((on & 0x04) && right && lower) || ((on & 0x08) && bottom) ||
           ((on & 0x10) && left && lower) || ((on & 0x20) && left && upper) ||
           ((on & 0x40) && middle);
}

glm::vec4 NumberPlate(float u, float v, const Scatter& scatter) {
    const glm::vec2 p(u - 0.5f, v - 0.5f);
    const float r = glm::length(p);
    if (r > 0.36f) {
        return Clear;
    }
    if (r > 0.32f) {
        return Black;
    }
    // Two digits from the seed, side by side in the roundel.
    const int number = 10 + static_cast<int>(Hash(1.0f, scatter.seed) * 89.0f);
    // x and y are measured in digit boxes 0.18 wide and 0.32 high. The first box spans -0.2 to
    // -0.02 from the centre and the second, starting at x 1.22, about 0.02 to 0.2, which centres
    // the pair. The number starts at 10, so the tens digit is never 0.
    const float x = (p.x + 0.2f) / 0.18f, y = (p.y + 0.16f) / 0.32f;
    if (y >= 0.0f && y <= 1.0f) {
        if (x >= 0.0f && x <= 1.0f && Digit(number / 10, x, y)) {
            return Black;
        }
        if (x >= 1.22f && x <= 2.22f && Digit(number % 10, x - 1.22f, y)) {
            return Black;
        }
    }
    return White;
}

glm::vec4 Daisy(float u, float v, const Scatter&) {
    // Two flowers: a big one ahead and a small one behind.
    for (const auto& [cx, cy, size] : {std::array{0.62f, 0.5f, 0.3f}, {0.25f, 0.42f, 0.16f}}) {
        const glm::vec2 p(u - cx, v - cy);
        // Distance in units of the flower's size, so both flowers share the thresholds below.
        // Where they overlap, the big one wins because it is tested first.
        const float r = glm::length(p) / size;
        const float a = std::atan2(p.y, p.x);
        if (r < 0.28f) {
            return Yellow;
        }
        // |cos 3a| peaks six times in a full turn, which makes six petals: they reach 1.0 at the
        // tips and 0.55 in the notches.
        if (r < 0.55f + 0.45f * std::abs(std::cos(a * 3.0f))) {
            return White;
        }
    }
    return Clear;
}

glm::vec4 Dots(float u, float v, const Scatter&) {
    const glm::vec2 cell(u * 8.0f, v * 8.0f);
    // Position within the cell, measured from its centre: -0.5 to 0.5 on both axes.
    const glm::vec2 local = cell - glm::floor(cell) - 0.5f;
    const bool odd = static_cast<int>(std::floor(cell.y)) % 2 != 0;
    // Odd rows move by half a cell, so their dots sit on the column borders: local.x 0.25 becomes
    // -0.25 and 0 becomes -0.5. Adding 1 first keeps fmod's argument positive.
    const glm::vec2 shifted =
        odd ? glm::vec2(std::fmod(local.x + 1.0f, 1.0f) - 0.5f, local.y) : local;
    return glm::length(shifted) < 0.28f ? White : Clear;
}

glm::vec4 Flames(float u, float v, const Scatter& scatter) {
    // Tongues licking back from the nose; hotter near it.
    const float reach = 0.35f + 0.3f * std::abs(std::sin(v * Pi * 4.0f + scatter.seed)) +
                        0.1f * std::sin(v * Pi * 11.0f);
    // Share of the tongue's length at this height: 0 at the nose, 1 at the tip. With reach 0.5, u
    // 0.8 gives 0.4, which is orange. The lower bound keeps the divisor above zero if the reach
    // formula changes.
    const float depth = (1.0f - u) / std::max(0.05f, reach);
    if (depth > 1.0f || std::abs(v - 0.5f) > 0.42f) {
        return Clear;
    }
    if (depth < 0.35f) {
        return Yellow;
    }
    return depth < 0.7f ? Orange : Red;
}

glm::vec4 Splash(float u, float v, const Scatter& scatter) {
    for (int i = 0; i < ScatterCount; ++i) {
        const glm::vec3& p = scatter.points[static_cast<std::size_t>(i)];
        // Heights are squeezed into v 0.2 to 0.8, which keeps the blobs' centres off the upper and
        // lower edges.
        const glm::vec2 c(p.x, 0.2f + 0.6f * p.y);
        const float size = 0.03f + 0.09f * p.z;
        if (glm::length(glm::vec2(u, v) - c) < size) {
            // The first blob that covers the pixel decides, so lower indices lie on top. Five of
            // the fourteen are black.
            return i % 3 == 0 ? Black : White;
        }
    }
    return Clear;
}

glm::vec4 Topo(float u, float v, const Scatter& scatter) {
    const float h = std::sin(u * 7.0f + scatter.seed) + std::sin(v * 9.0f - u * 3.0f) +
                    0.5f * std::sin((u + v) * 13.0f + scatter.seed * 2.0f);
    // h stays within -2.5 to 2.5, so adding 10 keeps fmod's argument positive. A contour starts at
    // each third of a height unit: h 0.7 gives 12.1, remainder 0.1, and is white.
    const float band = std::fmod(h * 3.0f + 10.0f, 1.0f);
    return band < 0.12f ? White : Clear;
}

glm::vec4 Compass(float u, float v, const Scatter&) {
    const glm::vec2 p(u - 0.5f, v - 0.5f);
    const float r = glm::length(p);
    if (r > 0.4f) {
        return Clear;
    }
    if (r > 0.37f) {
        return White;
    }
    // An eight-pointed star: long points on the axes, short ones between.
    const float a = std::atan2(p.y, p.x);
    // |cos 2a| is 1 on the four axes and |sin 2a| on the four diagonals; the eighth power below
    // narrows these broad lobes to points.
    const float spike = std::abs(std::cos(a * 2.0f));
    const float diagonal = std::abs(std::sin(a * 2.0f));
    const float reach = std::max(0.34f * std::pow(spike, 8.0f), 0.2f * std::pow(diagonal, 8.0f));
    // The minimum of 0.04 fills a small hub where the points meet. v grows downward, so negative
    // p.y marks the upper point in red.
    if (r < std::max(0.04f, reach)) {
        return p.y < 0.0f && std::abs(p.x) < 0.05f ? Red : White;
    }
    return Clear;
}

glm::vec4 EagleWing(float u, float v, const Scatter&) {
    // Feathers fanning back and down from a shoulder near the nose.
    const glm::vec2 shoulder(0.85f, 0.3f);
    const glm::vec2 p = glm::vec2(u, v) - shoulder;
    const float r = glm::length(p);
    const float a = std::atan2(p.y, -p.x);  // 0 straight back, growing downward
    if (a < -0.1f || a > 1.2f || r > 0.8f) {
        return Clear;
    }
    // Each feather takes a ninth of a radian; the value runs from 0 to 1 across it as the angle
    // grows.
    const float feather = std::fmod(a * 9.0f, 1.0f);
    const float length = 0.45f + 0.3f * std::cos(a * 1.2f);
    // The sine rounds the feather's end: full length along its middle, 80 percent at its borders.
    if (r > length * (0.8f + 0.2f * std::sin(feather * Pi))) {
        return Clear;
    }
    // The first 12 percent of each feather is a dark gap that sets it apart from its neighbour.
    return feather < 0.12f ? Black : (r < 0.18f ? Gold : White);
}

glm::vec4 Lightning(float u, float v, const Scatter& scatter) {
    // A zig-zag bolt along the bike, thinning toward the tail.
    const float phase = u * 6.0f + scatter.seed;
    // The seed only slides the zig-zag along the bike. It must not be negative, since fmod would
    // then return negative values and the wave would leave 0..1.
    const float zig = std::abs(std::fmod(phase, 2.0f) - 1.0f);  // 0..1 triangle wave
    const float centre = 0.3f + 0.4f * zig;
    const float width = 0.02f + 0.06f * u;
    const float d = std::abs(v - centre);
    if (d < width * 0.5f) {
        return White;
    }
    return d < width ? Yellow : Clear;
}

glm::vec4 Hexagon(float u, float v, const Scatter&) {
    // Hexagon outlines: distance to the nearest centre of a hex lattice.
    const glm::vec2 p(u * 10.0f, v * 10.0f);
    const glm::vec2 r(1.0f, 1.7320508f);
    const glm::vec2 h = r * 0.5f;
    // Uses floor because p - h is negative near the picture's edges, where fmod would keep the
    // sign and break the lattice.
    auto mod = [](glm::vec2 a, glm::vec2 b) { return a - b * glm::floor(a / b); };
    const glm::vec2 a = mod(p, r) - h;
    const glm::vec2 b = mod(p - h, r) - h;
    // Two rectangular grids half a cell apart together hold all the hexagon centres; the shorter
    // offset belongs to the cell this pixel is in.
    const glm::vec2 g = glm::dot(a, a) < glm::dot(b, b) ? a : b;
    const glm::vec2 q = glm::abs(g);
    // Distance towards the closest side: 0 at the centre, 0.5 on the border with the next hexagon.
    // Folding with abs leaves just two side directions to test.
    const float edge = std::max(q.x * 0.5f + q.y * 0.8660254f, q.x);
    return edge > 0.42f && edge < 0.5f ? White : Clear;
}

glm::vec4 Shards(float u, float v, const Scatter& scatter) {
    // Facets of a broken pane: the nearest of scattered points decides each one's shade.
    float nearest = 1e9f, second = 1e9f;
    int which = 0;
    for (int i = 0; i < 12; ++i) {
        const glm::vec3& p = scatter.points[static_cast<std::size_t>(i)];
        const float d = glm::length(glm::vec2(u, v) - glm::vec2(p.x, p.y));
        if (d < nearest) {
            // The old nearest has to move down before it is overwritten, or the runner-up would be
            // lost.
            second = nearest;
            nearest = d;
            which = i;
        } else if (d < second) {
            second = d;
        }
    }
    // Almost equal distances to the two closest points mean the pixel lies on the border between
    // facets, drawn as a white crack.
    if (second - nearest < 0.012f) {
        return White;
    }
    const float shade = scatter.points[static_cast<std::size_t>(which)].z;
    // Facets with a shade below 0.4 get a white film of alpha 0.35 to 0.75; the others stay clear.
    return shade < 0.4f ? glm::vec4(1.0f, 1.0f, 1.0f, 0.35f + shade) : Clear;
}

glm::vec4 Tribal(float u, float v, const Scatter&) {
    // Two mirrored sweeps that taper to spikes.
    const float y = std::abs(v - 0.5f);
    // Distance of the sweep from the middle line: 0.1 at the tail, growing to 0.35 at the nose.
    const float sweep = 0.1f + 0.25f * u * u + 0.06f * std::sin(u * Pi * 5.0f);
    const float thickness = 0.07f * (1.0f - u) + 0.005f;
    return std::abs(y - sweep) < thickness ? Black : Clear;
}

glm::vec4 Talon(float u, float v, const Scatter&) {
    // Three curved claw slashes.
    for (int i = 0; i < 3; ++i) {
        const float offset = 0.3f + 0.17f * static_cast<float>(i);
        const float curve = offset + 0.25f * (u - 0.5f) * (u - 0.5f) * 2.0f - 0.2f * u;
        // Zero at both ends and 1 halfway, so each slash runs to a point at tail and nose.
        const float taper = std::sin(std::clamp(u, 0.0f, 1.0f) * Pi);
        if (std::abs(v - curve) < 0.04f * taper) {
            return White;
        }
    }
    return Clear;
}

glm::vec4 Circuit(float u, float v, const Scatter& scatter) {
    // Traces on a grid, each row and column switched on by the hash, with pads where they meet.
    const float grid = 12.0f;
    const float gu = u * grid, gv = v * grid;
    // Distance to the closest grid line, in cells; round gives that line's index and floor,
    // further down, the segment between two lines.
    const float du = std::abs(gu - std::round(gu)), dv = std::abs(gv - std::round(gv));
    const bool row = Hash(std::round(gv), scatter.seed) > 0.5f;
    // Rows use hash inputs 0 to 12, so the offset of 30 keeps the columns from copying the rows'
    // choices.
    const bool column = Hash(std::round(gu) + 30.0f, scatter.seed) > 0.6f;
    if (du < 0.22f && dv < 0.22f && row && column) {
        return Cyan;
    }
    // Each segment of a switched-on trace has its own hash, which leaves gaps. A row has 12
    // segments, so the factor 13 gives no two row segments the same input.
    if ((row && dv < 0.07f && Hash(std::floor(gu) + std::round(gv) * 13.0f, scatter.seed) > 0.3f) ||
        (column && du < 0.07f &&
         Hash(std::floor(gv) + std::round(gu) * 7.0f, scatter.seed) > 0.4f)) {
        return Cyan;
    }
    return Clear;
}

struct NamedPattern {
    std::string_view folder;
    Pattern pattern;
};
// PatternFor also picks from this table by index for folders it doesn't name, so adding, removing
// or moving an entry changes the decals of those folders.
constexpr NamedPattern Patterns[] = {
    {"stripes", Stripes},
    {"pinstripe", Pinstripe},
    {"checker", Checker},
    {"number_plate", NumberPlate},
    {"daisy", Daisy},
    {"dots", Dots},
    {"flames", Flames},
    {"splash", Splash},
    {"topo", Topo},
    {"compass", Compass},
    {"eagle_wing", EagleWing},
    {"lightning", Lightning},
    {"hexagon", Hexagon},
    {"shards", Shards},
    {"tribal", Tribal},
    {"talon", Talon},
    {"circuit", Circuit},
};

engine::TexturePtr Paint(Pattern pattern, float seed) {
    Scatter scatter;
    scatter.seed = seed;
    for (int i = 0; i < ScatterCount; ++i) {
        const float fi = static_cast<float>(i);
        // The offsets keep the three inputs apart (0 to 13, 17 to 30, 50 to 63), so x, y and z
        // don't repeat each other's values.
        scatter.points[static_cast<std::size_t>(i)] = {Hash(fi, seed), Hash(fi + 17.0f, seed),
                                                       Hash(fi + 50.0f, seed)};
    }
    std::vector<std::uint8_t> rgba(
        static_cast<std::size_t>(DecalPictureSize * DecalPictureSize * 4));
    for (int y = 0; y < DecalPictureSize; ++y) {
        for (int x = 0; x < DecalPictureSize; ++x) {
            // Sampling at the pixel's centre keeps u and v strictly between 0 and 1.
            const float u = (static_cast<float>(x) + 0.5f) / DecalPictureSize;
            const float v = (static_cast<float>(y) + 0.5f) / DecalPictureSize;
            // Without the clamp, a channel above 1 would not fit the byte it is rounded to below.
            const glm::vec4 c = glm::clamp(pattern(u, v, scatter), 0.0f, 1.0f);
            const std::size_t i = static_cast<std::size_t>((y * DecalPictureSize + x) * 4);
            for (int k = 0; k < 4; ++k) {
                rgba[i + static_cast<std::size_t>(k)] =
                    static_cast<std::uint8_t>(std::lround(c[k] * 255.0f));
            }
        }
    }
    auto texture =
        std::make_shared<engine::Texture>(DecalPictureSize, DecalPictureSize, std::move(rgba));
    texture->repeat = false;
    return texture;
}

// The decal laid over a swatch of grey that stands for any paint, opaque.
engine::TexturePtr Preview(const engine::Texture& decal) {
    constexpr glm::vec3 Swatch{0.45f, 0.47f, 0.5f};
    // Works on a copy, as the decal itself has to keep its alpha for use on the bike.
    std::vector<std::uint8_t> rgba = decal.rgba;
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
        const float a = static_cast<float>(rgba[i + 3]) / 255.0f;
        for (std::size_t k = 0; k < 3; ++k) {
            // A clear pixel takes the swatch, 0.45 * 255 rounded to 115 in red, an opaque one
            // keeps its colour, and the partly clear facets of Shards fall in between.
            const float c = glm::mix(Swatch[static_cast<glm::length_t>(k)] * 255.0f,
                                     static_cast<float>(rgba[i + k]), a);
            rgba[i + k] = static_cast<std::uint8_t>(std::lround(c));
        }
        rgba[i + 3] = 255;
    }
    auto texture = std::make_shared<engine::Texture>(decal.width, decal.height, std::move(rgba));
    texture->repeat = false;
    return texture;
}

std::pair<Pattern, float> PatternFor(std::string_view folder) {
    // Gives 0.00 to 9.99, the same for equal names within one run. The standard doesn't fix
    // std::hash's values, so another library may paint other details.
    const float seed = static_cast<float>(std::hash<std::string_view>{}(folder) % 1000u) / 100.0f;
    for (const NamedPattern& named : Patterns) {
        if (named.folder == folder) {
            return {named.pattern, seed};
        }
    }
    // An unlisted folder still gets a picture instead of an error.
    return {Patterns[std::hash<std::string_view>{}(folder) % std::size(Patterns)].pattern, seed};
}

}  // namespace

// Paints anew on each call and registers nothing; RegisterDecalPictures is what avoids repeated
// work.
engine::TexturePtr PaintDecal(std::string_view folder) {
    const auto [pattern, seed] = PatternFor(folder);
    return Paint(pattern, seed);
}

void RegisterDecalPictures(const std::vector<game::CarData>& cars) {
    for (const game::CarData& car : cars) {
        for (const game::CarDecal& decal : car.availableDecals) {
            if (!decal.HasDecal()) {
                continue;
            }
            const std::string path = decal.DecalPath();
            // A path already registered is left as it is, so cars sharing a decal have it painted
            // once and a picture registered earlier takes precedence.
            if (!engine::Textures::Contains(path)) {
                engine::Textures::Register(path, PaintDecal(decal.folder));
            }
            const std::string preview = "Decals/" + decal.folder + "/preview";
            // Fetched after the registration above, so the preview shows whichever picture holds
            // the path, painted here or not.
            const engine::Texture* painted = engine::Textures::Get(path);
            if (!engine::Textures::Contains(preview) && painted != nullptr) {
                const engine::TexturePtr swatch = Preview(*painted);
                engine::Textures::Register(preview, swatch);
                // The garage's list shows the same swatch as its item's picture.
                if (!engine::Sprites::Contains(preview)) {
                    engine::Sprites::Register(preview, swatch);
                }
            }
        }
    }
}

}  // namespace content
