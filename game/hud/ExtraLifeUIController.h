// The second-chance dialog: after a fatal crash in free ride it offers to ride on, after a
// repeatedly lost career race to skip it; the player pays with tickets or an advert, and the
// offer runs out after 6 s. The dialog has no screen yet: its buttons are calls, the rewarded
// advert is granted at once, and what it was asked is recorded for tests.
#pragma once

#include "engine/core/Behaviour.h"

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

    void ButtonContinueWithTicketClicked();
    void ButtonContinueWithAdClicked();
    void ButtonCancelClicked();

    int displayCount = 0;    // recorded for tests
    int storeOpenCount = 0;  // too few tickets: the store would open

    static void ResetState();

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void HideDialog();

    static inline ExtraLifeUIController* _instance = nullptr;
    float _timerLeft = 0.0f;
    float _timerDuration = OfferSeconds;
    bool _isRace = false;
};

}  // namespace game
