// The menu scene as the game builds it, headless: what entering shows for each request the race
// leaves, the back key's order, the level locks and their popup, the start-up action, every
// main-screen button's analytics event and sound, the free ride's start and the exit question.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "backend/null/NullAudio.h"
#include "content/catalogue/CountryCatalogue.h"
#include "content/catalogue/LanguageTables.h"
#include "content/catalogue/MotorbikeCatalogue.h"
#include "content/scenes/MenuScene.h"
#include "content/sounds/SoundLibrary.h"
#include "content/sounds/SoundScenes.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/frame.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/services/NativeCalls.h"
#include "engine/services/Settings.h"
#include "engine/services/TrustedClock.h"
#include "engine/storage/SaveDatabase.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/audio/MenuSoundController.h"
#include "game/career/FreeRideController.h"
#include "game/career/MapController.h"
#include "game/data/DataController.h"
#include "game/data/Utilities.h"
#include "game/garage/GarageController.h"
#include "game/menus/ComingSoon.h"
#include "game/menus/ExitController.h"
#include "game/menus/LoadingController.h"
#include "game/menus/MainMenuController.h"
#include "game/menus/MenuController.h"
#include "game/menus/PopupController.h"
#include "game/menus/ProfileEditorController.h"
#include "game/menus/SettingsController.h"
#include "game/menus/SharedMenusController.h"
#include "game/menus/TrainerController.h"
#include "game/rewards/DailyLoginBonusController.h"
#include "game/rewards/MiniGameController.h"
#include "game/rewards/StoreController.h"
#include "game/run/ApplicationController.h"
#include "game/run/SceneNames.h"
#include "game/services/CloudServicesManager.h"
#include "tests/support/MenuGame.h"

namespace {

using game::ApplicationController;
using game::AudioType;
using game::CloudServicesManager;
using game::DataController;
using game::MenuController;
using game::MenuState;
using game::PopupController;

// Sixty frames make a second, so the frame counts below read as time: Step(30) is half a second
// and Step(6 * 60) is six.
constexpr float Frame = 1.0f / 60.0f;

// Gives the whole logged line for a button, so "menu_store" becomes
// "select_content:content_type=button,item_id=menu_store". The tests match complete strings, so
// any change in the logged format has to be made here as well.
std::string ButtonEvent(std::string_view name) {
    return "select_content:content_type=button,item_id=" + std::string(name);
}

// Counts exact matches. The log keeps growing during a test, so a check on one action either
// expects the total or subtracts a count taken before it.
int CountOf(const std::vector<std::string>& events, const std::string& event) {
    return static_cast<int>(std::count(events.begin(), events.end(), event));
}

// A player's save, the game's catalogues and sounds, and the menu scene registered as the game
// registers it; the race scenes stand in as empty scenes that record which one was loaded.
class MenuFlow : public ::testing::Test {
protected:
    // The callback captures this and notes the name of a race scene when one is loaded, which lets
    // a test tell that a ride began without building the race.
    MenuFlow() {
        sound = &testsupport::BuildMenuGame(
            audio, [this](const std::string& name) { loadedRaceScene = name; });
    }
    // Runs before the audio member is destroyed, so the engine lets go of the device while the
    // object still exists.
    ~MenuFlow() override { engine::AudioDevice::Install(nullptr); }

    // Writes the level straight into the obscured preferences. Tests call it before Enter, because
    // the locks and hints are checked against the level found on entering.
    static void SetLevel(int level) {
        ASSERT_TRUE(engine::Prefs::Obscured().SetFloat("playerLevel", static_cast<float>(level)));
    }

    // Loads the menu and runs its first frame (the controllers' Start).
    void Enter() {
        // Can be called again within a test to enter the menu afresh. The menu pointer is fetched
        // anew after the load, since the earlier one belongs to the scene that was replaced.
        engine::SceneManager::LoadScene(game::MainMenuSceneName);
        menu = MenuController::Instance();
        ASSERT_NE(menu, nullptr);
        Step();
    }

    static void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            engine::Frame::Step(Frame);
        }
    }

    // Holds the key for one frame and releases it for another, so a following call counts as a new
    // press. The two frames matter wherever a test counts time.
    static void PressBackKey() {
        engine::Input::SetKey(engine::KeyCode::Escape, true);
        Step();
        engine::Input::SetKey(engine::KeyCode::Escape, false);
        Step();
    }

    // Presses the button component directly, without a touch or a frame. Whatever the button does
    // at once can be checked straight away, while a popup or panel that shows at the end of a
    // frame needs a Step first.
    static void Press(engine::GameObject* object) {
        ASSERT_NE(object, nullptr);
        auto* button = object->GetComponent<engine::Button>();
        ASSERT_NE(button, nullptr) << object->Name();
        button->Press();
    }

    // Searches the frame around the screens, where the profile, settings and store buttons sit;
    // MainChild searches the main screen with its mode buttons.
    [[nodiscard]] engine::GameObject* FrameChild(std::string_view path) const {
        return menu->containerGo->Find(path);
    }
    [[nodiscard]] engine::GameObject* MainChild(std::string_view path) const {
        return menu->mainScreenGo->Find(path);
    }

    // Finds plays by comparing clips with those of the type's pool, so any variant in the pool
    // counts and a missing pool gives 0. The figure covers the whole test, which is why callers
    // often subtract an earlier one.
    [[nodiscard]] int PlaysOf(AudioType type) {
        const game::AudioPool* pool = sound->audioList[static_cast<std::size_t>(type)];
        int count = 0;
        for (const auto& play : audio.Plays()) {
            for (const auto& clip :
                 pool != nullptr ? pool->clips : std::vector<engine::AudioClipPtr>{}) {
                count += play.clip == clip ? 1 : 0;
            }
        }
        return count;
    }

    [[nodiscard]] bool MenuMusicPlaying() {
        // Voice numbers begin at 1 and run up to and including VoiceCount. The music is recognised
        // by the name of its source, so renaming that object breaks this check.
        for (engine::AudioVoice voice = 1; voice <= audio.VoiceCount(); ++voice) {
            const auto& state = audio.Voice(voice);
            if (state.alive && state.sourceName == "MenuMusic" && state.playing) {
                return true;
            }
        }
        return false;
    }

    // Both objects have to be active: the frame can be hidden by a starting ride, and the main
    // screen by another screen.
    [[nodiscard]] bool MainScreenShown() const {
        return menu->containerGo->ActiveInHierarchy() && menu->mainScreenGo->ActiveInHierarchy();
    }

    backend::NullAudio audio;
    // Neither pointer owns its object. The menu pointer is null until a test enters the menu.
    game::MenuSoundController* sound = nullptr;
    MenuController* menu = nullptr;
    // Stays empty until a race scene is loaded, so an empty string means that no ride has begun.
    std::string loadedRaceScene;
};

