// The menu walked headless with the keyboard alone, and again with a game pad alone (SDL's
// virtual joystick read by the real SdlInput: d-pad, A, B): from the main screen every
// control is reached by arrow presses, each is pressed, and every screen or overlay it opens (the
// settings panel, the profile editor, the exit question, the "coming soon" popups) has each of
// its own controls reached, its drop-down lists opened and closed, and is then left by the back
// key, the focus coming back to the control that opened it. Nothing of a lower screen is ever
// reached while an overlay is open. The story's skip is pressed the same ways.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "backend/null/NullAudio.h"
#include "content/scenes/StartupScenes.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/frame.h"
#include "engine/input/Input.h"
#include "engine/storage/SaveDatabase.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/FocusLayer.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "game/data/DataController.h"
#include "game/menus/CountrySelectBox.h"
#include "game/menus/LoadingController.h"
#include "game/menus/Numerator.h"
#include "game/menus/ScenarioController.h"
#include "game/menus/SelectBox.h"
#include "game/run/SceneNames.h"
#include "tests/app/VirtualPad.h"
#include "tests/support/MenuGame.h"

namespace {

using engine::FocusLayer;
using engine::GameObject;
using engine::Input;
using engine::KeyCode;

constexpr float Frame = 1.0f / 60.0f;

// The four ways, as keys and as a pad's d-pad buttons.
struct Way {
    const char* name;
    glm::vec2 direction;
    KeyCode key;
    SDL_GameControllerButton pad;
};
constexpr Way Ways[] = {
    {"up", {0.0f, 1.0f}, KeyCode::UpArrow, SDL_CONTROLLER_BUTTON_DPAD_UP},
    {"down", {0.0f, -1.0f}, KeyCode::DownArrow, SDL_CONTROLLER_BUTTON_DPAD_DOWN},
    {"left", {-1.0f, 0.0f}, KeyCode::LeftArrow, SDL_CONTROLLER_BUTTON_DPAD_LEFT},
    {"right", {1.0f, 0.0f}, KeyCode::RightArrow, SDL_CONTROLLER_BUTTON_DPAD_RIGHT},
};

// The player's hands: the one walk below is made by either.
enum class Hands { Keyboard, Pad };

// Each press is held for one frame and let go for the next.
class Driver {
public:
    virtual ~Driver() = default;
    virtual void Move(const Way& way) = 0;
    virtual void Press() = 0;  // Return, or A
    virtual void Back() = 0;   // Escape, or B
};

class KeyboardDriver final : public Driver {
public:
    void Move(const Way& way) override { Tap(way.key); }
    void Press() override { Tap(KeyCode::Return); }
    void Back() override { Tap(KeyCode::Escape); }

private:
    static void Tap(KeyCode key) {
        Input::SetKey(key, true);
        engine::Frame::Step(Frame);
        Input::SetKey(key, false);
        engine::Frame::Step(Frame);
    }
};

class PadDriver final : public Driver {
public:
    explicit PadDriver(apptest::VirtualPad& pad) : _pad(pad) {}
    void Move(const Way& way) override { _pad.Tap(way.pad); }
    void Press() override { _pad.Tap(SDL_CONTROLLER_BUTTON_A); }
    void Back() override { _pad.Tap(SDL_CONTROLLER_BUTTON_B); }

private:
    apptest::VirtualPad& _pad;
};

std::string PathOf(const GameObject* object) {
    std::string path;
    for (const GameObject* o = object; o != nullptr; o = o->Parent()) {
        path = "/" + o->Name() + path;
    }
    return object == nullptr ? "(nothing)" : path;
}

class FocusWalk : public ::testing::TestWithParam<Hands> {
protected:
    void SetUp() override {
        testsupport::BuildMenuGame(audio, [this](const std::string& name) { raceScene = name; });
        // A returning rider past every level lock: no profile editor or tutorial step in the
        // way at entry, every mode open.
        ASSERT_TRUE(engine::Prefs::Obscured().SetFloat("playerLevel", 10.0f));
        if (!ByPad()) {
            hands = std::make_unique<KeyboardDriver>();
            return;
        }
        if (!pad.Start()) {
            GTEST_SKIP() << "no SDL game-controller subsystem: " << SDL_GetError();
        }
        pad.Plug();
        hands = std::make_unique<PadDriver>(pad);
    }
    void TearDown() override { engine::AudioDevice::Install(nullptr); }

