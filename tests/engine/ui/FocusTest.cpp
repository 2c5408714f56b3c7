// Keyboard and pad focus through real frames: it stays within the top open layer, opening a
// layer focuses its default control and closing gives the focus back (also when layers close and
// open in one frame, are destroyed, or their focused control is hidden), Enter, Space and the
// pad's A press, held directions repeat, the back key reaches an open control first, and the
// focus ring is in the draw list over the focused control.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/ModalLayer.h"
#include "engine/ui/FocusLayer.h"
#include "engine/ui/FocusRing.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDrawList.h"
#include "tests/engine/ui/UiFixture.h"

namespace {

using engine::FocusLayer;
using engine::GameObject;
using engine::Input;
using engine::KeyCode;
using engine::PadDirection;

class FocusTest : public uitest::UiFixture {
protected:
    // A full-screen layer root (hidden until opened) with buttons at the given centres.
    struct Layer {
        GameObject* root = nullptr;
        FocusLayer* layer = nullptr;
        std::vector<engine::Button*> buttons;
        std::vector<int> clicks;
        [[nodiscard]] GameObject* Button(std::size_t i) const { return &buttons[i]->gameObject(); }
    };

    Layer MakeLayer(const char* name, std::initializer_list<glm::vec2> centres, int priority = 0) {
        Layer made;
        auto& rect = Box(name, *canvasObject, {0.5f, 0.5f}, {0, 0}, {1280, 720});
        made.root = &rect.gameObject();
        made.root->SetActive(false);
        made.layer = &made.root->AddComponent<FocusLayer>();
        made.layer->priority = priority;
        made.clicks.assign(centres.size(), 0);
        for (glm::vec2 centre : centres) {
            auto& button = Panel("Button", *made.root, centre, {160, 60});
            made.buttons.push_back(&button.gameObject().AddComponent<engine::Button>());
        }
        return made;
    }

    // Counts clicks into the layer's own vector (kept by the test, so the lambdas stay valid).
    static void CountClicks(Layer& made) {
        for (std::size_t i = 0; i < made.buttons.size(); ++i) {
            (void)made.buttons[i]->onClick.Add([&made, i] { ++made.clicks[i]; });
        }
    }

