// The menu flow: entering the scene, switching screens, the main screen's buttons and badges,
// the start-up actions, the free ride's start and the back key's rules.
//
// Index: [Section] Helpers · Entering · Screens · Badges · Main screen buttons · Back key ·
//        Start-up actions · Reset
#include "game/menus/MenuController.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "engine/audio/AudioListener.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Process.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/services/NativeCalls.h"
#include "engine/services/Settings.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "game/audio/MenuSoundController.h"
#include "game/career/FreeRideController.h"
#include "game/career/GangsController.h"
#include "game/career/MapController.h"
#include "game/data/DataController.h"
#include "game/garage/GarageController.h"
#include "game/menus/ComingSoon.h"
#include "game/menus/ExitController.h"
#include "game/menus/LoadingController.h"
#include "game/menus/PopupController.h"
#include "game/menus/ProfileEditorController.h"
#include "game/menus/SettingsController.h"
#include "game/menus/TrainerController.h"
#include "game/rewards/DailyGiftController.h"
#include "game/rewards/DailyLoginBonusController.h"
#include "game/rewards/MiniGameController.h"
#include "game/rewards/StoreController.h"
#include "game/run/ApplicationController.h"
#include "game/run/SceneNames.h"
#include "game/services/AdManager.h"
#include "game/services/CloudServicesManager.h"