// [Entering]

struct EntryCase {
    const char* name;
    // Runs before the menu loads, because the requests and the save are read while entering.
    std::function<void()> setUp;
    bool profileAsked;     // the profile editor's event
    bool scenarioStep;     // the first tutorial step asked for
    bool comingSoon;       // the "coming soon" popup over the main screen
    bool racesStillAsked;  // a second request waits for the next entry
    // Cases that leave this out expect the main screen.
    MenuState shown = MenuState::Playnowscreen;
};

class MenuEntry : public MenuFlow, public ::testing::WithParamInterface<EntryCase> {};

// Checks one entry from every side: which screen holds the state, what lies over it, which events
// and tutorial steps were sent, and which requests are left over.
TEST_P(MenuEntry, ShowsTheScreenTheRequestsAndTheSaveCallFor) {
    const EntryCase& c = GetParam();
    c.setUp();
    Enter();
    Step();  // the popup shows at the end of a frame

    EXPECT_EQ(MenuController::MenuState, c.shown);
    EXPECT_EQ(MainScreenShown(), c.shown == MenuState::Playnowscreen);
    if (c.shown == MenuState::Modeselect) {
        ASSERT_NE(game::MapController::Instance(), nullptr);
        EXPECT_TRUE(game::MapController::Instance()->IsShown()) << "a race's next leads to the map";
    }
    EXPECT_EQ(game::GarageController::Instance()->IsShown(), c.shown == MenuState::Carselect);
    EXPECT_EQ(menu->watchAndEarnReward->text,
              std::to_string(CloudServicesManager::GetRewardedCoins()))
        << "the main screen's badges are right behind whatever opens first";
    EXPECT_TRUE(MenuMusicPlaying());
    // With an empty name the editor opens by itself, yet the same event is logged as for a press
    // on the profile button.
    const auto& events = CloudServicesManager::LoggedEvents();
    EXPECT_EQ(CountOf(events, ButtonEvent("menu_profile")), c.profileAsked ? 1 : 0);
    EXPECT_EQ(game::ProfileEditorController::IsOpen(), c.profileAsked);
    const auto& steps = game::TrainerController::Requests();
    if (c.scenarioStep) {
        // The size is asserted first, so reading the first step below stays within the list.
        ASSERT_EQ(steps.size(), 1u);
        EXPECT_EQ(steps[0].type, game::TrainingTypes::Scenario);
        EXPECT_EQ(steps[0].targetName, "");
        EXPECT_EQ(steps[0].radius, 60.0f);
        EXPECT_TRUE(steps[0].right);
        EXPECT_EQ(steps[0].arrowAnimateConstant, 0.0f);
    } else {
        EXPECT_TRUE(steps.empty());
    }
    EXPECT_EQ(PopupController::IsOpen(), c.comingSoon);
    if (c.comingSoon) {
        EXPECT_EQ(PopupController::Title(), game::ComingSoon::TitleTerm);
        ASSERT_EQ(PopupController::Buttons().size(), 1u);
        EXPECT_EQ(PopupController::Buttons()[0].text, "ok");
        EXPECT_EQ(PopupController::Buttons()[0].color, game::PopupButtonColor::Yellow);
    }
    // The garage, multiplayer and rooms requests are gone after any of these entries. The races
    // request alone can outlive one, when the garage or the name editor came first.
    EXPECT_FALSE(ApplicationController::ShouldForwardToGarage);
    EXPECT_FALSE(ApplicationController::ShouldForwardToMultiplayer);
    EXPECT_FALSE(ApplicationController::ShouldForwardToRooms);
    EXPECT_EQ(ApplicationController::ShouldForwardToRaces, c.racesStillAsked);
}

