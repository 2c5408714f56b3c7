// The settings panel on its real screen: what each control writes into the save, what the panel
// shows for what is stored, the quality level in force, and the language kept across launches.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/catalogue/LanguageTables.h"
#include "content/screens/SettingsScreens.h"
#include "engine/core/GameObject.h"
#include "engine/core/Process.h"
#include "engine/input/Input.h"
#include "engine/services/Localization.h"
#include "engine/storage/SaveDatabase.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/FocusLayer.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "game/data/DataController.h"
#include "game/menus/Checkbox.h"
#include "game/menus/SelectBox.h"
#include "game/menus/SettingsController.h"
#include "tests/game/menus/MenuFixture.h"
#include "tests/support/TempDir.h"

namespace {

using game::DataController;
using game::SettingsController;

// Reads the store directly, so a check sees the key and value really written and not what
// DataController makes of them. It is fetched on each call and never kept by a test.
engine::ObscuredStore& Save() {
    return engine::Prefs::Obscured();
}

// The panel is not built in the constructor, so a test can first fill the save, restart the scene
// or do without a panel. Build only makes the screen; Open also displays it and steps the frame in
// which it appears.
class SettingsPanel : public menutest::MenuScene {
protected:
    // The panel built and opened, as a button would open it; shown at the frame's end.
    SettingsController& Open() {
        SettingsController& panel = Build();
        SettingsController::Display();
        Step();
        // An EXPECT, because a fatal ASSERT can only stand in a function that returns void and
        // this one returns the panel.
        EXPECT_TRUE(SettingsController::IsOpen());
        return panel;
    }

    // Every call makes a new "Screens" object with a new panel, which is why the test that opens
    // one for each case restarts the scene first.
    static SettingsController& Build() {
        return content::ui::BuildSettingsScreen(engine::GameObject::Create("Screens"));
    }
};

TEST_F(SettingsPanel, EveryControlWritesItsSettingAtOnce) {
    struct Case {
        const char* name;
        // Takes the panel as a parameter because the table is written before the panel is opened.
        std::function<void(SettingsController&)> change;
        std::function<void()> check;
    };
    // The cases share one panel and one save, so their order counts: a switch goes off before it
    // is switched on again, and miles come before kilometres. The fallbacks differ from the
    // expected value, -1 for numbers and the opposite for the speed unit, so a setting that was
    // never written fails its check.
    const Case cases[] = {
        {"sound off writes 0", [](auto& p) { p.sfxToggle->SetIsChecked(false); },
         [] { EXPECT_EQ(Save().GetFloat("sfx", -1.0f), 0.0f); }},
        {"sound on again writes 1", [](auto& p) { p.sfxToggle->SetIsChecked(true); },
         [] { EXPECT_EQ(Save().GetFloat("sfx", -1.0f), 1.0f); }},
        {"music off writes 0", [](auto& p) { p.musicToggle->SetIsChecked(false); },
         [] { EXPECT_EQ(Save().GetFloat("music", -1.0f), 0.0f); }},
        {"music on again writes 1", [](auto& p) { p.musicToggle->SetIsChecked(true); },
         [] { EXPECT_EQ(Save().GetFloat("music", -1.0f), 1.0f); }},
        {"sensitivity", [](auto& p) { p.sensitivitySlider->SetValue(8.5f); },
         [] { EXPECT_EQ(Save().GetFloat("sensitivity", -1.0f), 8.5f); }},
        {"control wheel", [](auto& p) { p.controlList->setValue("wheel"); },
         [] {
             // The list works with words, the save with the number of the enum value: "wheel" is
             // stored as STEERING_WHEEL.
             EXPECT_EQ(Save().GetInt("controlMode", -1),
                       static_cast<int>(game::ControlMode::STEERING_WHEEL));
         }},
        {"control joystick", [](auto& p) { p.controlList->setValue("joystick"); },
         [] { EXPECT_EQ(DataController::ControlMode(), game::ControlMode::JOYSTICK); }},
        {"control tilt", [](auto& p) { p.controlList->setValue("gyro"); },
         [] { EXPECT_EQ(DataController::ControlMode(), game::ControlMode::GYRO); }},
        {"control buttons", [](auto& p) { p.controlList->setValue("buttons"); },
         [] { EXPECT_EQ(DataController::ControlMode(), game::ControlMode::BUTTONS); }},
        {"acceleration auto", [](auto& p) { p.accelerationList->setValue("auto"); },
         [] {
             EXPECT_EQ(Save().GetInt("accelerationMode", -1),
                       static_cast<int>(game::AccelerationMode::AUTO));
         }},
        {"acceleration by hand", [](auto& p) { p.accelerationList->setValue("manuel"); },
         [] { EXPECT_EQ(DataController::AccelerationMode(), game::AccelerationMode::MANUEL); }},
        {"quality low", [](auto& p) { p.qualityList->setValue("low"); },
         [] { EXPECT_EQ(Save().GetInt("qualityLevel", -1), 0); }},
        {"quality ultra", [](auto& p) { p.qualityList->setValue("ultra"); },
         [] { EXPECT_EQ(Save().GetInt("qualityLevel", -1), 3); }},
        {"miles", [](auto& p) { p.speedUnitMphToggle->SetIsOn(true); },
         [] { EXPECT_FALSE(Save().GetBool("speedUnitKMH", true)); }},
        {"kilometres again", [](auto& p) { p.speedUnitKmhToggle->SetIsOn(true); },
         [] { EXPECT_TRUE(Save().GetBool("speedUnitKMH", false)); }},
        {"language", [](auto& p) { p.languageList->setValue("Deutsch"); },
         [] {
             // The language is picked by its name but saved by its code, "Deutsch" as "de".
             EXPECT_EQ(engine::Localization::CurrentLanguage(), "Deutsch");
             EXPECT_EQ(Save().GetString("language", ""), "de");
         }},
    };
    SettingsController& panel = Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No frame is stepped between change and check, so a control that put off its writing to a
        // later frame would fail.
        c.change(panel);
        c.check();
    }
}

