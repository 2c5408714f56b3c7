// The story shown on a first launch: a short cut scene whose clips cue the fades, the closing
// shot and the way to the menu at their key frames ("openScreen", "hideScreen", "endScenario",
// "goToMenu", the fades carrying their seconds). Skip jumps to the closing shot once.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneInstance.h"

namespace engine {
class AudioSource;
class GameObject;
class Image;
class UiAnimation;
struct UiAnimationEvent;
}  // namespace engine

namespace game {

class ScenarioController : public engine::Behaviour {
public:
    // Engine volume with the picture fully shown.
    static constexpr float CarAudioVolume = 0.6f;
    // Seconds between a skip and the closing shot, and of the fade-in that opens each shot.
    static constexpr float ClosingShotDelay = 0.2f;
    static constexpr float ShotFadeSeconds = 1.0f;

    // [Section] Scene fields
    engine::GameObject* sceneContainer = nullptr;  // the story set
    engine::GameObject* loadingGO = nullptr;
    engine::GameObject* cinematicTop = nullptr;  // letterbox bars
    engine::GameObject* cinematicBottom = nullptr;
    engine::Image* blackScreen = nullptr;  // its alpha fades the picture
    engine::UiAnimation* anim = nullptr;   // holds "scenario_1" and "scenario_2"
    engine::AudioSource* carAudio = nullptr;
    engine::AudioSource* music = nullptr;
    engine::GameObject* skipButton = nullptr;

    bool scenarioEnded = false;

    [[nodiscard]] static ScenarioController* Instance() { return _instance.Get(); }

    void startScenario();
    void openScreen(float duration);
    void hideScreen(float duration);
    void endScenario();
    void ButtonSkip();
    void goToMenu();

    static void ResetState();

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;

private:
    void OnAnimationEvent(const engine::UiAnimationEvent& event);
    // One fade at a time: a new one stops the one under way.
    void StartFade(float duration, bool fadeIn);
    engine::Routine Fade(float duration, bool fadeIn);
    void SetBlack(float alpha);

    engine::RoutineHandle _fade;
    static inline engine::SceneInstance<ScenarioController> _instance;
};

}  // namespace game