INSTANTIATE_TEST_SUITE_P(
    , MenuEntry,
    ::testing::Values(
        EntryCase{"NoRequest", [] {}, false, false, false, false},
        EntryCase{"EmptyName", [] { DataController::SetPlayerName(""); }, true, false, false,
                  false},
        EntryCase{"NoMotorbike", [] { DataController::SetLastSelectedCarModel(""); }, false, true,
                  false, false},
        EntryCase{"Garage", [] { ApplicationController::ShouldForwardToGarage = true; }, false,
                  false, false, false, MenuState::Carselect},
        EntryCase{"Races", [] { ApplicationController::ShouldForwardToRaces = true; }, false, false,
                  false, false, MenuState::Modeselect},
        EntryCase{"Multiplayer", [] { ApplicationController::ShouldForwardToMultiplayer = true; },
                  false, false, true, false},
        // After an online race's home button the main screen stands in for the rooms.
        EntryCase{"RoomsOnly", [] { ApplicationController::ShouldForwardToRooms = true; }, false,
                  false, false, false},
        EntryCase{"GarageBeforeRaces",
                  [] {
                      // Three requests at once: the garage opens, the rooms request is dropped,
                      // and the races request waits for the next entry.
                      ApplicationController::ShouldForwardToGarage = true;
                      ApplicationController::ShouldForwardToRaces = true;
                      ApplicationController::ShouldForwardToRooms = true;
                  },
                  false, false, false, true, MenuState::Carselect},
        // A new rider's name comes first; the requests are left for later.
        EntryCase{"EmptyNameWithRequest",
                  [] {
                      // The name editor opens over the main screen and the races request is still
                      // set afterwards, so the map does not open on this entry.
                      DataController::SetPlayerName("");
                      ApplicationController::ShouldForwardToRaces = true;
                  },
                  true, false, false, true}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(MenuFlow, EnteringResetsTheScreenStateARaceLeft) {
    // Both values are static and so outlive the scene that set them. Without a reset on entering,
    // the menu would start in the state of the race just left.
    MenuController::MenuState = MenuState::Ingame;
    MenuController::PrevMenuState = MenuState::Carselect;
    Enter();
    EXPECT_EQ(MenuController::MenuState, MenuState::Playnowscreen);
    EXPECT_EQ(MenuController::PrevMenuState, MenuState::Playnowscreen);
}

TEST_F(MenuFlow, ShowsTheRidersNameCoinsTicketsAndLevelAndFollowsTheirChanges) {
    SetLevel(5);
    Enter();
    const game::SharedMenusController* bar = game::SharedMenusController::Instance();
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(bar->coinsLabel, nullptr);
    EXPECT_EQ(bar->usernameLabel->text, "Rider 4711");
    EXPECT_EQ(bar->coinsLabel->text, game::Utilities::FormatThousands(DataController::Coins()));
    EXPECT_EQ(bar->levelLabel->text, "5");
    DataController::AddCoins(250);
    DataController::AddTickets(2);
    // Seventy frames are about 1.17 seconds, just past the one-second count; checked earlier, the
    // labels could still show a figure on the way.
    Step(70);  // the bar counts each change for a second
    EXPECT_EQ(bar->coinsLabel->text, game::Utilities::FormatThousands(DataController::Coins()));
    EXPECT_EQ(bar->ticketsLabel->text, std::to_string(DataController::Tickets()));
}

TEST_F(MenuFlow, TheFreeTicketBadgeFollowsTheTickets) {
    // Taking away exactly what the save holds brings the tickets to 0, whatever number the player
    // starts with.
    DataController::AddTickets(-DataController::Tickets());
    Enter();
    EXPECT_FALSE(menu->freeTicketGo->ActiveInHierarchy());
    DataController::AddTickets(1);
    // No frame passes between the change and the check, so the badge has to be switched within the
    // AddTickets call itself.
    EXPECT_TRUE(menu->freeTicketGo->ActiveInHierarchy());
    DataController::AddTickets(-1);
    EXPECT_FALSE(menu->freeTicketGo->ActiveInHierarchy());
}

TEST_F(MenuFlow, TheLikeIconHidesOnceThePageWasFollowedAndWatchAndEarnShowsItsCoins) {
    Enter();
    EXPECT_TRUE(menu->likeIconGo->ActiveInHierarchy());
    ASSERT_TRUE(menu->likeIconCoinsGo->ActiveInHierarchy()) << "the store's offer shows its coins";
    EXPECT_EQ(menu->likeIconCoinsLabel->text,
              "N" + std::to_string(CloudServicesManager::GetFbCoins()) + "C");
    EXPECT_TRUE(menu->watchAndEarnGo->ActiveInHierarchy());
    EXPECT_EQ(menu->watchAndEarnReward->text,
              std::to_string(CloudServicesManager::GetRewardedCoins()));

    // Set between two entries, so this covers the icon being left out on entering; the next test
    // covers it going while the menu is open.
    DataController::SetOfferFacebookCompleted(true);
    Enter();
    EXPECT_FALSE(menu->likeIconGo->ActiveInHierarchy());
}

TEST_F(MenuFlow, TheLikeIconPaysTheStoresOfferOnReturnAndThenGoes) {
    // The address is set before the menu loads, and the expected native call below has to repeat
    // it exactly.
    ASSERT_TRUE(engine::Settings::Current().Override(
        "links.social_page=\"https://social.example.invalid/ride\""));
    Enter();
    // Remembered before the press, so that the payment can be checked as a difference from what
    // the save held.
    const int coins = DataController::Coins();
    Press(menu->likeIconGo);
    EXPECT_EQ(engine::NativeCalls::Calls(),
              std::vector<std::string>{"url:https://social.example.invalid/ride"});
    EXPECT_FALSE(DataController::OfferFacebookCompleted()) << "paid on the return, not before";
    // Plays the visit to the page: the game pauses, six seconds of frames go by, and it resumes.
    // Payment, the completed flag, the hidden icon and the popup are all due after the one frame
    // that follows.
    engine::Application::Pause();
    Step(6 * 60);
    engine::Application::Resume();
    Step();
    EXPECT_EQ(DataController::Coins(), coins + CloudServicesManager::GetFbCoins());
    EXPECT_TRUE(DataController::OfferFacebookCompleted());
    EXPECT_FALSE(menu->likeIconGo->ActiveInHierarchy());
    EXPECT_TRUE(PopupController::IsOpen());
}

TEST_F(MenuFlow, ThePlusBesideTheCoinsOpensTheStoreAndBackClosesIt) {
    Enter();
    Press(FrameChild("storeButton"));
    EXPECT_EQ(CountOf(CloudServicesManager::LoggedEvents(), ButtonEvent("menu_store")), 1);
    ASSERT_TRUE(game::StoreController::IsOpen());
    EXPECT_NE(game::StoreController::Instance()->GetOfferWithType(game::FreeOfferType::Rewarded),
              nullptr);
    // Taken after the store has opened, so that what is counted is the sound of the back key
    // alone.
    const int backSounds = PlaysOf(AudioType::UI_BACK);
    PressBackKey();
    EXPECT_FALSE(game::StoreController::IsOpen());
    EXPECT_FALSE(game::ExitController::IsOpen()) << "the back closed only the store";
    EXPECT_EQ(PlaysOf(AudioType::UI_BACK) - backSounds, 1);
}

// [Back key]

struct BackCase {
    const char* name;
    std::function<void()> open;
    bool popupAfter;
    bool exitAfter;
    bool settingsAfter;
    // Stays 0 where the key closes nothing: when it brings up the exit question and when the
    // loading screen holds it off.
    int backSounds;
    bool profileAfter = false;
};

class MenuBackKey : public MenuFlow, public ::testing::WithParamInterface<BackCase> {};

// Opens some windows, presses back once and checks what is left. A single press may close at most
// one of them, so each window has its own expected state.
TEST_P(MenuBackKey, TakesTheFirstRuleThatApplies) {
    const BackCase& c = GetParam();
    Enter();
    c.open();
    Step();  // a popup shows at the end of the frame
    // Both baselines come after the windows are open, so opening them cannot add to the counts.
    const int soundsBefore = PlaysOf(AudioType::UI_BACK);
    const auto eventsBefore =
        CountOf(CloudServicesManager::LoggedEvents(), ButtonEvent("menu_back"));

    PressBackKey();

    EXPECT_EQ(PopupController::IsOpen(), c.popupAfter);
    EXPECT_EQ(game::ExitController::IsOpen(), c.exitAfter);
    EXPECT_EQ(game::SettingsController::IsOpen(), c.settingsAfter);
    EXPECT_EQ(game::ProfileEditorController::IsOpen(), c.profileAfter);
    EXPECT_EQ(PlaysOf(AudioType::UI_BACK) - soundsBefore, c.backSounds);
    // The event is expected once in every case, even under the loading screen, where the key has
    // no other effect.
    EXPECT_EQ(
        CountOf(CloudServicesManager::LoggedEvents(), ButtonEvent("menu_back")) - eventsBefore, 1);
}

void OpenPopup() {
    game::ComingSoon::Display();
}

// Together the cases fix the order: the loading screen blocks the key, then a popup closes, then
// the exit question, the settings and the profile editor. With none of them open, the key asks
// whether to leave.
INSTANTIATE_TEST_SUITE_P(
    , MenuBackKey,
    ::testing::Values(BackCase{"MainScreenAsksToLeave", [] {}, false, true, false, 0},
                      BackCase{"PopupOverTheExitQuestionClosesAlone",
                               [] {
                                   game::ExitController::Display();
                                   OpenPopup();
                               },
                               false, true, false, 1},
                      BackCase{"PopupOverSettingsClosesAlone",
                               [] {
                                   game::SettingsController::Display();
                                   OpenPopup();
                               },
                               false, false, true, 1},
                      BackCase{"ExitQuestionBeforeSettings",
                               [] {
                                   // Both are open, and the exit question goes first while the
                                   // settings stay. A second press would then fall under the rule
                                   // for the settings alone.
                                   game::SettingsController::Display();
                                   game::ExitController::Display();
                               },
                               false, false, true, 1},
                      BackCase{"SettingsAlone", [] { game::SettingsController::Display(); }, false,
                               false, false, 1},
                      BackCase{"ExitQuestionAlone", [] { game::ExitController::Display(); }, false,
                               false, false, 1},
                      BackCase{"SettingsBeforeTheProfileEditor",
                               [] {
                                   // The editor is opened first and the settings over it; one
                                   // press closes the settings and leaves the editor, as the last
                                   // value of this case says.
                                   game::ProfileEditorController::Display();
                                   game::SettingsController::Display();
                               },
                               false, false, false, 1, true},
                      BackCase{"ProfileEditorAlone",
                               [] { game::ProfileEditorController::Display(); }, false, false,
                               false, 1},
                      BackCase{"LoadingScreenTakesNoBackKey",
                               [] {
                                   // The cover is shown first and the settings after it, yet the
                                   // key is still ignored. It is the cover being up that counts,
                                   // not which window came last.
                                   game::LoadingController::Display(false, false);
                                   game::SettingsController::Display();
                               },
                               false, false, true, 0}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(MenuFlow, TheRacesLoadingScreenDoesNotFollowIntoTheMenu) {
    // Leaving a race shows its loading screen just before the menu scene replaces it.
    game::LoadingController::Display(false, false);
    Enter();
    EXPECT_FALSE(game::LoadingController::IsOpen());
    // A cover still up would swallow the key, so the exit question appearing shows that input
    // works again as well.
    PressBackKey();
    EXPECT_TRUE(game::ExitController::IsOpen());
}

TEST_F(MenuFlow, TheTopBackButtonDoesWhatTheBackKeyDoes) {
    Enter();
    // The same button is pressed twice: with nothing open it asks whether to leave, and with the
    // question open it closes it. Both take effect within the press, without a frame between.
    Press(menu->backButtonGo);
    EXPECT_TRUE(game::ExitController::IsOpen());
    Press(menu->backButtonGo);
    EXPECT_FALSE(game::ExitController::IsOpen());
}

// [Locks]

struct LockCase {
    int level;
    bool freeRideLocked;
    bool onlineLocked;
};

class MenuLocks : public MenuFlow, public ::testing::WithParamInterface<LockCase> {};

// The free ride opens at level 7 and the online races at level 9. A locked mode must show its
// level and explain itself in a popup when the lock is pressed.
TEST_P(MenuLocks, ModesOpenAtTheirLevels) {
    const LockCase& c = GetParam();
    SetLevel(c.level);
    Enter();
    const auto* mainMenu = game::MainMenuController::Instance();
    ASSERT_NE(mainMenu, nullptr);
    // Pairs each mode button with its expected lock and the level written on it, so that one loop
    // checks both.
    const struct {
        engine::GameObject* button;
        bool locked;
        const char* level;
    } modes[] = {{mainMenu->btnFreeRide, c.freeRideLocked, "7"},
                 {mainMenu->btnOnlineRaces, c.onlineLocked, "9"}};
    for (const auto& mode : modes) {
        SCOPED_TRACE(mode.button->Name());
        engine::GameObject* lock = mode.button->Find("Lock");
        ASSERT_NE(lock, nullptr);
        EXPECT_EQ(lock->ActiveInHierarchy(), mode.locked);
        // The locked button itself refuses presses. Its Lock child carries a button of its own,
        // which is the one pressed below to bring up the popup.
        EXPECT_EQ(mode.button->GetComponent<engine::Button>()->IsInteractable(), !mode.locked);
        if (!mode.locked) {
            continue;
        }
        ASSERT_NE(lock->Find("Text"), nullptr);
        EXPECT_EQ(lock->Find("Text")->GetComponent<engine::Text>()->text, mode.level);

        Press(lock);
        Step();
        ASSERT_TRUE(PopupController::IsOpen());
        EXPECT_EQ(PopupController::Title(), "warning");
        EXPECT_EQ(PopupController::Message(),
                  "Reach level " + std::string(mode.level) + " to unlock this mode.");
        ASSERT_EQ(PopupController::Buttons().size(), 1u);
        EXPECT_EQ(PopupController::Buttons()[0].text, "ok");
        EXPECT_EQ(PopupController::Buttons()[0].color, game::PopupButtonColor::Yellow);
        // The event is made from the name of the button's object, so renaming that object changes
        // what is logged.
        EXPECT_EQ(CountOf(CloudServicesManager::LoggedEvents(),
                          ButtonEvent("mainmenu_locked_" + mode.button->Name())),
                  1);
        // The popup has to go before the next mode is checked; left open, it would satisfy that
        // mode's check without its lock having done anything.
        ASSERT_TRUE(PopupController::PressButton("ok"));
        EXPECT_FALSE(PopupController::IsOpen());
    }
}

// The levels sit on both sides of each threshold: 6 and 7 for the free ride, 8 and 9 for the
// online races.
INSTANTIATE_TEST_SUITE_P(, MenuLocks,
                         ::testing::Values(LockCase{6, true, true}, LockCase{7, false, true},
                                           LockCase{8, false, true}, LockCase{9, false, false}),
                         [](const auto& param) {
                             return "Level" + std::to_string(param.param.level);
                         });

// One save and the hint it should lead to. The expected list holds at most one entry, and the
// target is compared only when there is one.
struct HintCase {
    const char* name;
    int level;
    int playCount;
    bool caseOpen;  // the hints still due
    bool online;
    bool freeMode;
    std::vector<game::TrainingTypes> expected;
    const char* target;
};

class MenuHints : public MenuFlow, public ::testing::WithParamInterface<HintCase> {};

TEST_P(MenuHints, TheMainScreenShowsOneHintTheFirstThatApplies) {
    const HintCase& c = GetParam();
    // The whole save is written before entering, because the hint is chosen as the main screen
    // first shows.
    SetLevel(c.level);
    DataController::SetPlayCount(c.playCount);
    DataController::SetShouldDisplayTrainerForCaseOpen(c.caseOpen);
    DataController::SetShouldDisplayTrainerForOnlineMode(c.online);
    DataController::SetShouldDisplayTrainerForFreeMode(c.freeMode);
    Enter();
    const auto& steps = game::TrainerController::Requests();
    // Checks that there is a single hint even when several are due, and guards the reads of the
    // first entry below.
    ASSERT_EQ(steps.size(), c.expected.size());
    if (!steps.empty()) {
        EXPECT_EQ(steps[0].type, c.expected[0]);
        EXPECT_EQ(steps[0].targetName, c.target);
        EXPECT_EQ(steps[0].radius, 60.0f);
        EXPECT_TRUE(steps[0].right);
    }
}

using Hint = game::TrainingTypes;
// The order is case opening, online mode, free mode. At level 9 with all three due, a play count
// of 4 gives the case hint, while a count of 0 passes over it to the online hint. With those two
// done the free mode hint is left, and at level 6 none applies.
INSTANTIATE_TEST_SUITE_P(
    , MenuHints,
    ::testing::Values(
        HintCase{"Level6", 6, 0, true, true, true, {}, ""},
        HintCase{"FreeModeAt7", 7, 0, true, true, true, {Hint::FreeMode}, "BtnFreeRide"},
        HintCase{"OnlineModeAt9", 9, 0, true, true, true, {Hint::OnlineMode}, "BtnOnlineRaces"},
        HintCase{"CaseOpenFirst", 9, 4, true, true, true, {Hint::CaseOpen}, "caseOpenIcon"},
        HintCase{"FreeModeWhenTheOthersAreDone",
                 9,
                 4,
                 false,
                 false,
                 true,
                 {Hint::FreeMode},
                 "BtnFreeRide"},
        HintCase{"NoneDue", 9, 4, false, false, false, {}, ""}),
    [](const auto& param) { return std::string(param.param.name); });

// [Start-up actions]

TEST_F(MenuFlow, AStartupActionRunsOnceThreeDrawnFramesAfterTheMainScreenShows) {
    // Loads the scene directly instead of through Enter, which would run a frame before the action
    // is queued and shift the count.
    engine::SceneManager::LoadScene(game::MainMenuSceneName);
    menu = MenuController::Instance();
    int runs = 0;
    menu->QueueStartupAction([&runs] { ++runs; });
    // After two frames the action must still be waiting; the third runs it.
    Step(2);
    EXPECT_EQ(runs, 0);
    Step();
    EXPECT_EQ(runs, 1);
    // Both requests of the entry (the shown main screen and the entry itself) have finished.
    Step(10);
    EXPECT_EQ(runs, 1);
}

TEST_F(MenuFlow, NoStartupActionRunsWhileTheNewRiderNamesThemselves) {
    DataController::SetPlayerName("");
    engine::SceneManager::LoadScene(game::MainMenuSceneName);
    menu = MenuController::Instance();
    int runs = 0;
    menu->QueueStartupAction([&runs] { ++runs; });
    // Ten frames are well past the three that an action normally waits, so it is the open name
    // editor that holds it back.
    Step(10);
    EXPECT_EQ(runs, 0);
}

// [Buttons]

TEST_F(MenuFlow, EveryButtonSendsItsEventAndSound) {
    // Level 9 unlocks the online races, whose locked button would take no press.
    SetLevel(9);
    ASSERT_TRUE(engine::Settings::Current().Override(
        "links.social_page=\"https://social.example.invalid/lanesplit\""));
    Enter();
    struct Case {
        const char* event;
        // A function rather than a pointer, so that the object is looked up when its turn comes.
        std::function<engine::GameObject*()> button;
        int clicks;
        bool comingSoon;
    };
    const Case cases[] = {
        {"menu_profile", [this] { return FrameChild("profileButton"); }, 1, false},
        {"menu_settings", [this] { return FrameChild("settingsButton"); }, 1, false},
        {"menu_online_races", [this] { return MainChild("BtnOnlineRaces"); }, 1, true},
        {"menu_gangs", [this] { return MainChild("BtnGangs"); }, 1, false},
        {"menu_garage", [this] { return MainChild("BtnGarage"); }, 1, false},
        {"menu_bonusgame", [this] { return menu->miniGameIconGo; }, 1, false},
        {"menu_watch_and_earn", [this] { return menu->watchAndEarnGo; }, 1, false},
        {"menu_daily_login_rewards", [this] { return menu->dailyLoginRewardButton; }, 1, false},
        {"menu_like", [this] { return menu->likeIconGo; }, 1, false},
        {"menu_store", [this] { return FrameChild("storeButton"); }, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        // Closes whatever the case before left open, so that the checks on this button see its own
        // effect.
        PopupController::Hide();
        game::SettingsController::Hide();
        game::ProfileEditorController::Hide();
        if (game::StoreController::IsOpen()) {
            game::StoreController::Instance()->Hide(true);
        }
        // Clicks closer together than the click pool's interval sound once.
        Step(30);
        const int clicksBefore = PlaysOf(AudioType::UI_CLICK);
        Press(c.button());
        Step();
        // The total is expected to be 1 without a baseline, which works because no event appears
        // twice in the table. A second row for the same event would break this.
        EXPECT_EQ(CountOf(CloudServicesManager::LoggedEvents(), ButtonEvent(c.event)), 1);
        EXPECT_EQ(PlaysOf(AudioType::UI_CLICK) - clicksBefore, c.clicks);
        EXPECT_EQ(PopupController::IsOpen(), c.comingSoon);
        if (c.comingSoon) {
            EXPECT_EQ(PopupController::Title(), game::ComingSoon::TitleTerm);
        }
        // Comparing through string_view compares the text; two plain char pointers would compare
        // addresses.
        if (c.event == std::string_view("menu_daily_login_rewards")) {
            EXPECT_TRUE(game::DailyLoginBonusController::isOpen());
            // Closed here because the window leaves the menu state alone, so the back key at the
            // end of the loop would not be pressed for it.
            game::DailyLoginBonusController::hide();
        }
        if (c.event == std::string_view("menu_bonusgame")) {
            EXPECT_TRUE(game::MiniGameController::IsOpen());
            PressBackKey();  // back closes the case game first
            EXPECT_FALSE(game::MiniGameController::IsOpen());
            EXPECT_EQ(MenuController::MenuState, MenuState::Playnowscreen);
        }
        // The state has to be checked first: on the main screen the back key would open the exit
        // question over the next case.
        if (MenuController::MenuState != MenuState::Playnowscreen) {
            PressBackKey();  // a screen that opened goes back to the main screen
        }
    }
    EXPECT_FALSE(DataController::OfferFacebookCompleted()) << "the store's offer pays on return";
    // The page's address only has to be among the native calls, in any position.
    const auto& calls = engine::NativeCalls::Calls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "url:https://social.example.invalid/lanesplit"),
              calls.end());
    EXPECT_EQ(MenuController::MenuState, MenuState::Playnowscreen)
        << "no screen still to come takes the menu's state";
}

TEST_F(MenuFlow, TheSettingsAndProfileButtonsOpenTheirPanels) {
    Enter();
    Press(FrameChild("settingsButton"));
    Step();  // a panel shows at the end of the frame
    EXPECT_TRUE(game::SettingsController::IsOpen());
    PressBackKey();
    EXPECT_FALSE(game::SettingsController::IsOpen());

    Press(FrameChild("profileButton"));
    Step();
    ASSERT_TRUE(game::ProfileEditorController::IsOpen());
    // The editor opens with the current name filled in.
    EXPECT_EQ(game::ProfileEditorController::Instance()->nameInput->text(), "Rider 4711");
    PressBackKey();
    EXPECT_FALSE(game::ProfileEditorController::IsOpen());
    // Closing by the back key leaves the saved name as it was.
    EXPECT_EQ(DataController::PlayerName(), "Rider 4711");
}

TEST_F(MenuFlow, ANewRiderNamesThemselvesThenTheTutorialBegins) {
    DataController::SetPlayerName("");
    DataController::SetShouldDisplayTrainerForScenario(true);
    Enter();
    Step();
    ASSERT_TRUE(game::ProfileEditorController::IsOpen());
    game::ProfileEditorController& editor = *game::ProfileEditorController::Instance();
    const std::string offered = editor.nameInput->text();
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // that the offered name begins with "Rider ".
    EXPECT_EQ(offered.rfind("Rider ", 0), 0u) << offered;
    // The tutorial has to wait while the editor is open, since its first step would otherwise
    // compete with the naming.
    EXPECT_TRUE(game::TrainerController::Requests().empty());

    editor.nameInput->SetText("Nova");
    // No frame follows this press: the editor closes, the name is saved, the top bar changes and
    // the first tutorial step is asked for within the one call.
    Press(editor.container->Find("panel/okButton"));
    EXPECT_FALSE(game::ProfileEditorController::IsOpen());
    EXPECT_EQ(DataController::PlayerName(), "Nova");
    EXPECT_EQ(game::SharedMenusController::Instance()->usernameLabel->text, "Nova");
    const auto& steps = game::TrainerController::Requests();
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].type, game::TrainingTypes::Scenario);
    EXPECT_EQ(steps[0].targetName, "");
    EXPECT_EQ(steps[0].radius, 60.0f);
}

TEST_F(MenuFlow, TheGarageWaitsForTheFirstTutorialStepAndModesForAMotorbike) {
    DataController::SetShouldDisplayTrainerForScenario(true);
    SetLevel(9);
    Enter();
    // The player has a motorbike but the first tutorial step is still due, so the garage button
    // must stay quiet, with neither a popup nor a click.
    Press(MainChild("BtnGarage"));
    Step();
    EXPECT_FALSE(PopupController::IsOpen()) << "the first step leads to the garage itself";
    EXPECT_EQ(PlaysOf(AudioType::UI_CLICK), 0);

    // Cleared only after entering. An entry without a motorbike asks for the first step itself,
    // which would add a fourth to the three counted below.
    DataController::SetLastSelectedCarModel("");
    for (const char* mode : {"BtnFreeRide", "BtnOnlineRaces", "BtnGangs"}) {
        Press(MainChild(mode));
    }
    // Three seconds are longer than the two a free ride waits before loading, so an empty scene
    // name afterwards means that no ride was started.
    Step(3 * 60);
    const auto& steps = game::TrainerController::Requests();
    EXPECT_EQ(
        std::count_if(steps.begin(), steps.end(),
                      [](const auto& step) { return step.type == game::TrainingTypes::Scenario; }),
        3)
        << "each mode button shows the first step again";
    EXPECT_FALSE(PopupController::IsOpen());
    EXPECT_EQ(loadedRaceScene, "");
}

TEST_F(MenuFlow, SocialLinksThatAreNoWebPageAreNotOpened) {
    // A file address in place of a web one: the press must then reach no native call at all.
    ASSERT_TRUE(engine::Settings::Current().Override("links.social_page=\"file:///etc/passwd\""));
    Enter();
    Press(menu->likeIconGo);
    EXPECT_TRUE(engine::NativeCalls::Calls().empty());
}

// [Free ride]

TEST_F(MenuFlow, FreeRideRidesTheChosenMapTwoSecondsLater) {
    // The lowest level at which the free ride button takes a press.
    SetLevel(7);
    Enter();
    ASSERT_TRUE(MenuMusicPlaying());
    Press(MainChild("BtnFreeRide"));

    EXPECT_EQ(CountOf(CloudServicesManager::LoggedEvents(), ButtonEvent("menu_freeride")), 1);
    EXPECT_EQ(PlaysOf(AudioType::UI_CLICK), 1);
    EXPECT_EQ(MenuController::MenuState, MenuState::FreerideMenu);
    ASSERT_TRUE(game::FreeRideController::isOpen());
    EXPECT_FALSE(game::LoadingController::IsOpen()) << "the maps show first";
    // Half a second between the two presses, since clicks that come too close together sound once
    // and the count below expects two.
    Step(30);
    // The first map button stands for the village, as the map type and the scene name below
    // confirm.
    Press(game::FreeRideController::instance()->mapButtons[0]);
    EXPECT_EQ(PlaysOf(AudioType::UI_CLICK), 2);
    EXPECT_FALSE(game::FreeRideController::isOpen());
    EXPECT_TRUE(game::LoadingController::IsOpen());
    // The music stops and the menu hides with the press itself, well before the race scene loads.
    EXPECT_FALSE(MenuMusicPlaying());
    EXPECT_FALSE(menu->containerGo->ActiveInHierarchy());
    EXPECT_FALSE(menu->mainScreenGo->ActiveInHierarchy());
    EXPECT_EQ(ApplicationController::CurrentGameType, game::GameType::FreeRide);
    EXPECT_EQ(ApplicationController::CurrentMapType, game::MapType::Village);
    // The time of day varies from ride to ride, so the one chosen is kept to build the expected
    // scene name.
    const game::TimeOfDay time = ApplicationController::CurrentTimeOfDay;

    // The back key does nothing while the loading screen is up.
    PressBackKey();
    EXPECT_FALSE(game::ExitController::IsOpen());
    // The back key already took 2 frames, so this makes 117, or 1.95 seconds, and nothing may have
    // loaded. Ten more make 127, about 2.12 seconds, which is past the two-second wait.
    Step(115);
    EXPECT_EQ(loadedRaceScene, "") << "the scene loads 2 s after the press";
    Step(10);
    EXPECT_EQ(loadedRaceScene,
              game::RaceSceneName(game::GameType::FreeRide, game::MapType::Village, time));
}

TEST_F(MenuFlow, FreeRideTimesOfDayVaryAndLeaveTheGameRandomAlone) {
    SetLevel(7);
    // The shared generator's state is compared before and after, so choosing a time of day must
    // not draw from it; a draw there would shift the other random results of the game.
    const engine::Random::State before = engine::Random::Shared().GetState();
    std::vector<int> seen(3, 0);
    for (int ride = 0; ride < 12; ++ride) {
        Enter();
        Press(MainChild("BtnFreeRide"));
        Press(game::FreeRideController::instance()->mapButtons[0]);
        ++seen[static_cast<std::size_t>(ApplicationController::CurrentTimeOfDay)];
        // Takes the loading screen down before the menu is entered again. The ride itself does not
        // load, as too few frames pass.
        game::LoadingController::Hide();
    }
    EXPECT_EQ(engine::Random::Shared().GetState(), before);
    // Counts the empty slots: none of the three times of day may be left at 0 after twelve rides.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 0), 0) << "every time of day comes up";
}

// [Exit question]

TEST_F(MenuFlow, LeavingSendsTheGameToTheBackgroundAndStayingDoesNot) {
    Enter();
    game::ExitController::Display();
    auto* exit = game::ExitController::Instance();
    ASSERT_NE(exit, nullptr);
    // Staying closes the question and must not reach the platform at all.
    Press(exit->container->Find("panel/cancelButton"));
    EXPECT_FALSE(game::ExitController::IsOpen());
    EXPECT_TRUE(engine::NativeCalls::Calls().empty());

    game::ExitController::Display();
    Press(exit->container->Find("panel/exitButton"));
    EXPECT_FALSE(game::ExitController::IsOpen());
    // Comparing the whole list shows that leaving makes this one call and nothing else.
    EXPECT_EQ(engine::NativeCalls::Calls(), std::vector<std::string>{"background"});
    // The same controller as before means that the menu was not loaded again.
    EXPECT_EQ(MenuController::Instance(), menu) << "the game keeps its scene and state";
}

// [Backdrop]

TEST_F(MenuFlow, TheMenuCameraShowsTheRidersMotorbikeOnItsPlinth) {
    Enter();
    engine::Camera* camera = engine::Camera::Main();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->gameObject().Name(), "MenuCamera");
    engine::GameObject* bike = engine::SceneManager::ActiveScene().Find("Backdrop/Stage/ShowBike");
    ASSERT_NE(bike, nullptr);
    std::vector<engine::MeshRenderer*> parts;
    bike->GetComponentsInChildren(parts);
    EXPECT_GE(parts.size(), 5u) << "wheels, body, frame, seat, bars";
    // On screen, right of the buttons down the left and clear of the top bar.
    const glm::vec3 seen = camera->WorldToViewportPoint(
        bike->transform().Position() + glm::vec3(0.0f, 0.6f, 0.0f), 1280.0f / 720.0f);
    // The viewport point has depth in z, positive in front of the camera, and x and y as fractions
    // of the screen. On a width of 1280 the limits for x are pixels 576 and 1216.
    EXPECT_GT(seen.z, 0.0f);
    EXPECT_GT(seen.x, 0.45f);
    EXPECT_LT(seen.x, 0.95f);
    EXPECT_GT(seen.y, 0.15f);
    EXPECT_LT(seen.y, 0.8f);
}