    static void PressPad(PadDirection direction) {
        Input::SetPadDirection(direction, true);
        Frames(1);
        Input::SetPadDirection(direction, false);
        Frames(1);
    }
    static void PressButton(int button) {
        Input::SetJoystickButton(button, true);
        Frames(1);
        Input::SetJoystickButton(button, false);
        Frames(1);
    }
};

TEST_F(FocusTest, ArrowsAndPadStayWithinTheTopLayer) {
    // The screen has controls on every side of the popup's two buttons.
    Layer screen = MakeLayer("Screen", {{200, 360}, {1080, 360}, {640, 620}, {640, 100}});
    Layer popup = MakeLayer("Popup", {{540, 360}, {740, 360}}, 10);
    screen.root->SetActive(true);
    popup.root->SetActive(true);
    Frames(1);
    ASSERT_EQ(events->Selected(), popup.Button(0));
    for (KeyCode key : {KeyCode::LeftArrow, KeyCode::UpArrow, KeyCode::DownArrow,
                        KeyCode::RightArrow, KeyCode::RightArrow, KeyCode::D, KeyCode::W}) {
        Press(key);
        EXPECT_TRUE(popup.layer->Contains(*events->Selected())) << static_cast<int>(key);
    }
    EXPECT_EQ(events->Selected(), popup.Button(1));
    for (PadDirection direction :
         {PadDirection::Right, PadDirection::Up, PadDirection::Down, PadDirection::Left}) {
        PressPad(direction);
        EXPECT_TRUE(popup.layer->Contains(*events->Selected()));
    }
    EXPECT_EQ(events->Selected(), popup.Button(0));
    // The popup closed: the screen's controls are reachable again.
    popup.root->SetActive(false);
    Press(KeyCode::UpArrow);
    EXPECT_TRUE(screen.layer->Contains(*events->Selected()));
}

TEST_F(FocusTest, OpeningFocusesTheDefaultAndClosingGivesTheFocusBack) {
    Layer screen = MakeLayer("Screen", {{640, 500}, {640, 300}});
    Layer first = MakeLayer("First", {{400, 200}, {880, 200}}, 10);
    Layer second = MakeLayer("Second", {{400, 100}, {880, 100}}, 10);
    second.layer->defaultSelection = second.Button(1);
    screen.root->SetActive(true);
    EXPECT_EQ(events->Selected(), screen.Button(0));  // no default: its first control
    Press(KeyCode::DownArrow);
    ASSERT_EQ(events->Selected(), screen.Button(1));

    first.root->SetActive(true);
    EXPECT_EQ(events->Selected(), first.Button(0));
    // One closes while the other opens in the same frame: the new one has the focus, and
    // closing it gives the focus to the screen's control, not the closed layer's.
    first.root->SetActive(false);
    second.root->SetActive(true);
    EXPECT_EQ(events->Selected(), second.Button(1));
    second.root->SetActive(false);
    EXPECT_EQ(events->Selected(), screen.Button(1));

    // Destroyed (as by a scene load) while on top: the focus comes back after the frame.
    first.root->SetActive(true);
    engine::Destroy(*first.root);
    Frames(2);
    EXPECT_EQ(events->Selected(), screen.Button(1));

    // The focused control hidden: the layer's entry control takes the focus.
    screen.Button(1)->SetActive(false);
    Frames(1);
    EXPECT_EQ(events->Selected(), screen.Button(0));

    // Every layer closed: nothing is focused, so a ride's keys are its own again.
    screen.root->SetActive(false);
    EXPECT_EQ(events->Selected(), nullptr);
    Frames(1);
    EXPECT_FALSE(Input::PadOnInterface());
}

TEST_F(FocusTest, ALayerOpenedBelowTheTopOneWaitsForItsTurn) {
    Layer popup = MakeLayer("Popup", {{640, 360}}, 10);
    Layer screen = MakeLayer("Screen", {{640, 600}, {640, 100}});
    screen.layer->defaultSelection = screen.Button(1);
    popup.root->SetActive(true);
    screen.root->SetActive(true);  // the scene opens its screen under the popup
    EXPECT_EQ(events->Selected(), popup.Button(0));
    popup.root->SetActive(false);
    EXPECT_EQ(events->Selected(), screen.Button(1));
}

TEST_F(FocusTest, ALayerWhoseControlsComeLaterFocusesTheFirstOneToCome) {
    // A popup opens before its buttons are given (or an advert before its close button shows).
    Layer popup = MakeLayer("Popup", {{640, 300}}, 10);
    popup.Button(0)->SetActive(false);
    popup.root->SetActive(true);
    Frames(3);
    EXPECT_EQ(events->Selected(), nullptr);
    popup.Button(0)->SetActive(true);
    Frames(1);
    EXPECT_EQ(events->Selected(), popup.Button(0));
}

TEST_F(FocusTest, AfterTheMouseTheFirstKeyShowsTheFocusBeforeMovingOrPressing) {
    Layer screen = MakeLayer("Screen", {{640, 500}, {640, 300}});
    CountClicks(screen);
    screen.root->SetActive(true);
    Frames(1);
    Tap({640, 300});
    EXPECT_EQ(screen.clicks[1], 1);
    EXPECT_EQ(events->Selected(), nullptr);  // the mouse hides the ring
    Press(KeyCode::Return);
    EXPECT_EQ(events->Selected(), screen.Button(0));
    EXPECT_EQ(screen.clicks[0], 0);
    Press(KeyCode::DownArrow);
    EXPECT_EQ(events->Selected(), screen.Button(1));
}

TEST_F(FocusTest, ReturnSpaceAndThePadsAPress) {
    struct Case {
        const char* name;
        KeyCode key;
        int padButton;  // -1: a key
    };
    const Case cases[] = {{"Return", KeyCode::Return, -1},
                          {"Space", KeyCode::Space, -1},
                          {"pad A", KeyCode::Count, Input::ButtonA}};
    Layer dialog = MakeLayer("Dialog", {{640, 360}});
    CountClicks(dialog);
    dialog.root->SetActive(true);
    int expected = 0;
    for (const Case& c : cases) {
        if (c.padButton >= 0) {
            PressButton(c.padButton);
        } else {
            Press(c.key);
        }
        EXPECT_EQ(dialog.clicks[0], ++expected) << c.name;
    }
    // The pad's B and X press nothing.
    PressButton(Input::ButtonB);
    PressButton(Input::ButtonX);
    EXPECT_EQ(dialog.clicks[0], expected);
}

TEST_F(FocusTest, DuringARideTheKeysAndPadAreNotTheInterfaces) {
    auto& hud = Panel("Nitro", *canvasObject, {1180, 100}, {120, 120});
    int clicks = 0;
    (void)hud.gameObject().AddComponent<engine::Button>().onClick.Add([&] { ++clicks; });
    Frames(1);
    for (KeyCode key : {KeyCode::Space, KeyCode::Return, KeyCode::RightArrow}) {
        Press(key);
    }
    PressButton(Input::ButtonA);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(events->Selected(), nullptr);
    // B brakes in a ride: it is not the back key there; Escape is.
    Input::SetJoystickButton(Input::ButtonB, true);
    Frames(1);
    EXPECT_FALSE(Input::GetBackKeyDown());
    Input::SetJoystickButton(Input::ButtonB, false);
    Input::SetKey(KeyCode::Escape, true);
    Frames(1);
    EXPECT_TRUE(Input::GetBackKeyDown());
    Input::SetKey(KeyCode::Escape, false);

    Layer pause = MakeLayer("Pause", {{640, 360}});
    pause.root->SetActive(true);
    Frames(1);
    for (int button : {Input::ButtonB, Input::ButtonBack}) {
        Input::SetJoystickButton(button, true);
        Frames(1);
        EXPECT_TRUE(Input::GetBackKeyDown()) << button;
        Input::SetJoystickButton(button, false);
        Frames(1);
    }
}

TEST_F(FocusTest, AHeldDirectionMovesOnceThenRepeats) {
    Layer column = MakeLayer(
        "Column", {{640, 650}, {640, 530}, {640, 410}, {640, 290}, {640, 170}, {640, 50}});
    column.root->SetActive(true);
    const auto index = [&] {
        const auto found = std::find_if(column.buttons.begin(), column.buttons.end(), [&](auto* b) {
            return &b->gameObject() == events->Selected();
        });
        return static_cast<int>(found - column.buttons.begin());
    };
    struct Case {
        const char* name;
        bool pad;
    };
    for (const Case c : {Case{"key", false}, Case{"pad", true}}) {
        events->SetSelected(column.Button(0));
        const auto hold = [&](bool held) {
            if (c.pad) {
                Input::SetPadDirection(PadDirection::Down, held);
            } else {
                Input::SetKey(KeyCode::DownArrow, held);
            }
        };
        hold(true);
        Frames(1);
        EXPECT_EQ(index(), 1) << c.name;
        // 0.4 s to the first repeat, then one every 0.12 s: at 0.4 s and 0.52 s.
        Frames(23);  // 0.4 s after the press
        EXPECT_EQ(index(), 1) << c.name;
        Frames(1);
        EXPECT_EQ(index(), 2) << c.name;
        Frames(8);
        EXPECT_EQ(index(), 3) << c.name;
        hold(false);
        Frames(30);
        EXPECT_EQ(index(), 3) << c.name;
    }
}

// Reads the back key in its update, as the game's screens do (made after the event system).
class BackReader : public engine::Behaviour {
public:
    int backs = 0;

protected:
    void Update() override { backs += Input::GetBackKeyDown() ? 1 : 0; }
};

// A control that uses the back key while "open", like a drop-down's list.
class Closable : public engine::Selectable, public engine::CancelHandler {
public:
    bool open = true;
    bool OnCancel() override {
        const bool used = open;
        open = false;
        return used;
    }
};

TEST_F(FocusTest, TheBackKeyReachesTheFocusedControlBeforeTheScreens) {
    auto& reader = GameObject::Create("Screen").AddComponent<BackReader>();
    Layer screen = MakeLayer("Screen", {{640, 500}});
    auto& closable =
        Panel("List", *screen.root, {640, 200}, {200, 60}).gameObject().AddComponent<Closable>();
    screen.root->SetActive(true);
    events->SetSelected(&closable.gameObject());
    Press(KeyCode::Escape);
    EXPECT_FALSE(closable.open);
    EXPECT_EQ(reader.backs, 0);  // used by the list: the screen stays
    Press(KeyCode::Escape);
    EXPECT_EQ(reader.backs, 1);
    PressButton(Input::ButtonB);
    EXPECT_EQ(reader.backs, 2);
}

TEST_F(FocusTest, TheBackKeyClosesTheTopMostLayerAndNothingBeneathIt) {
    auto& reader = GameObject::Create("Screen").AddComponent<BackReader>();
    Layer pause = MakeLayer("Pause", {{640, 500}});
    Layer confirm = MakeLayer("Confirm", {{640, 300}}, 100);
    pause.layer->back = [&] { pause.root->SetActive(false); };
    confirm.layer->back = [&] { confirm.root->SetActive(false); };
    pause.root->SetActive(true);
    confirm.root->SetActive(true);
    Frames(1);

    Press(KeyCode::Escape);
    EXPECT_FALSE(confirm.root->ActiveSelf());
    EXPECT_TRUE(pause.root->ActiveSelf());
    EXPECT_EQ(reader.backs, 0);
    Press(KeyCode::Escape);
    EXPECT_FALSE(pause.root->ActiveSelf());
    EXPECT_EQ(reader.backs, 0);

    // A modal layer without a back action takes the key and stays: a form that must be
    // answered; a plain layer without one leaves the key to the screens.
    Layer form = MakeLayer("Form", {{640, 300}}, 200);
    form.root->AddComponent<engine::ModalLayer>();
    form.root->SetActive(true);
    Press(KeyCode::Escape);
    EXPECT_TRUE(form.root->ActiveSelf());
    EXPECT_EQ(reader.backs, 0);
    form.root->SetActive(false);
    Layer screen = MakeLayer("Menu", {{640, 300}});
    screen.root->SetActive(true);
    Press(KeyCode::Escape);
    EXPECT_EQ(reader.backs, 1);
}

TEST_F(FocusTest, TypingEditsTheFocusedFieldAndTheBackKeyEndsTheEditFirst) {
    auto& reader = GameObject::Create("Screen").AddComponent<BackReader>();
    Layer profile = MakeLayer("Profile", {{640, 150}});
    auto& fieldRect = Panel("Name", *profile.root, {640, 450}, {400, 60});
    auto& label = Box("Text", fieldRect.gameObject(), {0.5f, 0.5f}, {0, 0}, {380, 50})
                      .gameObject()
                      .AddComponent<engine::Text>();
    auto& field = fieldRect.gameObject().AddComponent<engine::InputField>();
    field.textComponent = &label;
    profile.layer->defaultSelection = &fieldRect.gameObject();
    profile.root->SetActive(true);
    Frames(2);
    ASSERT_TRUE(field.IsFocused());
    // Letters that are also navigation keys are letters here.
    Input::SetKey(KeyCode::S, true);
    Input::AddInputText("Sam");
    Frames(1);
    Input::SetKey(KeyCode::S, false);
    Press(KeyCode::Space);
    EXPECT_EQ(field.text(), "Sam");
    EXPECT_EQ(events->Selected(), &fieldRect.gameObject());
    Press(KeyCode::Escape);
    EXPECT_FALSE(field.IsFocused());
    EXPECT_EQ(field.text(), "Sam");
    EXPECT_EQ(reader.backs, 0);
    // A pad's direction leaves the field even while it is edited (a pad has no caret).
    Press(KeyCode::Return);
    ASSERT_TRUE(field.IsFocused());
    PressPad(PadDirection::Down);
    EXPECT_EQ(events->Selected(), profile.Button(0));
    EXPECT_FALSE(field.IsFocused());
}

// The ring's quads in the draw list: their bounds in pixels.
engine::UiRect RingBounds(const engine::UiDrawList& list, const engine::Graphic* ring) {
    const auto& drawn = list.Drawn();
    if (std::find(drawn.begin(), drawn.end(), ring) == drawn.end()) {
        return {};
    }
    // The ring is drawn last: its batch is the last one.
    const engine::UiBatch& batch = list.Batches().back();
    glm::vec2 low(1e9f);
    glm::vec2 high(-1e9f);
    for (int i = batch.firstIndex; i < batch.firstIndex + batch.indexCount; ++i) {
        const glm::vec2 p = list.Vertices()[list.Indices()[static_cast<std::size_t>(i)]].position;
        low = glm::min(low, p);
        high = glm::max(high, p);
    }
    return {low.x, low.y, high.x - low.x, high.y - low.y};
}

TEST_F(FocusTest, TheFocusRingIsDrawnOverTheFocusedControlInTheContentsLook) {
    Layer screen = MakeLayer("Screen", {{300, 500}, {900, 200}});
    screen.root->SetActive(true);
    Frames(1);
    const engine::Image* ring = nullptr;
    for (std::size_t i = 0; i < events->gameObject().ChildCount(); ++i) {
        if (auto* focusRing = events->gameObject().Child(i).GetComponent<engine::FocusRing>()) {
            ring = focusRing->RingImage();
        }
    }
    ASSERT_NE(ring, nullptr);
    engine::UiDrawList list;
    list.Build(1280, 720);
    const float margin = engine::FocusRing::CurrentStyle().marginUnits;
    engine::UiRect at = RingBounds(list, ring);
    EXPECT_NEAR(at.x, 300 - 80 - margin, 1e-3f);
    EXPECT_NEAR(at.y, 500 - 30 - margin, 1e-3f);
    EXPECT_NEAR(at.width, 160 + 2 * margin, 1e-3f);
    EXPECT_NEAR(at.height, 60 + 2 * margin, 1e-3f);
    EXPECT_NE(list.Batches().back().texture, nullptr);  // the engine's plain outline

    // It follows the focus, in the look the content gives it, drawn on a screen twice as big.
    const auto picture =
        std::make_shared<engine::Texture>(4, 4, std::vector<std::uint8_t>(4 * 4 * 4, 255));
    engine::FocusRing::SetStyle({std::make_shared<engine::Sprite>(engine::Sprite{picture}),
                                 {1.0f, 0.76f, 0.05f, 1.0f},
                                 10.0f});
    Press(KeyCode::RightArrow);
    ASSERT_EQ(events->Selected(), screen.Button(1));
    list.Build(2560, 1440);
    at = RingBounds(list, ring);
    EXPECT_NEAR(at.x, (900 - 80 - 10) * 2.0f, 1e-3f);
    EXPECT_NEAR(at.width, (160 + 20) * 2.0f, 1e-3f);
    EXPECT_EQ(list.Batches().back().texture, picture.get());
    EXPECT_EQ(list.Vertices().back().color, engine::PackColor({1.0f, 0.76f, 0.05f, 1.0f}));

    // A control touched: nothing is focused (the mouse is in use), and there is no ring.
    engine::Canvas::SetScreenSize(1280, 720);
    Tap({300, 500});
    EXPECT_EQ(events->Selected(), nullptr);
    list.Build(1280, 720);
    const auto& drawn = list.Drawn();
    EXPECT_EQ(std::find(drawn.begin(), drawn.end(), ring), drawn.end());
}

TEST_F(FocusTest, TheRingIsDrawnOverADialogOnTheTopmostCanvas) {
    // A consent form on a canvas of its own above every screen, made before the ring.
    auto& modal = GameObject::Create("Adverts");
    modal.AddComponent<engine::Canvas>().sortingOrder = 200;
    auto& backdrop = Box("Consent", modal, {0.5f, 0.5f}, {0, 0}, {1280, 720});
    backdrop.gameObject().AddComponent<engine::Image>().color = {0, 0, 0, 0.7f};
    auto& accept = Panel("Accept", backdrop.gameObject(), {640, 300}, {240, 64});
    accept.gameObject().AddComponent<engine::Button>();
    backdrop.gameObject().AddComponent<FocusLayer>().defaultSelection = &accept.gameObject();
    // The form stays across a scene load; the next scene makes its own event system (and ring).
    engine::Destroy(events->gameObject());
    Frames(1);
    events = &GameObject::Create("EventSystem").AddComponent<engine::EventSystem>();
    Frames(1);
    ASSERT_EQ(events->Selected(), &accept.gameObject());
    engine::UiDrawList list;
    list.Build(1280, 720);
    ASSERT_FALSE(list.Drawn().empty());
    const auto* ring = dynamic_cast<const engine::Image*>(list.Drawn().back());
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(ring->gameObject().Name(), "Ring") << "the ring is drawn under the dialog";
}

}  // namespace
