// The popup's look and its pool of two buttons.
#include "content/screens/PopupScreen.h"

#include <string>
#include <vector>

#include "content/screens/UiKit.h"
#include "content/screens/Widgets.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Sprite.h"
#include "game/menus/Localize.h"
#include "game/menus/PopupController.h"

namespace content::ui {
namespace {

// Two buttons at most share a popup.
constexpr int PooledButtons = 2;
constexpr glm::vec2 PanelSize{680.0f, 380.0f};
// Two buttons and their gap take 260 + 28 + 260 = 548 units of the 620-unit row made below, so a
// third button or wider ones would not fit without changing the panel.
constexpr glm::vec2 ButtonSize{260.0f, 68.0f};
constexpr float ButtonGap = 28.0f;
// The backdrop darkens what lies below by this much.
constexpr float BackdropAlpha = 0.62f;

// Puts a Localize on the label's own object, aimed at that label, and returns the same label so
// that the call can wrap the label's creation.
engine::Text& TermLabel(engine::Text& label) {
    label.gameObject().AddComponent<game::Localize>().target = &label;
    return label;
}

}  // namespace

// The widget looks are registered before anything else because the pictures and button sprites
// below are asked for by name.
game::PopupController& BuildPopupScreen(engine::GameObject& canvasParent) {
    RegisterWidgetLooks();
    auto& root = engine::GameObject::Create("Popup", canvasParent);
    // Woken once every field is set.
    root.SetActive(false);
    root.AddComponent<engine::RectTransform>().Stretch();
    root.AddComponent<engine::Canvas>().sortingOrder = PopupSortingOrder;

    engine::GameObject& container = Filler(root, "container").gameObject();
    auto& backdrop = container.AddComponent<engine::Image>();
    backdrop.color = {0.0f, 0.0f, 0.0f, BackdropAlpha};  // and it takes every touch

    engine::GameObject& panel =
        Picture(container, "panel", BoxSprite, Panel, {0.5f, 0.5f}, {0.0f, 0.0f}, PanelSize)
            .gameObject();
    engine::Text& title =
        TermLabel(Label(panel, "title", "", 38.0f, {0.5f, 1.0f}, {0.0f, -28.0f}, {620.0f, 56.0f},
                        engine::TextAnchor::MiddleCenter, Yellow));
    engine::Text& message =
        TermLabel(Label(panel, "message", "", 28.0f, {0.5f, 0.5f}, {0.0f, 14.0f}, {600.0f, 170.0f},
                        engine::TextAnchor::MiddleCenter));
    message.font = "Sans";

    engine::GameObject& row =
        Element(panel, "buttons", {0.5f, 0.0f}, {0.0f, 30.0f}, {620.0f, ButtonSize.y}).gameObject();
    // The shown buttons side by side, centred, in the order they were added.
    auto& layout = row.AddComponent<engine::HorizontalLayoutGroup>();
    layout.spacing = ButtonGap;
    layout.childAlignment = engine::TextAnchor::MiddleCenter;

    // The controller sits on the root and the visible part is the child container, so the
    // container can be hidden without switching off the object that carries the controller. Adding
    // it while the root is inactive leaves time to fill its fields.
    auto& popup = root.AddComponent<game::PopupController>();
    popup.container = &container;
    popup.titleLabel = &title;
    popup.messageLabel = &message;
    popup.yellowSprite = engine::Sprites::Get(PopupYellowButtonSprite);
    popup.graySprite = engine::Sprites::Get(PopupGrayButtonSprite);
    for (int i = 0; i < PooledButtons; ++i) {
        ButtonParts parts = MakeButton(row, "button " + std::to_string(i + 1), "-", White,
                                       {0.5f, 0.5f}, {0.0f, 0.0f}, ButtonSize, 28.0f);
        // Each pooled button starts with the gray look; the controller holds both sprites, so it
        // can recolour a button by swapping this one.
        parts.background->sprite = popup.graySprite;
        TermLabel(*parts.label);
        game::PopupButton button;
        button.buttonObject = &parts.background->gameObject();
        button.buttonSprite = parts.background;
        button.buttonLabel = parts.label;
        // The entry holds plain pointers to scene objects, so growing the vector moves the
        // pointers and leaves the buttons where they are.
        popup.usableButtons.push_back(std::move(button));
    }
    root.SetActive(true);
    return popup;
}

}  // namespace content::ui
