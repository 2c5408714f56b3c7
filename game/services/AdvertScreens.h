// What the player sees of the advertising: the consent form as a dialog, a full-screen advert
// with its countdown and close button while one is shown, and the banner along the bottom
// while the game wants it. It installs itself as the consent form's presenter and reads the
// advertising service every frame; it lives across scene loads. The form and the full-screen
// advert are modal layers (engine::ModalLayer on their roots): nothing of the game moves beneath
// them, as on a phone, where the advert's own screen covers the paused game. On an installation
// that has not answered, the game is held from the run's first consent request until the
// service has said whether the form is due (at most AnswerWaitSeconds), so a ride that starts
// with the request does not move before its form shows.
#pragma once

#include <functional>
#include <optional>

#include "engine/core/Behaviour.h"
#include "engine/core/Time.h"

namespace engine {
class GameObject;
class Image;
class RectTransform;
class Text;
}  // namespace engine

namespace game {

class AdvertScreens : public engine::Behaviour {
public:
    // Banner height in density-independent units, as the adaptive banners of phones are.
    static constexpr float BannerHeightDp = 50.0f;
    // The banner's height in canvas units on this screen (its pixels follow the screen's
    // density, the canvas its height), whether or not one is shown now.
    [[nodiscard]] static float BannerHeightUnits();
    // Real seconds the game waits for the consent service before it goes on without the form;
    // a silent service must not keep the game from starting.
    static constexpr double AnswerWaitSeconds = 5.0;

    // [Section] Scene fields
    engine::GameObject* consentDialog = nullptr;
    engine::GameObject* overlay = nullptr;
    engine::GameObject* countdown = nullptr;  // the circle of the seconds left
    engine::Text* countdownLabel = nullptr;
    // Shown once a rewarded advert has paid; a full-screen advert without a reward never says so.
    engine::GameObject* rewardBadge = nullptr;
    engine::Text* overlayTitle = nullptr;
    engine::GameObject* closeButton = nullptr;
    engine::RectTransform* banner = nullptr;

    // The consent dialog's buttons.
    void AcceptConsent();
    void RefuseConsent();
    // The overlay's close button: closes the advert (a rewarded one closed early pays nothing).
    void CloseAdvert();

    [[nodiscard]] bool IsConsentDialogOpen() const;
    [[nodiscard]] bool IsOverlayShown() const;
    [[nodiscard]] bool IsBannerShown() const;

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Answer(bool given);
    void ConsentAsked();

    std::function<void(bool)> _consentAnswer;
    std::optional<engine::ClockHold> _waitingForService;
    double _askedAtRealSeconds = 0.0;
    bool _askedBefore = false;
    int _shownSeconds = -1;
};

}  // namespace game
