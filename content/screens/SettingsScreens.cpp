// Layout of the settings panel and the profile editor on the 720-unit-high canvas.
//
// Index: [Section] Helpers · Settings · Profile
#include "content/screens/SettingsScreens.h"

#include <string>
#include <vector>

#include "content/screens/UiKit.h"
#include "content/screens/Widgets.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FocusLayer.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "game/menus/Checkbox.h"
#include "game/menus/CountrySelectBox.h"
#include "game/menus/ProfileEditorController.h"
#include "game/menus/SelectBox.h"
#include "game/menus/SettingsController.h"
#include "game/menus/SliderColor.h"

namespace content::ui {
namespace {

using engine::GameObject;
using engine::TextAnchor;
using glm::vec2;

constexpr glm::vec4 Backdrop{0.0f, 0.0f, 0.0f, 0.62f};
constexpr glm::vec4 Caption{0.75f, 0.78f, 0.84f, 1.0f};
constexpr glm::vec4 Field{0.2f, 0.22f, 0.26f, 1.0f};

// [Section] Helpers

// The overlay's root on its own canvas, made inactive so every controller wakes with its
// fields set; `container` is what opens and closes, and holds the focus while open.
struct Overlay {
    GameObject* root = nullptr;
    GameObject* container = nullptr;
    GameObject* panel = nullptr;
};

Overlay MakeOverlay(GameObject& parent, const char* name, int sortingOrder, vec2 panelSize,
                    const char* titleTerm) {
    RegisterWidgetLooks();
    Overlay overlay;
    overlay.root = &GameObject::Create(name, parent);
    overlay.root->SetActive(false);
    overlay.root->AddComponent<engine::RectTransform>().Stretch();
    overlay.root->AddComponent<engine::Canvas>().sortingOrder = sortingOrder;
    overlay.container = &Filler(*overlay.root, "container").gameObject();
    // Dims what lies below and takes the touches meant for it.
    overlay.container->AddComponent<engine::Image>().color = Backdrop;
    overlay.panel =
        &Picture(*overlay.container, "panel", BoxSprite, Panel, Center, {0, 0}, panelSize)
             .gameObject();
    engine::Text& title = Label(*overlay.panel, "title", "", 40.0f, TopCenter, {0, -16},
                                {panelSize.x - 40.0f, 56.0f}, TextAnchor::MiddleCenter, Yellow);
    BindTerm(title, titleTerm, true);
    return overlay;
}

constexpr float CaptionHeight = 48.0f;

// A row's caption on the left of the panel, `y` units below its top.
void RowCaption(GameObject& panel, const std::string& name, const char* term, float y) {
    engine::Text& caption = Label(panel, name + "Caption", "", 24.0f, TopLeft, {40, y},
                                  {250, CaptionHeight}, TextAnchor::MiddleLeft, Caption);
    BindTerm(caption, term, true);
}

// One of the pair of unit toggles: a pill that lights up yellow while it is the chosen unit.
engine::Toggle& UnitToggle(GameObject& row, const std::string& name, const char* term, float x,
                           engine::ToggleGroup& group) {
    constexpr vec2 Size{140.0f, 48.0f};
    engine::Image& face = Picture(row, name, PillSprite, Field, {0.0f, 0.5f}, {x, 0}, Size);
    engine::Image& lit =
        Picture(face.gameObject(), "selected", PillSprite, Yellow, Center, {0, 0}, Size);
    lit.raycastTarget = false;
    engine::Text& label =
        Label(face.gameObject(), "label", "", 22.0f, Center, {0, 0}, Size - vec2(16.0f, 8.0f));
    BindTerm(label, term, true);
    auto& toggle = face.gameObject().AddComponent<engine::Toggle>();
    toggle.targetGraphic = &face;
    toggle.graphic = &lit;
    toggle.group = &group;
    return toggle;
}

// [Section] Settings

// Rows from the panel's top, in canvas units.
constexpr float FirstRowY = -96.0f;
constexpr float RowStep = -62.0f;
constexpr float ControlX = -40.0f;  // right edge of the controls, from the panel's right
constexpr vec2 ListSize{300.0f, 50.0f};
constexpr vec2 SwitchSize{140.0f, 56.0f};  // as the switch builder makes it
constexpr vec2 SliderSize{300.0f, 36.0f};

float RowY(int row) {
    return FirstRowY + RowStep * static_cast<float>(row);
}

// Where a control `heightUnits` tall puts its top to sit centred on a row's caption.
float RowTop(int row, float heightUnits) {
    return RowY(row) - (CaptionHeight - heightUnits) * 0.5f;
}

// A drop-down in a row, its options shown through the terms prefix + "_" + option.
game::SelectBox& ListRow(GameObject& panel, const std::string& name, const char* captionTerm,
                         int row, std::vector<std::string> options, const char* prefix) {
    RowCaption(panel, name, captionTerm, RowY(row));
    game::SelectBox& list = BuildSelectBox(panel, name, TopRight,
                                           {ControlX, RowTop(row, ListSize.y)}, ListSize, 250.0f);
    list.options = std::move(options);
    list.localizationPrefix = prefix;
    return list;
}

}  // namespace

game::SettingsController& BuildSettingsScreen(GameObject& parent) {
    constexpr vec2 PanelSize{720.0f, 690.0f};
    Overlay overlay =
        MakeOverlay(parent, "Settings", SettingsSortingOrder, PanelSize, "settings_title");
    GameObject& panel = *overlay.panel;
    auto& settings = overlay.root->AddComponent<game::SettingsController>();
    settings.container = overlay.container;

    const auto switchRow = [&](const char* name, const char* term, int row) -> game::Checkbox& {
        RowCaption(panel, name, term, RowY(row));
        // The switch slides its knob about its own middle, so it keeps a centred pivot.
        game::Checkbox& box =
            BuildCheckbox(panel, name, TopRight,
                          {ControlX - SwitchSize.x * 0.5f, RowY(row) - CaptionHeight * 0.5f});
        box.gameObject().GetComponent<engine::RectTransform>()->pivot = Center;
        return box;
    };
    settings.sfxToggle = &switchRow("sound", "settings_sound", 0);
    settings.musicToggle = &switchRow("music", "settings_music", 1);

    RowCaption(panel, "sensitivity", "settings_sensitivity", RowY(2));
    game::SliderColor& sensitivity = BuildColoredSlider(
        panel, "sensitivity", TopRight, {ControlX, RowTop(2, SliderSize.y)}, SliderSize);
    auto* slider = sensitivity.gameObject().GetComponent<engine::Slider>();
    // Steering response per second: 6 is the game's default, in the middle of the bar.
    slider->minValue = 2.0f;
    slider->maxValue = 10.0f;
    settings.sensitivitySlider = slider;

    settings.controlList = &ListRow(panel, "controls", "settings_controls", 3,
                                    {"gyro", "buttons", "wheel", "joystick"}, "controlmode");
    settings.accelerationList = &ListRow(panel, "acceleration", "settings_acceleration", 4,
                                         {"manuel", "auto"}, "accelerationmode");
    settings.qualityList = &ListRow(panel, "quality", "settings_quality", 5,
                                    {"low", "medium", "high", "ultra"}, "quality");
    // The languages come from the lookup when the panel wakes, shown by their own names.
    settings.languageList = &ListRow(panel, "language", "settings_language", 6, {}, "");

    RowCaption(panel, "speedUnit", "settings_speedunit", RowY(7));
    GameObject& units =
        Element(panel, "speedUnit", TopRight, {ControlX, RowTop(7, ListSize.y)}, ListSize)
            .gameObject();
    auto& group = units.AddComponent<engine::ToggleGroup>();
    settings.speedUnitKmhToggle = &UnitToggle(units, "kmh", "settings_kmh", 0.0f, group);
    settings.speedUnitMphToggle = &UnitToggle(units, "mph", "settings_mph", 160.0f, group);

    ButtonParts close = TermButton(panel, "closeButton", "settings_close", Yellow, BottomCenter,
                                   {0, 24}, {280, 60});

    // The bindings: each control writes its setting as it changes.
    game::SettingsController* controller = &settings;
    (void)settings.sfxToggle->eventListener.Add(
        [controller](bool on) { controller->SfxChanged(on); });
    (void)settings.musicToggle->eventListener.Add(
        [controller](bool on) { controller->MusicChanged(on); });
    (void)slider->onValueChanged.Add(
        [controller](float value) { controller->SensitivityChanged(value); });
    (void)settings.speedUnitKmhToggle->onValueChanged.Add(
        [controller](bool kmh) { controller->SpeedUnitChanged(kmh); });
    (void)settings.controlList->eventListener.Add(
        [controller](const std::string& option) { controller->ControlChanged(option); });
    (void)settings.accelerationList->eventListener.Add(
        [controller](const std::string& option) { controller->AccelerationChanged(option); });
    (void)settings.qualityList->eventListener.Add(
        [controller](const std::string& option) { controller->QualityChanged(option); });
    (void)settings.languageList->eventListener.Add(
        [controller](const std::string& option) { controller->LanguageChanged(option); });
    (void)close.button->onClick.Add([controller] { controller->ButtonCloseClicked(); });

    // Keys and pads start at the first switch and walk down the column.
    overlay.container->AddComponent<engine::FocusLayer>().defaultSelection =
        &settings.sfxToggle->gameObject();
    overlay.root->SetActive(true);
    return settings;
}

// [Section] Profile

game::ProfileEditorController& BuildProfileScreen(GameObject& parent) {
    constexpr vec2 PanelSize{640.0f, 420.0f};
    // A name fits the lists and race cards it is shown on.
    constexpr int NameCharacters = 20;
    Overlay overlay =
        MakeOverlay(parent, "Profile", ProfileSortingOrder, PanelSize, "profile_title");
    GameObject& panel = *overlay.panel;
    auto& editor = overlay.root->AddComponent<game::ProfileEditorController>();
    editor.container = overlay.container;

    // The two rows from the panel's top, centred on their captions.
    constexpr float NameRowY = -100.0f;
    constexpr float CountryRowY = -176.0f;
    constexpr vec2 FieldSize{340.0f, 54.0f};
    constexpr float FieldTopOffset = (FieldSize.y - CaptionHeight) * 0.5f;
    RowCaption(panel, "name", "profile_name", NameRowY);
    engine::Image& field = Picture(panel, "name", BoxSprite, Field, TopRight,
                                   {-40, NameRowY + FieldTopOffset}, FieldSize);
    engine::Text& typed = Label(field.gameObject(), "text", "", 26.0f, Center, {0, 0}, {0, 0},
                                TextAnchor::MiddleLeft);
    typed.rectTransform().Stretch(16.0f, 4.0f, 16.0f, 4.0f);
    typed.shadow = false;
    typed.bestFit = false;
    engine::Text& hint = Label(field.gameObject(), "placeholder", "", 24.0f, Center, {0, 0}, {0, 0},
                               TextAnchor::MiddleLeft, Caption);
    hint.rectTransform().Stretch(16.0f, 4.0f, 16.0f, 4.0f);
    hint.shadow = false;
    BindTerm(hint, "profile_namehint");
    auto& input = field.gameObject().AddComponent<engine::InputField>();
    input.textComponent = &typed;
    input.placeholder = &hint;
    input.characterLimit = NameCharacters;
    input.targetGraphic = &field;
    editor.nameInput = &input;

    RowCaption(panel, "country", "profile_country", CountryRowY);
    game::CountrySelectBox& country = BuildCountrySelectBox(
        panel, "country", TopRight, {-40, CountryRowY + FieldTopOffset}, FieldSize, 300.0f);
    editor.countrySelectBox = &country;

    ButtonParts cancel =
        TermButton(panel, "cancelButton", "cancel", Gray, BottomCenter, {-150, 28}, {260, 64});
    ButtonParts ok =
        TermButton(panel, "okButton", "ok", Yellow, BottomCenter, {150, 28}, {260, 64});

    game::ProfileEditorController* controller = &editor;
    (void)input.onValueChanged.Add(
        [controller](const std::string& name) { controller->NameChanged(name); });
    (void)country.eventListener.Add(
        [controller](const std::string& code) { controller->CountryChanged(code); });
    (void)ok.button->onClick.Add([controller] { controller->ButtonOkClicked(); });
    (void)cancel.button->onClick.Add([controller] { controller->ButtonCancelClicked(); });

    overlay.container->AddComponent<engine::FocusLayer>().defaultSelection = &field.gameObject();
    overlay.root->SetActive(true);
    return editor;
}

}  // namespace content::ui
