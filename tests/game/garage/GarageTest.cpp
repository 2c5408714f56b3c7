// The garage in the menu scene as the game builds it, headless: the first purchase of a fresh
// installation, browsing, buying and upgrading with their coin rules, the stats panel's texts and
// bars, the item lists with their previews, taps and sounds, the online record after each kind
// of change, and the camera's pinch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "backend/null/NullAudio.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/frame.h"
#include "engine/input/Input.h"
#include "engine/render/Material.h"
#include "engine/render/RenderList.h"
#include "engine/services/Localization.h"
#include "engine/storage/SaveDatabase.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/audio/MenuSoundController.h"
#include "game/data/DataController.h"
#include "game/data/Utilities.h"
#include "game/garage/GarageCameraController.h"
#include "game/garage/GarageController.h"
#include "game/garage/MultiPlayerRenderCamera.h"
#include "game/garage/ShowBike.h"
#include "game/menus/LoadingController.h"
#include "game/menus/MenuController.h"
#include "game/menus/PopupController.h"
#include "game/online/MultiplayerConnection.h"
#include "game/run/ApplicationController.h"
#include "game/run/GameColors.h"
#include "game/run/SceneNames.h"
#include "game/services/CloudServicesManager.h"
#include "game/vehicle/CarController.h"
#include "tests/support/MenuGame.h"

namespace {

using game::AudioType;
using game::CarData;
using game::DataController;
using game::GarageController;
using game::GarageTabType;
using game::MenuController;
using game::MenuState;
using game::UpgradeStat;

// Seconds handed to each engine frame. Waits are counted in frames, so 30 steps are half a second,
// 120 are two seconds and 200 a little over three.
constexpr float Frame = 1.0f / 60.0f;

// Each test gets its own fixture, so saved values are arranged between the constructor and Open,
// which loads the menu scene on top of them. Until Open has run, menu and garage are null and the
// helpers that read the garage must not be called. Helpers holding ASSERT checks return void,
// because such a check leaves its function with a plain return.
class Garage : public ::testing::Test {
protected:
    // A returning rider who owns the catalogue's first motorbike and rides it.
    Garage() {
        // The returned sound controller is kept because PlaysOf needs its pools to tell which kind
        // of sound a recorded play was. The callback takes a string and ignores it.
        sound = &testsupport::BuildMenuGame(audio, [](const std::string&) {});
        DataController::SetCarPurchased(DataController::LastSelectedCarModel(), true);
    }
    // A destructor's body runs before the members are destroyed, so the installed device is
    // replaced by null while the audio member still exists.
    ~Garage() override { engine::AudioDevice::Install(nullptr); }

    // Enters the menu and opens the garage as the main screen's button does.
    void Open() {
        // One frame runs on the loaded scene before the two instances are read, and both are
        // checked before the garage screen is asked for. Another frame then passes before the
        // garage must report itself shown.
        engine::SceneManager::LoadScene(game::MainMenuSceneName);
        Step();
        menu = MenuController::Instance();
        garage = GarageController::Instance();
        ASSERT_NE(menu, nullptr);
        ASSERT_NE(garage, nullptr);
        menu->OpenScreen(MenuState::Carselect);
        Step();
        ASSERT_TRUE(garage->IsShown());
    }

    // Runs the engine by a fixed time step instead of the clock, so a test gets the same frames on
    // any machine.
    static void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            engine::Frame::Step(Frame);
        }
    }

    // A press, then half a second: the interface's sound pools sound presses closer together
    // than their interval once.
    static void Press(engine::GameObject* object) {
        // A missing, hidden or buttonless object fails the test here, so a press stands for one a
        // player could make. Tests that must reach a hidden control call the garage's method
        // directly instead.
        ASSERT_NE(object, nullptr);
        ASSERT_TRUE(object->ActiveInHierarchy()) << object->Name() << " is hidden";
        auto* button = object->GetComponent<engine::Button>();
        ASSERT_NE(button, nullptr) << object->Name();
        button->Press();
        Step(30);
    }

    // The key is down for one frame and up for the next, so a later call is again a fresh press
    // and not a key still held.
    static void PressBackKey() {
        engine::Input::SetKey(engine::KeyCode::Escape, true);
        Step();
        engine::Input::SetKey(engine::KeyCode::Escape, false);
        Step();
    }

    // Works by the difference, since coins are added and not set: with 500 coins and a target of 0
    // it adds -500.
    static void SetCoins(int coins) { DataController::AddCoins(coins - DataController::Coins()); }

    // Gives a reference into the application's own car list, so a change made through it, such as
    // a raised upgrade level, is what the garage reads too.
    static CarData& Car(std::string_view model) {
        for (CarData& car : game::ApplicationController::Instance()->cars) {
            if (car.model == model) {
                return car;
            }
        }
        // The function must return a reference, so it records the failure without stopping and
        // falls back to the first car. The list must therefore not be empty.
        ADD_FAILURE() << "no " << model;
        return game::ApplicationController::Instance()->cars.front();
    }

    // Counts the recorded plays whose clip belongs to the pool of this type. The count runs from
    // the start of the test and is not reset between steps, so a second spray is expected as 2,
    // not 1. A type without a pool counts as 0.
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

    // Buy and cancel are both looked up under buyButtonGo, so Press can reach them only while that
    // object is active, which is while something unowned is on show or previewed.
    [[nodiscard]] engine::GameObject* BuyButton() const {
        return garage->buyButtonGo->Find("buyButton");
    }
    [[nodiscard]] engine::GameObject* CancelButton() const {
        return garage->buyButtonGo->Find("cancelButton");
    }
    // Reads the model at the garage's current index. This can be a bike the player only looks at,
    // unlike DataController::LastSelectedCarModel, which is the saved choice; several tests
    // compare the two.
    [[nodiscard]] const std::string& ModelShown() const {
        return game::ApplicationController::Instance()
            ->cars[static_cast<std::size_t>(garage->CurrentCarIndex())]
            .model;
    }
    // Follows the bike now on show and dereferences it unchecked. Ask again after browsing rather
    // than keeping the reference, because the former model is removed.
    [[nodiscard]] const engine::Material& Body() const {
        return *garage->CurrentCar()->bodyColorMat;
    }
    [[nodiscard]] const engine::Material& Tire() const {
        return *garage->CurrentCar()->tireColorMat;
    }
    // Looks at two of the four tabs: true needs both active, while false says only that at least
    // one is hidden.
    [[nodiscard]] bool TabsShown() const {
        return garage->colorsTab.button->ActiveSelf() && garage->upgradesTab.button->ActiveSelf();
    }

    // Opens a tab and returns its item buttons.
    const std::vector<engine::GameObject*>& OpenTab(GarageTabType type) {
        // A type other than the three item kinds falls through to the upgrades tab.
        game::GarageTab& tab = type == GarageTabType::Color   ? garage->colorsTab
                               : type == GarageTabType::Decal ? garage->decalsTab
                               : type == GarageTabType::Tires ? garage->tiresTab
                                                              : garage->upgradesTab;
        // The tab is pressed only when closed, so calling this again for an open tab sends no
        // second press and goes straight to the buttons.
        if (!garage->IsTabOpen(type)) {
            Press(tab.button);
        }
        return garage->ItemButtons(type);
    }

    // Gives null when the child is missing or has no Text. Callers dereference the result
    // directly, so they pass only names that the item buttons are known to have.
    static engine::Text* TextOf(engine::GameObject* button, std::string_view child) {
        engine::GameObject* found = button->Find(child);
        return found != nullptr ? found->GetComponent<engine::Text>() : nullptr;
    }

    // Records the plays that PlaysOf counts. It belongs to the fixture, so counts start at zero in
    // each test.
    backend::NullAudio audio;
    game::MenuSoundController* sound = nullptr;
    // Set by Open and not owned: both point at the instances living in the loaded menu scene.
    MenuController* menu = nullptr;
    GarageController* garage = nullptr;
};

