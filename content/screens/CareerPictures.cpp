// Paints the career's pictures: a small canvas with soft-edged shapes (discs, rings, boxes,
// strokes, stars) that each picture is drawn with, then each map, rider and icon in turn.
//
// Index: [Section] Canvas · Maps · Riders · Icons · Numbers · Registration
#include "content/screens/CareerPictures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Texture.h"
#include "engine/ui/Sprite.h"
#include "game/career/RacerLook.h"

namespace content::ui {
namespace {

using glm::vec2;
using glm::vec3;
using glm::vec4;

// Draws sprites in memory: each painter layers shapes on a Canvas, and Register hands the finished
// texture to the sprite registry under a path. Shapes reach Canvas::Fill as signed distance
// functions; it turns distance into coverage and blends the colour in, so the order of calls
// decides what lies on top. RegisterCareerPictures paints the fixed set once, while
// RegisterFlagPictures adds flags for the countries it is given. Maps are planned in interface
// units measured up from the bottom and converted to pixel rows counted down from the top, and
// RacePointPosition uses the same road curve as the painter.
constexpr float Pi = 3.14159265f;

// [Section] Canvas

// Straight-alpha RGBA pixels, top row first; shapes are blended over with a one-pixel soft edge.
class Canvas {
public:
    // The pixels start as zeros, fully transparent, so whatever a painter leaves uncovered stays
    // clear in the sprite.
    Canvas(int width, int height) : _w(width), _h(height), _rgba(std::size_t(width) * height * 4) {}

    // Coverage of 0..1 from a signed distance in pixels (negative inside).
    static float Edge(float distance) { return std::clamp(0.5f - distance, 0.0f, 1.0f); }

    // Only pixels within `min`..`max` (the shape's bounds) are visited.
    template <typename Distance>
    void Fill(vec4 color, vec2 min, vec2 max, Distance distanceAt) {
        // The range grows by a pixel to make room for the soft edge and is then cut to the canvas.
        // Shapes may therefore reach past the borders, although Blend itself checks no index.
        const int x0 = std::max(0, static_cast<int>(std::floor(min.x)) - 1);
        const int y0 = std::max(0, static_cast<int>(std::floor(min.y)) - 1);
        const int x1 = std::min(_w, static_cast<int>(std::ceil(max.x)) + 1);
        const int y1 = std::min(_h, static_cast<int>(std::ceil(max.y)) + 1);
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                // Distance is taken at the pixel's centre. Half a pixel inside gives full
                // coverage, the outline itself 0.5, and half a pixel outside 0; the colour's alpha
                // then scales that.
                const float a = Edge(distanceAt(vec2(x + 0.5f, y + 0.5f))) * color.a;
                if (a > 0.0f) {
                    Blend(x, y, vec3(color), a);
                }
            }
        }
    }

