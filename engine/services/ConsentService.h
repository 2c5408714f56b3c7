// Stand-in for the advertising consent service: whether this player must be
// asked, the consent form, and whether adverts may be requested. Answers come
// on a service thread and reach the caller on the main thread (dispatcher).
// Headless, the form is answered by the [consent] answer setting.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace engine {

class ServiceWorker;

enum class ConsentStatus : std::uint8_t { Unknown, NotRequired, Required, Given, Refused };

struct ConsentConfig {
    // What the player answers the form: Given or Refused. NotRequired: no form.
    ConsentStatus answer = ConsentStatus::Given;
    // This many information updates fail ("consent information unavailable")
    // before one succeeds; negative: every one fails.
    int failuresBeforeSuccess = 0;
    double latencySeconds = 0.2;

    // From [consent] answer ("given", "refused", "not_required", "fail": every
    // update fails), failures_before_success and latency_seconds.
    static ConsentConfig FromSettings();
};

class ConsentService {
public:
    explicit ConsentService(ConsentConfig config);
    ~ConsentService();

    // The service of this process, made from the settings on first use.
    static ConsentService& Current();
    // Replaces the service of this process (tests, the app after reading settings).
    static void Configure(const ConsentConfig& config);
    static void ResetState();

    using Completion = std::function<void(const std::string& error)>;  // empty: no error

    // Refreshes whether consent is required; `done` runs on the main thread.
    void RequestInfoUpdate(Completion done);
    // Shows the form when consent is required and not yet answered; `done`
    // runs on the main thread once it is dismissed.
    void LoadAndShowFormIfRequired(Completion done);

    // The window shows the form as a dialog: `present` runs on the main thread when the form is
    // due and calls its argument with the player's choice (true: given). Without one (headless
    // runs) the setting's answer stands in for the player. Class-wide; reset with the process.
    using FormPresenter = std::function<void(std::function<void(bool given)> answer)>;
    static void SetFormPresenter(FormPresenter presenter);

    [[nodiscard]] bool CanRequestAds() const;
    [[nodiscard]] ConsentStatus Status() const;
    [[nodiscard]] int InfoUpdateCount() const;

    // Waits until every answer asked for so far has been posted (tests).
    void WaitIdle();

private:
    struct State;
    std::shared_ptr<State> _state;
    std::unique_ptr<ServiceWorker> _worker;
};

}  // namespace engine
