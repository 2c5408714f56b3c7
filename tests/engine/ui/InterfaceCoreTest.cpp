// The interface core: rectangle placement, text layout, image quads, the draw list and touch
// routing, driven through real frames with the real fonts.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/frame.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDrawList.h"

namespace {

using engine::GameObject;
using engine::RectTransform;

// Fixture with one event system and one canvas on a 1280 x 720 screen, where a canvas unit is a
// pixel, x runs right and y runs up. Tests measure in three ways: reading rectangles, letters or
// meshes straight after setting them, building a draw list, or stepping frames with touches and
// keys set beforehand.
class InterfaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Canvas::SetScreenSize(1280, 720);
        // An empty hook, so the touches and keys in these tests come from SetTouches and SetKey
        // alone.
        engine::Input::InstallPollHook({});
        events = &GameObject::Create("EventSystem").AddComponent<engine::EventSystem>();
        canvasObject = &GameObject::Create("Canvas");
        canvasObject->AddComponent<engine::Canvas>();
    }

    // The anchor is one point of the parent and the pivot is the box's middle, so `position` is
    // the offset of the box's centre from that point and `size` is its full size. With anchor
    // {0.5, 0.5} and position {0, 0} directly on the canvas, the centre is at (640, 360).
    RectTransform& Box(const char* name, GameObject& parent, glm::vec2 anchor, glm::vec2 position,
                       glm::vec2 size) {
        auto& rect = GameObject::Create(name, parent).AddComponent<RectTransform>();
        rect.Place(anchor, {0.5f, 0.5f}, position, size);
        return rect;
    }

    // Runs one frame with one finger in the given phase, then empties the list so that a later
    // frame does not see the same touch again. A press and its release are two calls, hence two
    // frames, and the button has to remember the press between them.
    static void Touch(glm::vec2 px, engine::TouchPhase phase) {
        engine::Touch touch;
        touch.position = px;
        touch.phase = phase;
        engine::Input::SetTouches({&touch, 1});
        engine::Frame::Step(1.0f / 60.0f);
        engine::Input::SetTouches({});
    }

    engine::EventSystem* events = nullptr;
    GameObject* canvasObject = nullptr;
};

// Bounds are given by their lower left corner and size. In the second case the pivot is the top
// right corner, 10 in from the canvas corner at (1270, 710), so the box starts at (1270 - 200, 710
// - 80) = (1070, 630). With anchors apart, sizeDelta is added to the anchored span: 1280 - 40 =
// 1240 wide in the third case.
TEST_F(InterfaceTest, AnchorsPlaceRectanglesOnTheCanvas) {
    struct Case {
        glm::vec2 anchorMin, anchorMax, pivot, position, sizeDelta;
        engine::UiRect expected;  // canvas bounds
    };
    // The canvas is 1280 x 720 units at 1280 x 720 pixels.
    const Case cases[] = {
        {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {590, 335, 100, 50}},
        {{1, 1}, {1, 1}, {1, 1}, {-10, -10}, {200, 80}, {1070, 630, 200, 80}},
        {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40}, {20, 20, 1240, 680}},
        {{0, 0}, {1, 0}, {0.5f, 0}, {0, 30}, {0, 100}, {0, 30, 1280, 100}},
    };
    for (const Case& c : cases) {
        auto& rect = GameObject::Create("Box", *canvasObject).AddComponent<RectTransform>();
        rect.anchorMin = c.anchorMin;
        rect.anchorMax = c.anchorMax;
        rect.pivot = c.pivot;
        rect.anchoredPosition = c.position;
        rect.sizeDelta = c.sizeDelta;
        // Read with no frame stepped in between: the bounds must follow the fields as soon as they
        // are set.
        const engine::UiRect bounds = rect.CanvasBounds();
        EXPECT_NEAR(bounds.x, c.expected.x, 1e-3f);
        EXPECT_NEAR(bounds.y, c.expected.y, 1e-3f);
        EXPECT_NEAR(bounds.width, c.expected.width, 1e-3f);
        EXPECT_NEAR(bounds.height, c.expected.height, 1e-3f);
    }
}

