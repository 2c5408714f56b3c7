// Paints a digital instrument's text as seven-segment digits into its own picture and shows
// that picture on an emissive quad; the pixels are made once and repainted only on change.
#include "game/vehicle/DashboardDisplay.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <vector>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

namespace game {
namespace {

constexpr int DigitHeight = DashboardDisplay::PictureHeight - 2 * DashboardDisplay::Margin;

// Bit i lights DashboardDisplay::Segment i (a top, b top right, c bottom right, d bottom,
// e bottom left, f top left, g middle): the usual seven-segment patterns.
constexpr std::array<std::uint8_t, 10> DigitSegments{
    0x3F,  // 0: a b c d e f
    0x06,  // 1: b c
    0x5B,  // 2: a b d e g
    0x4F,  // 3: a b c d g
    0x66,  // 4: b c f g
    0x6D,  // 5: a c d f g
    0x7D,  // 6: a c d e f g
    0x07,  // 7: a b c
    0x7F,  // 8: all
    0x6F,  // 9: a b c d f g
};
constexpr std::uint8_t MinusSegments = 0x40;  // g
constexpr std::uint8_t AllSegments = 0x7F;

struct Rect {
    int x0, y0, x1, y1;  // pixels, end exclusive, y from the top
};

// Where a segment sits in a digit whose box starts at (x0, top). The bars stop a thickness
// short of the corners, so the segments stand apart as on a real LCD.
Rect SegmentRect(int x0, int width, int thickness, DashboardDisplay::Segment segment) {
    using Segment = DashboardDisplay::Segment;
    const int top = DashboardDisplay::Margin;
    const int bottom = top + DigitHeight;
    const int t = thickness;
    const int middle = top + (DigitHeight - t) / 2;  // the middle bar's top row
    switch (segment) {
        case Segment::A:
            return {x0 + t, top, x0 + width - t, top + t};
        case Segment::B:
            return {x0 + width - t, top + t, x0 + width, middle};
        case Segment::C:
            return {x0 + width - t, middle + t, x0 + width, bottom - t};
        case Segment::D:
            return {x0 + t, bottom - t, x0 + width - t, bottom};
        case Segment::E:
            return {x0, middle + t, x0 + t, bottom - t};
        case Segment::F:
            return {x0, top + t, x0 + t, middle};
        case Segment::G:
            return {x0 + t, middle, x0 + width - t, middle + t};
        case Segment::Point:
            return {x0 + width + 1, bottom - t, x0 + width + 1 + t, bottom};
    }
    return {0, 0, 0, 0};
}

// A flat quad of `width` × `height` metres centred on the origin, facing −z, the picture upright
// for a viewer on that side (v = 0 at the bottom).
engine::MeshPtr FaceQuad(float width, float height) {
    auto mesh = std::make_shared<engine::Mesh>("dashboard_display");
    const float x = width * 0.5f;
    const float y = height * 0.5f;
    mesh->positions = {{-x, -y, 0.0f}, {x, -y, 0.0f}, {x, y, 0.0f}, {-x, y, 0.0f}};
    mesh->normals.assign(4, glm::vec3(0.0f, 0.0f, -1.0f));
    mesh->uvs = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
    mesh->colors.assign(4, glm::vec4(1.0f));
    mesh->indices = {0, 1, 2, 0, 2, 3};
    mesh->RecalculateBounds();
    return mesh;
}

}  // namespace

int DashboardDisplay::PictureWidthFor(int cellCount) {
    return 2 * Margin + std::max(cellCount, 1) * CellPitch;
}

std::uint8_t DashboardDisplay::SegmentsOf(char character) {
    if (character >= '0' && character <= '9') {
        return DigitSegments[static_cast<std::size_t>(character - '0')];
    }
    return character == '-' ? MinusSegments : 0;
}

void DashboardDisplay::Awake() {
    _text = gameObject().GetComponent<DashboardText>();
    if (_text == nullptr) {
        _text = &gameObject().AddComponent<DashboardText>();
    }
    cells = std::clamp(cells, 1, MaxCells);
    const int width = PictureWidthFor(cells);
    _picture = std::make_shared<engine::Texture>(
        width, PictureHeight,
        std::vector<std::uint8_t>(static_cast<std::size_t>(width * PictureHeight) * 4u));
    _picture->repeat = false;  // the face's edge must not bleed in the opposite one
    // The handle's slot and generation: unique among live objects, so no two displays share
    // a picture even when one bike replaces another in the same frame.
    _picturePath = fmt::format("Dashboard/{}.{}", Handle().index, Handle().generation);
    engine::Textures::Register(_picturePath, _picture);

    _material = std::make_shared<engine::Material>("dashboard_display");
    _material->SetTexture("_MainTex", _picturePath);
    // Backlit: reads the same by day and at night.
    _material->SetFloat("_Emission", 1.0f);
    const float widthMetres =
        heightMetres * static_cast<float>(width) / static_cast<float>(PictureHeight);
    gameObject().AddComponent<engine::MeshRenderer>(FaceQuad(widthMetres, heightMetres), _material);

    _painted.reserve(DashboardText::Capacity);
    _painted = _text->text;
    Paint();
}

void DashboardDisplay::LateUpdate() {
    // The text is rebuilt in Update at most ten times a second; compared here, after it.
    if (_text->text != _painted) {
        _painted = _text->text;
        Paint();
    }
}

void DashboardDisplay::OnDestroy() {
    if (!_picturePath.empty()) {
        engine::Textures::Unregister(_picturePath);
    }
}

DashboardDisplay::Layout DashboardDisplay::LayoutFor(int glyphCount) const {
    Layout layout;
    layout.cellCount = std::max(cells, glyphCount);
    if (layout.cellCount > cells) {
        // Narrower digits, the same height and margins: every glyph still fits the face.
        const int inner = _picture->width - 2 * Margin;
        layout.pitch = std::max(inner / layout.cellCount, 2);
        layout.digitWidth = std::max(layout.pitch * DigitWidth / CellPitch, 1);
        layout.thickness = std::clamp(layout.digitWidth / 4, 1, Thickness);
    }
    layout.left = _picture->width - Margin - layout.cellCount * layout.pitch;
    return layout;
}

glm::ivec2 DashboardDisplay::SegmentCentre(int cell, Segment segment) const {
    assert(_picture && "dashboard display: not yet active");
    const int x0 = _layout.left + cell * _layout.pitch;
    const Rect rect = SegmentRect(x0, _layout.digitWidth, _layout.thickness, segment);
    return {(rect.x0 + rect.x1) / 2, (rect.y0 + rect.y1) / 2};
}

void DashboardDisplay::Paint() {
    // Text to glyphs: a point joins the digit before it; one with none before gets a cell.
    int glyphCount = 0;
    for (const char character : _painted) {
        if (character == '.' && glyphCount > 0 &&
            !_glyphs[static_cast<std::size_t>(glyphCount - 1)].point) {
            _glyphs[static_cast<std::size_t>(glyphCount - 1)].point = true;
            continue;
        }
        if (glyphCount == MaxCells) {
            break;  // never from the dashboard's own texts (at most 11 characters)
        }
        _glyphs[static_cast<std::size_t>(glyphCount)] =
            Glyph{SegmentsOf(character), character == '.'};
        ++glyphCount;
    }
    _layout = LayoutFor(glyphCount);

    FillRect(0, 0, _picture->width, _picture->height, FaceColor);
    const int blanks = _layout.cellCount - glyphCount;  // leading cells, right-aligned text
    for (int cell = 0; cell < _layout.cellCount; ++cell) {
        const int x0 = _layout.left + cell * _layout.pitch;
        PaintGlyph(x0, Glyph{AllSegments, true}, true);
        if (cell >= blanks) {
            PaintGlyph(x0, _glyphs[static_cast<std::size_t>(cell - blanks)], false);
        }
    }
    _picture->MarkChanged();
}

void DashboardDisplay::PaintGlyph(int x0, const Glyph& glyph, bool ghost) {
    const auto& color = ghost ? GhostColor : LitColor;
    for (int bit = 0; bit < 7; ++bit) {
        if ((glyph.segments & (1u << bit)) != 0) {
            const Rect rect =
                SegmentRect(x0, _layout.digitWidth, _layout.thickness, static_cast<Segment>(bit));
            FillRect(rect.x0, rect.y0, rect.x1, rect.y1, color);
        }
    }
    if (glyph.point) {
        const Rect rect = SegmentRect(x0, _layout.digitWidth, _layout.thickness, Segment::Point);
        FillRect(rect.x0, rect.y0, rect.x1, rect.y1, color);
    }
}

void DashboardDisplay::FillRect(int x0, int y0, int x1, int y1,
                                const std::array<std::uint8_t, 4>& color) {
    // Clipped to the picture: a narrowed point may reach past the last cell's gap.
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, _picture->width);
    y1 = std::min(y1, _picture->height);
    for (int y = y0; y < y1; ++y) {
        std::uint8_t* row =
            _picture->rgba.data() + static_cast<std::size_t>(y * _picture->width) * 4u;
        for (int x = x0; x < x1; ++x) {
            std::copy(color.begin(), color.end(), row + static_cast<std::size_t>(x) * 4u);
        }
    }
}

}  // namespace game
