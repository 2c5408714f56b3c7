// Layout of the consent dialog, the advert overlay and the banner.
#include "content/screens/AdvertScreens.h"

#include "content/screens/UiKit.h"
#include "engine/core/GameObject.h"
#include "engine/core/ModalLayer.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FocusLayer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/menus/Localize.h"
#include "game/services/AdvertScreens.h"

namespace content {
namespace {

using engine::GameObject;
using glm::vec2;
using ui::Center;

constexpr glm::vec4 AdvertBlue{0.05f, 0.16f, 0.3f, 1.0f};
constexpr glm::vec4 BannerColor{0.95f, 0.95f, 0.92f, 1.0f};
// Above the popups' focus (game::PopupController::FocusPriority, 100).
constexpr int AdvertFocusPriority = 200;

}  // namespace

game::AdvertScreens& BuildAdvertScreens() {
    ui::RegisterSprites();
    auto& root = GameObject::Create("Adverts");
    // Asleep while it is built, so the screens' controller wakes with its fields set.
    root.SetActive(false);
    engine::SceneManager::DontDestroyOnLoad(root);
    root.AddComponent<engine::RectTransform>();
    root.AddComponent<engine::Canvas>().sortingOrder = AdvertCanvasOrder;
    auto& screens = root.AddComponent<game::AdvertScreens>();

    // The consent form: a modal layer, closed until the form is due.
    auto& consent = ui::Filler(root, "consent").gameObject();
    consent.SetActive(false);
    consent.AddComponent<engine::ModalLayer>();
    consent.AddComponent<engine::Image>().color = {0, 0, 0, 0.7f};
    auto& panel =
        ui::Picture(consent, "panel", ui::BoxSprite, ui::Panel, Center, {0, 0}, {680, 380});
    panel.rectTransform().pivot = Center;
    auto& title = ui::Label(panel.gameObject(), "title", "", 38.0f, {0.5f, 1}, {0, -20}, {620, 56});
    title.rectTransform().pivot = {0.5f, 1};
    ui::BindTerm(title, "consent_title", false);
    auto& message =
        ui::Label(panel.gameObject(), "message", "", 24.0f, {0.5f, 1}, {0, -90}, {600, 140},
                  engine::TextAnchor::MiddleCenter, {0.8f, 0.82f, 0.88f, 1});
    message.rectTransform().pivot = {0.5f, 1};
    message.bestFit = false;
    ui::BindTerm(message, "consent_message", false);
    auto accept = ui::MakeButton(panel.gameObject(), "accept", " ", ui::Yellow, {0.5f, 0},
                                 {140, 40}, {240, 64});
    accept.background->rectTransform().pivot = {0.5f, 0};
    accept.label->color = {0.12f, 0.1f, 0.05f, 1};
    accept.label->shadow = false;
    ui::BindTerm(*accept.label, "consent_accept", true);
    (void)accept.button->onClick.Add([&screens] { screens.AcceptConsent(); });
    auto refuse = ui::MakeButton(panel.gameObject(), "refuse", " ", ui::Gray, {0.5f, 0}, {-140, 40},
                                 {240, 64});
    refuse.background->rectTransform().pivot = {0.5f, 0};
    ui::BindTerm(*refuse.label, "consent_refuse", true);
    (void)refuse.button->onClick.Add([&screens] { screens.RefuseConsent(); });
    screens.consentDialog = &consent;
    // Over every screen and popup: while asked, the keys and the pad answer it.
    auto& consentFocus = consent.AddComponent<engine::FocusLayer>();
    consentFocus.defaultSelection = &accept.background->gameObject();
    consentFocus.priority = AdvertFocusPriority;

    // The full-screen advert: an invented sponsor's poster, its countdown and the close button.
    // Modal too, so an offer that waits on game time (the second chance) waits for the advert.
    auto& overlay = ui::Filler(root, "overlay").gameObject();
    overlay.SetActive(false);
    overlay.AddComponent<engine::ModalLayer>();
    overlay.AddComponent<engine::Image>().color = AdvertBlue;
    auto& shade = ui::Picture(overlay, "shade", ui::ShadeSprite, {0, 0, 0, 0.6f}, {0.5f, 0}, {0, 0},
                              {10, 10});
    shade.rectTransform().Stretch();
    shade.raycastTarget = false;
    screens.overlayTitle = &ui::Label(overlay, "title", "", 30.0f, {0.5f, 1}, {0, -30}, {600, 44},
                                      engine::TextAnchor::MiddleCenter, {0.75f, 0.8f, 0.9f, 1});
    screens.overlayTitle->rectTransform().pivot = {0.5f, 1};
    auto& wheel = ui::Picture(overlay, "tyre", ui::RingSprite, {0.1f, 0.1f, 0.12f, 1}, Center,
                              {0, 40}, {280, 280});
    wheel.rectTransform().pivot = Center;
    auto& slogan = ui::Label(overlay, "slogan", "", 34.0f, Center, {0, -160}, {900, 60});
    slogan.rectTransform().pivot = Center;
    ui::BindTerm(slogan, "ad_sponsor", false);
    auto& countdown = ui::Picture(overlay, "countdown", ui::CircleSprite, {0, 0, 0, 0.5f}, {1, 1},
                                  {-30, -30}, {84, 84});
    screens.countdown = &countdown.gameObject();
    // Inside the circle: the square inscribed in it is 59 units wide.
    screens.countdownLabel =
        &ui::Label(countdown.gameObject(), "seconds", "", 34.0f, Center, {0, 0}, {56, 48});
    screens.countdownLabel->rectTransform().pivot = Center;
    screens.countdownLabel->bestFit = true;
    screens.countdownLabel->wrap = false;
    // The reward, once a rewarded advert has paid, under the title.
    auto& reward =
        ui::Picture(overlay, "reward", ui::PillSprite, ui::Green, {0.5f, 1}, {0, -90}, {420, 56});
    reward.rectTransform().pivot = {0.5f, 1};
    auto& rewardText = ui::Label(reward.gameObject(), "label", "", 30.0f, Center, {0, 0}, {10, 10});
    rewardText.rectTransform().Stretch(28, 6, 28, 6);
    rewardText.bestFit = true;
    rewardText.wrap = false;
    ui::BindTerm(rewardText, "ad_reward_earned", false);
    screens.rewardBadge = &reward.gameObject();
    reward.gameObject().SetActive(false);
    auto close = ui::MakeButton(overlay, "close", "\u00D7", {0, 0, 0, 0.5f}, {0, 1}, {30, -30},
                                {70, 70}, 40.0f);
    (void)close.button->onClick.Add([&screens] { screens.CloseAdvert(); });
    screens.closeButton = &close.background->gameObject();
    screens.overlay = &overlay;
    auto& overlayFocus = overlay.AddComponent<engine::FocusLayer>();
    overlayFocus.defaultSelection = screens.closeButton;
    overlayFocus.priority = AdvertFocusPriority;
    // As the close button (a rewarded advert closed early pays nothing); the consent form takes
    // the back key as a modal layer and waits for its answer.
    overlayFocus.back = [&screens] { screens.CloseAdvert(); };

    // The banner along the bottom; its width and place follow the loaded banner.
    auto& banner = ui::Picture(root, "banner", "", BannerColor, {0.5f, 0}, {0, 0}, {320, 50});
    auto& bannerText = ui::Label(banner.gameObject(), "text", "", 22.0f, Center, {0, 0}, {300, 44},
                                 engine::TextAnchor::MiddleCenter, {0.1f, 0.12f, 0.2f, 1});
    bannerText.rectTransform().Stretch(8, 4, 8, 4);
    bannerText.shadow = false;
    ui::BindTerm(bannerText, "ad_banner", false);
    screens.banner = &banner.rectTransform();
    root.SetActive(true);
    return screens;
}

}  // namespace content