// [Keys]

TEST_F(MenuFlow, TheKeysAloneAskToLeaveAndStay) {
    // At level 7 the free ride is open, so its button can hold the focus; below that the focus
    // goes to its lock, as the next test shows.
    SetLevel(7);
    Enter();
    engine::EventSystem* events = engine::EventSystem::Current();
    ASSERT_NE(events, nullptr);
    EXPECT_EQ(events->Selected(), MainChild("BtnFreeRide")) << "the main screen's first mode";

    PressBackKey();
    ASSERT_TRUE(game::ExitController::IsOpen());
    // The focus must move into the question when it opens. Return then presses the cancel button,
    // which makes staying the result of a hasty key.
    EXPECT_EQ(events->Selected(),
              game::ExitController::Instance()->container->Find("panel/cancelButton"))
        << "staying is the question's first answer";

    engine::Input::SetKey(engine::KeyCode::Return, true);
    Step();
    engine::Input::SetKey(engine::KeyCode::Return, false);
    Step();
    EXPECT_FALSE(game::ExitController::IsOpen());
    EXPECT_EQ(events->Selected(), MainChild("BtnFreeRide")) << "the focus comes back";
    // An empty list confirms that Return chose to stay, as leaving would have recorded a call.
    EXPECT_TRUE(engine::NativeCalls::Calls().empty());
}

