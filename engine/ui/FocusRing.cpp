// Placing the focus ring over the focused control, and the engine's plain outline.
#include "engine/ui/FocusRing.h"

#include <cstdint>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Process.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

// The shared style with a counter that SetStyle raises. A ring compares the counter with the one
// it last applied, so it needs no comparison of the style's fields.
struct StyleState {
    FocusRing::Style style;
    unsigned version = 1;
};

StyleState& Styles() {
    static StyleState state;
    return state;
}

// 12 x 12 white pixels with a 3-pixel opaque frame and a clear middle: sliced, a 3-unit line.
SpritePtr PlainOutline() {
    // Built on the first call and shared from then on, so falling back to it again creates no new
    // texture.
    static const SpritePtr outline = [] {
        constexpr int Size = 12;
        constexpr int Line = 3;
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(Size) * Size * 4, 255);
        for (int y = 0; y < Size; ++y) {
            for (int x = 0; x < Size; ++x) {
                const bool frame = x < Line || y < Line || x >= Size - Line || y >= Size - Line;
                // Only the alpha byte, the fourth of each pixel, changes; the colour stays white
                // so the style's colour can tint it. Pixel (2, 5) is frame since 2 < 3, (9, 5) is
                // frame since 9 >= 12 - 3, and (5, 5) is clear.
                rgba[(static_cast<std::size_t>(y) * Size + x) * 4 + 3] = frame ? 255 : 0;
            }
        }
        auto texture = std::make_shared<Texture>(Size, Size, std::move(rgba));
        texture->repeat = false;
        Sprite sprite;
        sprite.texture = std::move(texture);
        sprite.borderPx = glm::vec4(static_cast<float>(Line));
        return std::make_shared<const Sprite>(std::move(sprite));
    }();
    return outline;
}

}  // namespace

// Touches no ring directly: a live one sees the new version in its next LateUpdate, and one made
// later applies the style in Awake.
void FocusRing::SetStyle(Style style) {
    Styles().style = std::move(style);
    ++Styles().version;
}

const FocusRing::Style& FocusRing::CurrentStyle() {
    return Styles().style;
}

// The image sits on a child object, so hiding the ring leaves this component active and its
// LateUpdate running to show it again.
void FocusRing::Awake() {
    gameObject().AddComponent<RectTransform>();
    gameObject().AddComponent<Canvas>().sortingOrder = SortingOrder;
    _ring = &GameObject::Create("Ring", gameObject());
    _rect = &_ring->AddComponent<RectTransform>();
    // With anchors and pivot all at zero, anchoredPosition places the ring's own corner, which is
    // what LateUpdate computes.
    _rect->anchorMin = {0.0f, 0.0f};
    _rect->anchorMax = {0.0f, 0.0f};
    _rect->pivot = {0.0f, 0.0f};
    _image = &_ring->AddComponent<Image>();
    _image->type = Image::Type::Sliced;
    // Otherwise EventSystem::Raycast could return the ring instead of the control it surrounds.
    _image->raycastTarget = false;
    ApplyStyle();
    _ring->SetActive(false);
}

void FocusRing::ApplyStyle() {
    const Style& style = Styles().style;
    _image->sprite = style.sprite ? style.sprite : PlainOutline();
    _image->color = style.color;
    _styleVersion = Styles().version;
}

void FocusRing::LateUpdate() {
    if (_styleVersion != Styles().version) {
        ApplyStyle();
    }
    const EventSystem* events = EventSystem::Current();
    GameObject* focused = events != nullptr ? events->Selected() : nullptr;
    const RectTransform* target = focused != nullptr && focused->ActiveInHierarchy()
                                      ? focused->GetComponent<RectTransform>()
                                      : nullptr;
    if (target == nullptr) {
        if (_ring->ActiveSelf()) {
            _ring->SetActive(false);
        }
        return;
    }
    const UiRect bounds = target->CanvasBounds();
    const float margin = Styles().style.marginUnits;
    _rect->anchoredPosition = {bounds.x - margin, bounds.y - margin};
    // The margin counts twice because the corner moved out by one margin already: with a margin of
    // 4, a 100 by 40 control at (20, 10) gets a 108 by 48 ring at (16, 6).
    _rect->sizeDelta = {bounds.width + 2.0f * margin, bounds.height + 2.0f * margin};
    if (!_ring->ActiveSelf()) {
        _ring->SetActive(true);
    }
}

void FocusRing::ResetState() {
    Styles() = StyleState{};
}

LANESPLIT_REGISTER_RESET(FocusRing, &FocusRing::ResetState);

}  // namespace engine