// The scale follows the height alone: 1080 / 720 = 1.5, and the width is whatever that leaves,
// 2560 / 1.5 = 1706.667 units. SetUp puts the screen size back for the next test.
TEST_F(InterfaceTest, CanvasKeepsSevenHundredTwentyUnitsHighOnAnyScreen) {
    engine::Canvas::SetScreenSize(2560, 1080);
    EXPECT_FLOAT_EQ(engine::Canvas::ScaleFactor(), 1.5f);
    EXPECT_NEAR(engine::Canvas::CanvasSize().x, 1706.667f, 1e-2f);
    // The centre is 50 in from the top right corner and half the box is 50, so its right edge lies
    // exactly on the canvas edge.
    auto& rect = Box("Corner", *canvasObject, {1, 1}, {-50, -50}, {100, 100});
    EXPECT_NEAR(rect.CanvasBounds().Max().x, 1706.667f - 0.0f, 1e-2f);
}

TEST_F(InterfaceTest, LocalPositionMovesAChildRelativeToItsParentsPivot) {
    auto& parent = Box("Switch", *canvasObject, {0.5f, 0.5f}, {100, 0}, {120, 40});
    // Anchored to the parent's lower left corner on purpose, so that an offset from the anchor and
    // a position from the pivot differ. The corner is (-60, -20) from the parent's pivot, so local
    // (44, -2) is (104, 18) from the anchor.
    auto& knob = Box("Knob", parent.gameObject(), {0, 0}, {0, 0}, {30, 30});
    knob.SetLocalPosition({44, -2});
    EXPECT_NEAR(knob.LocalPosition().x, 44.0f, 1e-4f);
    EXPECT_NEAR(knob.LocalPosition().y, -2.0f, 1e-4f);
    EXPECT_NEAR(knob.CanvasBounds().Center().x, 640.0f + 100.0f + 44.0f, 1e-3f);
}

// Scaling by 2 makes 100 x 20 into 200 x 40, and the quarter turn swaps the sides to 40 x 200. The
// pivot is the middle, so the centre stays at 640.
TEST_F(InterfaceTest, RotationAndScaleTurnAboutThePivot) {
    auto& rect = Box("Stamp", *canvasObject, {0.5f, 0.5f}, {0, 0}, {100, 20});
    rect.gameObject().transform().SetLocalEulerAngles({0, 0, 90});
    rect.gameObject().transform().SetLocalScale({2, 2, 1});
    const engine::UiRect bounds = rect.CanvasBounds();
    EXPECT_NEAR(bounds.width, 40.0f, 1e-3f);
    EXPECT_NEAR(bounds.height, 200.0f, 1e-3f);
    EXPECT_NEAR(bounds.Center().x, 640.0f, 1e-3f);
}

TEST_F(InterfaceTest, TextWrapsAtSpacesAndAligns) {
    auto& rect = Box("Label", *canvasObject, {0.5f, 0.5f}, {0, 0}, {200, 200});
    auto& text = rect.gameObject().AddComponent<engine::Text>();
    text.fontSize = 24;
    text.text = "ride through the traffic";
    EXPECT_GT(text.LineCount(), 1);
    // Letter rectangles are measured from the pivot in the middle of the 200 wide box, so its
    // sides are at -100 and 100. The extra 0.5 is tolerance.
    for (const auto& letter : text.Letters()) {
        EXPECT_GE(letter.rect.x, -100.5f);
        EXPECT_LE(letter.rect.x + letter.rect.width, 100.5f);
    }
    // Without wrapping, the same words form one line wider than the box, which shows that the box
    // width caused the breaks above.
    text.wrap = false;
    EXPECT_EQ(text.LineCount(), 1);
    EXPECT_GT(text.PreferredSize().x, 200.0f);

    // Left, centre and right alignment of a short word.
    text.text = "GO";
    float lefts[3];
    const engine::TextAnchor anchors[] = {engine::TextAnchor::MiddleLeft,
                                          engine::TextAnchor::MiddleCenter,
                                          engine::TextAnchor::MiddleRight};
    // Letters() is asked again after each change of alignment, with no frame between, so it has to
    // reflect the new setting at once.
    for (int i = 0; i < 3; ++i) {
        text.alignment = anchors[i];
        lefts[i] = text.Letters().front().rect.x;
    }
    // The tolerance of 3 leaves room for the gap a font may put before a letter's picture.
    EXPECT_NEAR(lefts[0], -100.0f, 3.0f);
    EXPECT_LT(lefts[0], lefts[1]);
    EXPECT_LT(lefts[1], lefts[2]);
}

