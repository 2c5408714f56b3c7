// Shows and hides the currency bar and its layouts for the menu screens, and counts every coin,
// ticket and level change on it.
#include "game/menus/SharedMenusController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Process.h"
#include "engine/core/Time.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/audio/MenuSoundController.h"
#include "game/career/RacerLook.h"
#include "game/data/DataController.h"
#include "game/data/Utilities.h"
#include "game/run/GameColors.h"

namespace game {
namespace {

// Taking a pointer to member lets every Display and Hide function share one path. Nothing happens
// when the scene has no bar or the bar lacks that part.
void Show(engine::GameObject* SharedMenusController::*part, bool shown) {
    if (SharedMenusController* bar = SharedMenusController::Instance()) {
        if (engine::GameObject* object = bar->*part) {
            object->SetActive(shown);
        }
    }
}

void SetLabel(engine::Text* label, std::int64_t value) {
    if (label != nullptr) {
        label->text = Utilities::FormatThousands(value);
    }
}

void SetColor(engine::Text* label, const glm::vec4& color) {
    if (label != nullptr) {
        label->color = color;
    }
}

void SetFill(engine::Image* bar, float fill) {
    if (bar != nullptr) {
        bar->fillAmount = fill;
    }
}

void Burst(engine::ParticleSystem* particles) {
    if (particles != nullptr) {
        particles->Play();
    }
}

// The bar counts on the real clock: a change shown while the game clock is held still counts.
float Now() {
    return engine::Time::unscaledTime();
}

// Squeezes a 0 to 1 fraction between the margins: with a margin of 0.08, 0 gives 0.08, 0.5 stays
// 0.5 and 1 gives 0.92.
float AfterMargins(float fraction) {
    return SharedMenusController::LevelBarMargin +
           fraction * (1.0f - 2.0f * SharedMenusController::LevelBarMargin);
}

}  // namespace

void SharedMenusController::Awake() {
    _instance.Claim(*this);
}

// Counts start only while the bar is active. A change skipped here leaves the old value untouched,
// so the next count starts from the last value counted to. The name needs no routine and is
// refreshed without that test.
void SharedMenusController::OnEnable() {
    Subscribe(DataController::coinsChanged, [this] {
        if (IsActiveAndEnabled()) {
            StartRoutine(AnimateCoins());
        }
    });
    Subscribe(DataController::ticketsChanged, [this] {
        if (IsActiveAndEnabled()) {
            StartRoutine(AnimateTickets());
        }
    });
    Subscribe(DataController::levelChanged, [this] {
        if (IsActiveAndEnabled()) {
            StartRoutine(AnimateLevel());
        }
    });
    Subscribe(DataController::playerNameChanged, [this] { RefreshUserInfo(); });
}

// Takes the stored values as the starting point without counting. Until this runs the old values
// are -1, so it must come before the first count for that to start from a real amount.
void SharedMenusController::Start() {
    _oldCoins = DataController::Coins();
    SetLabel(coinsLabel, _oldCoins);
    _oldTickets = DataController::Tickets();
    SetLabel(ticketsLabel, _oldTickets);
    _oldLevel = DataController::PlayerLevelPrecise();
    SetLabel(levelLabel, DataController::PlayerLevel());
    // The raw fraction here: the margins belong to the animated bar only.
    SetFill(levelBar, _oldLevel - static_cast<float>(DataController::PlayerLevel()));
    RefreshUserInfo();
}

void SharedMenusController::RefreshUserInfo() {
    if (usernameLabel != nullptr) {
        usernameLabel->text = DataController::PlayerName();
    }
    if (userPicture != nullptr) {
        // When no sprite is found the picture already shown is kept.
        if (engine::SpritePtr photo =
                engine::Sprites::Get(RacerLook::PhotoOf(RacerLabels::Player))) {
            userPicture->sprite = std::move(photo);
        }
    }
}

glm::vec4 SharedMenusController::BlinkColor(const glm::vec4& base, const glm::vec4& flash,
                                            float elapsed) {
    // Only the fraction of the current second matters: 1.25 gives p = 0.25, halfway to the flash
    // colour; p = 0.5 is the full flash colour, and p = 0.75 is halfway back.
    const float p = elapsed - std::floor(elapsed);
    if (p < 0.5f) {
        return glm::mix(base, flash, 2.0f * p);
    }
    return glm::mix(flash, base, 2.0f * (p - 0.5f));
}

engine::Routine SharedMenusController::AnimateCoins() {
    const float start = Now();
    const int target = DataController::Coins();
    // Read once, so altering the shared duration during a count affects only later counts. At zero
    // the loop is skipped and the final amount appears at once.
    const float duration = CoinChangeAnimationDuration;
    const glm::vec4 base = GameColors::coinColor;
    SetColor(coinsLabel, base);
    glm::vec4 flash = GameColors::valueDecreaseColor;
    // An unchanged amount is treated as a rise here, with its sound and particles.
    if (target >= _oldCoins) {
        flash = GameColors::valueIncreaseColor;
        if (MenuSoundController* sound = MenuSoundController::Instance()) {
            sound->playFromPool(AudioType::COIN_COUNTING);
        }
        Burst(coinParticles);
    }
    while (Now() < start + duration) {
        const float elapsed = Now() - start;
        SetColor(coinsLabel, BlinkColor(base, flash, elapsed));
        // Double precision keeps large amounts exact, as a float cannot hold every whole number
        // above 16,777,216. The fraction is dropped: from 100 to 250 at t = 0.25 the sum is 137.5
        // and the label shows 137.
        const double t = duration > 0.0f ? std::clamp(elapsed / duration, 0.0f, 1.0f) : 1.0;
        SetLabel(coinsLabel, static_cast<std::int64_t>(std::trunc(
                                 _oldCoins + static_cast<double>(target - _oldCoins) * t)));
        co_await engine::EndOfFrame{};
    }
    // The loop ends without being sure to draw t = 1, so the exact amount and base colour are set
    // here. _oldCoins moves only now because the loop measures from it throughout.
    SetLabel(coinsLabel, target);
    SetColor(coinsLabel, base);
    _oldCoins = target;
}

engine::Routine SharedMenusController::AnimateTickets() {
    const float start = Now();
    const int target = DataController::Tickets();
    const glm::vec4 base = GameColors::ticketColor;
    SetColor(ticketsLabel, base);
    const glm::vec4 flash =
        target >= _oldTickets ? GameColors::valueIncreaseColor : GameColors::valueDecreaseColor;
    // Unlike coins, an unchanged ticket count sets off no particles, though it still blinks in the
    // rise colour.
    if (target > _oldTickets) {
        Burst(ticketParticles);
    }
    while (Now() < start + TicketChangeAnimationDuration) {
        const float elapsed = Now() - start;
        SetColor(ticketsLabel, BlinkColor(base, flash, elapsed));
        const double t = std::clamp(elapsed / TicketChangeAnimationDuration, 0.0f, 1.0f);
        SetLabel(ticketsLabel, static_cast<std::int64_t>(std::trunc(
                                   _oldTickets + static_cast<double>(target - _oldTickets) * t)));
        co_await engine::EndOfFrame{};
    }
    SetLabel(ticketsLabel, target);
    SetColor(ticketsLabel, base);
    _oldTickets = target;
}

engine::Routine SharedMenusController::AnimateLevel() {
    const float start = Now();
    const float target = DataController::PlayerLevelPrecise();
    // Progress is measured from the whole level at the start, and steps counts the levels already
    // passed. From 3.5 to 5.25 at t = 0.4, shown is 4.2 and progress 1.2, so steps becomes 1, the
    // label reads 4 and the bar gets 0.2, which the margins turn into 0.248.
    const float base = std::floor(_oldLevel);
    int steps = 0;
    while (Now() < start + LevelChangeAnimationDuration) {
        const float elapsed = Now() - start;
        const float t = std::clamp(elapsed / LevelChangeAnimationDuration, 0.0f, 1.0f);
        const float shown = _oldLevel + (target - _oldLevel) * t;
        const float progress = shown - base;
        // One step per frame at most, so a gain across two levels shows both.
        if (progress - static_cast<float>(steps) >= 1.0f) {
            ++steps;
            SetLabel(levelLabel, static_cast<std::int64_t>(base + static_cast<float>(steps)));
        }
        // The clamp holds the bar full while a step is still owed, and at its lower margin when
        // the level falls below base.
        SetFill(levelBar,
                AfterMargins(std::clamp(progress - static_cast<float>(steps), 0.0f, 1.0f)));
        if (levelGlow != nullptr) {
            // The glow covers a share of its remaining distance each frame, toward 0.6 in the
            // first half of a second and toward 0 in the second. The share grows from 0 to 0.5
            // within each half: at p = 0.25 an alpha of 0.2 moves by 0.4 * 0.25 to 0.3.
            const float p = elapsed - std::floor(elapsed);
            const float goal = p < 0.5f ? 0.6f : 0.0f;
            const float by = std::clamp(p < 0.5f ? p : p - 0.5f, 0.0f, 1.0f);
            levelGlow->color.a += (goal - levelGlow->color.a) * by;
        }
        co_await engine::EndOfFrame{};
    }
    // Settles the label on the stored level, even if the loop ran too few frames to take every
    // step or the level fell.
    const int level = DataController::PlayerLevel();
    SetLabel(levelLabel, level);
    SetFill(levelBar,
            AfterMargins(DataController::PlayerLevelPrecise() - static_cast<float>(level)));
    _oldLevel = target;
}

void SharedMenusController::Display() {
    Show(&SharedMenusController::containerGo, true);
}

void SharedMenusController::Hide() {
    Show(&SharedMenusController::containerGo, false);
}

// The layouts are switched independently: showing this one neither hides the maps layout nor
// activates the container.
void SharedMenusController::DisplayMainMenu() {
    Show(&SharedMenusController::mainMenu, true);
}

void SharedMenusController::HideMainMenu() {
    Show(&SharedMenusController::mainMenu, false);
}

void SharedMenusController::DisplayMaps() {
    Show(&SharedMenusController::maps, true);
}

void SharedMenusController::HideMaps() {
    Show(&SharedMenusController::maps, false);
}

void SharedMenusController::ResetState() {
    _instance.Reset();
    // The duration is static and outlives the bar, so a stretched value would otherwise carry over
    // past the reset.
    CoinChangeAnimationDuration = 1.0f;
}

LANESPLIT_REGISTER_RESET(SharedMenusController, &SharedMenusController::ResetState);

}  // namespace game
