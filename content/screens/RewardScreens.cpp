// Lays out the rewards' screens in code, and the currency bar's own pieces on the menu frame.
#include "content/screens/RewardScreens.h"

#include <utility>

#include "content/screens/UiKit.h"
#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/menus/MenuController.h"
#include "game/menus/SharedMenusController.h"
#include "game/run/GameColors.h"

namespace content::ui {
namespace {

using engine::GameObject;

constexpr glm::vec2 TopLeft{0.0f, 1.0f};

engine::ParticleSystem& Bursts(GameObject& parent, const char* name, glm::vec4 color) {
    auto& object = GameObject::Create(name, parent);
    auto& particles = object.AddComponent<engine::ParticleSystem>();
    particles.loop = false;
    particles.emissionRate = 40.0f;
    particles.startLifetime = 0.6f;
    particles.startSpeed = 2.0f;
    particles.startColor = color;
    particles.maxParticles = 24;
    return particles;
}

}  // namespace

void BuildCurrencyBar(game::SharedMenusController& bar, game::MenuController& menu) {
    bar.containerGo = menu.containerGo;
    // The bar writes these from now on; the menu leaves them alone.
    bar.coinsLabel = std::exchange(menu.coinsLabel, nullptr);
    bar.ticketsLabel = std::exchange(menu.ticketsLabel, nullptr);
    bar.levelLabel = std::exchange(menu.levelLabel, nullptr);
    bar.usernameLabel = std::exchange(menu.playerNameLabel, nullptr);
    if (menu.containerGo == nullptr) {
        return;
    }
    GameObject& frame = *menu.containerGo;

    // The level gauge under the rider's name: a dark track and the filled share of the level.
    auto& track =
        Picture(frame, "levelTrack", PillSprite, Dark, TopLeft, {98.0f, -74.0f}, {164.0f, 10.0f});
    track.rectTransform().pivot = TopLeft;
    track.raycastTarget = false;
    auto& fill = Picture(track.gameObject(), "levelBar", WhiteSprite, game::GameColors::levelColor,
                         {0.0f, 0.5f}, {0.0f, 0.0f}, {164.0f, 10.0f});
    fill.rectTransform().pivot = {0.0f, 0.5f};
    fill.type = engine::Image::Type::Filled;
    fill.fillMethod = engine::Image::FillMethod::Horizontal;
    fill.raycastTarget = false;
    bar.levelBar = &fill;

    // A soft ring over the level badge that pulses while the level counts; unseen at rest.
    auto& glow = Picture(frame, "levelGlow", RingSprite, {1.0f, 1.0f, 1.0f, 0.0f}, TopLeft,
                         {22.0f, -20.0f}, {68.0f, 68.0f});
    glow.rectTransform().pivot = TopLeft;
    glow.raycastTarget = false;
    bar.levelGlow = &glow;

    if (bar.coinsLabel != nullptr) {
        bar.coinParticles =
            &Bursts(bar.coinsLabel->gameObject(), "coinParticles", game::GameColors::coinColor);
    }
    if (bar.ticketsLabel != nullptr) {
        bar.ticketParticles = &Bursts(bar.ticketsLabel->gameObject(), "ticketParticles",
                                      game::GameColors::ticketColor);
    }
}

}  // namespace content::ui