TEST_F(InterfaceTest, ColourTagsColourTheirLettersAndAreNotDrawn) {
    auto& text = Box("Label", *canvasObject, {0.5f, 0.5f}, {0, 0}, {600, 60})
                     .gameObject()
                     .AddComponent<engine::Text>();
    text.color = {1, 1, 1, 1};
    text.text = "tap <color=#ff8000>NITRO</color>!";
    EXPECT_EQ(text.PlainText(), "tap NITRO!");
    int coloured = 0;
    for (const auto& letter : text.Letters()) {
        // ownColor marks a letter coloured by a tag. The five letters of NITRO have it, while
        // "tap" and "!" do not. Green is hex 80, which is 128 of 255.
        if (letter.ownColor) {
            ++coloured;
            EXPECT_NEAR(letter.color.g, 128.0f / 255.0f, 1e-3f);
        }
    }
    EXPECT_EQ(coloured, 5);
    // A broken tag is shown as it is.
    text.text = "<color=#zz>x";
    // "zz" is not a hexadecimal colour, so the tag stays in the plain text, brackets included.
    EXPECT_EQ(text.PlainText(), "<color=#zz>x");
}

TEST_F(InterfaceTest, BestFitShrinksALongTextIntoItsBox) {
    auto& text = Box("Label", *canvasObject, {0.5f, 0.5f}, {0, 0}, {120, 40})
                     .gameObject()
                     .AddComponent<engine::Text>();
    text.fontSize = 40;
    text.wrap = false;
    text.bestFit = true;
    text.text = "WEITERFAHREN";
    EXPECT_LT(text.UsedFontSize(), 40.0f);
    EXPECT_LE(text.PreferredSize().x * text.UsedFontSize() / 40.0f, 125.0f);
}

TEST_F(InterfaceTest, FilledImageShowsItsShare) {
    auto& image = Box("Bar", *canvasObject, {0.5f, 0.5f}, {0, 0}, {200, 20})
                      .gameObject()
                      .AddComponent<engine::Image>();
    image.type = engine::Image::Type::Filled;
    image.fillAmount = 0.25f;
    engine::UiMesh mesh;
    image.Populate(mesh);
    ASSERT_EQ(mesh.QuadCount(), 1U);
    // Corners 0 and 1 are the left and right ends of one edge, and a quarter of 200 is 50.
    EXPECT_NEAR(mesh.Corners()[1].position.x - mesh.Corners()[0].position.x, 50.0f, 1e-3f);
    // Origin 1 fills from the other end, so the right edge stays at the box's own edge, 100 from
    // the pivot, and the left edge moves.
    image.fillOrigin = 1;
    image.Populate(mesh);
    EXPECT_NEAR(mesh.Corners()[1].position.x, 100.0f, 1e-3f);
    image.fillAmount = 0.0f;
    image.Populate(mesh);
    // The mesh still held a quad from the call before, so a count of zero also shows that Populate
    // replaces the contents instead of adding to them.
    EXPECT_EQ(mesh.QuadCount(), 0U);
}

