// Image quads: simple, nine-slice and the three fill shapes.
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/GameObject.h"

namespace engine {
namespace {

// Turns an image's rectangle and its sprite's texture coordinates into quads. Populate clears the
// mesh, fits the rectangle if the aspect is to be kept, then hands over to the simple, sliced or
// filled path. Filled shapes are described as points from 0 to 1 across the picture, and this
// blend maps each one to a position and a texture coordinate alike.
glm::vec2 Lerp(glm::vec2 a, glm::vec2 b, glm::vec2 t) {
    return a + (b - a) * t;
}

// The same t drives position and texture, so a partly filled picture is cropped rather than
// squeezed.
UiCorner Corner(const UiRect& rect, glm::vec4 uv, glm::vec2 t, glm::vec4 color) {
    return {Lerp(rect.Min(), rect.Max(), t), Lerp({uv.x, uv.y}, {uv.z, uv.w}, t), color};
}

}  // namespace

const Texture* Image::MainTexture() const {
    return sprite ? sprite->texture.get() : nullptr;
}

void Image::SetNativeSize() {
    if (!sprite) {
        return;
    }
    auto& rect = rectTransform();
    // The part of the size that comes from the anchors; sizeDelta adds to it. Anchors spanning a
    // parent 400 wide and a sprite of 100 give a sizeDelta of -300.
    const glm::vec2 parentSize = rect.ParentSize() * (rect.anchorMax - rect.anchorMin);
    rect.sizeDelta = sprite->SizePx() - parentSize;
}

glm::vec2 Image::PreferredSize() {
    return sprite ? sprite->SizePx() : rectTransform().Size();
}

void Image::Populate(UiMesh& out) {
    out.Clear();
    UiRect rect = rectTransform().Rect();
    const glm::vec4 uv = sprite ? sprite->UvRect() : glm::vec4(0.0f, 0.0f, 1.0f, 1.0f);
    if (preserveAspect && sprite && type == Type::Simple) {
        const glm::vec2 native = sprite->SizePx();
        if (native.x > 0.0f && native.y > 0.0f && rect.width > 0.0f && rect.height > 0.0f) {
            // The smaller ratio makes both sides fit: a 50 by 50 sprite in 200 by 100 scales by 2
            // and is centred at 100 by 100. The checks above keep zero sizes out of the division.
            const float scale = std::min(rect.width / native.x, rect.height / native.y);
            const glm::vec2 size = native * scale;
            const glm::vec2 center = rect.Center();
            rect = {center.x - size.x * 0.5f, center.y - size.y * 0.5f, size.x, size.y};
        }
    }
    switch (type) {
        case Type::Simple:
            out.AddRect(rect, uv, color);
            break;
        case Type::Sliced:
            PopulateSliced(out, rect, uv);
            break;
        case Type::Filled:
            PopulateFilled(out, rect, uv);
            break;
    }
}

void Image::PopulateSliced(UiMesh& out, const UiRect& rect, glm::vec4 uv) {
    if (!sprite || sprite->borderPx == glm::vec4(0.0f)) {
        out.AddRect(rect, uv, color);
        return;
    }
    const glm::vec2 size = sprite->SizePx();
    const glm::vec4 border = sprite->borderPx;  // left, bottom, right, top
    // Borders shrink evenly when the rectangle is smaller than both of them.
    const float shrinkX = std::min(1.0f, rect.width / std::max(1e-3f, border.x + border.z));
    // Each axis shrinks by itself: borders of 20 and 20 in a height of 30 scale by 0.75 to 15
    // each, which leaves no middle row. The small minimum avoids dividing by zero when an axis has
    // no border.
    const float shrinkY = std::min(1.0f, rect.height / std::max(1e-3f, border.y + border.w));
    const float xs[4] = {rect.x, rect.x + border.x * shrinkX,
                         rect.x + rect.width - border.z * shrinkX, rect.x + rect.width};
    const float ys[4] = {rect.y, rect.y + border.y * shrinkY,
                         rect.y + rect.height - border.w * shrinkY, rect.y + rect.height};
    const float du = uv.z - uv.x;
    const float dv = uv.w - uv.y;
    // Texture cuts use the full border, not the shrunk one, so a squeezed corner still shows its
    // whole artwork.
    const float us[4] = {uv.x, uv.x + du * border.x / size.x, uv.z - du * border.z / size.x, uv.z};
    const float vs[4] = {uv.y, uv.y + dv * border.y / size.y, uv.w - dv * border.w / size.y, uv.w};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            if (xs[col + 1] <= xs[col] || ys[row + 1] <= ys[row]) {
                continue;
            }
            out.AddRect({xs[col], ys[row], xs[col + 1] - xs[col], ys[row + 1] - ys[row]},
                        {us[col], vs[row], us[col + 1], vs[row + 1]}, color);
        }
    }
}

