// The career's and free ride's menu screens headless, on the real menu scene and a small race
// catalogue: the gangs' completion, leaders and locks, the career map's race points, panel and
// race start, the free ride screen's records and locks, and the texts they write.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backend/null/NullAudio.h"
#include "content/screens/CareerPictures.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/GameObject.h"
#include "engine/core/Process.h"
#include "engine/core/SceneManager.h"
#include "engine/core/frame.h"
#include "engine/storage/SaveDatabase.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/career/FreeRideController.h"
#include "game/career/GangsController.h"
#include "game/career/MapController.h"
#include "game/career/RacerLook.h"
#include "game/career/RacingController.h"
#include "game/data/DataController.h"
#include "game/menus/GetChild.h"
#include "game/menus/LoadingController.h"
#include "game/menus/MenuController.h"
#include "game/run/ApplicationController.h"
#include "game/run/GameColors.h"
#include "tests/support/MenuGame.h"

namespace {

using game::DataController;
using game::FreeRideController;
using game::GangsController;
using game::MapController;
using game::MapType;
using game::MenuController;
using game::MenuState;
using game::RaceMode;
using game::RacerLabels;

// [Texts]

TEST(CareerTexts, DistancesInTheDefaultFormatInKilometresAndMiles) {
    // Kilometres are metres / 1000 and miles are metres / 1609.344, so 3500 m gives 3.5 KM or
    // 2.174799 MI. Trailing zeros and a bare decimal point are dropped: 1609.344 m reads "1 MI",
    // not "1.000000 MI".
    const struct {
        float metres;
        bool kmh;
        const char* shown;
    } cases[] = {
        {3500.0f, true, "3.5 KM"},     {3500.0f, false, "2.174799 MI"},
        {12345.0f, true, "12.345 KM"}, {12345.0f, false, "7.670827 MI"},
        {1609.344f, false, "1 MI"},    {800.0f, false, "0.497097 MI"},
        {100000.0f, true, "100 KM"},   {0.0f, true, "0 KM"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MapController::DistanceText(c.metres, c.kmh), c.shown) << c.metres;
    }
}

TEST(CareerTexts, GangCompletionCountsRacesWonAndBonusesAlike) {
    // The percentage is (races won + bonuses) / (2 * races), since each race has one win and one
    // bonus: (4 + 2) / 20 gives 30. It is rounded to the nearest whole, so 1 / 16 = 6.25 gives 6
    // and 3 / 16 = 18.75 gives 19. With no race won a bonus counts for nothing: 0 won and 1 bonus
    // of 10 stays at 0 instead of 5.
    const struct {
        int lastUnlocked, bonuses, races;
        const char* shown;
    } cases[] = {
        {4, 2, 10, "%30"}, {0, 1, 10, "%0"}, {10, 10, 10, "%100"},
        {1, 0, 8, "%6"},   {3, 0, 8, "%19"}, {12, 0, 12, "%50"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GangsController::CompletionText(c.lastUnlocked, c.bonuses, c.races), c.shown)
            << c.lastUnlocked << " won, " << c.bonuses << " bonuses of " << c.races;
    }
}

TEST(CareerTexts, TimeLimitsRecordsAndScrollTargets) {
    EXPECT_EQ(MapController::TimeLimitText(90.0f), "01:30");
    // The part of a second is cut off, not rounded: 45.5 s still shows 45.
    EXPECT_EQ(MapController::TimeLimitText(45.5f), "00:45");
    EXPECT_EQ(MapController::TimeLimitText(600.0f), "10:00");
    // Unlike the career's distances, a free ride record is already in kilometres and keeps one
    // decimal, even when that is a zero.
    EXPECT_EQ(FreeRideController::DistanceTitle(0.0f), "0.0 KM");
    EXPECT_EQ(FreeRideController::DistanceTitle(12.34f), "12.3 KM");
    // Points near the left end leave the map at its start; others are centred.
    EXPECT_EQ(MapController::ScrollTarget(500.0f, 2600.0f, 1280.0f), 0.0f);
    // The target is the share of the scrollable width that puts the point mid-screen: (1300 - 1280
    // / 2) / (2600 - 1280) = 660 / 1320 = 0.5. A point at 500 would come out negative and is held
    // at 0.
    EXPECT_FLOAT_EQ(MapController::ScrollTarget(1300.0f, 2600.0f, 1280.0f), 0.5f);
    EXPECT_NEAR(MapController::ScrollTarget(640.0f, 2600.0f, 1280.0f), 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(MapController::ScrollTarget(1960.0f, 2600.0f, 1280.0f), 1.0f);
    // Map names are matched without regard to case, and an unknown name gives an empty optional
    // instead of a default map.
    EXPECT_EQ(MapController::MapTypeFromName("winter2"), MapType::Winter2);
    EXPECT_EQ(MapController::MapTypeFromName("CITY"), MapType::City);
    EXPECT_FALSE(MapController::MapTypeFromName("moon").has_value());
}

// [Screens]

game::RaceData Race(int id, RaceMode mode, std::vector<RacerLabels> rivals) {
    // Every race gets the same values except for its id, mode, rivals and prize, so the texts
    // expected below can be worked out from the id alone.
    game::RaceData race;
    race.id = id;
    race.raceMode = mode;
    race.distance = 3500.0f;
    // This one field serves two modes: the interval of an elimination race ("30 sec") and the
    // limit of a timed race ("00:30").
    race.time = 30.0f;
    race.difficulty = 0.3f;
    race.trafficRate = 1.0f;
    race.racers = std::move(rivals);
    // The prize tells the races apart on the panel: race 4 pays 1400 and race 6 pays 1600.
    race.prizeCoin = 1000 + 100 * id;
    race.bonusCoin = 200;
    race.bonusType = game::RaceBonusType::WhenFinishInTime;
    race.bonusTime = 50.5f;
    race.timeOfDay = game::TimeOfDay::Night;
    return race;
}

game::Maps Map(MapType type, int unlockLevel, int races, RacerLabels boss) {
    game::Maps map;
    map.mapType = type;
    map.unlockLevel = unlockLevel;
    for (int id = 0; id < races; ++id) {
        // Ids run from 0 without gaps, so the last race, the boss's, has id races - 1: 9 in the
        // village, 8 in the city.
        const bool last = id == races - 1;
        RaceMode mode = last ? RaceMode::Boss : RaceMode::Normal;
        // Ids 1 and 2 take their mode after the boss has been placed, so a map needs at least four
        // races to keep its boss race.
        if (id == 1) {
            mode = RaceMode::Elimination;
        } else if (id == 2) {
            mode = RaceMode::Timed;
        }
        // Both kinds of race have two rivals, one fewer than the panel has slots, and a boss comes
        // first in its list.
        map.races.push_back(Race(id, mode,
                                 last ? std::vector{boss, RacerLabels::Racer2}
                                      : std::vector{RacerLabels::Racer1, RacerLabels::Racer2}));
    }
    return map;
}

class CareerScreens : public ::testing::Test {
protected:
    // The world is built before the test body runs, but the menu scene is not loaded until Enter,
    // which leaves the test room to set up its save first.
    CareerScreens() { Build(); }
    // The menu's world again in a fresh process (for a table of cases that each need one).
    void Restart() {
        // The old world has to go before Build creates the controllers again. The fixture's own
        // members are not reset: menu still points into the earlier world until Enter fetches it
        // anew.
        engine::Process::Reset();
        Build();
    }
    void Build() {
        // The callback stands in for the loading of a race scene and only notes its name in
        // loaded, so a test can see which scene was asked for and when.
        testsupport::BuildMenuGame(audio, [this](const std::string& name) { loaded = name; });
        auto& racing =
            engine::GameObject::Create("RacingController").AddComponent<game::RacingController>();
        // Only the desert has a level to reach, so the village and the city open for a player of
        // any level. The differing race counts give each map its own boss id and its own divisor
        // for the completion.
        racing.maps = {Map(MapType::Village, 0, 10, RacerLabels::Racer20),
                       Map(MapType::Desert, 8, 8, RacerLabels::Racer5),
                       Map(MapType::City, 0, 9, RacerLabels::Racer9)};
        const auto racer = [](RacerLabels label, const char* name, int pr) {
            game::RacerData row;
            row.label = label;
            row.avatar.name = name;
            row.vehicleName = "Scooter";
            row.vehiclePr = pr;
            return row;
        };
        // Each label used in the maps above needs a row here, because the panel takes a boss's
        // name from it. The player's row counts too: its name replaces the city boss's once that
        // boss is beaten.
        racing.racers = {racer(RacerLabels::Player, "Rider 4711", 0),
                         racer(RacerLabels::Racer1, "Vexa", 120),
                         racer(RacerLabels::Racer2, "Dune", 300),
                         racer(RacerLabels::Racer5, "Kestrel", 500),
                         racer(RacerLabels::Racer9, "Mako", 800),
                         racer(RacerLabels::Racer20, "The Warden", 1100)};
        DataController::SetShouldDisplayTutorialForGangSelect(false);
    }
    // This body runs before the members are destroyed, so the device is taken out while audio
    // still exists.
    ~CareerScreens() override { engine::AudioDevice::Install(nullptr); }

    static void SetLevel(int level) {
        // The level goes straight into the obscured store, as a float although levels are whole
        // numbers. Call this before Enter, so that the screens open with it.
        ASSERT_TRUE(engine::Prefs::Obscured().SetFloat("playerLevel", static_cast<float>(level)));
    }
    static void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            // A fixed step makes waiting a matter of counting frames: 60 steps are one second.
            engine::Frame::Step(1.0f / 60.0f);
        }
    }
    void Enter() {
        // One frame has to pass between loading the scene and asking for the controller. Save
        // values that the opening screens should show are set before this call.
        engine::SceneManager::LoadScene(game::MainMenuSceneName);
        Step();
        menu = MenuController::Instance();
        ASSERT_NE(menu, nullptr);
    }
    static void Press(engine::GameObject* object) {
        ASSERT_NE(object, nullptr);
        // Going through the button component rather than the controller's handler also tests that
        // the scene has the two connected. A failed check leaves only this helper, not the calling
        // test.
        auto* button = object->GetComponent<engine::Button>();
        ASSERT_NE(button, nullptr) << object->Name();
        button->Press();
    }
    static GangsController& Gangs() { return *GangsController::instance(); }
    static MapController& CareerMap() { return *MapController::Instance(); }
    static engine::GameObject* GangButton(MapType map) {
        // The buttons are found by the map's name, not by position, so their order in the scene
        // does not matter. A map without a button gives nullptr, which Press reports as a failure.
        for (engine::GameObject* button : Gangs().mapButtons) {
            if (button->Name() == game::ToString(map)) {
                return button;
            }
        }
        return nullptr;
    }
    static engine::GameObject* Point(int id) {
        // Points are looked up on the map now shown, so the same id means another race after a
        // change of map. Without a current level the result is nullptr.
        const game::LevelData* level = CareerMap().CurrentLevel();
        return level != nullptr ? level->racePoints->Find(std::to_string(id)) : nullptr;
    }
    static glm::vec4 FaceOf(int id) {
        // There is no null check here: the map must be shown and the id must be one of its races.
        return game::GetChild<engine::Image>(Point(id), "bg")->color;
    }
    static void Choose(int id) {
        engine::GameObject* point = Point(id);
        ASSERT_NE(point, nullptr);
        // Switching the toggle on is what a click on the point does, and the map controller reacts
        // to it by making this race the current one.
        point->GetComponent<engine::Toggle>()->SetIsOn(true);
    }
    static const engine::Sprite* SpriteAt(const char* path) {
        // Sprites are compared by address: the tests ask whether an image uses this very
        // registered picture, not one that looks the same.
        return engine::Sprites::Get(path).get();
    }