    void Disc(vec2 c, float r, vec4 color) {
        Fill(color, c - vec2(r), c + vec2(r), [=](vec2 p) { return glm::length(p - c) - r; });
    }
    // The radius runs to the middle of the band: r 18 with width 7 paints from 14.5 to 21.5. The
    // bounds take a whole width beyond r, more than the half that is needed.
    void Ring(vec2 c, float r, float width, vec4 color) {
        const vec2 reach(r + width);
        Fill(color, c - reach, c + reach,
             [=](vec2 p) { return std::abs(glm::length(p - c) - r) - width * 0.5f; });
    }
    // The half size is shrunk by the corner radius and the radius is taken off the distance again,
    // which leaves the outer size unchanged and bends the corners. Keep `round` within half the
    // shorter side, or the shrunken size turns negative.
    void Box(vec2 min, vec2 max, vec4 color, float round = 0.0f) {
        const vec2 c = (min + max) * 0.5f;
        const vec2 half = (max - min) * 0.5f - vec2(round);
        Fill(color, min, max, [=](vec2 p) {
            const vec2 q = glm::abs(p - c) - half;
            return glm::length(glm::max(q, vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) -
                   round;
        });
    }
    // The point is projected on the line and t is held to 0..1, so the ends come out round and
    // stick out by half the width. The two ends must differ, because the projection divides by the
    // squared length.
    void Stroke(vec2 a, vec2 b, float width, vec4 color) {
        const vec2 reach(width);
        Fill(color, glm::min(a, b) - reach, glm::max(a, b) + reach, [=](vec2 p) {
            const vec2 ab = b - a;
            const float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
            return glm::length(p - (a + ab * t)) - width * 0.5f;
        });
    }
    // A five-pointed star by its outline, filled by the even-odd rule (soft edge from the
    // nearest side).
    void Star(vec2 c, float r, vec4 color) {
        std::array<vec2, 10> corners{};
        for (int i = 0; i < 10; ++i) {
            // The first corner points straight up, as y grows downwards, and the others follow 36
            // degrees apart, even ones at r and odd ones at 0.45 r.
            const float angle = -Pi / 2.0f + static_cast<float>(i) * Pi / 5.0f;
            const float radius = i % 2 == 0 ? r : r * 0.45f;
            corners[static_cast<std::size_t>(i)] =
                c + radius * vec2(std::cos(angle), std::sin(angle));
        }
        Fill(color, c - vec2(r), c + vec2(r), [&corners](vec2 p) {
            bool inside = false;
            float nearest = 1e9f;
            for (std::size_t i = 0, j = corners.size() - 1; i < corners.size(); j = i++) {
                const vec2 a = corners[i];
                const vec2 b = corners[j];
                // An edge counts when its ends lie on different sides of the pixel's row. That
                // leaves out level edges, so the division never meets zero, and a corner on the
                // row counts once where the outline passes through it.
                if ((a.y > p.y) != (b.y > p.y) &&
                    p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) {
                    inside = !inside;
                }
                const vec2 ab = b - a;
                const float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
                nearest = std::min(nearest, glm::length(p - (a + ab * t)));
            }
            return inside ? -nearest : nearest;
        });
    }
    // Every pixel at x0..x1 from row yTop down, one colour (no soft edge).
    void Column(int x, int yTop, vec3 color) {
        // A negative yTop starts at the top row, and one below the canvas paints nothing. x is not
        // checked and must lie within the width.
        for (int y = std::max(0, yTop); y < _h; ++y) {
            Blend(x, y, color, 1.0f);
        }
    }

    [[nodiscard]] engine::TexturePtr Texture() const {
        auto texture = std::make_shared<engine::Texture>(_w, _h, _rgba);
        texture->repeat = false;
        return texture;
    }
    [[nodiscard]] int Width() const { return _w; }
    [[nodiscard]] int Height() const { return _h; }

private:
    // Blends with straight alpha: both colours are weighted by their alpha and the sum is divided
    // by the resulting one. Half-covering an empty pixel thus stores the full colour at alpha 0.5,
    // without darkening the edge. x and y must lie on the canvas.
    void Blend(int x, int y, vec3 color, float a) {
        std::uint8_t* px = &_rgba[(std::size_t(y) * _w + x) * 4];
        const float under = px[3] / 255.0f;
        const float out = a + under * (1.0f - a);
        for (int c = 0; c < 3; ++c) {
            const float mixed =
                (color[c] * a + px[c] / 255.0f * under * (1.0f - a)) / std::max(out, 1e-6f);
            px[c] = static_cast<std::uint8_t>(std::lround(std::clamp(mixed, 0.0f, 1.0f) * 255.0f));
        }
        px[3] = static_cast<std::uint8_t>(std::lround(out * 255.0f));
    }

    int _w;
    int _h;
    std::vector<std::uint8_t> _rgba;
};

void Register(std::string_view path, const Canvas& canvas, vec4 border = vec4(0.0f)) {
    engine::Sprites::Register(std::string(path), canvas.Texture(), border);
}

constexpr vec4 White{1.0f, 1.0f, 1.0f, 1.0f};
constexpr vec4 Ink{0.08f, 0.08f, 0.1f, 1.0f};
constexpr vec4 Red{0.9f, 0.2f, 0.16f, 1.0f};
constexpr vec4 Yellow{1.0f, 0.76f, 0.05f, 1.0f};
constexpr vec4 Green{0.3f, 0.73f, 0.0f, 1.0f};

vec4 Opaque(vec3 c) {
    return {c, 1.0f};
}

// [Section] Maps

// Each map's scenery colours: the ground, the far hills, the sky and the road's verge.
struct MapLook {
    vec3 sky, hills, ground, verge;
};

// Village shares its look with the default, so a map type without its own case gets a green
// picture.
MapLook LookOf(game::MapType map) {
    switch (map) {
        case game::MapType::Desert:
            return {{0.98f, 0.8f, 0.55f},
                    {0.8f, 0.5f, 0.3f},
                    {0.88f, 0.73f, 0.5f},
                    {0.7f, 0.52f, 0.32f}};
        case game::MapType::Desert2:
            return {{0.95f, 0.62f, 0.42f},
                    {0.62f, 0.3f, 0.2f},
                    {0.75f, 0.45f, 0.3f},
                    {0.55f, 0.3f, 0.2f}};
        case game::MapType::Winter:
            return {{0.72f, 0.84f, 0.95f},
                    {0.55f, 0.65f, 0.78f},
                    {0.92f, 0.94f, 0.98f},
                    {0.13f, 0.36f, 0.26f}};
        case game::MapType::Winter2:
            return {{0.45f, 0.55f, 0.72f},
                    {0.35f, 0.42f, 0.55f},
                    {0.8f, 0.85f, 0.92f},
                    {0.1f, 0.28f, 0.22f}};
        case game::MapType::City:
            return {{0.55f, 0.7f, 0.85f},
                    {0.3f, 0.33f, 0.4f},
                    {0.5f, 0.5f, 0.53f},
                    {0.16f, 0.22f, 0.3f}};
        case game::MapType::City2:
            return {{0.3f, 0.25f, 0.45f},
                    {0.18f, 0.16f, 0.28f},
                    {0.38f, 0.36f, 0.44f},
                    {0.55f, 0.57f, 0.62f}};
        case game::MapType::Village:
        default:
            return {{0.6f, 0.8f, 0.95f},
                    {0.3f, 0.55f, 0.3f},
                    {0.42f, 0.62f, 0.28f},
                    {0.24f, 0.52f, 0.2f}};
    }
}

// The map picture's pixels per interface unit: the texture is a fifth of the screen size.
constexpr float MapPixelsPerUnit = 0.2f;
constexpr float MapHeightUnits = 720.0f;
// The road winds about the picture's lower middle.
constexpr float RoadMidY = 330.0f;
// The middle line swings between 220 and 440 units above the bottom, one full wave every 900
// units: 440 at x = 225, 220 at x = 675.
constexpr float RoadSwing = 110.0f;
constexpr float RoadPeriod = 900.0f;
constexpr float RoadHalfWidth = 34.0f;
constexpr float PointMargin = 220.0f;

// The road's height at x, interface units from the bottom.
float RoadY(float x) {
    return RoadMidY + RoadSwing * std::sin(x / RoadPeriod * 2.0f * Pi);
}

// Layers go from back to front: sky, hills, ground, scenery, road. Each height is taken from
// MapHeightUnits before scaling, which turns y up into y down.
void PaintMap(game::MapType map) {
    const MapLook look = LookOf(map);
    const int w = static_cast<int>(MapPictureLength * MapPixelsPerUnit);
    const int h = static_cast<int>(MapHeightUnits * MapPixelsPerUnit);
    Canvas canvas(w, h);
    const float unit = 1.0f / MapPixelsPerUnit;
    // Sky, then hills and ground by columns.
    canvas.Box({0.0f, 0.0f}, {static_cast<float>(w), static_cast<float>(h)}, Opaque(look.sky));
    for (int x = 0; x < w; ++x) {
        const float ux = (x + 0.5f) * unit;
        const float hill = 560.0f + 60.0f * std::sin(ux / 430.0f) + 30.0f * std::sin(ux / 170.0f);
        canvas.Column(x, static_cast<int>((MapHeightUnits - hill) * MapPixelsPerUnit), look.hills);
        // The ground comes after the hills because Column paints down to the bottom edge, and it
        // must cover their foot. A ground height of 500 starts at row (720 - 500) * 0.2 = 44.
        const float ground = 500.0f + 20.0f * std::sin(ux / 260.0f);
        canvas.Column(x, static_cast<int>((MapHeightUnits - ground) * MapPixelsPerUnit),
                      look.ground);
    }
    // Scenery dots along both sides of the road: trees, rocks or blocks in the verge colour.
    for (float ux = 60.0f; ux < MapPictureLength; ux += 95.0f) {
        for (const float side : {-1.0f, 1.0f}) {
            // The sine of the raw position shifts each dot by up to 20 units, so the dots lie 69
            // to 109 units above or below the road's middle line.
            const float uy = RoadY(ux) + side * (RoadHalfWidth + 55.0f + 20.0f * std::sin(ux));
            const vec2 at{ux * MapPixelsPerUnit, (MapHeightUnits - uy) * MapPixelsPerUnit};
            canvas.Disc(at, 4.5f, Opaque(look.verge));
        }
    }
    // The road: a dark band with a light middle line, drawn as short strokes along its curve.
    const auto at = [](float ux) {
        return vec2(ux * MapPixelsPerUnit, (MapHeightUnits - RoadY(ux)) * MapPixelsPerUnit);
    };
    // Each piece starts where the last one ended, and the round ends close the joints on the outer
    // side of bends. The band is 68 units or 13.6 pixels wide.
    for (float ux = 0.0f; ux < MapPictureLength; ux += 20.0f) {
        canvas.Stroke(at(ux), at(ux + 20.0f), RoadHalfWidth * 2.0f * MapPixelsPerUnit,
                      Opaque(vec3(0.2f, 0.2f, 0.23f)));
    }
    for (float ux = 0.0f; ux < MapPictureLength; ux += 60.0f) {
        canvas.Stroke(at(ux), at(ux + 30.0f), 1.5f, Opaque(vec3(0.95f, 0.9f, 0.7f)));
    }
    Register(MapSpritePath(map), canvas);
}

// [Section] Riders

// An avatar: a helmet in the rider's colour with a dark visor, on a round plate.
void PaintAvatar(game::RacerLabels label) {
    const vec4 suit = game::RacerLook::ColorOf(label);
    constexpr int Size = 96;
    Canvas canvas(Size, Size);
    canvas.Disc({48.0f, 48.0f}, 47.0f, {0.14f, 0.15f, 0.18f, 1.0f});
    canvas.Box({22.0f, 70.0f}, {74.0f, 96.0f}, suit, 10.0f);  // shoulders
    canvas.Disc({48.0f, 44.0f}, 27.0f, suit);                 // helmet
    canvas.Box({26.0f, 34.0f}, {70.0f, 52.0f}, Ink, 8.0f);    // visor
    canvas.Stroke({30.0f, 38.0f}, {44.0f, 38.0f}, 3.0f, {1.0f, 1.0f, 1.0f, 0.5f});
    // A stripe whose slant differs by rider, so two riders of one colour still differ.
    const float slant = static_cast<float>(static_cast<int>(label) % 5) * 4.0f - 8.0f;
    // The slant is -8, -4, 0, 4 or 8. A label of value 3 gives 4, so the stripe runs from x = 44
    // at the top to 52 at the bottom.
    canvas.Stroke({48.0f - slant, 17.0f}, {48.0f + slant, 30.0f}, 4.0f, White);
    // One painting serves both paths, the avatar and the photo.
    Register(game::RacerLook::AvatarOf(label), canvas);
    Register(game::RacerLook::PhotoOf(label), canvas);
}

// A rider's motorbike from the side, in their colour.
void PaintBike(game::RacerLabels label) {
    const vec4 paint = game::RacerLook::ColorOf(label);
    Canvas canvas(160, 80);
    canvas.Ring({34.0f, 56.0f}, 18.0f, 7.0f, Ink);
    canvas.Ring({126.0f, 56.0f}, 18.0f, 7.0f, Ink);
    canvas.Stroke({34.0f, 56.0f}, {70.0f, 40.0f}, 6.0f, {0.5f, 0.5f, 0.55f, 1.0f});
    canvas.Stroke({126.0f, 56.0f}, {112.0f, 22.0f}, 6.0f, {0.5f, 0.5f, 0.55f, 1.0f});
    // Painted after the grey struts so that it covers the parts running behind it.
    canvas.Box({52.0f, 26.0f}, {118.0f, 48.0f}, paint, 9.0f);
    canvas.Box({40.0f, 20.0f}, {80.0f, 30.0f}, Ink, 4.0f);  // seat
    canvas.Stroke({106.0f, 22.0f}, {120.0f, 12.0f}, 4.0f, Ink);
    Register(game::RacerLook::VehiclePhotoOf(label), canvas);
}

// Makes one strip per rating from 1 to 5 and a lone star for the player; a rating of 0 gets no
// picture.
void PaintStars() {
    for (int stars = 1; stars <= 5; ++stars) {
        Canvas canvas(140, 28);
        // Five slots of 28 pixels fill the 140. The centre is at 15, not 14, because a star of
        // radius 12 reaches 12 up but only about 9.7 down, so it spans 3 to 24.7 of the 28 rows.
        for (int i = 0; i < 5; ++i) {
            canvas.Star({14.0f + 28.0f * static_cast<float>(i), 15.0f}, 12.0f,
                        i < stars ? Yellow : vec4(1.0f, 1.0f, 1.0f, 0.25f));
        }
        Register(game::RacerLook::StarsPath(stars), canvas);
    }
    Canvas player(28, 28);
    player.Star({14.0f, 15.0f}, 12.0f, Yellow);
    Register(PlayerStarSprite, player);
}

// [Section] Icons

// A struck-through mark: a red slash across the icon for the "no ..." rules.
void Strike(Canvas& c) {
    // Call it last, after the icon's own shapes. The ends are set for the 64-pixel canvas that
    // Icon makes.
    c.Stroke({10.0f, 54.0f}, {54.0f, 10.0f}, 6.0f, Red);
}

void Car(Canvas& c, vec4 color) {
    c.Box({12.0f, 26.0f}, {52.0f, 44.0f}, color, 5.0f);
    c.Box({20.0f, 16.0f}, {44.0f, 30.0f}, color, 5.0f);
    c.Disc({21.0f, 45.0f}, 6.0f, Ink);
    c.Disc({43.0f, 45.0f}, 6.0f, Ink);
}

void Flame(Canvas& c, vec4 color) {
    c.Disc({32.0f, 40.0f}, 13.0f, color);
    c.Stroke({32.0f, 40.0f}, {32.0f, 10.0f}, 12.0f, color);
    c.Disc({32.0f, 42.0f}, 6.0f, Yellow);
}

void Clock(Canvas& c, vec4 color) {
    c.Ring({32.0f, 34.0f}, 22.0f, 6.0f, color);
    c.Stroke({32.0f, 34.0f}, {32.0f, 20.0f}, 4.0f, color);
    c.Stroke({32.0f, 34.0f}, {42.0f, 38.0f}, 4.0f, color);
    c.Box({27.0f, 4.0f}, {37.0f, 10.0f}, color, 2.0f);
}

void Crash(Canvas& c, vec4 color) {
    c.Star({32.0f, 32.0f}, 24.0f, color);
    c.Disc({32.0f, 33.0f}, 7.0f, Ink);
}

// Runs the painter at once on a fresh, clear 64 x 64 canvas and registers the result under prefix
// and name joined. All icon coordinates are pixels of that canvas.
template <typename Paint>
void Icon(std::string_view prefix, std::string_view name, Paint paint) {
    Canvas canvas(64, 64);
    paint(canvas);
    Register(std::string(prefix) + std::string(name), canvas);
}

void PaintModeIcons() {
    using game::RaceMode;
    // The names given here must match what game::ToString returns for each mode, because
    // ModeSpritePath builds its path from that; a name that differs leaves the mode without its
    // picture.
    Icon(ModeSpritePrefix, "Normal", [](Canvas& c) {
        // A chequered flag.
        c.Stroke({14.0f, 8.0f}, {14.0f, 58.0f}, 4.0f, White);
        for (int row = 0; row < 3; ++row) {
            for (int col = 0; col < 4; ++col) {
                c.Box({16.0f + col * 9.0f, 8.0f + row * 9.0f},
                      {25.0f + col * 9.0f, 17.0f + row * 9.0f}, (row + col) % 2 == 0 ? White : Ink);
            }
        }
    });
    Icon(ModeSpritePrefix, "NoTraffic", [](Canvas& c) {
        Car(c, White);
        Strike(c);
    });
    Icon(ModeSpritePrefix, "NoNitro", [](Canvas& c) {
        Flame(c, {0.2f, 0.6f, 1.0f, 1.0f});
        Strike(c);
    });
    Icon(ModeSpritePrefix, "NoCrash", [](Canvas& c) {
        Crash(c, {1.0f, 0.55f, 0.1f, 1.0f});
        Strike(c);
    });
    Icon(ModeSpritePrefix, "Elimination", [](Canvas& c) {
        c.Disc({32.0f, 30.0f}, 20.0f, White);
        c.Disc({24.0f, 28.0f}, 5.0f, Ink);
        c.Disc({40.0f, 28.0f}, 5.0f, Ink);
        c.Box({24.0f, 46.0f}, {40.0f, 56.0f}, White, 2.0f);
    });
    Icon(ModeSpritePrefix, "Timed", [](Canvas& c) { Clock(c, White); });
    Icon(ModeSpritePrefix, "Boss", [](Canvas& c) {
        // A crown.
        c.Box({12.0f, 38.0f}, {52.0f, 50.0f}, Yellow, 2.0f);
        c.Stroke({12.0f, 44.0f}, {14.0f, 16.0f}, 6.0f, Yellow);
        c.Stroke({32.0f, 44.0f}, {32.0f, 12.0f}, 6.0f, Yellow);
        c.Stroke({52.0f, 44.0f}, {50.0f, 16.0f}, 6.0f, Yellow);
    });

    Icon(IconSpritePrefix, "Day", [](Canvas& c) {
        c.Disc({32.0f, 32.0f}, 12.0f, Yellow);
        for (int i = 0; i < 8; ++i) {
            const float a = static_cast<float>(i) * Pi / 4.0f;
            const vec2 d{std::cos(a), std::sin(a)};
            c.Stroke(vec2(32.0f) + d * 18.0f, vec2(32.0f) + d * 26.0f, 4.0f, Yellow);
        }
    });
    Icon(IconSpritePrefix, "Evening", [](Canvas& c) {
        // The sun half set behind the horizon.
        c.Fill({1.0f, 0.55f, 0.2f, 1.0f}, {10.0f, 18.0f}, {54.0f, 42.0f}, [](vec2 p) {
            // The larger of two distances is negative only where both are, which keeps what the
            // disc and the area above y = 40 have in common. At (32, 30) that is max(-8, -10) =
            // -8, inside.
            return std::max(glm::length(p - vec2(32.0f, 42.0f)) - 20.0f, p.y - 40.0f);
        });
        c.Stroke({6.0f, 44.0f}, {58.0f, 44.0f}, 4.0f, White);
    });
    Icon(IconSpritePrefix, "Night", [](Canvas& c) {
        // A crescent: the moon's disc less a disc beside it.
        c.Fill({0.9f, 0.92f, 1.0f, 1.0f}, {8.0f, 10.0f}, {52.0f, 54.0f}, [](vec2 p) {
            // Turning the sign of a distance swaps inside and outside, so the maximum cuts the
            // second disc out. At (40, 26), its centre, the values are about -8.3 and 16, and 16
            // means outside.
            return std::max(glm::length(p - vec2(30.0f, 32.0f)) - 20.0f,
                            16.0f - glm::length(p - vec2(40.0f, 26.0f)));
        });
    });
    Icon(IconSpritePrefix, "Sunny", [](Canvas& c) { c.Disc({32.0f, 32.0f}, 16.0f, Yellow); });
    Icon(IconSpritePrefix, "Snow", [](Canvas& c) {
        for (int i = 0; i < 3; ++i) {
            const float a = static_cast<float>(i) * Pi / 3.0f;
            const vec2 d{std::cos(a), std::sin(a)};
            c.Stroke(vec2(32.0f) - d * 24.0f, vec2(32.0f) + d * 24.0f, 5.0f, White);
        }
    });
    Icon(IconSpritePrefix, "Rain", [](Canvas& c) {
        c.Disc({24.0f, 24.0f}, 12.0f, White);
        c.Disc({40.0f, 22.0f}, 14.0f, White);
        for (int i = 0; i < 3; ++i) {
            const float x = 18.0f + 13.0f * static_cast<float>(i);
            c.Stroke({x, 42.0f}, {x - 4.0f, 56.0f}, 4.0f, {0.4f, 0.7f, 1.0f, 1.0f});
        }
    });
    const auto police = [](Canvas& c) {
        c.Box({18.0f, 20.0f}, {46.0f, 50.0f}, White, 6.0f);
        c.Disc({25.0f, 14.0f}, 7.0f, Red);
        c.Disc({39.0f, 14.0f}, 7.0f, {0.2f, 0.45f, 1.0f, 1.0f});
    };
    Icon(IconSpritePrefix, "Police", police);
    // Taking `police` by reference works because Icon calls the painter before it returns.
    Icon(IconSpritePrefix, "NoPolice", [&police](Canvas& c) {
        police(c);
        Strike(c);
    });
    Icon(IconSpritePrefix, "Traffic", [](Canvas& c) { Car(c, White); });
    Icon(IconSpritePrefix, "NoTraffic", [](Canvas& c) {
        Car(c, White);
        Strike(c);
    });
    Icon(IconSpritePrefix, "Lock", [](Canvas& c) {
        c.Ring({32.0f, 24.0f}, 12.0f, 6.0f, White);
        // The body covers the ring's lower part, which leaves the upper arc as the shackle.
        c.Box({14.0f, 26.0f}, {50.0f, 56.0f}, White, 6.0f);
        c.Disc({32.0f, 40.0f}, 4.0f, Ink);
    });
}

void PaintBonusIcons() {
    // These constants stand for the whole path, so the prefix is empty.
    Icon("", BonusNoNitroSprite, [](Canvas& c) {
        Flame(c, {0.2f, 0.6f, 1.0f, 1.0f});
        Strike(c);
    });
    Icon("", BonusNoCrashSprite, [](Canvas& c) {
        Crash(c, {1.0f, 0.55f, 0.1f, 1.0f});
        Strike(c);
    });
    Icon("", BonusSuccessfulSprite, [](Canvas& c) {
        c.Disc({32.0f, 32.0f}, 26.0f, Green);
        // Both strokes meet at (28, 43), where their round ends form a smooth joint.
        c.Stroke({19.0f, 33.0f}, {28.0f, 43.0f}, 7.0f, White);
        c.Stroke({28.0f, 43.0f}, {46.0f, 21.0f}, 7.0f, White);
    });
    Icon("", BonusFailedSprite, [](Canvas& c) {
        c.Disc({32.0f, 32.0f}, 26.0f, Red);
        c.Stroke({21.0f, 21.0f}, {43.0f, 43.0f}, 7.0f, White);
        c.Stroke({43.0f, 21.0f}, {21.0f, 43.0f}, 7.0f, White);
    });
    Icon("", PlayerPointerSprite, [](Canvas& c) {
        c.Disc({32.0f, 26.0f}, 18.0f, Yellow);
        c.Stroke({32.0f, 40.0f}, {32.0f, 60.0f}, 8.0f, Yellow);
        c.Disc({32.0f, 26.0f}, 8.0f, Ink);
    });
    Icon("", LockSprite, [](Canvas& c) {
        c.Ring({32.0f, 24.0f}, 12.0f, 6.0f, White);
        c.Box({14.0f, 26.0f}, {50.0f, 56.0f}, White, 6.0f);
        c.Disc({32.0f, 40.0f}, 4.0f, Ink);
    });
}

void PaintButtons() {
    for (const auto& [path, color] :
         {std::pair{ButtonRedSprite, Red}, std::pair{ButtonYellowSprite, Yellow}}) {
        Canvas canvas(64, 64);
        canvas.Box({0.0f, 0.0f}, {64.0f, 64.0f}, color, 31.0f);
        // A lighter upper half, the button's shine.
        canvas.Box({6.0f, 4.0f}, {58.0f, 30.0f}, {1.0f, 1.0f, 1.0f, 0.18f}, 13.0f);
        // The border keeps 30 pixels on each side, so only 4 of the 64 are left in the middle to
        // stretch when a button is wider or taller.
        Register(path, canvas, vec4(30.0f, 30.0f, 30.0f, 30.0f));
    }
}

// [Section] Numbers

// Seven-segment digits: the segments a, b, c, d, e, f, g of each digit 0..9.
constexpr std::array<std::uint8_t, 10> Segments{0x3F, 0x06, 0x5B, 0x4F, 0x66,
                                                0x6D, 0x7D, 0x07, 0x7F, 0x6F};

// `digit` must be 0 to 9, as it indexes the table unchecked. `origin` is the upper left end of the
// strokes' middle lines, so the ink reaches half a thickness, 3.5 pixels, beyond it.
void Digit(Canvas& c, int digit, vec2 origin, vec4 color) {
    constexpr float W = 26.0f;
    constexpr float H = 25.0f;
    constexpr float T = 7.0f;
    const std::uint8_t on = Segments[static_cast<std::size_t>(digit)];
    const vec2 o = origin;
    const std::array<std::pair<vec2, vec2>, 7> strokes{{
        {o + vec2(0, 0), o + vec2(W, 0)},
        {o + vec2(W, 0), o + vec2(W, H)},
        {o + vec2(W, H), o + vec2(W, 2 * H)},
        {o + vec2(0, 2 * H), o + vec2(W, 2 * H)},
        {o + vec2(0, H), o + vec2(0, 2 * H)},
        {o + vec2(0, 0), o + vec2(0, H)},
        {o + vec2(0, H), o + vec2(W, H)},
    }};
    for (std::size_t s = 0; s < strokes.size(); ++s) {
        // Bit s of the table entry switches strokes[s] on, so the order of the strokes must stay
        // that of the table.
        if ((on >> s) & 1u) {
            c.Stroke(strokes[s].first, strokes[s].second, T, color);
        }
    }
}

void PaintPositions() {
    for (int position = 1; position <= MaxPosition; ++position) {
        Canvas canvas(88, 72);
        const std::string digits = std::to_string(position);
        // Each digit takes 40 pixels, less the gap of 14 after the last. One digit gives 26 and
        // starts at x = 31, two give 66 and start at 11. Three would need 106 of the 88 pixels, so
        // MaxPosition has to stay below 100.
        const float width = 40.0f * static_cast<float>(digits.size()) - 14.0f;
        float x = (88.0f - width) * 0.5f;
        for (const char d : digits) {
            Digit(canvas, d - '0', {x, 11.0f}, White);
            x += 40.0f;
        }
        Register(PositionSpritePath(position), canvas);
    }
}

// [Section] Flags

// Capital letters as strokes on a 4 x 6 grid, top row 0: enough for the two-letter country codes.
using Polyline = std::vector<vec2>;
const std::vector<Polyline>& LetterStrokes(char letter) {
    static const std::array<std::vector<Polyline>, 26> letters{{
        {{{0, 6}, {2, 0}, {4, 6}}, {{1, 3.5f}, {3, 3.5f}}},  // A
        {{{0, 0}, {0, 6}},
         {{0, 0}, {3, 0}, {4, 1}, {4, 2}, {3, 3}, {0, 3}},
         {{3, 3}, {4, 4}, {4, 5}, {3, 6}, {0, 6}}},                                  // B
        {{{4, 0}, {1, 0}, {0, 1}, {0, 5}, {1, 6}, {4, 6}}},                          // C
        {{{0, 0}, {0, 6}, {3, 6}, {4, 5}, {4, 1}, {3, 0}, {0, 0}}},                  // D
        {{{4, 0}, {0, 0}, {0, 6}, {4, 6}}, {{0, 3}, {3, 3}}},                        // E
        {{{4, 0}, {0, 0}, {0, 6}}, {{0, 3}, {3, 3}}},                                // F
        {{{4, 0}, {1, 0}, {0, 1}, {0, 5}, {1, 6}, {4, 6}, {4, 3}, {2, 3}}},          // G
        {{{0, 0}, {0, 6}}, {{4, 0}, {4, 6}}, {{0, 3}, {4, 3}}},                      // H
        {{{1, 0}, {3, 0}}, {{2, 0}, {2, 6}}, {{1, 6}, {3, 6}}},                      // I
        {{{4, 0}, {4, 5}, {3, 6}, {1, 6}, {0, 5}}},                                  // J
        {{{0, 0}, {0, 6}}, {{4, 0}, {0, 3}, {4, 6}}},                                // K
        {{{0, 0}, {0, 6}, {4, 6}}},                                                  // L
        {{{0, 6}, {0, 0}, {2, 3}, {4, 0}, {4, 6}}},                                  // M
        {{{0, 6}, {0, 0}, {4, 6}, {4, 0}}},                                          // N
        {{{1, 0}, {3, 0}, {4, 1}, {4, 5}, {3, 6}, {1, 6}, {0, 5}, {0, 1}, {1, 0}}},  // O
        {{{0, 6}, {0, 0}, {3, 0}, {4, 1}, {4, 2}, {3, 3}, {0, 3}}},                  // P
        {{{1, 0}, {3, 0}, {4, 1}, {4, 5}, {3, 6}, {1, 6}, {0, 5}, {0, 1}, {1, 0}},
         {{2.5f, 4.5f}, {4, 6}}},                                                            // Q
        {{{0, 6}, {0, 0}, {3, 0}, {4, 1}, {4, 2}, {3, 3}, {0, 3}}, {{2, 3}, {4, 6}}},        // R
        {{{4, 0}, {1, 0}, {0, 1}, {0, 2}, {1, 3}, {3, 3}, {4, 4}, {4, 5}, {3, 6}, {0, 6}}},  // S
        {{{0, 0}, {4, 0}}, {{2, 0}, {2, 6}}},                                                // T
        {{{0, 0}, {0, 5}, {1, 6}, {3, 6}, {4, 5}, {4, 0}}},                                  // U
        {{{0, 0}, {2, 6}, {4, 0}}},                                                          // V
        {{{0, 0}, {1, 6}, {2, 3}, {3, 6}, {4, 0}}},                                          // W
        {{{0, 0}, {4, 6}}, {{4, 0}, {0, 6}}},                                                // X
        {{{0, 0}, {2, 3}, {4, 0}}, {{2, 3}, {2, 6}}},                                        // Y
        {{{0, 0}, {4, 0}, {0, 6}, {4, 6}}},                                                  // Z
    }};
    // Returned by reference, so it has to be static too. A character outside A to Z, lower case
    // included, gets this empty list and draws nothing.
    static const std::vector<Polyline> none;
    return letter >= 'A' && letter <= 'Z' ? letters[static_cast<std::size_t>(letter - 'A')] : none;
}

constexpr int FlagWidth = 64;
constexpr int FlagHeight = 42;

// A colour of full saturation at `hue` (0..1), darkened to `value`.
vec3 Hue(float hue, float value) {
    // The offsets shift one triangular curve by a third of a turn per channel. For hue 0 the
    // values are 2, 0 and 0, clamped to pure red; for 1/3 they are 0, 2 and 0, pure green.
    const vec3 k =
        glm::abs(glm::fract(vec3(hue) + vec3(0.0f, 2.0f / 3.0f, 1.0f / 3.0f)) * 6.0f - vec3(3.0f)) -
        vec3(1.0f);
    return glm::clamp(k, 0.0f, 1.0f) * value;
}

void PaintFlag(const std::string& code, const std::string& path) {
    // The same code always gives the same colours: a small hash of its letters, not a random draw.
    std::uint32_t hash = 2166136261u;
    for (const char ch : code) {
        // The cast keeps a signed char from spreading its sign bits, and unsigned arithmetic wraps
        // round on overflow, so a code gives the same result on every platform.
        hash = (hash ^ static_cast<std::uint8_t>(ch)) * 16777619u;
    }
    const float hue = static_cast<float>(hash % 360u) / 360.0f;
    const float band = static_cast<float>((hash >> 9) % 360u) / 360.0f;
    Canvas canvas(FlagWidth, FlagHeight);
    const vec2 size(FlagWidth, FlagHeight);
    canvas.Box({0, 0}, size, vec4(Hue(hue, 0.55f), 1.0f), 4.0f);
    // A band across the lower third in a second colour, so two codes of one hue still differ.
    canvas.Box({0, size.y * 0.68f}, size, vec4(Hue(band, 0.8f), 1.0f), 4.0f);
    // The band's box rounds all four corners; this square-cornered strip fills in the upper two,
    // so only the lower ones stay round.
    canvas.Box({0, size.y * 0.68f}, {size.x, size.y * 0.76f}, vec4(Hue(band, 0.8f), 1.0f));
    constexpr float Cell = 4.0f;
    constexpr float LetterWidth = 4.0f * Cell;
    constexpr float Gap = 6.0f;
    // Two letters take 2 * 22 - 6 = 38 pixels and start at x = 13. With six grid rows of 4 pixels
    // they reach from y = 6 to 30, into the band, which is why they are painted last.
    const float textWidth = static_cast<float>(code.size()) * (LetterWidth + Gap) - Gap;
    vec2 origin((size.x - textWidth) * 0.5f, 6.0f);
    for (const char ch : code) {
        for (const Polyline& line : LetterStrokes(ch)) {
            for (std::size_t i = 1; i < line.size(); ++i) {
                canvas.Stroke(origin + line[i - 1] * Cell, origin + line[i] * Cell, 3.2f, White);
            }
        }
        // A character without strokes still takes its place, which matches the width computed
        // above.
        origin.x += LetterWidth + Gap;
    }
    Register(path, canvas);
}
}  // namespace

