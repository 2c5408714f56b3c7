// Widget pictures, the grey material and the widget builders.
//
// Index: [Section] Pictures · Switch · Text drop-down · Country drop-down · Stepper · Slider
#include "content/screens/Widgets.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "content/screens/UiKit.h"
#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Sprite.h"
#include "game/menus/Checkbox.h"
#include "game/menus/Clickable.h"
#include "game/menus/CountrySelectBox.h"
#include "game/menus/Localize.h"
#include "game/menus/Numerator.h"
#include "game/menus/SelectBox.h"
#include "game/menus/SliderColor.h"
#include "game/menus/UIDesaturate.h"

namespace content::ui {
namespace {

// [Section] Pictures

// Paints a `size` square picture in `color` with coverage from `alphaAt(x, y)` (pixel centres,
// top row first).
engine::TexturePtr PaintColored(int size, glm::vec4 color, auto&& alphaAt) {
    // The colour is stored in the pixels themselves, unlike PaintCoverage, whose white pictures
    // leave it to the tint. Clear pixels hold it too, so smoothing at an edge has no other colour
    // to mix in.
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size) * size * 4);
    const auto channel = [](float v) {
        return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * size + x) * 4];
            const float a =
                alphaAt(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f) * color.a;
            p[0] = channel(color.r);
            p[1] = channel(color.g);
            p[2] = channel(color.b);
            p[3] = channel(a);
        }
    }
    auto texture = std::make_shared<engine::Texture>(size, size, std::move(rgba));
    texture->repeat = false;
    return texture;
}

// A pill 64 pixels high with a lighter top half, so a coloured button reads as raised.
engine::TexturePtr PaintButtonPill(glm::vec4 color) {
    constexpr int Size = 64;
    constexpr float Radius = 31.5f;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(Size) * Size * 4);
    for (int y = 0; y < Size; ++y) {
        // 12 % lighter at the top fading to the plain colour at the middle.
        const float light = std::max(0.0f, 0.5f - static_cast<float>(y) / Size) * 0.24f;
        for (int x = 0; x < Size; ++x) {
            const float px = static_cast<float>(x) + 0.5f;
            const float py = static_cast<float>(y) + 0.5f;
            const float cx = std::clamp(px, Radius, Size - Radius);
            const float cy = std::clamp(py, Radius, Size - Radius);
            const float coverage =
                std::clamp(Radius - std::hypot(px - cx, py - cy) + 0.5f, 0.0f, 1.0f);
            std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * Size + x) * 4];
            for (int c = 0; c < 3; ++c) {
                // Moves each channel towards white by `light`, so a full channel stays full. In
                // the top row light is 0.12, which lifts 0.42 to 0.49; in row 16 it is 0.06, and
                // from row 32 down it is 0.
                const float v = color[c] + (1.0f - color[c]) * light;
                p[c] = static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
            }
            // Coverage alone goes into the alpha; the alpha of `color` is not used, unlike in
            // PaintColored.
            p[3] = static_cast<std::uint8_t>(std::lround(coverage * 255.0f));
        }
    }
    auto texture = std::make_shared<engine::Texture>(Size, Size, std::move(rgba));
    texture->repeat = false;
    return texture;
}

// [Section] Shared pieces

// Made inactive, so the widget wakes only once the builder has set every part.
engine::RectTransform& InactiveElement(engine::GameObject& parent, std::string name,
                                       glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
    // Must come before any component is added. The object stays off until the builder that asked
    // for it calls SetActive(true), which has to wait until the widget's fields are set.
    auto& object = engine::GameObject::Create(std::move(name), parent);
    object.SetActive(false);
    auto& rect = object.AddComponent<engine::RectTransform>();
    rect.Place(anchor, anchor, position, size);
    return rect;
}

// The full-screen click catcher behind an open list; it draws nothing.
void AddCatcher(engine::GameObject& box) {
    auto& bg = Filler(box, "bg");
    bg.gameObject().AddComponent<game::Clickable>();
    bg.gameObject().SetActive(false);
}