    backend::NullAudio audio;
    MenuController* menu = nullptr;
    // This stays empty while Enter loads the menu scene and is filled only by the load of a race
    // scene. The test of the race button relies on that.
    std::string loaded;
};

TEST_F(CareerScreens, GangsShowCompletionLeaderAndLock) {
    // Level 3 is below the desert's 8, so of the three maps just that one is locked.
    SetLevel(3);
    // The village has 10 races, so 4 won and the 2 bonuses below make 6 of 20, the "%30" expected
    // further down.
    DataController::SetLastUnlockedRaceIdForMapType(MapType::Village, 4);
    DataController::SetRaceBonusState(MapType::Village, 0, true);
    DataController::SetRaceBonusState(MapType::Village, 2, true);
    DataController::SetRaceBonusState(MapType::City, 0, true);  // L = 0 there: still %0
    Enter();
    Press(menu->mainScreenGo->Find("BtnGangs"));
    ASSERT_TRUE(Gangs().IsShown());
    EXPECT_EQ(MenuController::MenuState, MenuState::GangsMenu);
    EXPECT_TRUE(menu->containerGo->ActiveSelf()) << "the menu frame stays over the gangs";

    engine::GameObject* village = GangButton(MapType::Village);
    EXPECT_EQ(game::GetChild<engine::Text>(village, "percentBack/percent")->text, "%30");
    EXPECT_EQ(game::GetChild<engine::Text>(GangButton(MapType::City), "percentBack/percent")->text,
              "%0");
    // The village's boss is the hidden one: a black silhouette until the last race is next.
    auto* leader = game::GetChild<engine::Image>(village, "leader");
    ASSERT_TRUE(leader->gameObject().ActiveSelf());
    EXPECT_EQ(leader->sprite.get(), SpriteAt("Racers/avatar20"));
    // Race 4 is next and the boss waits at race 9, so only his outline may show: the right
    // picture, tinted black.
    EXPECT_EQ(leader->color, glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));

    engine::GameObject* desert = GangButton(MapType::Desert);
    EXPECT_FALSE(desert->GetComponent<engine::Selectable>()->interactable());
    EXPECT_TRUE(village->GetComponent<engine::Selectable>()->interactable());
    EXPECT_TRUE(desert->Find("bottomBar/lock")->ActiveSelf());
    EXPECT_FALSE(desert->Find("percentBack")->ActiveSelf());
    EXPECT_TRUE(desert->Find("half_transparent_bw")->ActiveSelf());
    EXPECT_EQ(game::GetChild<engine::Text>(desert, "bottomBar/lockTitle")->text, "LEVEL 8");
    EXPECT_FALSE(village->Find("bottomBar/lock")->ActiveSelf());

    // The boss race next: the leader in its own colours.
    DataController::SetLastUnlockedRaceIdForMapType(MapType::Village, 9);
    // The screen is already open and has to be displayed again to take in the changed save. The
    // leader image is the same object as before, only its colour changes.
    Gangs().display();
    EXPECT_EQ(leader->color, glm::vec4(1.0f));
    // Back to the main screen.
    Gangs().OnButtonBackClicked();
    EXPECT_FALSE(Gangs().IsShown());
    EXPECT_EQ(MenuController::MenuState, MenuState::Playnowscreen);
    EXPECT_TRUE(menu->mainScreenGo->ActiveSelf());
}