// A batch is a run of neighbours in drawing order that can share one draw call. Parents come
// before children and siblings follow in order, so the list starts as panel, A, B, label.
TEST_F(InterfaceTest, DrawListBatchesNeighboursAndAppliesGroupsAndOrder) {
    auto& panel = Box("Panel", *canvasObject, {0.5f, 0.5f}, {0, 0}, {400, 300});
    panel.gameObject().AddComponent<engine::Image>();
    auto& group = panel.gameObject().AddComponent<engine::CanvasGroup>();
    auto& a = Box("A", panel.gameObject(), {0.5f, 0.5f}, {0, 0}, {10, 10})
                  .gameObject()
                  .AddComponent<engine::Image>();
    auto& b = Box("B", panel.gameObject(), {0.5f, 0.5f}, {0, 0}, {10, 10})
                  .gameObject()
                  .AddComponent<engine::Image>();
    auto& label = Box("Label", panel.gameObject(), {0.5f, 0.5f}, {0, 0}, {100, 40})
                      .gameObject()
                      .AddComponent<engine::Text>();
    label.text = "12";

    engine::UiDrawList list;
    list.Build(1280, 720);
    ASSERT_EQ(list.Drawn().size(), 4U);
    // Three plain quads share one batch; the text samples the glyph atlas.
    ASSERT_EQ(list.Batches().size(), 2U);
    // Three quads of two triangles each: 3 x 6 = 18 indices.
    EXPECT_EQ(list.Batches()[0].indexCount, 18);

    // Sibling order is drawing order.
    a.gameObject().SetAsLastSibling();
    // The order is now panel, B, label, A. The text stands between plain quads, so A can no longer
    // join their batch and there are three: plain, text, plain.
    list.Build(1280, 720);
    EXPECT_EQ(list.Drawn().back(), &a);
    EXPECT_EQ(list.Batches().size(), 3U);

    group.alpha = 0.5f;
    b.color = {1, 0, 0, 1};
    list.Build(1280, 720);
    // Alpha is the top byte of a vertex colour. The first vertex belongs to the panel, which
    // carries the group itself, and half of 255 is 127.5, rounded up to 128.
    EXPECT_EQ(list.Vertices().front().color >> 24U, 128U);

    panel.gameObject().SetActive(false);
    list.Build(1280, 720);
    // Only the panel was switched off, yet its children leave the list with it.
    EXPECT_TRUE(list.Drawn().empty());
}

TEST_F(InterfaceTest, ACanvasOrderSetAfterItWasEnabledDrawsAndTakesTouchesThere) {
    // Made outside a scene builder, so each canvas is enabled before its order is set.
    const auto make = [&](const char* name, int order) -> engine::Image& {
        auto& root = engine::GameObject::Create(name);
        // AddComponent returns with the canvas already enabled, so the order assigned here arrives
        // late and must still be picked up.
        root.AddComponent<engine::Canvas>().sortingOrder = order;
        return Box(name, root, {0.5f, 0.5f}, {0, 0}, {200, 200})
            .gameObject()
            .AddComponent<engine::Image>();
    };
    // Top is made first, so going by creation order would put Middle in front. Both boxes cover
    // the screen's centre, which leaves the sorting order to decide the drawing and the touch.
    engine::Image& top = make("Top", 50);
    engine::Image& middle = make("Middle", 10);
    engine::UiDrawList list;
    list.Build(1280, 720);
    ASSERT_GE(list.Drawn().size(), 2U);
    EXPECT_EQ(list.Drawn().back(), &top);
    EXPECT_EQ(engine::EventSystem::Raycast({640, 360}), &top);
    // Raised above the other later on: it draws last and takes the touch.
    middle.gameObject().Parent()->GetComponent<engine::Canvas>()->sortingOrder = 60;
    list.Build(1280, 720);
    EXPECT_EQ(list.Drawn().back(), &middle);
    EXPECT_EQ(engine::EventSystem::Raycast({640, 360}), &middle);
}

TEST_F(InterfaceTest, MaskClipsAndTouchesOutsideItMiss) {
    // The mask spans x 590..690 and y 310..410. The item first spans y 430..530, wholly above it,
    // and after the move 370..470, so that only 370..410 shows.
    auto& view = Box("View", *canvasObject, {0.5f, 0.5f}, {0, 0}, {100, 100});
    view.gameObject().AddComponent<engine::RectMask>();
    auto& item = Box("Item", view.gameObject(), {0.5f, 0.5f}, {0, 120}, {100, 100});
    item.gameObject().AddComponent<engine::Image>();
    engine::UiDrawList list;
    list.Build(1280, 720);
    EXPECT_TRUE(list.Drawn().empty());  // wholly outside the mask
    item.anchoredPosition = {0, 60};
    list.Build(1280, 720);
    ASSERT_EQ(list.Batches().size(), 1U);
    EXPECT_TRUE(list.Batches()[0].clipped);
    // The clip is the mask's whole rectangle in pixels, as x, y, width and height, not its overlap
    // with the item.
    EXPECT_EQ(list.Batches()[0].clipPx, glm::ivec4(590, 310, 100, 100));
    EXPECT_EQ(engine::EventSystem::Raycast({640, 430}), nullptr);  // on the item, but masked
    EXPECT_NE(engine::EventSystem::Raycast({640, 380}), nullptr);
}