// The list below the box: a dark panel that clips what it holds, the contents at its top.
engine::GameObject& AddList(engine::GameObject& box, float maxHeight) {
    auto& list = engine::GameObject::Create("list", box).AddComponent<engine::RectTransform>();
    // Both anchors lie on the box's bottom edge and the pivot on the list's top, so the list hangs
    // from the box at the box's own width. With a maxHeight of 300 it covers the strip from 4 to
    // 304 units below the box.
    list.anchorMin = {0.0f, 0.0f};
    list.anchorMax = {1.0f, 0.0f};
    list.pivot = {0.5f, 1.0f};
    list.anchoredPosition = {0.0f, -4.0f};
    list.sizeDelta = {0.0f, maxHeight};
    auto& panel = list.gameObject().AddComponent<engine::Image>();
    panel.sprite = engine::Sprites::Get(BoxSprite);
    panel.type = engine::Image::Type::Sliced;
    panel.color = {0.09f, 0.1f, 0.12f, 0.98f};
    list.gameObject().SetActive(false);
    return list.gameObject();
}

// A list longer than its greatest height scrolls up and down inside `viewport`.
void AddScrolling(engine::GameObject& list, engine::GameObject& viewport,
                  engine::GameObject& contents) {
    // The viewport does the clipping and may be the list itself or a panel inside it; the
    // scrolling sits on the list in both cases. The contents need their RectTransform by now, as
    // the scroll takes it by lookup.
    viewport.AddComponent<engine::RectMask>();
    auto& scroll = list.AddComponent<engine::ScrollRect>();
    scroll.content = contents.GetComponent<engine::RectTransform>();
    scroll.viewport = viewport.GetComponent<engine::RectTransform>();
    scroll.horizontal = false;
    scroll.movementType = engine::ScrollRect::MovementType::Clamped;
}

engine::GameObject& AddContents(engine::GameObject& holder) {
    auto& contents =
        engine::GameObject::Create("contents", holder).AddComponent<engine::RectTransform>();
    // Pinned to the holder's top edge with the pivot there as well, so added height grows
    // downwards and the top stays put. The width follows the holder; the height starts at 0 and is
    // not set here.
    contents.anchorMin = {0.0f, 1.0f};
    contents.anchorMax = {1.0f, 1.0f};
    contents.pivot = {0.5f, 1.0f};
    contents.anchoredPosition = {0.0f, 0.0f};
    contents.sizeDelta = {0.0f, 0.0f};
    return contents.gameObject();
}

// The closed box: a rounded panel that takes the tap, with a down arrow on the right.
engine::Image& AddBoxFace(engine::GameObject& box) {
    auto& face = box.AddComponent<engine::Image>();
    face.sprite = engine::Sprites::Get(BoxSprite);
    face.type = engine::Image::Type::Sliced;
    face.color = {0.2f, 0.22f, 0.26f, 1.0f};
    // The arrow covers the strip from 16 to 38 units from the right edge, and the labels on the
    // box stop at 48 to stay clear of it. It ignores taps so that they reach the face.
    Picture(box, "arrow", ArrowDownSprite, White, {1.0f, 0.5f}, {-16.0f, 0.0f}, {22.0f, 14.0f})
        .raycastTarget = false;
    return face;
}

constexpr float ItemHeight = 48.0f;

engine::GameObject& MakeItemFrame(engine::GameObject& contents) {
    auto& item = engine::GameObject::Create("item", contents).AddComponent<engine::RectTransform>();
    // Rows are all made at the top of the contents with the same offset of 0; stacking them is
    // left to whoever adds them.
    item.anchorMin = {0.0f, 1.0f};
    item.anchorMax = {1.0f, 1.0f};
    item.pivot = {0.5f, 1.0f};
    item.anchoredPosition = {0.0f, 0.0f};
    item.sizeDelta = {0.0f, ItemHeight};
    // A faint stripe under each row; the row's whole area takes the tap.
    auto& stripe = item.gameObject().AddComponent<engine::Image>();
    stripe.color = {1.0f, 1.0f, 1.0f, 0.04f};
    return item.gameObject();
}

}  // namespace