    [[nodiscard]] static bool ByPad() { return GetParam() == Hands::Pad; }

    static void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            engine::Frame::Step(Frame);
        }
    }
    void Enter() {
        raceScene.clear();
        engine::SceneManager::LoadScene(game::MainMenuSceneName);
        Step(3);  // the controllers' Start, then the screens settle
    }

    // [Section] The player's hands

    void Move(const Way& way) { hands->Move(way); }
    void Press() { hands->Press(); }
    void Back() { hands->Back(); }

    [[nodiscard]] static GameObject* Focused() {
        const engine::EventSystem* events = engine::EventSystem::Current();
        return events != nullptr ? events->Selected() : nullptr;
    }

    // [Section] Where the keys can go

    // The ways that move the focus from `control` (a slider or a stepper keeps left and right;
    // a text field being edited keeps every key, so the keyboard first ends its edit).
    [[nodiscard]] static std::vector<const Way*> WaysOn(const GameObject& control) {
        const bool keepsSideways = control.GetComponent<engine::Slider>() != nullptr ||
                                   control.GetComponent<game::Numerator>() != nullptr;
        std::vector<const Way*> ways;
        for (const Way& way : Ways) {
            if (!(keepsSideways && way.direction.x != 0.0f)) {
                ways.push_back(&way);
            }
        }
        return ways;
    }

    // The shortest presses from the focus to every control the top layer's navigation reaches,
    // found with the same neighbour rule the event system moves by.
    struct Route {
        GameObject* control;
        std::vector<const Way*> ways;
    };
    // In the order found, nearest first (not by address: the walk is the same on every run).
    [[nodiscard]] static std::vector<Route> Routes() {
        std::vector<Route> routes;
        const FocusLayer* top = FocusLayer::Top();
        GameObject* start = Focused();
        if (top == nullptr || start == nullptr) {
            return routes;
        }
        routes.push_back({start, {}});
        for (std::size_t i = 0; i < routes.size(); ++i) {
            GameObject* at = routes[i].control;
            const auto* control = at->GetComponent<engine::Selectable>();
            for (const Way* way : WaysOn(*at)) {
                engine::Selectable* next =
                    control->FindNeighbour(way->direction, &top->gameObject());
                if (next == nullptr || Reaches(routes, &next->gameObject())) {
                    continue;
                }
                Route route{&next->gameObject(), routes[i].ways};
                route.ways.push_back(way);
                routes.push_back(std::move(route));
            }
        }
        return routes;
    }

    [[nodiscard]] static bool Reaches(const std::vector<Route>& routes, const GameObject* control) {
        return std::any_of(routes.begin(), routes.end(),
                           [&](const Route& r) { return r.control == control; });
    }

    // Every control of the top layer the player could mean: shown, interactable, navigable.
    [[nodiscard]] static std::vector<GameObject*> ControlsOfTop() {
        std::vector<GameObject*> controls;
        const FocusLayer* top = FocusLayer::Top();
        for (engine::Selectable* control : engine::Selectable::AllSelectables()) {
            GameObject& object = control->gameObject();
            if (top != nullptr && control->navigable && control->IsInteractable() &&
                object.ActiveInHierarchy() && top->Contains(object)) {
                controls.push_back(&object);
            }
        }
        return controls;
    }

    // Walks the presses of a route from the current focus, checking each lands where the
    // neighbour rule says, and that the focus never leaves the top layer.
    void Follow(const std::vector<const Way*>& route, GameObject* target) {
        const FocusLayer* top = FocusLayer::Top();
        for (const Way* way : route) {
            if (!ByPad() && engine::InputField::Focused() != nullptr) {
                Press();  // Return ends the edit the keys started; the arrows then move on
            }
            Move(*way);
            ASSERT_NE(Focused(), nullptr) << way->name;
            ASSERT_TRUE(top->Contains(*Focused()))
                << "the " << way->name << " key left the top layer for " << PathOf(Focused());
        }
        ASSERT_EQ(Focused(), target)
            << "reached " << PathOf(Focused()) << " instead of " << PathOf(target);
    }

    // Reaches every control of the top layer from its entry control, by presses.
    void ReachEveryControl(const std::string& where) {
        GameObject* entry = Focused();
        ASSERT_NE(entry, nullptr) << where << ": opened with nothing focused";
        const auto routes = Routes();
        for (GameObject* control : ControlsOfTop()) {
            EXPECT_TRUE(Reaches(routes, control))
                << where << ": " << PathOf(control) << " cannot be reached by the keys";
        }
        for (const auto& [control, route] : routes) {
            SCOPED_TRACE(PathOf(control));
            // Back to the entry first: the way there is the reverse of nothing we know, so the
            // route is walked from the entry each time.
            engine::EventSystem::Current()->SetSelected(entry);
            Step();
            Follow(route, control);
            if (HasFatalFailure()) {
                return;
            }
            // A text field reached by the keys takes what is typed (the rider's name).
            if (auto* field = control->GetComponent<engine::InputField>();
                field != nullptr && !ByPad()) {
                EXPECT_TRUE(field->IsFocused()) << where << ": reached but not editing";
                const std::string before = field->text();
                Input::AddInputText("Kai");
                Step();
                EXPECT_EQ(field->text(), before + "Kai") << where;
            }
            // A drop-down opens on a press, and the back key closes only it.
            auto* list = control->GetComponent<game::SelectBox>();
            auto* countries = control->GetComponent<game::CountrySelectBox>();
            if (list != nullptr || countries != nullptr) {
                const FocusLayer* before = FocusLayer::Top();
                Press();
                EXPECT_TRUE(list != nullptr ? list->IsListOpen() : countries->IsListOpen())
                    << where << ": " << PathOf(control);
                EXPECT_NE(FocusLayer::Top(), before) << "an open list keeps the keys";
                Move(Ways[1]);
                Back();
                EXPECT_FALSE(list != nullptr ? list->IsListOpen() : countries->IsListOpen());
                EXPECT_EQ(FocusLayer::Top(), before) << where << ": the back key left the screen";
                EXPECT_EQ(Focused(), control);
            }
        }
        if (!ByPad() && engine::InputField::Focused() != nullptr) {
            Press();
        }
    }

    backend::NullAudio audio;
    std::string raceScene;
    apptest::VirtualPad pad;
    std::unique_ptr<Driver> hands;
};