TEST_F(CareerScreens, TheMapColoursItsRacePointsByProgressAndShowsTheCurrentRace) {
    // The stored id is that of the next race, not of the last one won: 0 to 3 are passed, 4 is
    // current and everything from 5 on is locked.
    DataController::SetLastUnlockedRaceIdForMapType(MapType::Village, 4);
    DataController::SetRaceBonusState(MapType::Village, 0, true);
    Enter();
    Press(menu->mainScreenGo->Find("BtnGangs"));
    Press(GangButton(MapType::Village));
    ASSERT_TRUE(CareerMap().IsShown());
    EXPECT_FALSE(Gangs().IsShown());
    EXPECT_EQ(MenuController::MenuState, MenuState::Modeselect);
    EXPECT_EQ(game::ApplicationController::CurrentMapType, MapType::Village);

    EXPECT_EQ(FaceOf(0), game::GameColors::racePointDone) << "passed, its bonus collected";
    // Race 1 was passed just like race 0. Only the missing bonus keeps it from the finished
    // colour.
    EXPECT_EQ(FaceOf(1), game::GameColors::racePointActive) << "passed, bonus still to win";
    EXPECT_EQ(FaceOf(4), game::GameColors::racePointCurrent);
    EXPECT_EQ(FaceOf(5), game::GameColors::racePointLocked);
    // The ring marks the current race by taking over the position of its point.
    EXPECT_EQ(CareerMap().mapRing->anchoredPosition,
              Point(4)->GetComponent<engine::RectTransform>()->anchoredPosition);
    // A boss race's point shows its boss, the others their rule.
    EXPECT_FALSE(Point(9)->Find("icon")->ActiveSelf());
    // The village's last race has id 9, and its point shows the first rival, Racer20.
    EXPECT_EQ(game::GetChild<engine::Image>(Point(9), "mask/avatar")->sprite.get(),
              SpriteAt("Racers/avatar20"));
    EXPECT_EQ(game::GetChild<engine::Image>(Point(1), "icon")->sprite.get(),
              SpriteAt("Career/ModeElimination"));

    // The current race is chosen and its panel filled.
    const game::RacingController& racing = *game::RacingController::Instance();
    // No point was clicked: opening the map chooses the race that is next by itself.
    EXPECT_EQ(racing.currentRace.id, 4);
    // Players see races counted from 1, so id 4 is the fifth race.
    EXPECT_EQ(CareerMap().raceMode->text, "5. RACE");
    EXPECT_EQ(CareerMap().distance->text, "3.5 KM");
    EXPECT_EQ(CareerMap().prizeCoin->text, "1400C");
    EXPECT_EQ(CareerMap().bonusCoin->text, "+200C");
    EXPECT_EQ(CareerMap().bonusComment->text, "Finish within 50.5 seconds");
    EXPECT_TRUE(CareerMap().raceButton->ActiveSelf());
    EXPECT_EQ(CareerMap().raceButtonBg->sprite, CareerMap().buttonRedSprite);
    EXPECT_FALSE(CareerMap().raceLocked->ActiveSelf());
    EXPECT_TRUE(game::GetChild(CareerMap().iconsContainer, "night")->ActiveSelf());
    EXPECT_FALSE(game::GetChild(CareerMap().iconsContainer, "day")->ActiveSelf());
    // Race() gives no police rate, so the icon for a race without police is the one to show.
    EXPECT_TRUE(game::GetChild(CareerMap().iconsContainer, "noPolice")->ActiveSelf());
}