// [Section] First purchase and browsing

TEST_F(Garage, AFreshInstallationBuysTheFirstModelBeforeAnythingElseMoves) {
    // Undoes the fixture's purchase. This must come before the selection is cleared on the next
    // line, because the selection is what names the model to take back.
    DataController::SetCarPurchased(DataController::LastSelectedCarModel(), false);
    DataController::SetLastSelectedCarModel("");
    Open();
    const CarData& first = game::ApplicationController::Instance()->cars.front();
    // Both conditions are needed for the checks below: a free model would leave the coins
    // unchanged, and one too dear would open the popup instead of being bought.
    ASSERT_GT(first.price, 0) << "the first model costs coins";
    ASSERT_LT(first.price, DataController::Coins()) << "and the starting coins buy it";
    EXPECT_EQ(garage->CurrentCarIndex(), 0);
    EXPECT_TRUE(garage->purchasePriceContainerGo->ActiveSelf());
    EXPECT_EQ(garage->purchasePrice->text,
              game::Utilities::FormatThousands(first.price) + "\u00A9");
    EXPECT_FALSE(TabsShown());

    // Without an owned bike these three actions must do nothing, not even click. The tab goes
    // through TabClicked because Press refuses a hidden button, and the tabs are not shown yet.
    Press(garage->nextCarGo);
    Press(garage->previousCarGo);
    garage->TabClicked(garage->colorsTab.button);
    EXPECT_EQ(garage->CurrentCarIndex(), 0) << "browsing waits for the first motorbike";
    EXPECT_FALSE(garage->IsTabOpen(GarageTabType::Color));
    EXPECT_EQ(PlaysOf(AudioType::UI_CLICK), 0);

    // Taken just before the purchase, so the check below sees exactly one price taken, whatever
    // the starting amount was.
    const int coins = DataController::Coins();
    Press(BuyButton());
    // One press has to do the whole purchase: choose the model, take its price, play one sound,
    // bring in the tabs, swap the buy button for the next button and fill in the online record.
    EXPECT_EQ(DataController::LastSelectedCarModel(), first.model);
    EXPECT_EQ(DataController::Coins(), coins - first.price);
    EXPECT_EQ(PlaysOf(AudioType::UI_PURCHASE), 1);
    EXPECT_TRUE(TabsShown());
    EXPECT_FALSE(garage->buyButtonGo->ActiveSelf());
    EXPECT_TRUE(garage->nextButtonGo->ActiveSelf());
    EXPECT_FALSE(DataController::ShouldDisplayTrainerForFirstMotoBuy());
    EXPECT_EQ(game::MultiplayerConnection::CarData.CarModel, first.model);

    Press(garage->nextCarGo);
    EXPECT_EQ(garage->CurrentCarIndex(), 1) << "browsing opens with the first motorbike";
}

TEST_F(Garage, BrowsingOntoAnUnownedModelAndBackReturnsToTheOwnedOne) {
    Open();
    const std::string owned = DataController::LastSelectedCarModel();
    ASSERT_EQ(ModelShown(), owned);
    Press(garage->nextCarGo);
    // The rest of the test depends on the neighbour being unowned; an owned one would become the
    // player's bike at once, as the next test shows.
    ASSERT_FALSE(Car(ModelShown()).IsPurchased());
    EXPECT_TRUE(garage->buyButtonGo->ActiveSelf());
    EXPECT_EQ(DataController::LastSelectedCarModel(), owned) << "looking is not choosing";

    // Leaving by the back key must put the owned bike back even though cancel was never pressed.
    // The index is read while the garage is hidden, then again after reopening.
    PressBackKey();
    EXPECT_EQ(MenuController::MenuState, MenuState::Playnowscreen);
    EXPECT_FALSE(garage->IsShown());
    EXPECT_EQ(ModelShown(), owned);
    menu->OpenScreen(MenuState::Carselect);
    EXPECT_EQ(ModelShown(), owned);
    EXPECT_FALSE(garage->buyButtonGo->ActiveSelf());

    // Wrapping back past the first model onto the last one, then pressing cancel.
    Press(garage->previousCarGo);
    // Going back from index 0 wraps to the end of the list: with five models it would be index 4.
    // That one is unowned, so cancel is there to be pressed.
    EXPECT_EQ(garage->CurrentCarIndex(),
              static_cast<int>(game::ApplicationController::Instance()->cars.size()) - 1);
    Press(CancelButton());
    EXPECT_EQ(ModelShown(), owned);
}