void Image::PopulateFilled(UiMesh& out, const UiRect& rect, glm::vec4 uv) {
    const float amount = std::clamp(fillAmount, 0.0f, 1.0f);
    if (amount <= 0.0f) {
        return;
    }
    if (fillMethod == FillMethod::Horizontal || fillMethod == FillMethod::Vertical) {
        const bool horizontal = fillMethod == FillMethod::Horizontal;
        glm::vec2 lo(0.0f);
        glm::vec2 hi(1.0f);
        // Bound to the chosen axis, so one branch serves both directions: an amount of 0.25 with
        // origin 1 moves low to 0.75.
        float& low = horizontal ? lo.x : lo.y;
        float& high = horizontal ? hi.x : hi.y;
        if (fillOrigin == 0) {
            high = amount;
        } else {
            low = 1.0f - amount;
        }
        out.AddQuad(Corner(rect, uv, lo, color), Corner(rect, uv, {hi.x, lo.y}, color),
                    Corner(rect, uv, hi, color), Corner(rect, uv, {lo.x, hi.y}, color));
        return;
    }
    // Radial: a fan of slices from the centre, each at most an eighth of a turn so its outer
    // edge can follow the rectangle's border.
    constexpr int Slices = 32;
    // Clockwise from the top with origin 0 (x grows as the angle does, y up), else mirrored.
    const float sign = fillOrigin == 0 ? 1.0f : -1.0f;
    const float total = amount * 2.0f * std::numbers::pi_v<float>;
    // Equal slices make the last edge land exactly on the filled angle: 0.3 gives 10 slices of
    // 10.8 degrees.
    const int count = std::max(1, static_cast<int>(std::ceil(amount * Slices)));
    const auto edgePoint = [&](float angle) {
        const glm::vec2 dir(sign * std::sin(angle), std::cos(angle));
        // Stretches the direction until its longer component is 0.5, which puts the point on the
        // unit square's border: 45 degrees reaches the corner (1, 1), 90 degrees the side at (1,
        // 0.5).
        const float reach = 0.5f / std::max(std::abs(dir.x), std::abs(dir.y));
        return glm::vec2(0.5f) + dir * reach;
    };
    const UiCorner center = Corner(rect, uv, {0.5f, 0.5f}, color);
    for (int i = 0; i < count; ++i) {
        const float a0 = total * static_cast<float>(i) / static_cast<float>(count);
        const float a1 = total * static_cast<float>(i + 1) / static_cast<float>(count);
        const UiCorner c0 = Corner(rect, uv, edgePoint(a0), color);
        const UiCorner c1 = Corner(rect, uv, edgePoint(a1), color);
        // The mesh takes only quads, so the repeated last corner folds this one into a triangle.
        out.AddQuad(center, c0, c1, c1);
    }
}

void RawImage::Populate(UiMesh& out) {
    out.Clear();
    // Turns corner and size into two corners: (0.5, 0, 0.5, 1) becomes (0.5, 0, 1, 1), the right
    // half.
    const glm::vec4 uv{uvRect.x, uvRect.y, uvRect.x + uvRect.z, uvRect.y + uvRect.w};
    out.AddRect(rectTransform().Rect(), uv, color);
}

}  // namespace engine
