// The story's fades, skip and way out, cued by its clips.
#include "game/menus/ScenarioController.h"

#include <string_view>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Process.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/render/ShaderGlobals.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiAnimation.h"
#include "game/data/DataController.h"
#include "game/run/SceneNames.h"

namespace game {
namespace {

constexpr std::string_view OpeningClip = "scenario_1";
constexpr std::string_view ClosingClip = "scenario_2";

// A null object is skipped, so a scene built without one of these parts still runs, and SetActive
// is called only when the object's own state differs.
void SetShown(engine::GameObject* object, bool shown) {
    if (object != nullptr && object->ActiveSelf() != shown)
        object->SetActive(shown);
}

}  // namespace

void ScenarioController::Awake() {
    _instance.Claim(*this);
}

void ScenarioController::OnEnable() {
    if (anim != nullptr) {
        Subscribe(*anim, anim->eventReached,
                  [this](const engine::UiAnimationEvent& event) { OnAnimationEvent(event); });
    }
}

void ScenarioController::Start() {
    // The story is a night ride: street lamps and signals lit.
    engine::ShaderGlobals::SetFloat("_Lights", 1.0f);
    engine::ShaderGlobals::SetFloat("_TrafficLights", 1.0f);
    // Seen once, even if the player leaves it early.
    DataController::SetShouldDisplayScenarioVideo(false);
    // Opaque from the start, because the fade first writes an alpha only at the end of a frame.
    // The colour is set here as well, since SetBlack changes nothing but alpha.
    if (blackScreen != nullptr)
        blackScreen->color = {0.0f, 0.0f, 0.0f, 1.0f};
    startScenario();
}

void ScenarioController::startScenario() {
    SetShown(sceneContainer, true);
    if (anim != nullptr)
        anim->Play(OpeningClip);
    if (music != nullptr)
        music->Play();
    openScreen(ShotFadeSeconds);
}

void ScenarioController::openScreen(float duration) {
    StartFade(duration, true);
}

void ScenarioController::hideScreen(float duration) {
    StartFade(duration, false);
}

// Reached from the skip button and from the clip's own event, so the flag lets only the first call
// through; a second would start the closing clip and its fade over again.
void ScenarioController::endScenario() {
    if (scenarioEnded)
        return;
    SetShown(skipButton, false);
    scenarioEnded = true;
    Invoke(ClosingShotDelay, [this] {
        if (anim != nullptr)
            anim->Play(ClosingClip);
        openScreen(ShotFadeSeconds);
    });
}

void ScenarioController::ButtonSkip() {
    endScenario();
}

// Also the clip's cue: the loading object is shown before the scene load is requested.
void ScenarioController::goToMenu() {
    SetShown(loadingGO, true);
    engine::SceneManager::LoadScene(MainMenuSceneName);
}

// The event's value is used only by the two fades, as their length in seconds.
void ScenarioController::OnAnimationEvent(const engine::UiAnimationEvent& event) {
    if (event.name == "openScreen") {
        openScreen(event.value);
    } else if (event.name == "hideScreen") {
        hideScreen(event.value);
    } else if (event.name == "endScenario") {
        endScenario();
    } else if (event.name == "goToMenu") {
        goToMenu();
    } else {
        engine::Log::Warning("story: clip event \"{}\" means nothing here", event.name);
    }
}

// The old fade is stopped first, otherwise both routines would write the alpha and the car volume
// in turn.
void ScenarioController::StartFade(float duration, bool fadeIn) {
    StopRoutine(_fade);
    _fade = StartRoutine(Fade(duration, fadeIn));
}

engine::Routine ScenarioController::Fade(float duration, bool fadeIn) {
    // After each drawn frame, so the first frame of a shot is drawn at the fade's start.
    float timer = duration;
    // A duration of zero or less skips the loop, so nothing divides by zero and the end value is
    // set at once.
    while (timer > 0.0f) {
        co_await engine::EndOfFrame();
        // With a duration of 1 and 0.25 left, a fade-in gives alpha 0.25 and a fade-out 0.75.
        const float alpha = fadeIn ? timer / duration : (duration - timer) / duration;
        SetBlack(alpha);
        timer -= engine::Time::deltaTime();
    }
    // The loop's last alpha usually falls short of the end, as it is computed while time remains,
    // so the exact value is set here.
    SetBlack(fadeIn ? 0.0f : 1.0f);
}

void ScenarioController::SetBlack(float alpha) {
    if (blackScreen != nullptr)
        blackScreen->color.a = alpha;
    // The car sound follows the picture: alpha 0.25 gives 0.75 * 0.6 = 0.45, and full black
    // silences it.
    if (carAudio != nullptr)
        carAudio->SetVolume((1.0f - alpha) * CarAudioVolume);
}

void ScenarioController::ResetState() {
    _instance.Reset();
}

LANESPLIT_REGISTER_RESET(ScenarioController, &ScenarioController::ResetState);

}  // namespace game