TEST_F(Garage, BrowsingOntoAnotherOwnedModelMakesItThePlayersMotorbike) {
    const CarData& third = game::ApplicationController::Instance()->cars[2];
    DataController::SetCarPurchased(third.model, true);
    Open();
    // The index goes 0, 1, 2. The bike at 1 is unowned and is only looked at on the way; the one
    // at 2 is owned and so is saved as the player's choice.
    Press(garage->nextCarGo);
    Press(garage->nextCarGo);
    EXPECT_EQ(DataController::LastSelectedCarModel(), third.model);
    EXPECT_EQ(game::MultiplayerConnection::CarData.CarModel, third.model);
    EXPECT_FALSE(garage->buyButtonGo->ActiveSelf());
    PressBackKey();
    EXPECT_EQ(DataController::LastSelectedCarModel(), third.model) << "kept on leaving";
}

TEST_F(Garage, TheArrowKeysBrowseFromTheBrowseArrowAndTheShownBikeIsForShowOnly) {
    const CarData& second = game::ApplicationController::Instance()->cars[1];
    Open();
    auto* arrow = garage->nextCarGo->GetComponent<game::BrowseButton>();
    ASSERT_NE(arrow, nullptr);
    // OnMove returns whether the arrow used the move. Right goes to the second model and left
    // comes back, while an upward move is refused so that it can go to another control.
    EXPECT_TRUE(arrow->OnMove({1.0f, 0.0f}));
    EXPECT_EQ(ModelShown(), second.model);
    EXPECT_TRUE(arrow->OnMove({-1.0f, 0.0f}));
    EXPECT_FALSE(arrow->OnMove({0.0f, 1.0f})) << "up and down leave for the other controls";
    Step();
    ASSERT_NE(garage->CurrentCar(), nullptr);
    // The model on the stand carries the same controller as a ridden one, so it must be disabled,
    // or it would be driven in the garage.
    EXPECT_FALSE(garage->CurrentCar()->enabled());
    EXPECT_FALSE(garage->CurrentCar()->MirrorsEnabled());
    // Counted a frame after two changes of model, when only the bike now on show may remain in the
    // container.
    EXPECT_EQ(garage->carContainer->ChildCount(), 1u) << "the last model went";
}

// [Section] Upgrades and coins

TEST_F(Garage, AnUpgradeCostingExactlyTheCoinsLeavesNone) {
    Open();
    CarData& car = Car(ModelShown());
    // Read before the upgrade, since the price belongs to the level about to be bought. Holding
    // exactly this amount tests the edge where coins equal the price, which must still buy.
    const int price = car.UpgradeMaxSpeedPrice();
    ASSERT_GT(price, 0);
    SetCoins(price);
    OpenTab(GarageTabType::Upgrades);
    Press(garage->upgradesTab.container->Find("upgrade_maxSpeed"));
    EXPECT_EQ(DataController::Coins(), 0);
    EXPECT_EQ(car.MaxSpeedUpgradeLevel(), 1);
    EXPECT_EQ(PlaysOf(AudioType::UI_PURCHASE), 1);
    // The text is the level bought over the highest level, so a limit of 5 would read "1/5". The
    // online record must carry the raised value as well.
    EXPECT_EQ(garage->upgradePercents[0]->text, "1/" + std::to_string(car.maxSpeedMaxUpgrades));
    EXPECT_FALSE(game::PopupController::IsOpen());
    EXPECT_FLOAT_EQ(game::MultiplayerConnection::CarData.MaxSpeed, car.UpgradedMaxSpeed());
}

TEST_F(Garage, AStatAtItsLimitReadsDoneInGrayAndBuysNothing) {
    Open();
    CarData& car = Car(ModelShown());
    // Raises the level directly in the data, without coins, sound or the garage knowing of it.
    while (car.BrakingUpgradeLevel() < car.brakingMaxUpgrades) {
        car.IncreaseBrakingUpgradeLevel();
    }
    // Browsing away and back makes the garage write its panel again, because the levels changed
    // without passing through it.
    Press(garage->nextCarGo);
    Press(garage->previousCarGo);
    const engine::Text& label =
        *garage->upgradeCoinLabels[static_cast<std::size_t>(UpgradeStat::Braking)];
    EXPECT_EQ(label.text, engine::Localization::Get("done"));
    EXPECT_EQ(label.color, game::GameColors::grayColor);
    const engine::Text& open =
        *garage->upgradeCoinLabels[static_cast<std::size_t>(UpgradeStat::Handling)];
    // A stat below its limit still shows a price. The sign stands before the number on upgrade
    // labels, but after it on model and item prices.
    EXPECT_EQ(open.text, "\u00A9" + game::Utilities::FormatThousands(car.UpgradeHandlingPrice()));
    EXPECT_EQ(open.color, game::GameColors::coinColor);

    // The whole store is compared rather than single values, so a change to coins, levels or
    // selections would show. The popup must stay closed too: being at the limit is not reported as
    // a lack of coins.
    const nlohmann::json before = engine::Prefs::Obscured().Export();
    garage->ButtonUpgradeClicked("braking");
    EXPECT_EQ(engine::Prefs::Obscured().Export(), before);
    EXPECT_FALSE(game::PopupController::IsOpen());
    EXPECT_EQ(PlaysOf(AudioType::UI_PURCHASE), 0);
}

