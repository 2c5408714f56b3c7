// The face of a digital instrument: its DashboardText shown as lit seven-segment digits on a
// small backlit LCD quad, repainted only when the text changes, and shining at night.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Behaviour.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "game/vehicle/Dashboard.h"

namespace game {

// Sits on the object of a DashboardText (made there if missing). When first active it makes a
// quad MeshRenderer facing −z (the rider) with its own emissive material and its own picture
// "Dashboard/<id>", then repaints that picture in place whenever the text differs from the one
// painted. The picture has room for `cells` digits at full size, right-aligned; a longer text
// narrows the digits so every one still shows. Digits 0-9, '-' and space each take a cell; a '.'
// lights the point after the digit before it. Any other character shows as a blank cell.
class DashboardDisplay : public engine::Behaviour {
public:
    // Picture layout in pixels: 24 px tall digits in a 32 px face, 13 px wide on an 18 px pitch
    // (the 5 px gap holds the point), segments 3 px thick.
    static constexpr int PictureHeight = 32;
    static constexpr int Margin = 4;
    static constexpr int CellPitch = 18;
    static constexpr int DigitWidth = 13;
    static constexpr int Thickness = 3;
    static constexpr int MaxCells = static_cast<int>(DashboardText::Capacity);

    // RGBA: a dark face, the unlit segments a shade lighter (an LCD's ghost), lit ones bright.
    static constexpr std::array<std::uint8_t, 4> FaceColor{6, 12, 16, 255};
    static constexpr std::array<std::uint8_t, 4> GhostColor{20, 32, 38, 255};
    static constexpr std::array<std::uint8_t, 4> LitColor{130, 215, 240, 255};

    // a the top bar, then clockwise b..f, g the middle bar; Point the decimal point.
    enum class Segment { A, B, C, D, E, F, G, Point };

    // Scene fields, read when first active.
    int cells = 3;               // digits at full size
    float heightMetres = 0.02f;  // the quad's height; its width follows the picture's shape

    [[nodiscard]] static int PictureWidthFor(int cellCount);
    // The segments (bit i: Segment i) a character lights; 0 for a blank.
    [[nodiscard]] static std::uint8_t SegmentsOf(char character);

    // "Dashboard/<id>"; empty until first active.
    [[nodiscard]] const std::string& PicturePath() const { return _picturePath; }
    [[nodiscard]] const engine::Texture* Picture() const { return _picture.get(); }
    [[nodiscard]] const engine::MaterialPtr& FaceMaterial() const { return _material; }
    // The middle pixel (x from the left, y from the top) of a segment of a cell, counted from the
    // left, in the layout of the text painted last.
    [[nodiscard]] glm::ivec2 SegmentCentre(int cell, Segment segment) const;

protected:
    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    struct Glyph {
        std::uint8_t segments = 0;
        bool point = false;
    };
    // The cells' placement for `glyphCount` glyphs: pitch, digit width, thickness, first x.
    struct Layout {
        int pitch = CellPitch;
        int digitWidth = DigitWidth;
        int thickness = Thickness;
        int cellCount = 0;
        int left = Margin;
    };

    [[nodiscard]] Layout LayoutFor(int glyphCount) const;
    void Paint();
    void FillRect(int x0, int y0, int x1, int y1, const std::array<std::uint8_t, 4>& color);
    void PaintGlyph(int x0, const Glyph& glyph, bool ghost);

    DashboardText* _text = nullptr;
    std::string _painted;  // the text the picture shows
    std::array<Glyph, MaxCells> _glyphs{};
    Layout _layout;
    std::string _picturePath;
    std::shared_ptr<engine::Texture> _picture;
    engine::MaterialPtr _material;
};

}  // namespace game
