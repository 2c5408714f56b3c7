// The menu scene's coordinator: which screen shows on entering (the race scene's one-shot
// requests, the first-launch profile, the first tutorial step), the screen in force as a small
// state machine, the start-up actions, the main screen's buttons and badges, and the back key.
// MenuState survives scene loads: the race scene sets it too (Ingame on the way in,
// Playnowscreen on the way out).
//
// Index: [Section] Scene fields · Screens · Main screen buttons · Start-up actions
#pragma once

#include <functional>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneInstance.h"
#include "game/run/Enums.h"

namespace engine {
class Camera;
class GameObject;
class Text;
}  // namespace engine

namespace game {

class MenuController : public engine::Behaviour {
public:
    static inline game::MenuState MenuState = game::MenuState::Playnowscreen;
    // Where the garage's back goes.
    static inline game::MenuState PrevMenuState = game::MenuState::Playnowscreen;

    // Seconds between the free ride's start and the race scene's load (the loading screen
    // shows meanwhile).
    static constexpr float RaceLoadDelaySeconds = 2.0f;
    // A start-up action runs this many drawn frames after it is asked for, so the screen it
    // opens over is on screen first.
    static constexpr int StartupActionFrames = 3;
    // The first tutorial step: no target, a hole of 60 reference pixels, the box on the right.
    static constexpr float ScenarioStepRadius = 60.0f;

    [[nodiscard]] static MenuController* Instance() { return _instance.Get(); }
    static inline engine::SceneInstance<MenuController> _instance;

    // [Section] Scene fields (set by the screen's builder; each may be missing)
    engine::GameObject* containerGo = nullptr;     // the menu frame with the top buttons
    engine::GameObject* mainScreenGo = nullptr;    // the main screen's panel of mode buttons
    engine::GameObject* miniGameIconGo = nullptr;  // the case game's button
    engine::GameObject* watchAndEarnGo = nullptr;
    engine::Text* watchAndEarnReward = nullptr;  // the coins an advert pays
    engine::GameObject* freeTicketGo = nullptr;  // badge: the player holds a ticket
    engine::GameObject* likeIconGo = nullptr;
    engine::GameObject* likeIconCoinsGo = nullptr;
    engine::Text* likeIconCoinsLabel = nullptr;
    engine::GameObject* searchOpponentButtonGo = nullptr;
    engine::GameObject* settingsButtonGo = nullptr;
    engine::GameObject* garageButtonGo = nullptr;
    engine::GameObject* backButtonGo = nullptr;
    engine::GameObject* dailyLoginRewardButton = nullptr;
    engine::GameObject* dailyGiftButton = nullptr;
    engine::Camera* uiCamera = nullptr;
    // The player's name, coins, tickets and level, written plainly on the menu frame.
    engine::Text* playerNameLabel = nullptr;
    engine::Text* coinsLabel = nullptr;
    engine::Text* ticketsLabel = nullptr;
    engine::Text* levelLabel = nullptr;

    // [Section] Screens
    void HideActiveScreen();
    void DisplayActiveScreen();
    // The screens' own backs that lead to the main screen (gangs, free ride).
    void ReturnToMainScreen();
    // The menu frame along the top (the rider, coins, settings and back).
    void ShowFrame(bool shown);
    // Hides the screen in force and shows the screen of `state`, remembering where it came
    // from; a screen still to come shows the "coming soon" popup instead.
    void OpenScreen(game::MenuState state);

    // [Section] Main screen buttons (each sends its analytics button event first)
    void ButtonGarageClicked();
    void OnButtonFreeRideClicked();
    void OnButtonOnlineRacesClicked();
    void OnButtonGangsClicked();
    void ButtonProfileClicked();
    void ButtonSettingsClicked();
    void ButtonBonusGameClicked();
    void ButtonWatchAndEarnClicked();
    void ButtonDailyLoginRewardsClicked();
    void ButtonDailyGiftClicked();
    void ButtonLikeClicked();
    // The "+" beside the coins: the store's free offers.
    void ButtonStoreClicked();
    // The top back button and the back key (Escape, and what the pads map onto it).
    void ButtonBackClicked();

    // [Section] Start-up actions
    // Runs the next queued action, if any, three drawn frames from now.
    static void ExecuteNextStartupAction();
    // Queues a window to open on the main screen, one at a time (the daily login bonus).
    void QueueStartupAction(std::function<void()> action);

    static void ResetState();

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;

private:
    // Acts on the first forwarding request set; false when none was (or its screen is still
    // to come), and the main screen is shown.
    bool ForwardOnEntry();
    bool Forward(game::MenuState state);
    void EnterMainScreen();

    // The badges and counters of the main screen, as the save and remote settings have them.
    void RefreshMainScreen();
    void RefreshLikeIcon();
    void RefreshFreeTicket();
    void RefreshCurrency();
    void RefreshWatchAndEarn();

    engine::Routine RunNextStartupAction();
    // Closes the first open overlay in the back key's order; false when none was open.
    static bool CloseFirstOverlay();

    std::vector<std::function<void()>> _startupActions;
    // The control that had the focus when a screen opened from the main screen.
    engine::Ref<engine::GameObject> _openedFrom;
};

}  // namespace game
