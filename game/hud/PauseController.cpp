// Opening and closing of the pause screen stand-in.
#include "game/hud/PauseController.h"

#include <cmath>
#include <string>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/services/Localization.h"
#include "engine/ui/Text.h"
#include "game/data/Utilities.h"
#include "game/hud/DialogFocus.h"
#include "game/run/GameController.h"

#include "engine/core/Process.h"
#include "engine/core/SceneManager.h"
#include "game/services/AdManager.h"

namespace game {

// Display copies the run's current totals into the labels, then shows the container and this
// object along with a banner ad, and Hide takes the container and banner away again. The values
// are a snapshot, so they change only when Display is called again. IsOpen is the static flag both
// keep up to date.
PauseController* PauseController::Instance() {
    return _instance.Get();
}

void PauseController::Awake() {
    _instance.Claim(*this);
}

void PauseController::OnDisable() {
    // Covers the screen being disabled without Hide, which would otherwise leave IsOpen true.
    IsOpen = false;
}

void PauseController::Display() {
    IsOpen = true;
    // Looked up on every call, so the word follows the current language.
    const std::string secondsWord = " " + engine::Localization::Get("seconds");
    const auto set = [](engine::Text* label, std::string text) {
        if (label != nullptr) {
            label->text = std::move(text);
        }
    };
    set(scorePointsLabel, Utilities::FormatThousands(
                              std::llround(static_cast<double>(GameController::GetFinalScore()))));
    set(distancePointsLabel, fmt::format("{:.1f} KM", GameController::GetFinalDistance()));
    set(nearpassPointsLabel, fmt::format("{}", GameController::GetFinalNearPass()));
    set(highspeedPointsLabel, GameController::GetFinalHighSpeed() + secondsWord);
    set(frontliftPointsLabel, GameController::GetFinalFrontLift() + secondsWord);
    FocusDialogOn(container, resumeButton);
    if (container != nullptr) {
        container->SetActive(true);
    }
    gameObject().SetActive(true);
    AdManager::ShowBanner();
}

void PauseController::Hide() {
    // Cleared here directly, because Hide switches off only the container and so need not trigger
    // OnDisable.
    IsOpen = false;
    if (container != nullptr) {
        container->SetActive(false);
    }
    AdManager::HideBanner();
}

void PauseController::ResetState() {
    // The flag is static and would outlive the screen it describes.
    IsOpen = false;
    _instance.Reset();
}

LANESPLIT_REGISTER_RESET(PauseController, &PauseController::ResetState);

}  // namespace game
