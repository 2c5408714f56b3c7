// The advertising's screens follow the stand-in service's state.
#include "game/services/AdvertScreens.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/services/AdService.h"
#include "engine/services/ConsentService.h"
#include "engine/services/Localization.h"
#include "engine/services/PlatformFacts.h"
#include "engine/storage/SaveDatabase.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/services/AdManager.h"

namespace game {
namespace {

// The player's consent answer, in the plain store.
constexpr std::string_view ConsentAnswerKey = "adConsentAnswer";
constexpr int ConsentUnanswered = 0;
constexpr int ConsentGiven = 1;
constexpr int ConsentRefused = 2;

// Density-independent units are 1/160 inch.
constexpr float DpPerInch = 160.0f;

void Show(engine::GameObject* object, bool shown) {
    if (object != nullptr && object->ActiveSelf() != shown) {
        object->SetActive(shown);
    }
}

}  // namespace

float AdvertScreens::BannerHeightUnits() {
    const float pxPerDp = std::max(1.0f, engine::PlatformFacts::Current().Dpi) / DpPerInch;
    return BannerHeightDp * pxPerDp / engine::Canvas::ScaleFactor();
}

void AdvertScreens::Awake() {
    Show(consentDialog, false);
    Show(overlay, false);
    if (banner != nullptr) {
        Show(&banner->gameObject(), false);
    }
    engine::ConsentService::SetFormPresenter([this](std::function<void(bool)> answer) {
        // Asked once per installation: a later start answers with the player's first choice.
        const int saved = engine::Prefs::Plain().GetInt(ConsentAnswerKey, ConsentUnanswered);
        if (saved != ConsentUnanswered) {
            answer(saved == ConsentGiven);
            return;
        }
        _consentAnswer = std::move(answer);
        // The form is modal, as the phone's is: its layer holds the game's clock while shown.
        Show(consentDialog, true);
    });
}

void AdvertScreens::OnEnable() {
    Subscribe(AdManager::consentAsked, [this] { ConsentAsked(); });
}

void AdvertScreens::OnDestroy() {
    engine::ConsentService::SetFormPresenter(nullptr);
}

void AdvertScreens::ConsentAsked() {
    // Only the run's first request: a later retry must not stop a ride that is under way.
    if (std::exchange(_askedBefore, true)) {
        return;
    }
    if (engine::Prefs::Plain().GetInt(ConsentAnswerKey, ConsentUnanswered) != ConsentUnanswered) {
        return;
    }
    _waitingForService.emplace();
    _askedAtRealSeconds = engine::Time::realtimeSinceStartupAsDouble();
}

void AdvertScreens::AcceptConsent() {
    Answer(true);
}

void AdvertScreens::RefuseConsent() {
    Answer(false);
}

void AdvertScreens::Answer(bool given) {
    Show(consentDialog, false);
    if (!_consentAnswer) {
        return;
    }
    if (!engine::Prefs::Plain().SetInt(ConsentAnswerKey, given ? ConsentGiven : ConsentRefused)) {
        engine::Log::Warning("ads: the consent answer could not be saved; the form will ask again");
    }
    if (auto answer = std::move(_consentAnswer)) {
        _consentAnswer = nullptr;
        answer(given);
    }
}

void AdvertScreens::CloseAdvert() {
    engine::AdService::Current().Close();
}

bool AdvertScreens::IsConsentDialogOpen() const {
    return consentDialog != nullptr && consentDialog->ActiveSelf();
}

bool AdvertScreens::IsOverlayShown() const {
    return overlay != nullptr && overlay->ActiveSelf();
}

bool AdvertScreens::IsBannerShown() const {
    return banner != nullptr && banner->gameObject().ActiveSelf();
}

void AdvertScreens::Update() {
    // The form, once shown, holds the game by its own layer.
    if (_waitingForService &&
        (!AdManager::IsAskingConsent() || IsConsentDialogOpen() ||
         engine::Time::realtimeSinceStartupAsDouble() - _askedAtRealSeconds > AnswerWaitSeconds)) {
        _waitingForService.reset();
    }
    const engine::AdService& ads = engine::AdService::Current();
    const auto& showing = ads.Showing();
    Show(overlay, showing.has_value());
    if (showing) {
        const bool rewarded = showing->kind == engine::AdKind::Rewarded;
        const int seconds = static_cast<int>(std::ceil(std::max(0.0f, showing->secondsLeft)));
        // A rewarded advert pays once its countdown has run out, and says so; the close button
        // is there all along, so an interstitial's ended countdown just goes.
        Show(countdown, seconds > 0);
        Show(rewardBadge, rewarded && seconds <= 0);
        if (seconds != _shownSeconds && countdownLabel != nullptr) {
            _shownSeconds = seconds;
            if (seconds > 0) {
                countdownLabel->text = fmt::format("{}", seconds);
            }
        }
        if (overlayTitle != nullptr) {
            overlayTitle->text =
                engine::Localization::Get(rewarded ? "ad_rewarded" : "ad_interstitial");
        }
    } else {
        _shownSeconds = -1;
    }

    if (banner != nullptr) {
        const auto state = ads.Banner();
        const bool shown = state.has_value() && state->visible;
        Show(&banner->gameObject(), shown);
        if (shown) {
            const float pxPerDp = std::max(1.0f, engine::PlatformFacts::Current().Dpi) / DpPerInch;
            const float scale = engine::Canvas::ScaleFactor();
            banner->sizeDelta = {static_cast<float>(state->widthDp) * pxPerDp / scale,
                                 BannerHeightUnits()};
            const float anchorX = state->position == engine::BannerPosition::BottomLeft    ? 0.0f
                                  : state->position == engine::BannerPosition::BottomRight ? 1.0f
                                                                                           : 0.5f;
            banner->anchorMin = banner->anchorMax = {anchorX, 0.0f};
            banner->pivot = {anchorX, 0.0f};
            banner->anchoredPosition = {0.0f, 0.0f};
        }
    }
}

}  // namespace game