TEST_F(Garage, TooFewCoinsOpenThePopupAndChangeNoSavedValue) {
    Open();
    // With no coins at all, anything with a price above zero is out of reach, whatever the
    // catalogue charges.
    SetCoins(0);
    // One way of running out of coins: act makes the attempt and message is what the popup must
    // then hold, which differs between items and upgrades.
    struct Case {
        const char* name;
        std::function<void()> act;
        const char* message;
    };
    // Bike and paint are first put on show and then bought, while the upgrade is tried in one
    // call. The cases share one garage, so the loop has to clear up after the one before.
    const Case cases[] = {
        {"motorbike",
         [this] {
             Press(garage->nextCarGo);
             Press(BuyButton());
         },
         "notenoughcoinsforitem"},
        {"upgrade", [this] { garage->ButtonUpgradeClicked("maxSpeed"); },
         "notenoughcoinsforupgrade"},
        {"paint",
         [this] {
             const auto& items = OpenTab(GarageTabType::Color);
             Press(items.at(1));
             Press(BuyButton());
         },
         "notenoughcoinsforitem"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous case left. After "motorbike" the popup is open and an unowned
        // bike is on show; hiding and cancelling return to the owned bike, on which the upgrade is
        // then tried.
        game::PopupController::Hide();
        garage->ButtonCancelClicked();
        Step();
        // Taken after the clearing up, so the comparison at the end of the loop covers only what
        // act itself did.
        const nlohmann::json before = engine::Prefs::Obscured().Export();
        c.act();
        Step();
        EXPECT_TRUE(game::PopupController::IsOpen());
        EXPECT_EQ(game::PopupController::Title(), "warning");
        EXPECT_EQ(game::PopupController::Message(), c.message);
        const auto buttons = game::PopupController::Buttons();
        // Stops the test on a wrong count, because the two buttons are read by index below.
        ASSERT_EQ(buttons.size(), 2u);
        EXPECT_EQ(buttons[0].text, "no");
        EXPECT_EQ(buttons[0].color, game::PopupButtonColor::Gray);
        EXPECT_EQ(buttons[1].text, "yes");
        EXPECT_EQ(buttons[1].color, game::PopupButtonColor::Yellow);
        EXPECT_EQ(engine::Prefs::Obscured().Export(), before);
    }
}

TEST_F(Garage, AModelWithoutNitroShowsNoNitroRows) {
    Open();
    ASSERT_TRUE(Car(ModelShown()).HasNitro());
    EXPECT_TRUE(garage->upgradeNitroGo->ActiveSelf());
    EXPECT_TRUE(garage->propertiesNitroGo->ActiveSelf());
    int steps = 0;
    // Browsing wraps round, so a catalogue where every bike has nitro would loop forever without
    // the limit of 20 presses. The assertion after the loop tells a bike found from a limit
    // reached.
    while (Car(ModelShown()).HasNitro() && steps++ < 20) {
        Press(garage->nextCarGo);
    }
    ASSERT_FALSE(Car(ModelShown()).HasNitro()) << "the catalogue has a bike without nitro";
    EXPECT_FALSE(garage->upgradeNitroGo->ActiveSelf());
    EXPECT_FALSE(garage->propertiesNitroGo->ActiveSelf());
}

// [Section] The stats panel's texts and bars

struct StatCase {
    // Becomes part of the test's name, so it must be unique among the cases and made of letters,
    // digits or underscores.
    const char* name;
    UpgradeStat stat;
    // The stat before upgrades, written over the catalogue's own value.
    float base;
    // How many upgrades are bought before the garage opens. It also sets the car's highest level,
    // which is kept at 1 or more.
    int level;
    // What the panel must show for the upgraded value. Speed and nitro are plain numbers; the
    // other stats are percentages of scale with the sign in front.
    const char* text;
    float scale;  // the bar's full value
};

// Garage is already a test fixture, so only the parameter interface is added here; inheriting
// TestWithParam would bring in a second test base.
class GarageStats : public Garage, public ::testing::WithParamInterface<StatCase> {};

TEST_P(GarageStats, WriteTheValueAndSetTheBarsOnTheirScale) {
    const StatCase& c = GetParam();
    CarData& car = game::ApplicationController::Instance()->cars.front();
    // RowOf gives pointers to members, so one test body can write the fields of whichever stat the
    // case names. The car is changed before Open, so the panel is first filled from these values.
    car.*(game::RowOf(c.stat).base) = c.base;
    // Level 0 gives a limit of 1 and level 2 a limit of 2: there is always room for the increases
    // below, and a car without upgrades is not already at its limit.
    car.*(game::RowOf(c.stat).maxUpgrades) = std::max(c.level, 1);
    for (int i = 0; i < c.level; ++i) {
        car.IncreaseUpgradeLevel(c.stat);
    }
    Open();
    const std::size_t i = static_cast<std::size_t>(c.stat);
    // Exact halves go to the even neighbour: 160.5 reads 160 and 161.5 reads 162, while 183.75 of
    // 250 is 73.5 % and reads %74. Nitro keeps its fraction, so 2.5 raised twice reads 4.5.
    EXPECT_EQ(garage->barValues[i]->text, c.text);
    // The bars are drawn by their right anchor, a fraction from 0 to 1. For 160 upgraded once, the
    // plain bar ends at 160/450, about 0.356, and the upgrade bar at 164.96/450, about 0.367. A
    // value above its scale would stop at 1.
    EXPECT_FLOAT_EQ(garage->bars[i]->anchorMax.x, std::min(1.0f, c.base / c.scale));
    EXPECT_FLOAT_EQ(garage->upgradeBars[i]->anchorMax.x,
                    std::min(1.0f, car.Upgraded(c.stat) / c.scale));
    EXPECT_FLOAT_EQ(garage->bars[i]->anchorMin.x, 0.0f);
}

// The prefix is left empty and the lambda at the end names each test after its case, so a failure
// shows "TopSpeedUpgraded" instead of a number.
INSTANTIATE_TEST_SUITE_P(
    , GarageStats,
    ::testing::Values(
        StatCase{"TopSpeedWhole", UpgradeStat::MaxSpeed, 160.0f, 0, "160", 450.0f},
        // 160 + 4.96 = 164.96
        StatCase{"TopSpeedUpgraded", UpgradeStat::MaxSpeed, 160.0f, 1, "165", 450.0f},
        StatCase{"TopSpeedHalfToEvenDown", UpgradeStat::MaxSpeed, 160.5f, 0, "160", 450.0f},
        StatCase{"TopSpeedHalfToEvenUp", UpgradeStat::MaxSpeed, 161.5f, 0, "162", 450.0f},
        StatCase{"AccelerationPercentFirst", UpgradeStat::Acceleration, 72.0f, 0, "%72", 100.0f},
        // 69 + 3 = 72
        StatCase{"AccelerationUpgraded", UpgradeStat::Acceleration, 69.0f, 1, "%72", 100.0f},
        // 181.25 of 250 is 72.5 %
        StatCase{"HandlingHalfToEven", UpgradeStat::Handling, 181.25f, 0, "%72", 250.0f},
        StatCase{"BrakingHalfToEvenUp", UpgradeStat::Braking, 183.75f, 0, "%74", 250.0f},
        StatCase{"BrakingFull", UpgradeStat::Braking, 250.0f, 0, "%100", 250.0f},
        StatCase{"NitroPlain", UpgradeStat::Nitro, 3.0f, 0, "3", 8.0f},
        StatCase{"NitroUpgraded", UpgradeStat::Nitro, 2.5f, 2, "4.5", 8.0f}),
    [](const auto& param) { return std::string(param.param.name); });

// [Section] Items

TEST_F(Garage, IndexZeroOfEveryKindIsOwnedWhateverItsPrice) {
    // A price of 900 is set before the garage builds its lists. With a price of zero the test
    // could not tell an item owned by its index from one that merely costs nothing.
    CarData& car = game::ApplicationController::Instance()->cars.front();
    car.availableColors[0].price = 900;
    car.availableDecals[0].price = 900;
    car.availableTires[0].price = 900;
    Open();
    for (GarageTabType type : {GarageTabType::Color, GarageTabType::Decal, GarageTabType::Tires}) {
        SCOPED_TRACE(static_cast<int>(type));
        const auto& items = OpenTab(type);
        // Two items are needed, as item 1, which is for sale, is compared with item 0 for the
        // purchase mark and the image size.
        ASSERT_GE(items.size(), 2u);
        EXPECT_EQ(TextOf(items[0], "price")->text, "");
        EXPECT_FALSE(items[0]->Find("purchase")->ActiveSelf());
        EXPECT_TRUE(items[0]->Find("selected")->ActiveSelf());
        EXPECT_EQ(items[0]->Find("image")->GetComponent<engine::RectTransform>()->sizeDelta,
                  GarageController::OwnedItemImageSize);
        EXPECT_TRUE(items[1]->Find("purchase")->ActiveSelf());
        EXPECT_EQ(items[1]->Find("image")->GetComponent<engine::RectTransform>()->sizeDelta,
                  GarageController::ForSaleItemImageSize);
    }
}

TEST_F(Garage, TapsPreviewOrChooseWithTheirKindsSound) {
    Open();
    CarData& car = Car(ModelShown());
    // Kept by reference for the whole test. The model does not change here, so the same buttons
    // can be checked again after the purchase.
    const auto& colors = OpenTab(GarageTabType::Color);
    Press(colors[0]);
    EXPECT_EQ(PlaysOf(AudioType::UI_SPRAY), 0) << "the paint in use again: nothing";

    Press(colors[1]);
    Press(colors[1]);
    EXPECT_EQ(PlaysOf(AudioType::UI_SPRAY), 1) << "a preview tapped again: nothing more";
    // Compared by address: the preview is the catalogue's own element, not an equal copy.
    EXPECT_EQ(garage->PreviewedItem(), &car.availableColors[1]);
    EXPECT_EQ(Body().color, car.availableColors[1].mainColor);
    EXPECT_TRUE(garage->buyButtonGo->ActiveSelf());
    EXPECT_TRUE(colors[1]->Find("selected")->ActiveSelf());
    EXPECT_FALSE(colors[0]->Find("selected")->ActiveSelf());
    // While previewing, the bike and the selected mark already show item 1, but the saved choice
    // must still be 0.
    EXPECT_EQ(DataController::GetLastSelectedColorForCar(car.model), 0) << "nothing saved";

    // Buying it: owned, chosen, saved, and its button shows it.
    SetCoins(car.availableColors[1].price);
    // The coins match the price exactly, so the purchase must succeed and leave 0. Buying also
    // ends the preview, so PreviewedItem is null from here on.
    Press(BuyButton());
    EXPECT_EQ(DataController::Coins(), 0);
    EXPECT_TRUE(DataController::IsGarageItemPurchased(car.model, car.availableColors[1]));
    EXPECT_EQ(DataController::GetLastSelectedColorForCar(car.model), 1);
    EXPECT_EQ(PlaysOf(AudioType::UI_PURCHASE), 1);
    EXPECT_FALSE(colors[1]->Find("purchase")->ActiveSelf());
    EXPECT_EQ(TextOf(colors[1], "price")->text, "");
    EXPECT_EQ(garage->PreviewedItem(), nullptr);
    EXPECT_EQ(game::MultiplayerConnection::CarData.ColorID, 1);

    // An owned item is chosen at once.
    Press(colors[0]);
    // The second spray of the test: the first was the preview of paint 1. Buying played the
    // purchase sound instead.
    EXPECT_EQ(PlaysOf(AudioType::UI_SPRAY), 2);
    EXPECT_EQ(DataController::GetLastSelectedColorForCar(car.model), 0);
    EXPECT_EQ(Body().color, car.availableColors[0].mainColor);

    Press(OpenTab(GarageTabType::Decal)[1]);
    EXPECT_EQ(PlaysOf(AudioType::UI_STICKER), 1);
    Press(OpenTab(GarageTabType::Tires)[1]);
    EXPECT_EQ(PlaysOf(AudioType::UI_WRENCH), 1);
    EXPECT_EQ(Tire().color, car.availableTires[1].mainColor);
    // Only one item is previewed at a time, so trying the tires replaces the decal tried just
    // before.
    EXPECT_EQ(garage->PreviewedItem(), &car.availableTires[1]);
    EXPECT_FALSE(Body().IsKeywordEnabled("_HASDECAL"))
        << "a decal tried before the tires goes back to the one owned";
}

TEST_F(Garage, APreviewIsUndoneByCancelAndByHiding) {
    Open();
    CarData& car = Car(ModelShown());
    // The bike must start without a decal, so that the _HASDECAL keyword on its body can come only
    // from the preview.
    ASSERT_FALSE(car.LastSelectedDecal().HasDecal());
    const auto& decals = OpenTab(GarageTabType::Decal);
    Press(decals[2]);
    EXPECT_TRUE(Body().IsKeywordEnabled("_HASDECAL"));
    Press(CancelButton());
    EXPECT_FALSE(Body().IsKeywordEnabled("_HASDECAL"));
    EXPECT_TRUE(decals[0]->Find("selected")->ActiveSelf());
    EXPECT_EQ(garage->PreviewedItem(), nullptr);

    // The same preview is made again, this time to be ended by leaving the garage instead of by
    // cancel.
    Press(OpenTab(GarageTabType::Decal)[2]);
    EXPECT_TRUE(Body().IsKeywordEnabled("_HASDECAL"));
    PressBackKey();
    EXPECT_FALSE(garage->IsShown());
    // The bike can still be read after the garage is hidden, so this sees the real material going
    // back and not just a closed screen.
    EXPECT_FALSE(Body().IsKeywordEnabled("_HASDECAL"));
    EXPECT_EQ(DataController::GetLastSelectedDecalForCar(car.model), 0);
}

TEST_F(Garage, TheNoDecalFolderTakesTheDecalOff) {
    Open();
    CarData& car = Car(ModelShown());
    ASSERT_TRUE(car.availableDecals[1].HasDecal());
    // Owned without paying, and before the list is opened, so the tap below chooses and saves the
    // decal at once instead of previewing it.
    DataController::SetGarageItemPurchased(car.model, car.availableDecals[1]);
    const auto& decals = OpenTab(GarageTabType::Decal);
    Press(decals[1]);
    EXPECT_TRUE(Body().IsKeywordEnabled("_HASDECAL"));
    ASSERT_NE(Body().GetTexture("_DecalTex"), nullptr);
    // The keyword alone shows only that some decal is on; the texture's path shows that it is the
    // right one.
    EXPECT_EQ(*Body().GetTexture("_DecalTex"), car.availableDecals[1].DecalPath());
    EXPECT_EQ(DataController::GetLastSelectedDecalForCar(car.model), 1);
    Press(decals[0]);
    EXPECT_FALSE(Body().IsKeywordEnabled("_HASDECAL"));
    EXPECT_EQ(DataController::GetLastSelectedDecalForCar(car.model), 0);
}

TEST_F(Garage, TheListsAreBuiltAgainForEachModel) {
    const CarData& second = game::ApplicationController::Instance()->cars[1];
    DataController::SetCarPurchased(second.model, true);
    // Purchases are kept per model: paint 2 is owned on the second bike only, so the same position
    // shows a price on the first bike and none on the second.
    DataController::SetGarageItemPurchased(second.model, second.availableColors[2]);
    Open();
    const CarData& first = Car(ModelShown());
    // A copy, not a reference, so the list can be taken again after browsing. The buttons copied
    // here belong to the first bike and are not used once it has gone.
    auto buttons = OpenTab(GarageTabType::Color);
    ASSERT_EQ(buttons.size(), first.availableColors.size());
    EXPECT_EQ(TextOf(buttons[2], "price")->text,
              game::Utilities::FormatThousands(first.availableColors[2].price) + "\u00A9");

    // The open list is built again at once for the next bike.
    Press(garage->nextCarGo);
    EXPECT_TRUE(garage->IsTabOpen(GarageTabType::Color));
    // Taken without opening the tab again, which shows that the open list was rebuilt by browsing
    // alone.
    buttons = garage->ItemButtons(GarageTabType::Color);
    ASSERT_EQ(buttons.size(), second.availableColors.size());
    EXPECT_EQ(TextOf(buttons[2], "price")->text, "") << "owned on this bike";
    EXPECT_FALSE(buttons[2]->Find("purchase")->ActiveSelf());
    EXPECT_EQ(buttons[1]->Find("image")->GetComponent<engine::Image>()->color,
              second.availableColors[1].mainColor);
}

// [Section] The online record

TEST_F(Garage, TheOnlineRecordFollowsEveryKindOfChange) {
    const CarData& second = game::ApplicationController::Instance()->cars[1];
    // Owning the second bike means that browsing to it chooses it, so the record must switch to
    // it.
    DataController::SetCarPurchased(second.model, true);
    Open();
    // Enough for the purchases below, so that no case ends in the popup about missing coins.
    SetCoins(1'000'000);
    struct Case {
        const char* name;
        std::function<void()> act;
    };
    // The order matters, as each case goes on from the one before. The second moves to the other
    // bike, so the paint, decal, tires and upgrades are all bought there; the last two return to
    // the first bike and preview a paint.
    const Case cases[] = {
        {"opening", [] {}},
        {"another owned bike", [this] { Press(garage->nextCarGo); }},
        {"an owned paint", [this] { Press(OpenTab(GarageTabType::Color)[0]); }},
        {"a bought paint",
         [this] {
             Press(OpenTab(GarageTabType::Color)[2]);
             Press(BuyButton());
         }},
        {"a bought decal",
         [this] {
             Press(OpenTab(GarageTabType::Decal)[1]);
             Press(BuyButton());
         }},
        {"bought tires",
         [this] {
             Press(OpenTab(GarageTabType::Tires)[2]);
             Press(BuyButton());
         }},
        {"a top speed step", [this] { garage->ButtonUpgradeClicked("maxSpeed"); }},
        {"a braking step", [this] { garage->ButtonUpgradeClicked("braking"); }},
        {"a handling step", [this] { garage->ButtonUpgradeClicked("handling"); }},
        {"an acceleration step", [this] { garage->ButtonUpgradeClicked("acceleration"); }},
        {"a nitro step", [this] { garage->ButtonUpgradeClicked("nitro"); }},
        {"back to the first bike", [this] { Press(garage->previousCarGo); }},
        {"a preview, which is not sent", [this] { Press(OpenTab(GarageTabType::Color)[3]); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.act();
        // Looked up after act, since act may have changed the chosen bike. The expected record is
        // built afresh from the saved choices and upgraded stats, so a change saved but not sent
        // fails the comparison.
        const CarData& car = Car(DataController::LastSelectedCarModel());
        const game::MultiPlayerCarData expected(
            car.model, car.CurrentPr(), DataController::GetLastSelectedColorForCar(car.model),
            DataController::GetLastSelectedDecalForCar(car.model),
            DataController::GetLastSelectedTiresForCar(car.model), car.UpgradedMaxSpeed(),
            car.UpgradedBraking(), car.UpgradedHandling(), car.UpgradedAcceleration(),
            car.UpgradedNitro());
        EXPECT_EQ(game::MultiplayerConnection::CarData, expected);
    }
    // The first bike still has paint 0: paint 2 was bought for the second one, and the previewed
    // paint 3 was not sent.
    EXPECT_EQ(game::MultiplayerConnection::CarData.ColorID, 0);
    EXPECT_GT(game::MultiplayerConnection::CarData.CarPR, 0);
}

// [Section] Buttons' events

TEST_F(Garage, ItsButtonsSendTheirEvents) {
    Open();
    // Without coins the upgrade and the purchase are refused, yet their events must be sent: they
    // record the press, not its success.
    SetCoins(0);
    Press(garage->upgradesTab.button);
    Press(garage->decalsTab.button);
    garage->ButtonUpgradeClicked("maxSpeed");
    Press(garage->nextCarGo);
    Press(BuyButton());
    game::PopupController::Hide();
    Press(CancelButton());
    const auto& events = game::CloudServicesManager::LoggedEvents();
    for (const char* name : {"garage_tab_Upgrades", "garage_tab_Decal", "garage_upgrade",
                             "garage_buy", "garage_cancel"}) {
        // The whole entry must match, so the event for the buy button is
        // "select_content:content_type=button,item_id=garage_buy".
        EXPECT_NE(std::find(events.begin(), events.end(),
                            std::string("select_content:content_type=button,item_id=") + name),
                  events.end())
            << name;
    }
}

// [Section] The menu's bike on show

TEST_F(Garage, TheMenusBikeOnShowFollowsWhatTheGarageChanges) {
    const CarData& second = game::ApplicationController::Instance()->cars[1];
    DataController::SetCarPurchased(second.model, true);
    DataController::SetGarageItemPurchased(second.model, second.availableColors[2]);
    Open();
    // Looks up the stand and its bike anew at each call, because the bike may have been replaced
    // since the last one. A missing link gives null, which the test checks for before reading the
    // model.
    const auto shown = [] {
        engine::GameObject* stand =
            engine::SceneManager::ActiveScene().Find("Backdrop/Stage/ShowBike");
        EXPECT_NE(stand, nullptr);
        auto* show = stand != nullptr ? stand->GetComponent<game::ShowBike>() : nullptr;
        return show != nullptr && show->Shown() != nullptr
                   ? show->Shown()->GetComponent<game::CarController>()
                   : nullptr;
    };
    ASSERT_NE(shown(), nullptr);
    EXPECT_EQ(shown()->model, DataController::LastSelectedCarModel());

    Press(garage->nextCarGo);
    // Paint 2 is already owned on this bike, so the tap chooses it without a purchase, and leaving
    // by the back key must not undo it.
    Press(OpenTab(GarageTabType::Color)[2]);
    PressBackKey();
    ASSERT_NE(shown(), nullptr);
    EXPECT_EQ(shown()->model, second.model) << "the bike chosen in the garage";
    EXPECT_EQ(shown()->bodyColorMat->color, second.availableColors[2].mainColor);
    EXPECT_FALSE(shown()->enabled()) << "for show only";
}

// [Section] Motorbike pictures

TEST_F(Garage, TheLoadingCardOfAnOnlineRacePicturesBothBikes) {
    Open();
    // Set before the loading card is displayed, since the card pictures the opponent's bike from
    // this record.
    game::MultiplayerConnection::CurrentGame.Opponent.CarData =
        game::MultiPlayerCarData("tempest_x", 700, 1, 1, 1, 298.0f, 200.0f, 150.0f, 80.0f, 6.0f);
    auto* pictures = game::MultiPlayerRenderCamera::Instance();
    ASSERT_NE(pictures, nullptr);
    // Requests may be waiting already, so the check below is on the increase: one picture asked
    // for adds one request.
    const std::size_t before = engine::RenderRequests::Pending();
    const engine::TexturePtr prize = pictures->GetCarTexture("raptor_1000rr");
    ASSERT_NE(prize, nullptr);
    ASSERT_NE(prize->renderTexture, nullptr);
    EXPECT_EQ(prize->renderTexture->width, 360);
    EXPECT_EQ(prize->renderTexture->height, 340);
    EXPECT_EQ(engine::RenderRequests::Pending(), before + 1);

    game::LoadingController::Display(true, true);
    auto* card = game::LoadingController::Instance();
    ASSERT_NE(card, nullptr);
    // Both pictures use the card's own size, 197 by 171, unlike the 360 by 340 of the picture
    // asked for by model alone.
    for (engine::Image* image : {card->player.car, card->opponent.car}) {
        ASSERT_NE(image, nullptr);
        ASSERT_NE(image->sprite, nullptr);
        ASSERT_NE(image->sprite->texture->renderTexture, nullptr);
        EXPECT_EQ(image->sprite->texture->renderTexture->width, 197);
        EXPECT_EQ(image->sprite->texture->renderTexture->height, 171);
    }
    // Two separate textures are needed, or the second bike's picture would replace the first.
    EXPECT_NE(card->player.car->sprite->texture, card->opponent.car->sprite->texture);
    Step();
    EXPECT_EQ(engine::SceneManager::ActiveScene().Find("CarPicture"), nullptr)
        << "the bikes stand only for the frame of their pictures";
}

// [Section] Camera

TEST_F(Garage, PinchingMovesTheCameraWithinItsBounds) {
    Open();
    auto* camera =
        garage->sceneGO->Find("GarageCamera")->GetComponent<game::GarageCameraController>();
    ASSERT_NE(camera, nullptr);
    ASSERT_GT(camera->cursorSpeed.z, 0.0f);
    // Sets two fingers level with each other around x = 640 and runs one frame: a gap of 100 puts
    // them at 590 and 690. A pinch is the change of gap from one frame to the next, so a single
    // call is not yet a movement.
    const auto pinch = [](float gap) {
        engine::Touch touches[2];
        touches[0].fingerId = 0;
        touches[0].position = {640.0f - gap * 0.5f, 360.0f};
        touches[0].phase = engine::TouchPhase::Moved;
        touches[1].fingerId = 1;
        touches[1].position = {640.0f + gap * 0.5f, 360.0f};
        touches[1].phase = engine::TouchPhase::Moved;
        engine::Input::SetTouches(touches);
        engine::Frame::Step(Frame);
    };
    const float start = camera->targetDistance;
    pinch(100.0f);
    pinch(160.0f);
    EXPECT_LT(camera->targetDistance, start) << "fingers apart bring the camera closer";
    // The gap grows from 160 to 1180 in steps of 60. The bound is checked after each frame as well
    // as at the end, so passing it even briefly would fail.
    for (float gap = 160.0f; gap < 1200.0f; gap += 60.0f) {
        pinch(gap);
        EXPECT_GE(camera->targetDistance, camera->minDistance);
    }
    EXPECT_FLOAT_EQ(camera->targetDistance, camera->minDistance);
    // The way back, from 1200 down to 60. It has to cross the whole range from the nearest
    // distance to the farthest.
    for (float gap = 1200.0f; gap > 20.0f; gap -= 60.0f) {
        pinch(gap);
        EXPECT_LE(camera->targetDistance, camera->maxDistance);
    }
    EXPECT_FLOAT_EQ(camera->targetDistance, camera->maxDistance);
    // Touches stay set until replaced, so the fingers are lifted explicitly; the pinch distance
    // must then be exactly 0.
    engine::Input::SetTouches({});
    Step();
    EXPECT_EQ(camera->PinchDistance(), 0.0f);

    // The wheel rolled away pinches in too.
    engine::Input::SetAxis(game::GarageCameraController::WheelAxis, 1.0f);
    // The axis is turned for one frame only. The camera stands at its farthest distance here, so
    // any movement inward shows as a smaller target.
    Step();
    engine::Input::SetAxis(game::GarageCameraController::WheelAxis, 0.0f);
    EXPECT_LT(camera->targetDistance, camera->maxDistance);
    // The real distance follows the target gradually, so two seconds are given for it to arrive.
    Step(120);
    EXPECT_NEAR(camera->distance, camera->targetDistance, 0.01f);
}

TEST_F(Garage, ADragOrbitsAndThePitchStaysBetweenLevelAndSixtyDegrees) {
    Open();
    engine::GameObject* rig = garage->sceneGO->Find("GarageCamera");
    ASSERT_NE(rig, nullptr);
    const float yaw = rig->transform().EulerAngles().y;
    // Thirty frames of dragging add up to 600 across and -900 up or down, enough to push the pitch
    // against its limit.
    for (int i = 0; i < 30; ++i) {
        engine::Touch touch;
        touch.position = {640.0f, 360.0f};
        touch.deltaPosition = {20.0f, -30.0f};
        touch.phase = engine::TouchPhase::Moved;
        engine::Input::SetTouches({&touch, 1});
        engine::Frame::Step(Frame);
    }
    engine::Input::SetTouches({});
    // Lets the orbit come to rest after the finger is lifted, so that the angles are read from a
    // settled camera.
    Step(200);
    EXPECT_GT(std::abs(rig->transform().EulerAngles().y - yaw), 5.0f);
    const float pitch = rig->transform().EulerAngles().x;
    EXPECT_GT(pitch, 0.0f);
    EXPECT_LE(pitch, 60.0f + 1e-3f);
    // The camera looks at the bike from its distance.
    const glm::vec3 look = garage->sceneGO->Find("lookAt")->transform().Position();
    const auto* camera = rig->GetComponent<game::GarageCameraController>();
    // The camera may stand farther from lookAt than its distance, but by no more than
    // SideExtraDistance. The 0.01 on both sides allows for rounding and for the last of the
    // easing.
    EXPECT_GE(glm::distance(rig->transform().Position(), look), camera->distance - 0.01f);
    EXPECT_LE(glm::distance(rig->transform().Position(), look),
              camera->distance + game::GarageCameraController::SideExtraDistance + 0.01f);
}

}  // namespace