namespace game {
namespace {

// Deployment setting: the game's page on the social network.
constexpr std::string_view SocialPageSetting = "links.social_page";

// [Section] Helpers

void Show(engine::GameObject* object, bool shown) {
    if (object != nullptr) {
        object->SetActive(shown);
    }
}

void PlaySound(AudioType type) {
    if (MenuSoundController* sound = MenuSoundController::Instance()) {
        sound->playFromPool(type);
    }
}

void ShowScenarioStep() {
    TrainerController::Display(TrainingTypes::Scenario, nullptr, MenuController::ScenarioStepRadius,
                               true, 0.0f);
}

bool HasChosenMotorbike() {
    return !DataController::LastSelectedCarModel().empty();
}

// Only web pages leave the game: the link is a deployment setting, and the desktop's opener
// would as readily run a file or another scheme.
bool IsWebLink(std::string_view link) {
    return link.starts_with("https://") || link.starts_with("http://");
}

}  // namespace

// [Section] Entering

void MenuController::Awake() {
    _instance.Claim(*this);
    MenuState = MenuState::Playnowscreen;
    PrevMenuState = MenuState::Playnowscreen;
    // A race left paused or mid-fade hands the menu its master volume as it was.
    engine::AudioListener::SetVolume(1.0f);
}

void MenuController::OnEnable() {
    Subscribe(DataController::ticketsChanged, [this] {
        RefreshFreeTicket();
        RefreshCurrency();
    });
    Subscribe(DataController::coinsChanged, [this] { RefreshCurrency(); });
    Subscribe(DataController::levelChanged, [this] { RefreshCurrency(); });
    Subscribe(DataController::playerNameChanged, [this] { RefreshCurrency(); });
    Subscribe(StoreController::OffersChanged, [this] { RefreshLikeIcon(); });
}

void MenuController::Start() {
    MenuSoundController::startMenuMusic();
    // The main screen stands behind the profile editor and the first tutorial step too.
    RefreshMainScreen();
    if (DataController::PlayerName().empty()) {
        // A first launch: the rider names themselves before anything else.
        ButtonProfileClicked();
    } else if (!HasChosenMotorbike()) {
        ShowScenarioStep();
    } else if (!ForwardOnEntry()) {
        EnterMainScreen();
    }
    // After an online race's home button; the main screen stands in for the rooms it asked for.
    ApplicationController::ShouldForwardToRooms = false;
}

bool MenuController::ForwardOnEntry() {
    if (ApplicationController::ShouldForwardToGarage) {
        ApplicationController::ShouldForwardToGarage = false;
        return Forward(MenuState::Carselect);
    }
    if (ApplicationController::ShouldForwardToRaces) {
        ApplicationController::ShouldForwardToRaces = false;
        return Forward(MenuState::Modeselect);
    }
    if (ApplicationController::ShouldForwardToMultiplayer) {
        ApplicationController::ShouldForwardToMultiplayer = false;
        return Forward(MenuState::OnlineRacesMenu);
    }
    return false;
}

bool MenuController::Forward(game::MenuState state) {
    if (!ComingSoon::HasScreen(state)) {
        // The race asked for a screen that is still to come: say so over the main screen.
        ComingSoon::Display();
        return false;
    }
    HideActiveScreen();
    if (state == MenuState::OnlineRacesMenu) {
        Show(settingsButtonGo, false);
        Show(likeIconGo, false);
    }
    MenuState = state;
    DisplayActiveScreen();
    return true;
}

void MenuController::EnterMainScreen() {
    MenuState = MenuState::Playnowscreen;
    DisplayActiveScreen();
    ExecuteNextStartupAction();
    if (DailyLoginBonusController::canClaimBonus()) {
        QueueStartupAction([] { DailyLoginBonusController::display(); });
    }
}

// [Section] Screens

void MenuController::DisplayActiveScreen() {
    switch (MenuState) {
        case MenuState::Playnowscreen:
            Show(containerGo, true);
            Show(mainScreenGo, true);
            Show(miniGameIconGo, true);
            Show(dailyLoginRewardButton, true);
            RefreshMainScreen();
            ExecuteNextStartupAction();
            break;
        case MenuState::GangsMenu:
            Show(containerGo, true);
            if (GangsController* gangs = GangsController::instance()) {
                gangs->display();
            }
            break;
        case MenuState::Modeselect:
            // The map has its own back and garage buttons along its top.
            Show(containerGo, false);
            if (MapController* map = MapController::Instance()) {
                map->Display();
            }
            break;
        case MenuState::FreerideMenu:
            Show(containerGo, true);
            if (FreeRideController* freeRide = FreeRideController::instance()) {
                freeRide->Display();
            }
            break;
        case MenuState::Carselect:
            if (GarageController* garage = GarageController::Instance()) {
                garage->Display();
            }
            break;
        default:
            // The garage and the online rooms show themselves here when they come.
            break;
    }
}

void MenuController::HideActiveScreen() {
    switch (MenuState) {
        case MenuState::Playnowscreen:
            Show(containerGo, false);
            Show(mainScreenGo, false);
            Show(miniGameIconGo, false);
            Show(watchAndEarnGo, false);
            Show(dailyLoginRewardButton, false);
            break;
        case MenuState::GangsMenu:
            if (GangsController* gangs = GangsController::instance()) {
                gangs->hide();
            }
            break;
        case MenuState::Modeselect:
            if (MapController* map = MapController::Instance()) {
                map->Hide();
            }
            break;
        case MenuState::FreerideMenu:
            if (FreeRideController* freeRide = FreeRideController::instance()) {
                freeRide->Hide();
            }
            break;
        case MenuState::Carselect:
            if (GarageController* garage = GarageController::Instance()) {
                garage->Hide();
            }
            break;
        default:
            break;
    }
}

void MenuController::ReturnToMainScreen() {
    MenuState = MenuState::Playnowscreen;
    DisplayActiveScreen();
    // The keys and pads come back to the button that opened the screen, as they do from a dialog;
    // its panel was hidden meanwhile, so the focus had moved off it.
    engine::GameObject* from = _openedFrom.Get();
    if (engine::EventSystem* events = engine::EventSystem::Current();
        events != nullptr && from != nullptr && from->ActiveInHierarchy()) {
        events->SetSelected(from);
    }
}

void MenuController::ShowFrame(bool shown) {
    Show(containerGo, shown);
}

void MenuController::OpenScreen(game::MenuState state) {
    if (!ComingSoon::HasScreen(state)) {
        ComingSoon::Display();
        return;
    }
    if (engine::EventSystem* events = engine::EventSystem::Current()) {
        _openedFrom = engine::Ref<engine::GameObject>(events->Selected());
    }
    HideActiveScreen();
    PrevMenuState = MenuState;
    MenuState = state;
    DisplayActiveScreen();
}

// [Section] Badges

void MenuController::RefreshMainScreen() {
    RefreshLikeIcon();
    RefreshWatchAndEarn();
    RefreshFreeTicket();
    RefreshCurrency();
}

void MenuController::RefreshLikeIcon() {
    Show(likeIconGo, false);
    if (DataController::OfferFacebookCompleted()) {
        return;
    }
    // The store's offer carries the coins it pays; without one the icon only asks for a like.
    StoreController* store = StoreController::Instance();
    const FreeOffer* offer =
        store != nullptr ? store->GetOfferWithType(FreeOfferType::Fblike) : nullptr;
    if (offer != nullptr && likeIconCoinsLabel != nullptr) {
        likeIconCoinsLabel->text = "N" + std::to_string(offer->coins) + "C";
    }
    Show(likeIconCoinsGo, offer != nullptr);
    Show(likeIconGo, true);
}

void MenuController::RefreshFreeTicket() {
    Show(freeTicketGo, DataController::Tickets() > 0);
}

void MenuController::RefreshWatchAndEarn() {
    if (!CloudServicesManager::GetRewardedCoinsEnabled()) {
        Show(watchAndEarnGo, false);
        return;
    }
    if (watchAndEarnReward != nullptr) {
        // Digits only, whatever the language: the label sits beside a coin.
        watchAndEarnReward->text = std::to_string(CloudServicesManager::GetRewardedCoins());
    }
    Show(watchAndEarnGo, true);
}

void MenuController::RefreshCurrency() {
    // Written on change only; the letter forms draw N as nothing and C as the coin.
    if (coinsLabel != nullptr) {
        coinsLabel->text = "N" + std::to_string(DataController::Coins()) + "C";
    }
    if (ticketsLabel != nullptr) {
        ticketsLabel->text = std::to_string(DataController::Tickets());
    }
    if (levelLabel != nullptr) {
        levelLabel->text = std::to_string(DataController::PlayerLevel());
    }
    if (playerNameLabel != nullptr) {
        playerNameLabel->text = DataController::PlayerName();
    }
}

// [Section] Main screen buttons

void MenuController::ButtonGarageClicked() {
    CloudServicesManager::LogButton("menu_garage");
    if (DataController::ShouldDisplayTrainerForScenario()) {
        return;  // the first tutorial step leads to the garage itself
    }
    PlaySound(AudioType::UI_CLICK);
    OpenScreen(MenuState::Carselect);
}

void MenuController::OnButtonFreeRideClicked() {
    CloudServicesManager::LogButton("menu_freeride");
    if (!HasChosenMotorbike()) {
        ShowScenarioStep();
        return;
    }
    PlaySound(AudioType::UI_CLICK);
    OpenScreen(MenuState::FreerideMenu);
}

void MenuController::OnButtonOnlineRacesClicked() {
    CloudServicesManager::LogButton("menu_online_races");
    if (!HasChosenMotorbike()) {
        ShowScenarioStep();
        return;
    }
    PlaySound(AudioType::UI_CLICK);
    OpenScreen(MenuState::OnlineRacesMenu);
}

void MenuController::OnButtonGangsClicked() {
    CloudServicesManager::LogButton("menu_gangs");
    if (!HasChosenMotorbike()) {
        ShowScenarioStep();
        return;
    }
    PlaySound(AudioType::UI_CLICK);
    OpenScreen(MenuState::GangsMenu);
}

void MenuController::ButtonProfileClicked() {
    CloudServicesManager::LogButton("menu_profile");
    PlaySound(AudioType::UI_CLICK);
    ProfileEditorController::Display();
}

void MenuController::ButtonSettingsClicked() {
    CloudServicesManager::LogButton("menu_settings");
    PlaySound(AudioType::UI_CLICK);
    SettingsController::Display();
}

void MenuController::ButtonBonusGameClicked() {
    CloudServicesManager::LogButton("menu_bonusgame");
    PlaySound(AudioType::UI_CLICK);
    if (MiniGameController* game = MiniGameController::Instance()) {
        game->Display();
    } else {
        ComingSoon::Display();
    }
}

void MenuController::ButtonWatchAndEarnClicked() {
    CloudServicesManager::LogButton("menu_watch_and_earn");
    PlaySound(AudioType::UI_CLICK);
    AdManager::DisplayRewardedAd(
        [] { DataController::AddCoins(CloudServicesManager::GetRewardedCoins()); });
}

void MenuController::ButtonDailyLoginRewardsClicked() {
    CloudServicesManager::LogButton("menu_daily_login_rewards");
    PlaySound(AudioType::UI_CLICK);
    DailyLoginBonusController::display();
}

void MenuController::ButtonDailyGiftClicked() {
    CloudServicesManager::LogButton("menu_daily_gift");
    PlaySound(AudioType::UI_CLICK);
    if (DailyGiftController* gift = DailyGiftController::Instance()) {
        gift->Show();
    }
}

void MenuController::ButtonLikeClicked() {
    CloudServicesManager::LogButton("menu_like");
    StoreController* store = StoreController::Instance();
    if (store != nullptr) {
        if (FreeOffer* offer = store->GetOfferWithType(FreeOfferType::Fblike)) {
            store->ButtonOfferClicked(*offer);  // pays on the return from the page
            return;
        }
    }
    DataController::SetOfferFacebookCompleted(true);
    if (store != nullptr) {
        store->DisplayFacebookPage();
        return;
    }
    const std::string link = engine::Settings::Current().GetString(SocialPageSetting, "");
    if (!IsWebLink(link)) {
        engine::Log::Warning("menu: the social page link \"{}\" ({}) is not a web page; not opened",
                             link, SocialPageSetting);
        return;
    }
    engine::NativeCalls::OpenUrl(link);
}

void MenuController::ButtonStoreClicked() {
    CloudServicesManager::LogButton("menu_store");
    PlaySound(AudioType::UI_CLICK);
    if (StoreController* store = StoreController::Instance()) {
        store->Display(StoreTypes::Free);
    }
}

// [Section] Back key

void MenuController::Update() {
    // Escape or the pad's B or back, unless an open list took it to close.
    if (engine::Input::GetBackKeyDown()) {
        ButtonBackClicked();
    }
}

bool MenuController::CloseFirstOverlay() {
    if (PopupController::IsOpen()) {
        PopupController::Hide();
    } else if (StoreController::IsOpen()) {
        StoreController::Instance()->Hide(true);  // the back sound follows
    } else if (DailyGiftController::IsOpen()) {
        DailyGiftController::Instance()->Hide();
    } else if (ExitController::IsOpen()) {
        ExitController::Hide();
    } else if (SettingsController::IsOpen()) {
        SettingsController::Hide();
    } else if (ProfileEditorController::IsOpen()) {
        ProfileEditorController::Hide();
    } else if (MiniGameController::IsOpen()) {
        // Taken even while a case is open, so back does not fall through to the screen below.
        MiniGameController::Instance()->ButtonBackClicked();
    } else {
        return false;
    }
    return true;
}

void MenuController::ButtonBackClicked() {
    CloudServicesManager::LogButton("menu_back");
    if (LoadingController::IsOpen()) {
        return;  // a scene is on its way
    }
    if (TrainerController::IsOpen()) {
        TrainerController::ButtonNextClicked();
        return;
    }
    if (ComingSoon::IsSearchingOpponent()) {
        return;  // the online rooms cancel their search here once they exist
    }
    if (CloseFirstOverlay()) {
        PlaySound(AudioType::UI_BACK);
        return;
    }
    if (DailyLoginBonusController::isOpen()) {
        DailyLoginBonusController::hide();
        PlaySound(AudioType::UI_BACK);
        return;
    }
    switch (MenuState) {
        case MenuState::Playnowscreen:
            ExitController::Display();
            break;
        case MenuState::Carselect:
            CloudServicesManager::LogButton("garage_back");
            PlaySound(AudioType::UI_BACK);
            HideActiveScreen();
            // Leaving on a motorbike still to buy falls back to the last one owned.
            if (GarageController* garage = GarageController::Instance()) {
                garage->ButtonCancelClicked();
            }
            if (PrevMenuState == MenuState::Playnowscreen) {
                ReturnToMainScreen();
            } else {
                MenuState = PrevMenuState;
                DisplayActiveScreen();
            }
            break;
        case MenuState::GangsMenu:
            if (GangsController* gangs = GangsController::instance()) {
                gangs->OnButtonBackClicked();
            }
            break;
        case MenuState::Modeselect:
            if (MapController* map = MapController::Instance()) {
                map->ButtonBackClicked();
            }
            break;
        case MenuState::FreerideMenu:
            if (FreeRideController* freeRide = FreeRideController::instance()) {
                freeRide->OnButtonBackClicked();
            }
            break;
        default:
            // The online rooms go back by their own rules when they come; a race (Ingame)
            // takes no back key here.
            break;
    }
}

// [Section] Start-up actions

void MenuController::QueueStartupAction(std::function<void()> action) {
    _startupActions.push_back(std::move(action));
}

void MenuController::ExecuteNextStartupAction() {
    if (MenuController* menu = Instance(); menu != nullptr && menu->IsActiveAndEnabled()) {
        menu->StartRoutine(menu->RunNextStartupAction());
    }
}

engine::Routine MenuController::RunNextStartupAction() {
    for (int frame = 0; frame < StartupActionFrames; ++frame) {
        co_await engine::EndOfFrame{};
    }
    if (_startupActions.empty()) {
        co_return;
    }
    std::function<void()> action = std::move(_startupActions.front());
    _startupActions.erase(_startupActions.begin());
    if (action) {
        action();
    }
}

// [Section] Reset

void MenuController::ResetState() {
    MenuState = game::MenuState::Playnowscreen;
    PrevMenuState = game::MenuState::Playnowscreen;
    _instance.Reset();
}

LANESPLIT_REGISTER_RESET(MenuController, &MenuController::ResetState);

}  // namespace game
