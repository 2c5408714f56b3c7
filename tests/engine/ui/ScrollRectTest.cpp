// Scroll views: the content follows the finger, glides on after a fling and slows by the
// deceleration rate, stretches past its ends and springs back (or stops there when clamped),
// reports and takes normalized positions, and a drag that starts on a button in the list does
// not press it.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "tests/engine/ui/UiFixture.h"

namespace {

using engine::ScrollRect;

class ScrollRectTest : public uitest::UiFixture {
protected:
    // A 400 x 300 vertical list at the screen's centre (y 210..510 on screen) whose content is
    // `contentHeight` high and pinned at the top.
    ScrollRect& MakeList(float contentHeight) {
        auto& view = Panel("Scroll View", *canvasObject, {640, 360}, {400, 300});
        auto& scroll = view.gameObject().AddComponent<ScrollRect>();
        auto& viewport = Panel("Viewport", view.gameObject(), {0, 0}, {0, 0});
        viewport.Stretch();
        viewport.gameObject().AddComponent<engine::RectMask>();
        auto& content = Box("Content", viewport.gameObject(), {0, 1}, {0, 0}, {0, contentHeight});
        content.anchorMax = {1, 1};
        content.pivot = {0.5f, 1.0f};
        scroll.viewport = &viewport;
        scroll.content = &content;
        scroll.horizontal = false;
        return scroll;
    }
    static float Top(const ScrollRect& scroll) { return scroll.content->CanvasBounds().Max().y; }
};

TEST_F(ScrollRectTest, ContentFollowsTheFingerOnTheScrollingAxisOnly) {
    ScrollRect& scroll = MakeList(1000);
    Frames(1);
    EXPECT_FLOAT_EQ(Top(scroll), 510.0f);
    EXPECT_FLOAT_EQ(scroll.normalizedPosition().y, 1.0f);
    // Up and to the right; the list only scrolls up and down.
    Drag({{640, 300}, {650, 320}, {660, 350}, {680, 400}}, false);
    EXPECT_NEAR(Top(scroll), 610.0f, 1e-3f);  // exactly the finger's way, threshold included
    EXPECT_NEAR(scroll.content->CanvasBounds().Center().x, 640.0f, 1e-3f);
    EXPECT_TRUE(scroll.IsDragging());
    // Held still, the measured speed dies away, so lifting the finger leaves it there.
    for (int i = 0; i < 60; ++i) {
        Touch({680, 400}, engine::TouchPhase::Stationary);
    }
    Touch({680, 400}, engine::TouchPhase::Ended);
    Frames(30);
    EXPECT_NEAR(Top(scroll), 610.0f, 1.0f);
    EXPECT_FALSE(scroll.IsDragging());
}

TEST_F(ScrollRectTest, FlingGlidesAndSlowsByTheDecelerationRateOnTheRealClock) {
    for (const float timeScale : {1.0f, 0.0f}) {
        SCOPED_TRACE(timeScale);
        engine::Time::SetTimeScale(timeScale);
        ScrollRect& scroll = MakeList(100000);
        Frames(1);
        Drag({{640, 220}, {640, 260}, {640, 300}, {640, 340}, {640, 380}, {640, 420}});
        const float released = Top(scroll);
        Frames(1);
        const float v0 = scroll.velocity().y;
        EXPECT_GT(v0, 500.0f);
        EXPECT_EQ(scroll.velocity().x, 0.0f);
        Frames(60);
        // One second later it has slowed to 0.135 of its speed, still moving up.
        EXPECT_NEAR(scroll.velocity().y / v0, 0.135f, 1e-3f);
        EXPECT_GT(Top(scroll), released + 100.0f);
        Frames(600);
        EXPECT_EQ(scroll.velocity().y, 0.0f);  // at rest
        engine::Destroy(scroll.gameObject());
        Frames(1);
    }
}

TEST_F(ScrollRectTest, HardFlingComesToRestAtTheFarEnd) {
    for (const auto type : {ScrollRect::MovementType::Elastic, ScrollRect::MovementType::Clamped}) {
        SCOPED_TRACE(static_cast<int>(type));
        ScrollRect& scroll = MakeList(1000);
        scroll.movementType = type;
        Frames(1);
        Drag({{640, 220}, {640, 300}, {640, 380}, {640, 460}, {640, 500}});
        Frames(180);
        EXPECT_EQ(scroll.velocity().y, 0.0f);
        EXPECT_FLOAT_EQ(scroll.content->CanvasBounds().Min().y, 210.0f);  // the bottom shows
        EXPECT_FLOAT_EQ(scroll.verticalNormalizedPosition(), 0.0f);
        engine::Destroy(scroll.gameObject());
        Frames(1);
    }
}

TEST_F(ScrollRectTest, PullPastAnEndStretchesThenSpringsBackOrStopsWhenClamped) {
    struct Case {
        ScrollRect::MovementType type;
        float shownWhilePulled;  // how far past the end the content shows
    };
    // Elastic: a 200-unit pull on a 300-unit view shows 300 * (1 - 1 / (1 + 200 * 0.5 / 300)).
    const Case cases[] = {{ScrollRect::MovementType::Elastic, 75.0f},
                          {ScrollRect::MovementType::Clamped, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        ScrollRect& scroll = MakeList(1000);
        scroll.movementType = c.type;
        Frames(1);
        // Pull the top of the list down by 200 units.
        Drag({{640, 450}, {640, 430}, {640, 350}, {640, 250}}, false);
        EXPECT_NEAR(Top(scroll), 510.0f - c.shownWhilePulled, 1e-2f);
        Touch({640, 250}, engine::TouchPhase::Ended);
        for (int i = 0; i < 60; ++i) {
            Frames(1);
            EXPECT_LE(Top(scroll), 510.0f + 1e-3f);  // back without overshooting
        }
        EXPECT_FLOAT_EQ(Top(scroll), 510.0f);
        EXPECT_EQ(scroll.velocity().y, 0.0f);
        engine::Destroy(scroll.gameObject());
        Frames(1);
    }
}

TEST_F(ScrollRectTest, NormalizedPositionPicksWhatShows) {
    ScrollRect& scroll = MakeList(1000);
    scroll.SetNormalizedPosition({0, 0});
    EXPECT_NEAR(scroll.content->CanvasBounds().Min().y, 210.0f, 1e-3f);  // the bottom end shows
    scroll.SetVerticalNormalizedPosition(0.5f);
    EXPECT_NEAR(Top(scroll), 510.0f + 350.0f, 1e-3f);
    EXPECT_NEAR(scroll.verticalNormalizedPosition(), 0.5f, 1e-5f);
    Frames(10);
    EXPECT_NEAR(Top(scroll), 860.0f, 1e-3f);  // stays where it was put

    // A list shorter than its view rests at the top and reads 0.
    scroll.content->sizeDelta.y = 100;
    scroll.SetVerticalNormalizedPosition(1.0f);
    Frames(60);
    EXPECT_NEAR(Top(scroll), 510.0f, 1e-2f);
    EXPECT_EQ(scroll.verticalNormalizedPosition(), 0.0f);
}

TEST_F(ScrollRectTest, DragStartingOnAButtonScrollsWithoutClicking) {
    ScrollRect& scroll = MakeList(1000);
    auto& item = Panel("Item", scroll.content->gameObject(), {200, -50}, {380, 90});
    item.anchorMin = item.anchorMax = {0, 1};
    auto& button = item.gameObject().AddComponent<engine::Button>();
    int clicks = 0;
    (void)button.onClick.Add([&] { ++clicks; });
    Frames(1);
    // The item spans y 420..510 on screen.
    Tap({640, 460});
    EXPECT_EQ(clicks, 1);
    Drag({{640, 460}, {640, 480}, {640, 500}});
    EXPECT_EQ(clicks, 0 + 1);
    EXPECT_FALSE(button.IsPressed());
    EXPECT_GT(Top(scroll), 540.0f);
}

}  // namespace

namespace {

TEST_F(ScrollRectTest, AControlFocusedByTheKeysIsScrolledIntoView) {
    // Ten 100-unit rows in the 300-unit view: three show at a time.
    ScrollRect& scroll = MakeList(1000);
    std::vector<engine::GameObject*> rows;
    for (int i = 0; i < 10; ++i) {
        auto& row = Panel("Row", scroll.content->gameObject(), {0, 0}, {400, 100});
        row.anchorMin = row.anchorMax = {0.5f, 1.0f};
        row.anchoredPosition = {0.0f, -50.0f - 100.0f * static_cast<float>(i)};
        row.gameObject().AddComponent<engine::Button>();
        rows.push_back(&row.gameObject());
    }
    const auto shown = [&](const engine::GameObject& row) {
        const engine::UiRect r = row.GetComponent<engine::RectTransform>()->CanvasBounds();
        return r.y >= 210.0f - 1e-3f && r.y + r.height <= 510.0f + 1e-3f;
    };
    events->SetSelected(rows[0]);
    Frames(1);
    for (int i = 1; i < 10; ++i) {
        Press(engine::KeyCode::DownArrow);
        ASSERT_EQ(events->Selected(), rows[static_cast<std::size_t>(i)]);
        EXPECT_TRUE(shown(*rows[static_cast<std::size_t>(i)])) << i;
    }
    // At the bottom the list shows its last three rows, no further.
    EXPECT_NEAR(scroll.normalizedPosition().y, 0.0f, 1e-3f);
    for (int i = 0; i < 9; ++i) {
        Press(engine::KeyCode::UpArrow);
    }
    EXPECT_EQ(events->Selected(), rows[0]);
    EXPECT_TRUE(shown(*rows[0]));
    EXPECT_NEAR(scroll.normalizedPosition().y, 1.0f, 1e-3f);
}

}  // namespace