TEST_F(CareerScreens, EachRaceStateOffersWhatItMay) {
    DataController::SetLastUnlockedRaceIdForMapType(MapType::Village, 4);
    DataController::SetRaceBonusState(MapType::Village, 0, true);
    // The unit is set before the menu opens, so the panel is filled in miles from the start: 3500
    // / 1609.344 = 2.174799.
    DataController::SetSpeedUnitKmh(false);
    Enter();
    Press(menu->mainScreenGo->Find("BtnGangs"));
    Press(GangButton(MapType::Village));
    MapController& map = CareerMap();
    EXPECT_EQ(map.distance->text, "2.174799 MI");

    // Just one of button, done and locked holds in each row. A prize already won reads 0C, and a
    // bonus still open on a passed race loses its plus sign: "200C" for race 3, "+200C" for race
    // 4. A locked race shows its full prize, 1000 + 600 for race 6.
    const struct {
        int id;
        bool button, done, locked;
        const char* prize;
        const char* bonus;
    } cases[] = {
        {0, false, true, false, "0C", "0C"},    // passed with its bonus: done
        {3, true, false, false, "0C", "200C"},  // passed: again, from a yellow button
        {4, true, false, false, "1400C", "+200C"},
        {6, false, false, true, "1600C", "+200C"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        // Race 4 was current when the map opened. Coming after 0 and 3 in the table, it is truly
        // chosen again here and not just left standing.
        Choose(c.id);
        EXPECT_EQ(game::RacingController::Instance()->currentRace.id, c.id);
        EXPECT_EQ(map.raceButton->ActiveSelf(), c.button);
        EXPECT_EQ(map.raceDone->ActiveSelf(), c.done);
        EXPECT_EQ(map.raceLocked->ActiveSelf(), c.locked);
        EXPECT_EQ(map.prizeCoin->text, c.prize);
        EXPECT_EQ(map.bonusCoin->text, c.bonus);
    }
    // The loop ended on the locked race 6, so race 3 is chosen once more to look at its button's
    // colour.
    Choose(3);
    EXPECT_EQ(map.raceButtonBg->sprite, map.buttonYellowSprite);

    // An elimination race gives its interval, a timed race its limit instead of rivals.
    Choose(1);
    EXPECT_EQ(map.distanceLabel->text, "TIME");
    EXPECT_EQ(map.distance->text, "30 sec");
    EXPECT_TRUE(map.racerBg[0]->gameObject().ActiveSelf());
    // The rivals fill slots 0 and 1. The third slot keeps its background in the colour for an
    // empty place but hides the photo.
    EXPECT_FALSE(map.racerPhoto[2]->gameObject().ActiveSelf()) << "two rivals, three slots";
    EXPECT_EQ(map.racerBg[2]->color, game::GameColors::racerBgEmpty);
    Choose(2);
    EXPECT_TRUE(map.timedBg->ActiveSelf());
    EXPECT_EQ(map.timedLabel->text, "00:30");
    // The limit takes the place of the rivals, so even the first slot, which race 1 had just
    // filled, must be hidden again.
    EXPECT_FALSE(map.racerBg[0]->gameObject().ActiveSelf());
    // The boss race (locked): the hidden boss's photo is black.
    Choose(9);
    EXPECT_TRUE(map.bossBg->gameObject().ActiveSelf());
    // Only the photo is kept secret: the name of the hidden boss is written out even while his
    // race is locked.
    EXPECT_EQ(map.bossName->text, "The Warden");
    EXPECT_EQ(map.bossPhoto->color, glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
}

TEST_F(CareerScreens, PointsIgnoreClicksWhileOffOrTheirMapHidden) {
    DataController::SetLastUnlockedRaceIdForMapType(MapType::Village, 4);
    Enter();
    Press(menu->mainScreenGo->Find("BtnGangs"));
    Press(GangButton(MapType::Village));
    engine::GameObject* off = Point(2);
    ASSERT_FALSE(off->GetComponent<engine::Toggle>()->isOn());
    // The handler is called directly with a point whose toggle is off. Without the check on the
    // toggle this would make race 2 the current one.
    CareerMap().ButtonRaceClicked(*off);
    EXPECT_EQ(game::RacingController::Instance()->currentRace.id, 4);
    // The city's points are on no shown map.
    const game::LevelData& city = CareerMap().levels[3];
    // The order of the levels in the scene is not that of the maps built above, where the city
    // comes third. This check stops the test if index 3 is another map.
    ASSERT_EQ(city.type, MapType::City);
    engine::GameObject* hidden = city.racePoints->Find("1");
    // The toggle does go on this time, but the village is the map on show. If the click counted,
    // race 1 would replace race 4.
    hidden->GetComponent<engine::Toggle>()->SetIsOn(true);
    EXPECT_EQ(game::RacingController::Instance()->currentRace.id, 4);
}

TEST_F(CareerScreens, OnTheCityMapAfterItsBossThePlayerIsTheBoss) {
    // The city has 9 races with ids 0 to 8, so 8 means that the boss race is next.
    DataController::SetLastUnlockedRaceIdForMapType(MapType::City, 8);
    // The map type is set by hand because this test skips the gangs screen, whose button would
    // otherwise choose the map. Display reads it, so it has to come first.
    game::ApplicationController::CurrentMapType = MapType::City;
    Enter();
    CareerMap().Display();
    EXPECT_EQ(game::GetChild<engine::Image>(Point(8), "mask/avatar")->sprite.get(),
              SpriteAt("Racers/avatar9"))
        << "before the boss falls, the boss";
    EXPECT_EQ(CareerMap().bossName->text, "Mako");

    // 9 equals the number of races: all are passed and no point has that id, so nothing is left to
    // be next.
    DataController::SetLastUnlockedRaceIdForMapType(MapType::City, 9);
    CareerMap().Display();
    EXPECT_EQ(game::GetChild<engine::Image>(Point(8), "mask/avatar")->sprite.get(),
              SpriteAt("Racers/avatar0"));
    // The boss race is chosen explicitly, because with every race passed there is no next race to
    // fill the panel with.
    Choose(8);
    EXPECT_EQ(CareerMap().bossName->text, "Rider 4711");
}

TEST_F(CareerScreens, TheRaceButtonLoadsTheRaceSceneTwoSecondsLaterAndBackLeadsToTheGangs) {
    DataController::SetLastUnlockedRaceIdForMapType(MapType::Village, 4);
    Enter();
    Press(menu->mainScreenGo->Find("BtnGangs"));
    Press(GangButton(MapType::Village));
    CareerMap().ButtonBackClicked();
    EXPECT_FALSE(CareerMap().IsShown());
    EXPECT_TRUE(Gangs().IsShown());
    EXPECT_EQ(MenuController::MenuState, MenuState::GangsMenu);

    // Going back closed the map, so it is opened again from the gangs before the race can be
    // started.
    Press(GangButton(MapType::Village));
    Press(CareerMap().raceButton);
    EXPECT_FALSE(CareerMap().IsShown());
    EXPECT_TRUE(game::LoadingController::IsOpen());
    // The game type and the time of day are handed to the race through ApplicationController.
    // Night comes from the race's own data.
    EXPECT_EQ(game::ApplicationController::CurrentGameType, game::GameType::Racing);
    EXPECT_EQ(game::ApplicationController::CurrentTimeOfDay, game::TimeOfDay::Night);
    // 110 frames are about 1.83 s, just short of the two seconds. The 15 below bring it to 125
    // frames or about 2.08 s, so the load must fall between the two checks, with some room for
    // rounding on either side.
    Step(110);
    EXPECT_EQ(loaded, "");
    Step(15);
    // The scene's name is made up of the map and the race's time of day.
    EXPECT_EQ(loaded, "village_night");
}

TEST_F(CareerScreens, FreeRideMapsOpenByLevelAndShowTheirRecords) {
    // The levels lie between the maps' thresholds: the first map is open by 7, the second opens
    // somewhere from 8 to 12, and the last two from 13 to 17.
    const struct {
        int level;
        std::array<bool, 4> open;
    } cases[] = {
        {7, {true, false, false, false}},
        {12, {true, true, false, false}},
        {17, {true, true, true, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        // Each row needs a fresh world, and the record and level are written after it and before
        // Enter, so that the screen opens with them.
        Restart();
        DataController::SetCustomRaceMaxDistance(MapType::Desert, 12.34f);
        SetLevel(c.level);
        Enter();
        Press(menu->mainScreenGo->Find("BtnFreeRide"));
        FreeRideController& freeRide = *FreeRideController::instance();
        ASSERT_TRUE(FreeRideController::isOpen());
        for (int i = 0; i < 4; ++i) {
            engine::GameObject* button = freeRide.mapButtons[static_cast<std::size_t>(i)];
            SCOPED_TRACE(button->Name());
            const bool open = c.open[static_cast<std::size_t>(i)];
            EXPECT_EQ(button->GetComponent<engine::Selectable>()->interactable(), open);
            // The lock and the record's title share one place on the button, so one of them shows
            // exactly when the other does not.
            EXPECT_EQ(button->Find("titleBack/lock")->ActiveSelf(), !open);
            EXPECT_EQ(button->Find("titleBack/title")->ActiveSelf(), open);
            if (!open) {
                EXPECT_EQ(game::GetChild<engine::Text>(button, "titleBack/lockTitle")->text,
                          "LEVEL " + std::to_string(FreeRideController::UnlockLevel(i)));
            }
        }
        // The first map has no record in the save, which shows as zero and not as an empty title.
        EXPECT_EQ(game::GetChild<engine::Text>(freeRide.mapButtons[0], "titleBack/title")->text,
                  "0.0 KM");
        // At level 7 this map is still locked and its title hidden, yet the record's text is
        // written all the same: 12.34 cut to one decimal.
        EXPECT_EQ(game::GetChild<engine::Text>(freeRide.mapButtons[1], "titleBack/title")->text,
                  "12.3 KM");
    }
    // The world of the last row is still up after the loop, so going back is tested on that one.
    FreeRideController::instance()->OnButtonBackClicked();
    EXPECT_FALSE(FreeRideController::isOpen());
    EXPECT_EQ(MenuController::MenuState, MenuState::Playnowscreen);
}

}  // namespace

namespace {

// Each country's flag is a badge of its own: painted, not blank, and told apart from its
// neighbours in the list (the country picker shows them side by side).
TEST(CareerPictures, EveryCountryHasABadgeOfItsOwn) {
    std::vector<game::CountryData> countries;
    for (const char* code : {"AT", "AU", "DE", "FR", "QW", "ZM"}) {
        countries.push_back({code, code, std::string("Flags/") + code});
    }
    countries.push_back({"No code", "", ""});  // no flag name: nothing to paint
    content::ui::RegisterFlagPictures(countries);

    std::vector<std::vector<std::uint8_t>> seen;
    for (const game::CountryData& country : countries) {
        if (country.flag.empty()) {
            continue;
        }
        // This check comes first because the next line uses the sprite without asking whether it
        // is there.
        ASSERT_TRUE(engine::Sprites::Contains(country.flag)) << country.flag;
        const auto& rgba = engine::Sprites::Get(country.flag)->texture->rgba;
        std::size_t white = 0;
        std::size_t opaque = 0;
        // Pixels are four bytes each: red, green, blue, alpha. The bound i + 3 keeps the reads
        // inside the array even if its size were not a multiple of four.
        for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
            opaque += rgba[i + 3] == 255 ? 1 : 0;
            white += rgba[i] > 240 && rgba[i + 1] > 240 && rgba[i + 2] > 240 ? 1 : 0;
        }
        // Both limits count pixels, not bytes. A picture of 64 by 64 has 16384 bytes and 4096
        // pixels, so more than 3686 must be fully opaque and more than 204 nearly white.
        EXPECT_GT(opaque, rgba.size() / 4 * 9 / 10) << country.flag << ": the field is not filled";
        EXPECT_GT(white, rgba.size() / 4 / 20) << country.flag << ": no letters on it";
        // Each flag is compared with all those before it, which covers every pair once. The whole
        // byte arrays are compared, so a single differing byte makes two flags distinct.
        for (const auto& other : seen) {
            EXPECT_NE(other, rgba) << country.flag << " looks like another country's";
        }
        seen.push_back(rgba);
    }
    // Painting again keeps the pictures already there.
    const auto before = engine::Sprites::Get("Flags/AT");
    content::ui::RegisterFlagPictures(countries);
    // Equality here means the same sprite object, so images that already hold a flag keep sharing
    // it with the registry.
    EXPECT_EQ(engine::Sprites::Get("Flags/AT"), before);
}

}  // namespace