TEST_F(SettingsPanel, TheQualityLevelInForceIsNeitherSavedNorAppliedAgain) {
    std::vector<int> applied;
    auto token = DataController::qualityChanged.Add([&](int level) { applied.push_back(level); });
    // Set before the panel opens, so that the list starts on level 2, "high".
    DataController::SetQualityLevel(2);
    SettingsController& panel = Open();
    EXPECT_EQ(panel.qualityList->value, "high");
    // Something else sets the level while the panel is open (the list still shows "high"); the
    // player then picks that same level.
    DataController::SetQualityLevel(1);
    // Forgets what the preparation announced, such as levels 2 and 1, so that only the player's
    // picks count from here.
    applied.clear();
    // "medium" is level 1. The list's value does change, from "high", but the level is already in
    // force, so no listener is told.
    panel.qualityList->setValue("medium");
    EXPECT_TRUE(applied.empty());
    EXPECT_EQ(Save().GetInt("qualityLevel", -1), 1);

    // The counterpart: "ultra" is level 3 and not in force, so it is announced exactly once and
    // saved.
    panel.qualityList->setValue("ultra");
    EXPECT_EQ(applied, std::vector<int>{3});
    EXPECT_EQ(Save().GetInt("qualityLevel", -1), 3);
    // The listener refers to the local vector, while the event is a static one of DataController;
    // left in place it would write to a vector that is gone.
    DataController::qualityChanged.Remove(token);
}

TEST_F(SettingsPanel, ShowsWhatIsStoredWithoutWritingIt) {
    struct Case {
        float sfx;
        float music;
        bool sfxOn;
        bool musicOn;
    };
    // A switch shows on for any volume above 0: 0.4 and even 0.05 count as on, only 0 as off.
    const Case cases[] = {
        {0.0f, 1.0f, false, true}, {0.4f, 0.0f, true, false}, {0.05f, 0.7f, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "sfx " << c.sfx << ", music " << c.music);
        Restart();
        // All values are stored before Open, since the test is about what the panel takes over
        // when it appears.
        DataController::SetSfxVolume(c.sfx);
        DataController::SetMusicVolume(c.music);
        DataController::SetSensitivity(3.5f);
        DataController::SetSpeedUnitKmh(false);
        DataController::SetControlMode(game::ControlMode::BUTTONS);
        DataController::SetAccelerationMode(game::AccelerationMode::AUTO);
        DataController::SetQualityLevel(0);
        SettingsController& panel = Open();
        EXPECT_EQ(panel.sfxToggle->isChecked(), c.sfxOn);
        EXPECT_EQ(panel.musicToggle->isChecked(), c.musicOn);
        EXPECT_EQ(panel.sensitivitySlider->value(), 3.5f);
        EXPECT_FALSE(panel.speedUnitKmhToggle->isOn());
        EXPECT_TRUE(panel.speedUnitMphToggle->isOn());
        EXPECT_EQ(panel.controlList->value, "buttons");
        EXPECT_EQ(panel.accelerationList->value, "auto");
        EXPECT_EQ(panel.qualityList->value, "low");
        EXPECT_EQ(panel.languageList->value, "English");
        // Opening the panel is no change: a volume of 0.4 is not turned into 1.
        EXPECT_EQ(Save().GetFloat("sfx", 1.0f), c.sfx);
        EXPECT_EQ(Save().GetFloat("music", 1.0f), c.music);
        // The list shows "English" although no language was stored. Writing it here would turn the
        // default into a choice the player never made.
        EXPECT_FALSE(Save().Has("language"));
    }
}