TEST_F(MenuFlow, ANewRidersKeysFindTheFreeRideLockAndItsPopup) {
    Enter();
    engine::EventSystem* events = engine::EventSystem::Current();
    ASSERT_NE(events, nullptr);
    // No level is set here, so the player has the level of the prepared save, at which the free
    // ride is still locked.
    engine::GameObject* lock = MainChild("BtnFreeRide/Lock");
    EXPECT_EQ(events->Selected(), lock) << "the locked button takes no key presses; its lock does";

    // Return goes down for one frame and up for the next, so two calls in a row count as two
    // separate presses.
    const auto pressReturn = [] {
        engine::Input::SetKey(engine::KeyCode::Return, true);
        Step();
        engine::Input::SetKey(engine::KeyCode::Return, false);
        Step();
    };
    pressReturn();
    ASSERT_TRUE(PopupController::IsOpen());
    EXPECT_EQ(PopupController::Title(), "warning");
    // The same key now closes the popup, so the focus must have moved from the lock to the popup's
    // button.
    pressReturn();
    EXPECT_FALSE(PopupController::IsOpen());
    EXPECT_EQ(events->Selected(), lock) << "the focus comes back to the lock";
}

}  // namespace

namespace {

TEST_F(MenuFlow, TodaysBonusOpensOverTheMainScreenAndTheBackKeyClosesIt) {
    // Makes the bonus due today. It is set before entering so that the window can open by itself.
    DataController::SetNextLoginBonusDate(engine::TrustedClock::TodayLocal());
    Enter();
    Step(10);
    ASSERT_TRUE(game::DailyLoginBonusController::isOpen());
    PressBackKey();
    EXPECT_FALSE(game::DailyLoginBonusController::isOpen());
    EXPECT_FALSE(game::ExitController::IsOpen()) << "the back key closed the window, not the game";
    // Still due: the menu's button opens it again, and a claim closes it for the day.
    Press(menu->dailyLoginRewardButton);
    Step(2);
    ASSERT_TRUE(game::DailyLoginBonusController::isOpen());
    // Claiming closes the window within the call and uses up the day's bonus, whereas closing it
    // by the back key left the bonus due.
    game::DailyLoginBonusController::Instance()->buttonClaimNowClicked();
    EXPECT_FALSE(game::DailyLoginBonusController::isOpen());
    EXPECT_FALSE(game::DailyLoginBonusController::canClaimBonus());
}

}  // namespace
