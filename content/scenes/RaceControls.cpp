// Lays out the race controls on their own canvas: every control × acceleration mode pair gets a
// row with its pedals and steering (under "TouchControls", faded out while keys or a pad ride) (the
// JOYSTICK rows have nothing on screen: the keys or the pad are the controls), plus the nitro and
// front-lift buttons with the nitro gauge, the camera and pause buttons and the online exit button
// with its notice.
#include "content/scenes/RaceControls.h"

#include <string>

#include "content/screens/UiKit.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/controls/InputController.h"
#include "game/menus/Localize.h"
#include "game/run/Enums.h"

namespace content {
namespace {

using glm::vec2;

// The gauge: green when full, amber at half a tank or less.
constexpr glm::vec4 NitroFullColor{0.28f, 0.62f, 0.14f, 1.0f};
constexpr glm::vec4 NitroHalfColor{0.95f, 0.62f, 0.1f, 1.0f};
// Pedals and button shades share an alpha of 0.55, so the road stays visible through whatever lies
// under the player's thumbs.
constexpr glm::vec4 PedalColor{1.0f, 1.0f, 1.0f, 0.55f};
constexpr glm::vec4 ButtonShade{0.07f, 0.08f, 0.1f, 0.55f};
constexpr int ControlsCanvasOrder = 5;  // over the HUD, under the dialogs

// `anchor` picks the corner and `position` is the offset from it, so pads on the right need a
// negative x and pads at the top a negative y to move inwards: anchor {1, 0} with {-36, 36} sits
// 36 in from the right edge and 36 up.
engine::Image& Pad(engine::GameObject& parent, const char* name, std::string_view sprite,
                   vec2 anchor, vec2 position, vec2 size, glm::vec4 color = ButtonShade) {
    return ui::Picture(parent, name, sprite, color, anchor, position, size);
}

// With a `term` the wording comes from the localisation binding and callers pass an empty `text`;
// symbols such as the arrows pass nullptr and keep `text` as it stands.
void Caption(engine::Image& pad, const char* text, const char* term = nullptr,
             float fontSize = 22.0f) {
    const vec2 size = pad.rectTransform().sizeDelta;
    // The label box is 10 smaller than the pad each way, so a 130 by 190 pedal gives its caption
    // 120 by 180. This needs a pad with a fixed size, since `sizeDelta` is read as that size.
    auto& label = ui::Label(pad.gameObject(), "label", text, fontSize, {0.5f, 0.5f}, {0, 0},
                            size - vec2(10, 10));
    label.rectTransform().pivot = {0.5f, 0.5f};
    // The press has to land on the pad, which carries the trigger or button, and not on the words
    // over it.
    label.raycastTarget = false;
    if (term != nullptr) {
        ui::BindTerm(label, term, true);
    }
}

// Held controls: down and up (and drag) go to the input controller.
engine::EventTrigger& Hold(engine::Image& pad, void (game::InputController::*down)(),
                           void (game::InputController::*up)(), game::InputController& input) {
    // The handlers hold `input` by reference, so the controller must live as long as the pads. It
    // does here because it sits on the root that the pads hang under.
    auto& trigger = pad.gameObject().AddComponent<engine::EventTrigger>();
    (void)trigger.onPointerDown.Add(
        [&input, down](const engine::PointerEventData&) { (input.*down)(); });
    (void)trigger.onPointerUp.Add([&input, up](const engine::PointerEventData&) { (input.*up)(); });
    return trigger;
}

// For controls whose state is one flag: the same method is called with true on press and false on
// release, where Hold takes a method for each.
engine::EventTrigger& HoldFlag(engine::Image& pad, void (game::InputController::*call)(bool),
                               game::InputController& input) {
    auto& trigger = pad.gameObject().AddComponent<engine::EventTrigger>();
    (void)trigger.onPointerDown.Add(
        [&input, call](const engine::PointerEventData&) { (input.*call)(true); });
    (void)trigger.onPointerUp.Add(
        [&input, call](const engine::PointerEventData&) { (input.*call)(false); });
    return trigger;
}

}  // namespace

game::InputController& BuildRaceControls(engine::GameObject& parent) {
    // Comes before the first pad, because pads ask for their sprites by name.
    ui::RegisterSprites();
    auto& root = engine::GameObject::Create(RaceControlsName, parent);
    root.AddComponent<engine::RectTransform>();
    root.AddComponent<engine::Canvas>().sortingOrder = ControlsCanvasOrder;
    // Made before any control, since each handler below captures it and its fields are filled in
    // as the controls are built.
    auto& input = root.AddComponent<game::InputController>();
    // What a finger works: shown for touch, faded out for keys and pads.
    auto& touch = ui::Filler(root, "TouchControls").gameObject();
    // Only children of `touch` fade with this group. The nitro gauge, camera, pause, exit button
    // and notice hang from `root` instead and stay visible when keys or a pad take over.
    input.touchControls = touch.AddComponent<engine::CanvasGroup>();

    for (game::ControlMode mode : game::AllValues<game::ControlMode>()) {
        for (game::AccelerationMode acceleration : game::AllValues<game::AccelerationMode>()) {
            game::ControlModeMapping row;
            row.id =
                std::string(game::ToString(mode)) + "_" + std::string(game::ToString(acceleration));
            row.controlMode = mode;
            row.accelerationMode = acceleration;
            auto& rowRoot = ui::Filler(touch, "Controls_" + row.id).gameObject();
            row.rootGO = rowRoot;
            // Joystick rows are still added below, with an empty root and no pedal sprites, so
            // every pair of modes has an entry.
            if (mode != game::ControlMode::JOYSTICK) {
                // Only manual acceleration gets a gas pedal; in the other rows `gasSprite` stays
                // unset, while the brake is made for both kinds.
                if (acceleration == game::AccelerationMode::MANUEL) {
                    auto& gas = Pad(rowRoot, "Gas", ui::BoxSprite, {1, 0}, {-36, 36}, {130, 190},
                                    PedalColor);
                    Caption(gas, "", "controls_gas");
                    Hold(gas, &game::InputController::gasPressed,
                         &game::InputController::gasReleased, input);
                    row.gasSprite = gas;
                }
                // Tilt steering draws nothing at the bottom left, so the brake can take that
                // corner; the wheel and the arrows need it for themselves.
                const bool leftFree = mode == game::ControlMode::GYRO;
                // On the right the brake clears the gas pedal: 36 inset + 130 pedal width + 20 gap
                // = 186. It keeps that place even when the row has no gas pedal.
                auto& brake =
                    Pad(rowRoot, "Brake", ui::BoxSprite, leftFree ? vec2(0, 0) : vec2(1, 0),
                        leftFree ? vec2(36, 36) : vec2(-186, 36), {120, 150}, PedalColor);
                Caption(brake, "", "controls_brake");
                Hold(brake, &game::InputController::brakePressed,
                     &game::InputController::brakeReleased, input);
                row.brakeSprite = brake;
            }
            if (mode == game::ControlMode::STEERING_WHEEL) {
                auto& wheel = Pad(rowRoot, "SteeringWheel", ui::RingSprite, {0, 0}, {40, 30},
                                  {250, 250}, {1, 1, 1, 0.5f});
                // The wheel needs the drag as well as the press, so its handler joins the trigger
                // that HoldFlag returns.
                auto& trigger = HoldFlag(wheel, &game::InputController::steerPressed, input);
                (void)trigger.onDrag.Add([&input](const engine::PointerEventData& data) {
                    // The controller takes the game's own event type; only position and delta are
                    // carried over.
                    game::PointerEventData drag;
                    drag.position = data.position;
                    drag.delta = data.delta;
                    input.steerDragged(drag);
                });
            } else if (mode == game::ControlMode::BUTTONS) {
                auto& left =
                    Pad(rowRoot, "SteerLeft", ui::CircleSprite, {0, 0}, {36, 40}, {140, 140});
                Caption(left, "\u25C0", nullptr, 48.0f);
                HoldFlag(left, &game::InputController::steerLeftPressed, input);
                // 36 inset + 140 width + 20 gap = 196, so the arrows never overlap.
                auto& right =
                    Pad(rowRoot, "SteerRight", ui::CircleSprite, {0, 0}, {196, 40}, {140, 140});
                Caption(right, "\u25B6", nullptr, 48.0f);
                HoldFlag(right, &game::InputController::steerRightPressed, input);
            }
            // The rows lie over one another, so each starts hidden until its `rootGO` is
            // activated.
            rowRoot.SetActive(false);
            input.controlModeMappings.push_back(std::move(row));
        }
    }

    // Nitro with its gauge, and the front lift, above the pedals on the right. The gauge stands
    // at the screen's edge, beside the button: further in it covered the right mirror.
    auto& nitro = Pad(touch, "NitroButton", ui::CircleSprite, {1, 0}, {-40, 250}, {110, 110});
    Caption(nitro, "", "controls_nitro", 18.0f);
    Hold(nitro, &game::InputController::nitroPointerDown, &game::InputController::nitroPointerUp,
         input);
    input.nitroButtonGO = nitro.gameObject();
    // Ends 14 + 20 = 34 from the edge, just short of the button, which starts at 40.
    auto& gaugeBack =
        Pad(root, "NitroBarBack", ui::PillSprite, {1, 0}, {-14, 250}, {20, 110}, {0, 0, 0, 0.5f});
    gaugeBack.raycastTarget = false;
    auto& gauge =
        Pad(gaugeBack.gameObject(), "NitroBar", "", {0.5f, 0.5f}, {0, 0}, {10, 10}, NitroFullColor);
    // Replaces the {10, 10} size above: a border of 4 inside the 20 by 110 back leaves a bar of 12
    // by 102.
    gauge.rectTransform().Stretch(4, 4, 4, 4);
    // A filled image draws just a fraction of itself, so the level can change without resizing the
    // bar.
    gauge.type = engine::Image::Type::Filled;
    gauge.fillMethod = engine::Image::FillMethod::Vertical;
    gauge.raycastTarget = false;
    input.nitroBar = gauge;
    input.barFullColor = NitroFullColor;
    input.barHalfColor = NitroHalfColor;
    // Stands 12 above the nitro button: 250 + 110 + 12 = 372.
    auto& lift = Pad(touch, "FrontLiftButton", ui::CircleSprite, {1, 0}, {-40, 372}, {90, 90});
    Caption(lift, "", "controls_lift", 16.0f);
    Hold(lift, &game::InputController::frontLiftPointerDown,
         &game::InputController::frontLiftPointerUp, input);
    input.frontLiftButtonGO = lift.gameObject();

    // Camera and pause under the HUD's top row.
    auto& camera = Pad(root, "CameraButton", ui::CircleSprite, {1, 1}, {-30, -120}, {70, 70});
    Caption(camera, "\u25CE", nullptr, 36.0f);
    (void)camera.gameObject().AddComponent<engine::Button>().onClick.Add(
        [&input] { input.toggleCamera(true); });
    input.cameraButtonGO = camera.gameObject();
    auto& pause = Pad(root, "PauseButton", ui::CircleSprite, {0, 1}, {30, -104}, {70, 70});
    Caption(pause, "II", nullptr, 30.0f);
    (void)pause.gameObject().AddComponent<engine::Button>().onClick.Add(
        [&input] { input.pauseClicked(); });
    input.pauseButtonGO = pause.gameObject();
    // Shares the pause button's exact place and handler, so only one of the two should be active
    // at a time.
    auto& exit = Pad(root, "ExitButton", ui::CircleSprite, {0, 1}, {30, -104}, {70, 70});
    Caption(exit, "\u00D7", nullptr, 40.0f);
    (void)exit.gameObject().AddComponent<engine::Button>().onClick.Add(
        [&input] { input.pauseClicked(); });
    exit.gameObject().SetActive(false);  // online races only
    input.exitButtonGO = exit.gameObject();
    auto& notice = ui::Label(root, "ExitConfirmation", "", 24.0f, {0.5f, 1}, {0, -120}, {640, 40});
    ui::BindTerm(notice, "exit_confirm");
    notice.gameObject().SetActive(false);
    input.exitButtonConfirmationGO = notice.gameObject();
    return input;
}

}  // namespace content