void RegisterWidgetLooks() {
    // Runs ahead of the check because it has its own, and the builders need the shared sprites as
    // well as the ones below.
    RegisterSprites();
    // The yellow pill stands for the whole group, the grey material included: once it is
    // registered, nothing below runs again.
    if (engine::Sprites::Contains(PopupYellowButtonSprite)) {
        return;
    }
    // Borders of 31 leave the two middle rows to stretch, and there the lighter tone has all but
    // faded (0.4 % and 0), so a taller button keeps its shading near the top.
    engine::Sprites::Register(std::string(PopupYellowButtonSprite), PaintButtonPill(Yellow),
                              glm::vec4(31.0f));
    engine::Sprites::Register(std::string(PopupGrayButtonSprite), PaintButtonPill(Gray),
                              glm::vec4(31.0f));
    // A triangle pointing down, 32 pixels wide.
    engine::Sprites::Register(std::string(ArrowDownSprite),
                              PaintColored(32, White, [](float x, float y) {
                                  // Half the row's width: 12.75 pixels in the first painted row (y
                                  // = 6.5) and 3.25 in the last (y = 25.5). The factor after it
                                  // blanks the rows above and below.
                                  const float half = 16.0f - y * 0.5f;  // rows narrow downwards
                                  return std::clamp(half - std::abs(x - 16.0f) + 0.5f, 0.0f, 1.0f) *
                                         (y > 6.0f && y < 26.0f ? 1.0f : 0.0f);
                              }));
    auto grey = std::make_shared<engine::Material>("desaturated");
    grey->EnableKeyword("_DESATURATE");
    engine::Materials::Register(std::string(game::UIDesaturate::MaterialPath), std::move(grey));
}

// [Section] Switch

game::Checkbox& BuildCheckbox(engine::GameObject& parent, std::string name, glm::vec2 anchor,
                              glm::vec2 position) {
    // Each widget builder starts with this, because the sprites are looked up while the parts are
    // made.
    RegisterWidgetLooks();
    constexpr glm::vec2 TrackSize{140.0f, 56.0f};
    auto& rect = InactiveElement(parent, std::move(name), anchor, position, TrackSize);
    engine::GameObject& root = rect.gameObject();
    auto& track = root.AddComponent<engine::Image>();
    track.sprite = engine::Sprites::Get(PillSprite);
    track.type = engine::Image::Type::Sliced;
    track.color = {0.25f, 0.27f, 0.31f, 1.0f};
    engine::Image& on =
        Picture(root, "active", PillSprite, Green, {0.5f, 0.5f}, {0.0f, 0.0f}, TrackSize);
    // The fill and the knob ignore taps, so a tap on either lands on the track, on the same object
    // as the checkbox.
    on.raycastTarget = false;
    // The knob, 48 units round, carries the ON/OFF word; its place is set by the checkbox.
    engine::Image& knob =
        Picture(root, "toggle", CircleSprite, White, {0.5f, 0.5f}, {0.0f, 0.0f}, {48.0f, 48.0f});
    knob.raycastTarget = false;
    engine::Text& word =
        Label(knob.gameObject(), "label", "OFF", 15.0f, {0.5f, 0.5f}, {0.0f, 0.0f}, {44.0f, 24.0f},
              engine::TextAnchor::MiddleCenter, {0.15f, 0.16f, 0.18f, 1.0f});
    word.shadow = false;

    auto& checkbox = root.AddComponent<game::Checkbox>();
    checkbox.toggleTransform = &knob.rectTransform();
    // Takes the object, not its transform, whatever the field's name suggests.
    checkbox.activeTransform = &on.gameObject();
    checkbox.toggleLabel = &word;
    root.SetActive(true);
    return checkbox;
}

// [Section] Text drop-down

engine::GameObject& MakeSelectBoxItem(engine::GameObject& contents) {
    engine::GameObject& item = MakeItemFrame(contents);
    auto& label = Label(item, "label", "", 24.0f, {0.5f, 0.5f}, {0.0f, 0.0f}, {0.0f, 0.0f},
                        engine::TextAnchor::MiddleLeft);
    label.rectTransform().Stretch(18.0f, 0.0f, 18.0f, 0.0f);
    label.gameObject().AddComponent<game::Localize>();
    return item;
}