TEST_P(FocusWalk, EveryScreenAndOverlayIsReachedAndLeftFromTheMainScreen) {
    Enter();
    engine::Ref<FocusLayer> main = FocusLayer::Top();
    ASSERT_NE(main.Get(), nullptr) << "the main screen holds no focus";
    GameObject* entry = Focused();
    ASSERT_NE(entry, nullptr) << "the main screen opened with nothing focused";

    auto routes = Routes();
    for (GameObject* control : ControlsOfTop()) {
        EXPECT_TRUE(Reaches(routes, control))
            << PathOf(control) << " on the main screen cannot be reached";
    }
    // By path: a ride started from the menu loads it afresh, with new objects.
    std::vector<std::string> targets;
    for (const Route& route : routes) {
        targets.push_back(PathOf(route.control));
    }
    std::set<std::string> opened;
    std::set<std::string> races;
    for (const std::string& name : targets) {
        SCOPED_TRACE(name);
        if (FocusLayer::Top() == nullptr || FocusLayer::Top() != main.Get()) {
            Enter();  // the last press left the menu for a race
            main = FocusLayer::Top();
            ASSERT_NE(main.Get(), nullptr);
            entry = Focused();
            routes = Routes();
        }
        const auto found = std::find_if(routes.begin(), routes.end(),
                                        [&](const Route& r) { return PathOf(r.control) == name; });
        ASSERT_NE(found, routes.end()) << "not on the main screen after a return to the menu";
        GameObject* target = found->control;
        engine::EventSystem::Current()->SetSelected(entry);
        Step();
        Follow(found->ways, target);
        if (HasFatalFailure()) {
            return;
        }
        Press();
        Step(2);  // a popup shows at the end of its frame
        // A ride is loaded behind the loading screen, a moment later.
        for (int i = 0; i < 600 && raceScene.empty() && game::LoadingController::IsOpen(); ++i) {
            Step();
        }
        if (!raceScene.empty()) {
            races.insert(name);
            raceScene.clear();
            continue;
        }
        const FocusLayer* top = FocusLayer::Top();
        if (top == main.Get()) {
            continue;  // a press that opens nothing (a toggle)
        }
        ASSERT_NE(top, nullptr) << "the press closed every screen";
        const std::string overlay = PathOf(&top->gameObject());
        opened.insert(overlay);
        ReachEveryControl(overlay);
        if (HasFatalFailure()) {
            return;
        }
        // Leave it by the back key (twice at most: a text field ends its edit first).
        for (int i = 0; i < 3 && FocusLayer::Top() != main.Get(); ++i) {
            Back();
        }
        EXPECT_EQ(FocusLayer::Top(), main.Get()) << overlay << " was not left by the back key";
        EXPECT_EQ(Focused(), target) << "the focus did not come back from " << overlay;
    }
    // What the menu holds today: the settings panel, the profile editor, the exit question (the
    // back key on the main screen), the "coming soon" popup, the gangs and the free ride maps.
    const auto openedAny = [&](const char* part) {
        return std::any_of(opened.begin(), opened.end(),
                           [&](const std::string& path) { return path.find(part) != path.npos; });
    };
    EXPECT_TRUE(openedAny("Settings")) << "the settings panel was never reached";
    EXPECT_TRUE(openedAny("Profile")) << "the profile editor was never reached";
    EXPECT_TRUE(openedAny("Popup")) << "no popup was reached";
    EXPECT_TRUE(openedAny("Gangs")) << "the gangs were never reached";
    EXPECT_TRUE(openedAny("FreeRide")) << "the free ride maps were never reached";

    // The back key on the main screen asks to exit; the back key again stays.
    if (FocusLayer::Top() == nullptr || FocusLayer::Top() != main.Get()) {
        Enter();
        main = FocusLayer::Top();
    }
    Back();
    const FocusLayer* question = FocusLayer::Top();
    ASSERT_NE(question, main.Get()) << "the back key on the main screen asked nothing";
    ReachEveryControl(PathOf(&question->gameObject()));
    Back();
    EXPECT_EQ(FocusLayer::Top(), main.Get());
    EXPECT_NE(Focused(), nullptr);
}

TEST_P(FocusWalk, TheStorysSkipIsPressedWithoutAPointer) {
    content::RegisterStartupScenes();
    game::DataController::SetShouldDisplayScenarioVideo(true);
    engine::SceneManager::LoadScene(game::ScenarioSceneName);
    Step(120);
    const game::ScenarioController* story = game::ScenarioController::Instance();
    ASSERT_NE(story, nullptr);
    ASSERT_TRUE(story->skipButton->ActiveInHierarchy());
    EXPECT_EQ(Focused(), story->skipButton);
    Press();
    EXPECT_TRUE(story->scenarioEnded);
}

INSTANTIATE_TEST_SUITE_P(KeysAlone, FocusWalk, ::testing::Values(Hands::Keyboard),
                         [](const auto&) { return std::string("Keyboard"); });
INSTANTIATE_TEST_SUITE_P(PadAlone, FocusWalk, ::testing::Values(Hands::Pad),
                         [](const auto&) { return std::string("Pad"); });

}  // namespace
