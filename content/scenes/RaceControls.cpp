// Lays out the race controls: every control × acceleration mode pair gets a row with its
// pedals (the JOYSTICK rows have no pedals on screen: the keys or the pad are the pedals).
#include "content/scenes/RaceControls.h"

#include <string>

#include "engine/core/GameObject.h"
#include "game/controls/ControlImage.h"
#include "game/controls/InputController.h"
#include "game/run/Enums.h"

namespace content {
namespace {

// The gauge: green when full, amber at half a tank or less.
constexpr glm::vec4 NitroFullColor{0.28f, 0.62f, 0.14f, 1.0f};
constexpr glm::vec4 NitroHalfColor{0.95f, 0.62f, 0.1f, 1.0f};

engine::GameObject& Button(engine::GameObject& parent, const char* name) {
    return engine::GameObject::Create(name, parent);
}

}  // namespace

game::InputController& BuildRaceControls(engine::GameObject& parent) {
    auto& root = engine::GameObject::Create(RaceControlsName, parent);
    auto& input = root.AddComponent<game::InputController>();

    for (game::ControlMode mode : game::AllValues<game::ControlMode>()) {
        for (game::AccelerationMode acceleration : game::AllValues<game::AccelerationMode>()) {
            game::ControlModeMapping row;
            row.id =
                std::string(game::ToString(mode)) + "_" + std::string(game::ToString(acceleration));
            row.controlMode = mode;
            row.accelerationMode = acceleration;
            auto& rowRoot = engine::GameObject::Create("Controls_" + row.id, root);
            row.rootGO = rowRoot;
            if (mode != game::ControlMode::JOYSTICK) {
                if (acceleration == game::AccelerationMode::MANUEL) {
                    row.gasSprite = engine::GameObject::Create("Gas", rowRoot)
                                        .AddComponent<game::ControlImage>();
                }
                row.brakeSprite =
                    engine::GameObject::Create("Brake", rowRoot).AddComponent<game::ControlImage>();
            }
            if (mode == game::ControlMode::STEERING_WHEEL) {
                engine::GameObject::Create("SteeringWheel", rowRoot);
            } else if (mode == game::ControlMode::BUTTONS) {
                engine::GameObject::Create("SteerLeft", rowRoot);
                engine::GameObject::Create("SteerRight", rowRoot);
            }
            rowRoot.SetActive(false);
            input.controlModeMappings.push_back(std::move(row));
        }
    }

    input.frontLiftButtonGO = Button(root, "FrontLiftButton");
    input.nitroButtonGO = Button(root, "NitroButton");
    input.cameraButtonGO = Button(root, "CameraButton");
    input.pauseButtonGO = Button(root, "PauseButton");
    auto& exitButton = Button(root, "ExitButton");
    exitButton.SetActive(false);  // online races only
    input.exitButtonGO = exitButton;
    auto& exitNotice = Button(root, "ExitConfirmation");
    exitNotice.SetActive(false);
    input.exitButtonConfirmationGO = exitNotice;
    input.nitroBar = Button(root, "NitroBar").AddComponent<game::ControlImage>();
    input.barFullColor = NitroFullColor;
    input.barHalfColor = NitroHalfColor;
    return input;
}

}  // namespace content
