// The start-up scene's flow: waits for the web view warm-up, brings the analytics and remote
// settings up, asks for advertising consent, then opens the story on a first launch or the menu.
// Every wait has a time-out, so a launch without any service still reaches the menu.
#pragma once

#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"

namespace game {

class AdManager;
class CloudServicesManager;

class LoaderController : public engine::Behaviour {
public:
    // Seconds on the game clock.
    static constexpr float ServicesTimeout = 10.0f;
    static constexpr float RemoteConfigTimeout = 3.0f;
    static constexpr float WebViewPrewarmTimeout = 5.0f;
    // How long a consent request may go unanswered before the flow goes on. The form itself
    // holds the game clock while it is open, so a player who takes their time is never hurried.
    static constexpr float ConsentTimeout = 5.0f;

    // [Section] Scene fields
    AdManager* adManager = nullptr;
    CloudServicesManager* cloudServicesManager = nullptr;

    // Ends once `condition` holds or `timeoutSeconds` of game time have passed, whichever comes
    // first. The condition is tested at once, and the wait never outlasts its time-out by more
    // than one frame.
    static engine::Routine WaitForConditionOrTimeout(std::function<bool()> condition,
                                                     float timeoutSeconds);

protected:
    void Start() override;

private:
    engine::Routine StartUp();
};

}  // namespace game
