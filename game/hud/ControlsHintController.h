// The hint of the desktop controls: a small panel over the ride naming the keys (steer, gas and
// brake, nitro, front lift, camera, pause) and the game pad's buttons, drawn in the glyphs of
// the pad in use. It opens as the first ride's countdown begins (once per installation, for the
// keys-and-pad control mode) and again from the pause screen, and fades after a few seconds or
// at the first press after it opened.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/SceneInstance.h"
#include "engine/input/Input.h"

namespace engine {
class CanvasGroup;
class GameObject;
class Text;
}  // namespace engine

namespace game {

class ControlsHintController : public engine::Behaviour {
public:
    // Real seconds it stays before it fades (the pause holds the game clock, not this).
    static constexpr double ShownSeconds = 6.0;
    static constexpr float FadeSeconds = 0.4f;

    // The hint's rows, top down.
    enum class Action : std::uint8_t { Steer, GasAndBrake, Nitro, FrontLift, Camera, Pause, Count };
    static constexpr std::size_t ActionCount = static_cast<std::size_t>(Action::Count);

    static ControlsHintController* Instance();

    // [Section] Scene fields (any may be absent in a bare test scene)
    engine::GameObject* panel = nullptr;   // shown while the hint is up
    engine::CanvasGroup* group = nullptr;  // its fade
    std::array<engine::Text*, ActionCount> padLabels{};

    // Opens the hint (again), for ShownSeconds or until the next press.
    void Show();
    [[nodiscard]] bool IsShown() const;
    // What the pad's column reads for an action on a pad of this family: the button names
    // printed on that pad (a PlayStation pad's shapes, a Nintendo pad's swapped letters).
    [[nodiscard]] static std::string_view PadGlyphs(engine::PadKind kind, Action action);

    static void ResetState();

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    void ShowPadGlyphs(engine::PadKind kind);
    void Close();

    static inline engine::SceneInstance<ControlsHintController> _instance;
    double _shownAtRealSeconds = 0.0;
    std::int64_t _shownFrame = -1;
    bool _fading = false;
    engine::PadKind _shownPad = engine::PadKind::Generic;
};

}  // namespace game