TEST_F(InterfaceTest, ClickNeedsDownAndUpOnTheSameButton) {
    auto& rect = Box("Button", *canvasObject, {0.5f, 0.5f}, {0, 0}, {200, 80});
    rect.gameObject().AddComponent<engine::Image>();
    // The button spans x 540..740 and y 320..400, so (640, 360) hits it and (100, 100) does not.
    auto& button = rect.gameObject().AddComponent<engine::Button>();
    int clicks = 0;
    (void)button.onClick.Add([&] { ++clicks; });
    engine::Frame::Step(1.0f / 60.0f);

    Touch({640, 360}, engine::TouchPhase::Began);
    EXPECT_TRUE(button.IsPressed());
    Touch({640, 360}, engine::TouchPhase::Ended);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(button.IsPressed());

    // Released off the button: no click.
    Touch({640, 360}, engine::TouchPhase::Began);
    Touch({100, 100}, engine::TouchPhase::Ended);
    EXPECT_EQ(clicks, 1);

    // A tap shorter than a frame still clicks.
    Touch({640, 360}, engine::TouchPhase::Ended);
    // The finger came and went between two frames, so Ended is the first phase seen. It has to
    // count as press and release together.
    EXPECT_EQ(clicks, 2);

    // Not while a group above makes it inert, and a cover on top takes the touch.
    auto& group = rect.gameObject().AddComponent<engine::CanvasGroup>();
    group.interactable = false;
    Touch({640, 360}, engine::TouchPhase::Ended);
    EXPECT_EQ(clicks, 2);
    // Switched back on first, so that the cover alone can explain the missing click below.
    group.interactable = true;
    // Made after the button under the same parent, so it is the later sibling and lies on top.
    Box("Cover", *canvasObject, {0.5f, 0.5f}, {0, 0}, {400, 400})
        .gameObject()
        .AddComponent<engine::EmptyGraphic>();
    Touch({640, 360}, engine::TouchPhase::Ended);
    EXPECT_EQ(clicks, 2);
}

TEST_F(InterfaceTest, KeysMoveFocusAndSubmitOnlyWhileSomethingIsSelected) {
    engine::Button* buttons[2];
    // The click handlers refer to this array but copy `i`, because they run after the loop that
    // made them has ended.
    int clicks[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        // Centres at y 460 and 260: the first button is the upper one, so the down arrow leads
        // from 0 to 1.
        auto& rect =
            Box("Button", *canvasObject, {0.5f, 0.5f}, {0, i == 0 ? 100.0f : -100.0f}, {200, 80});
        rect.gameObject().AddComponent<engine::Image>();
        buttons[i] = &rect.gameObject().AddComponent<engine::Button>();
        (void)buttons[i]->onClick.Add([&clicks, i] { ++clicks[i]; });
    }
    // The second frame, with the key up, ends the press, so that the next press of the same key
    // counts as a new one.
    const auto press = [](engine::KeyCode key) {
        engine::Input::SetKey(key, true);
        engine::Frame::Step(1.0f / 60.0f);
        engine::Input::SetKey(key, false);
        engine::Frame::Step(1.0f / 60.0f);
    };
    press(engine::KeyCode::Return);
    EXPECT_EQ(clicks[0] + clicks[1], 0);  // nothing selected: keys are the ride's

    // Focus has to be given once by code here; from then on the arrows move it and Return clicks
    // whatever holds it.
    events->SetSelected(&buttons[0]->gameObject());
    press(engine::KeyCode::DownArrow);
    EXPECT_EQ(events->Selected(), &buttons[1]->gameObject());
    press(engine::KeyCode::Return);
    EXPECT_EQ(clicks[1], 1);
    press(engine::KeyCode::DownArrow);  // nothing further down: stays
    EXPECT_EQ(events->Selected(), &buttons[1]->gameObject());
}

}  // namespace