TEST_F(SettingsPanel, OpensAtTheFrameEndOnItsFirstSwitchAndClosesWithTheLists) {
    // Build and not Open, because the state before the end of the frame is checked too.
    SettingsController& panel = Build();
    SettingsController::Display();
    EXPECT_FALSE(SettingsController::IsOpen());
    Step();
    ASSERT_TRUE(SettingsController::IsOpen());
    // The panel's own focus layer has to be the top one, and the focus has to be on its first
    // switch.
    EXPECT_EQ(engine::FocusLayer::Top(), panel.container->GetComponent<engine::FocusLayer>());
    EXPECT_EQ(engine::EventSystem::Current()->Selected(), &panel.sfxToggle->gameObject());
    // The languages by name, as the lookup offers them.
    EXPECT_EQ(panel.languageList->options, (std::vector<std::string>{"Deutsch", "English"}));

    // The list must really be open, hence the ASSERT that follows; otherwise finding it closed
    // after Hide would say nothing.
    Tap(panel.qualityList->gameObject());
    ASSERT_TRUE(panel.qualityList->IsListOpen());
    // Hide works at once, with no frame stepped, and takes the open list with it.
    SettingsController::Hide();
    EXPECT_FALSE(SettingsController::IsOpen());
    EXPECT_FALSE(panel.qualityList->IsListOpen());

    // Asked for and taken back in one frame: nothing shows at its end.
    SettingsController::Display();
    SettingsController::Hide();
    Step();
    EXPECT_FALSE(SettingsController::IsOpen());
}

TEST_F(SettingsPanel, TheKeysAloneWalkDownTheColumnAndWork) {
    SettingsController& panel = Open();
    // One frame down and one frame up, so that the same key can be tapped again as a new press, as
    // the repeated DownArrow below needs.
    const auto tapKey = [](engine::KeyCode key) {
        engine::Input::SetKey(key, true);
        Step();
        engine::Input::SetKey(key, false);
        Step();
    };
    const auto selected = [] { return engine::EventSystem::Current()->Selected(); };
    ASSERT_EQ(selected(), &panel.sfxToggle->gameObject());
    // Return turns the focused switch over; it was on, so 0 is saved.
    tapKey(engine::KeyCode::Return);
    EXPECT_EQ(Save().GetFloat("sfx", -1.0f), 0.0f);

    // The order in which DownArrow visits the controls after the sound switch. The miles toggle is
    // missing because it is reached sideways, with RightArrow from the kilometres one.
    const engine::GameObject* column[] = {
        &panel.musicToggle->gameObject(),       &panel.sensitivitySlider->gameObject(),
        &panel.controlList->gameObject(),       &panel.accelerationList->gameObject(),
        &panel.qualityList->gameObject(),       &panel.languageList->gameObject(),
        &panel.speedUnitKmhToggle->gameObject()};
    for (const engine::GameObject* next : column) {
        tapKey(engine::KeyCode::DownArrow);
        EXPECT_EQ(selected(), next) << (selected() != nullptr ? selected()->Name() : "nothing");
    }
    tapKey(engine::KeyCode::RightArrow);
    EXPECT_EQ(selected(), &panel.speedUnitMphToggle->gameObject());
    tapKey(engine::KeyCode::Return);
    EXPECT_FALSE(Save().GetBool("speedUnitKMH", true));
    // Down also leads on from the miles toggle, so the close button can be reached from there.
    tapKey(engine::KeyCode::DownArrow);
    ASSERT_NE(selected(), nullptr);
    EXPECT_EQ(selected()->Name(), "closeButton");
    tapKey(engine::KeyCode::Return);
    EXPECT_FALSE(SettingsController::IsOpen());
}

TEST_F(SettingsPanel, TheChosenLanguageIsTheOneOfTheNextLaunch) {
    // Declared first so that it is destroyed last, after the save inside the directory.
    testsupport::TempDir dir;
    {
        // The inner block is the first launch: its save is gone before the same directory is
        // opened again.
        auto save = engine::SaveDatabase::Open(dir.Path());
        ASSERT_NE(save, nullptr);
        engine::Prefs::Install(save.get());
        // Loaded once the save is installed, so that a stored language can be found; this new save
        // has none and the game starts in English.
        ASSERT_TRUE(content::LoadLanguageTables());
        EXPECT_EQ(engine::Localization::CurrentLanguage(), "English");
        SettingsController& panel = Open();
        panel.languageList->setValue("Deutsch");
        EXPECT_EQ(engine::Localization::CurrentLanguage(), "Deutsch");
        // Reset while the save still exists, because Prefs was given only a plain pointer to it.
        engine::Process::Reset();
    }
    // The next launch: a fresh process on the same save.
    auto save = engine::SaveDatabase::Open(dir.Path());
    ASSERT_NE(save, nullptr);
    engine::Prefs::Install(save.get());
    ASSERT_TRUE(content::LoadLanguageTables());
    // No panel is opened in this launch; the language comes from the save alone.
    EXPECT_EQ(engine::Localization::CurrentLanguage(), "Deutsch");
    EXPECT_EQ(engine::Localization::Get("settings_title"), "EINSTELLUNGEN");
    // The save ends with this function, before the fixture is torn down, so the process is reset
    // here first.
    engine::Process::Reset();
}

// With no panel built, Display and Hide take effect at once and need no frame step.
TEST_F(SettingsPanel, WithoutAPanelTheSceneStillKnowsWhetherItIsOpen) {
    SettingsController::Display();
    EXPECT_TRUE(SettingsController::IsOpen());
    SettingsController::Hide();
    EXPECT_FALSE(SettingsController::IsOpen());
}

}  // namespace