game::SelectBox& BuildSelectBox(engine::GameObject& parent, std::string name, glm::vec2 anchor,
                                glm::vec2 position, glm::vec2 size, float maxHeight) {
    RegisterWidgetLooks();
    auto& rect = InactiveElement(parent, std::move(name), anchor, position, size);
    engine::GameObject& box = rect.gameObject();
    AddBoxFace(box);
    auto& label = Label(box, "label", "", 24.0f, {0.5f, 0.5f}, {0.0f, 0.0f}, {0.0f, 0.0f},
                        engine::TextAnchor::MiddleLeft);
    // 18 units in on the left as in the rows, 48 on the right to clear the arrow.
    label.rectTransform().Stretch(18.0f, 0.0f, 48.0f, 0.0f);
    label.gameObject().AddComponent<game::Localize>();
    AddCatcher(box);
    engine::GameObject& list = AddList(box, maxHeight);
    engine::GameObject& contents = AddContents(list);
    // One row exists before the select box wakes, made by the same function that makeItem calls,
    // so it has the same parts as later ones.
    MakeSelectBoxItem(contents);
    AddScrolling(list, list, contents);

    // Only the height and the row maker are handed over. The label, catcher, list and contents are
    // set in no field, so look at how game::SelectBox reaches them before renaming or moving any.
    auto& select = box.AddComponent<game::SelectBox>();
    select.maxHeight = maxHeight;
    // The written return type matters: without it the lambda would return a GameObject by value
    // instead of the row itself. It captures nothing, so it stays valid after this builder
    // returns.
    select.makeItem = [](engine::GameObject& into) -> engine::GameObject& {
        return MakeSelectBoxItem(into);
    };
    box.SetActive(true);
    return select;
}

// [Section] Country drop-down

engine::GameObject& MakeCountrySelectBoxItem(engine::GameObject& contents) {
    engine::GameObject& item = MakeItemFrame(contents);
    // Flags are 3:2 pictures.
    Picture(item, "flag", "", White, {0.0f, 0.5f}, {14.0f, 0.0f}, {42.0f, 28.0f}).raycastTarget =
        false;
    auto& label = Label(item, "label", "", 22.0f, {0.5f, 0.5f}, {0.0f, 0.0f}, {0.0f, 0.0f},
                        engine::TextAnchor::MiddleLeft);
    // The flag ends at 14 + 42 = 56, so the text starts 12 units after it.
    label.rectTransform().Stretch(68.0f, 0.0f, 14.0f, 0.0f);
    label.gameObject().AddComponent<game::Localize>();
    return item;
}

game::CountrySelectBox& BuildCountrySelectBox(engine::GameObject& parent, std::string name,
                                              glm::vec2 anchor, glm::vec2 position, glm::vec2 size,
                                              float maxHeight) {
    RegisterWidgetLooks();
    auto& rect = InactiveElement(parent, std::move(name), anchor, position, size);
    engine::GameObject& box = rect.gameObject();
    AddBoxFace(box);
    Picture(box, "flag", "", White, {0.0f, 0.5f}, {14.0f, 0.0f}, {42.0f, 28.0f}).raycastTarget =
        false;
    auto& label = Label(box, "label", "", 24.0f, {0.5f, 0.5f}, {0.0f, 0.0f}, {0.0f, 0.0f},
                        engine::TextAnchor::MiddleLeft);
    label.rectTransform().Stretch(68.0f, 0.0f, 48.0f, 0.0f);
    label.gameObject().AddComponent<game::Localize>();
    AddCatcher(box);
    engine::GameObject& list = AddList(box, maxHeight);
    // The 4-unit inset keeps rows off the panel's rounded border while they scroll, and makes them
    // 8 units narrower than the box.
    engine::GameObject& mask = Filler(list, "mask", 4.0f).gameObject();
    engine::GameObject& contents = AddContents(mask);
    MakeCountrySelectBoxItem(contents);
    AddScrolling(list, mask, contents);

    auto& select = box.AddComponent<game::CountrySelectBox>();
    select.maxHeight = maxHeight;
    select.makeItem = [](engine::GameObject& into) -> engine::GameObject& {
        return MakeCountrySelectBoxItem(into);
    };
    box.SetActive(true);
    return select;
}

// [Section] Stepper

