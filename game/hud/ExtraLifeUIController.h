// The second-chance dialog: after a fatal crash in free ride it offers to ride on, after a
// repeatedly lost career race to skip it; the player pays with tickets or an advert, and the
// offer runs out after 6 s. Paying by advert needs a rewarded advert ready; without one the
// dialog says so and the ticket path stays.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/SceneInstance.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace game {

class ExtraLifeUIController : public engine::Behaviour {
public:
    static constexpr float OfferSeconds = 6.0f;

    static ExtraLifeUIController* Instance();

    // Opens the dialog: skip-race form when skipRace, ride-on form otherwise.
    void Display(bool skipRace);
    [[nodiscard]] bool IsOpen() const { return enabled(); }
    [[nodiscard]] bool IsRaceForm() const { return _isRace; }
    [[nodiscard]] float TimerLeft() const { return _timerLeft; }

    // [Section] Scene fields (any may be absent in a bare test scene)
    engine::GameObject* dialog = nullptr;  // the shown dialog (appears and disappears)
    engine::Image* timerProgressFG = nullptr;
    engine::Text* messageLabel = nullptr;
    engine::Text* ticketLabel = nullptr;
    engine::GameObject* skipWithTicketButton = nullptr;
    engine::GameObject* skipWithAdButton = nullptr;
    engine::GameObject* adNotReadyGo = nullptr;

    void ButtonContinueWithTicketClicked();
    void ButtonContinueWithAdClicked();
    void ButtonCancelClicked();
    // The reward of the advert: the dialog closes and the run goes on (or the race is skipped).
    void ContinueWithAdvertWatched();

    static void ResetState();

protected:
    void Awake() override;
    void Update() override;

private:
    void HideDialog();

    static inline engine::SceneInstance<ExtraLifeUIController> _instance;
    float _timerLeft = 0.0f;
    float _timerDuration = OfferSeconds;
    bool _isRace = false;
};

}  // namespace game