// PaintMap registers its picture under this very path, so a change here moves both sides at once.
std::string MapSpritePath(game::MapType map) {
    return "Career/Map/" + std::string(game::ToString(map));
}

std::string PositionSpritePath(int position) {
    return "Career/Position" + std::to_string(position);
}

std::string ModeSpritePath(game::RaceMode mode) {
    return std::string(ModeSpritePrefix) + std::string(game::ToString(mode));
}

// Gives interface units from the picture's left and bottom, not pixels, and uses RoadY so that a
// point sits on the painted road. The points are spread evenly between the margins: of three,
// index 1 lands in the middle. A count of one or less gives the left margin, which avoids dividing
// by zero.
glm::vec2 RacePointPosition(int index, int count) {
    const float span = MapPictureLength - 2.0f * PointMargin;
    const float x =
        count <= 1 ? PointMargin
                   : PointMargin + span * static_cast<float>(index) / static_cast<float>(count - 1);
    return {x, RoadY(x)};
}

// [Section] Registration

void RegisterFlagPictures(std::span<const game::CountryData> countries) {
    for (const game::CountryData& country : countries) {
        // A country without a flag path is passed over, and a path already registered keeps its
        // picture. Repeated calls therefore paint only what is new, and of two countries sharing a
        // path the first decides.
        if (!country.flag.empty() && !engine::Sprites::Contains(country.flag)) {
            PaintFlag(country.code, country.flag);
        }
    }
}

void RegisterCareerPictures() {
    // The red button stands for the whole set, so a second call returns at once. PaintButtons must
    // therefore stay among the painters below.
    if (engine::Sprites::Contains(ButtonRedSprite)) {
        return;
    }
    // Walking the enum tables paints an added map or rider without a change here; a new map takes
    // LookOf's default until it has a case.
    for (const auto& entry : game::EnumTable<game::MapType>::Entries) {
        PaintMap(entry.value);
    }
    for (const auto& entry : game::EnumTable<game::RacerLabels>::Entries) {
        PaintAvatar(entry.value);
        PaintBike(entry.value);
    }
    PaintStars();
    PaintModeIcons();
    PaintBonusIcons();
    PaintButtons();
    PaintPositions();
}

}  // namespace content::ui