game::Numerator& BuildNumerator(engine::GameObject& parent, std::string name, glm::vec2 anchor,
                                glm::vec2 position, glm::vec2 size) {
    RegisterWidgetLooks();
    auto& rect = InactiveElement(parent, std::move(name), anchor, position, size);
    engine::GameObject& root = rect.gameObject();
    // Square buttons as tall as the stepper, so the pill's round ends meet and they look like
    // circles.
    const float button = size.y;
    ButtonParts minus = MakeButton(root, "minus", "\u2212", Yellow, {0.0f, 0.5f}, {0.0f, 0.0f},
                                   {button, button}, 34.0f);
    ButtonParts plus =
        MakeButton(root, "plus", "+", Yellow, {1.0f, 0.5f}, {0.0f, 0.0f}, {button, button}, 34.0f);
    // MakeButton leaves captions white with a shadow; the dark-on-yellow look that TermButton
    // gives has to be set by hand here.
    for (ButtonParts* parts : {&minus, &plus}) {
        if (parts->label != nullptr) {
            parts->label->color = {0.26f, 0.19f, 0.0f, 1.0f};
            parts->label->shadow = false;
        }
    }
    // What the buttons leave, less 6 units on either side: a 300 x 60 stepper has 300 - 120 - 12 =
    // 168 for the label. The width must exceed twice the height plus 12 for any to remain.
    auto& label = Label(root, "label", "", 24.0f, {0.5f, 0.5f}, {0.0f, 0.0f},
                        {size.x - button * 2.0f - 12.0f, size.y});
    label.lineSpacing = 0.9f;

    auto& numerator = root.AddComponent<game::Numerator>();
    numerator.label = &label;
    numerator.buttonMinus = minus.button;
    numerator.buttonPlus = plus.button;
    root.SetActive(true);
    return numerator;
}

// [Section] Slider

game::SliderColor& BuildColoredSlider(engine::GameObject& parent, std::string name,
                                      glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
    RegisterWidgetLooks();
    auto& rect = InactiveElement(parent, std::move(name), anchor, position, size);
    engine::GameObject& root = rect.gameObject();
    auto& track = root.AddComponent<engine::Image>();
    track.sprite = engine::Sprites::Get(PillSprite);
    track.type = engine::Image::Type::Sliced;
    track.color = {0.2f, 0.22f, 0.26f, 1.0f};
    // The fill and the handle sit inside the track, a quarter of its height from its ends.
    const float inset = size.y * 0.25f;
    engine::RectTransform& area = Filler(root, "fill area", inset);
    engine::RectTransform& fill = Filler(area.gameObject(), "fill");
    auto& fillImage = fill.gameObject().AddComponent<engine::Image>();
    fillImage.sprite = engine::Sprites::Get(PillSprite);
    fillImage.type = engine::Image::Type::Sliced;
    fillImage.raycastTarget = false;
    engine::RectTransform& handleArea = Filler(root, "handle area");
    // Insets the ends but not the height, so the handle can be as tall as the track while its area
    // is as wide as the fill's.
    handleArea.Stretch(inset, 0.0f, inset, 0.0f);
    engine::Image& handle = Picture(handleArea.gameObject(), "handle", CircleSprite, White,
                                    {0.0f, 0.5f}, {0.0f, 0.0f}, {size.y, size.y});
    // Picture sets the pivot to the anchor, here the handle's left edge. With the centre instead,
    // the handle sits astride its point: at the left end of a 400 x 40 slider it spans from -10 to
    // 30.
    handle.rectTransform().pivot = {0.5f, 0.5f};
    handle.raycastTarget = false;

    auto& slider = root.AddComponent<engine::Slider>();
    slider.fillRect = &fill;
    slider.handleRect = &handle.rectTransform();
    auto& colored = root.AddComponent<game::SliderColor>();
    colored.FillImage = &fillImage;
    // Wakes the slider before the listener is added, so a change raised while waking would not
    // reach it. The listener holds `colored` by reference, so that component must live as long as
    // the slider can report changes.
    root.SetActive(true);
    (void)slider.onValueChanged.Add([&colored](float value) { colored.UpdateSliderBar(value); });
    // Colours the bar for the starting value, without waiting for a first change.
    colored.UpdateSliderBar(slider.value());
    return colored;
}

}  // namespace content::ui
