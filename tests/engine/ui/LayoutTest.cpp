// Layout groups, layout elements and content size fitters: stacking with padding, spacing and
// alignment, sizes controlled, expanded, shared and squeezed, grids by constraint, fitting a
// list to its items whatever the components' order, nested groups, and layout happening on
// the draw and touch walks as well as on demand.
#include <gtest/gtest.h>

#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "tests/engine/ui/UiFixture.h"

namespace {

using engine::RectTransform;
using engine::TextAnchor;
using engine::UiRect;

// Compares the lower left corner and the size to within a hundredth of a unit. A failure is
// reported at these lines and not at the caller's, so a test that loops over cases needs
// SCOPED_TRACE to tell which one failed.
void ExpectRect(const UiRect& actual, const UiRect& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-2f);
    EXPECT_NEAR(actual.y, expected.y, 1e-2f);
    EXPECT_NEAR(actual.width, expected.width, 1e-2f);
    EXPECT_NEAR(actual.height, expected.height, 1e-2f);
}

// Tests build a group with items, run the layout through ApplyLayoutNow or through a draw or touch
// walk, and then read where the items ended up. Expected places are in canvas units with y
// upwards, so a column starts at the group's top edge and its values of y fall from item to item.
class LayoutTest : public uitest::UiFixture {
protected:
    // A group's box: 300 x 500 at the screen's centre, so it spans x 490..790, y 110..610.
    RectTransform& GroupBox() { return Box("Group", {640, 360}, {300, 500}); }

    // Starts in the middle of its parent, so an item that the layout skips is still found there
    // afterwards.
    RectTransform& Item(RectTransform& parent, glm::vec2 size) {
        return Box("Item", parent.gameObject(), {0.5f, 0.5f}, {0, 0}, size);
    }
    // A value of -1 means no wish. A missing minimum then counts as 0 when room is short, and a
    // missing flexible height takes no share of spare room.
    static engine::LayoutElement& Wish(RectTransform& item, float preferredHeight,
                                       float minHeight = -1, float flexibleHeight = -1) {
        auto& element = item.gameObject().AddComponent<engine::LayoutElement>();
        element.preferredHeight = preferredHeight;
        element.minHeight = minHeight;
        element.flexibleHeight = flexibleHeight;
        return element;
    }
};

// Inside the padding the group spans x 500..780 and y 130..590. The block is 50 + 5 + 80 + 5 + 40
// = 180 high, which leaves 280 of 460 spare. UpperLeft starts at 590, so the first item's bottom
// is at 540. MiddleCenter starts 140 lower, at 450, and LowerRight 280 lower, at 310, so its last
// item ends on 130.
TEST_F(LayoutTest, ColumnStacksWithPaddingSpacingAndAlignment) {
    struct Case {
        TextAnchor alignment;
        UiRect first;
        UiRect last;
    };
    // Items 100x50, 200x80, (inactive), 120x40; padding 10 left and right, 20 top and bottom;
    // spacing 5. The block is 180 high inside 460.
    const Case cases[] = {
        {TextAnchor::UpperLeft, {500, 540, 100, 50}, {500, 410, 120, 40}},
        {TextAnchor::MiddleCenter, {590, 400, 100, 50}, {580, 270, 120, 40}},
        {TextAnchor::LowerRight, {680, 260, 100, 50}, {660, 130, 120, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.alignment));
        RectTransform& group = GroupBox();
        auto& layout = group.gameObject().AddComponent<engine::VerticalLayoutGroup>();
        layout.padding = {10, 10, 20, 20};
        layout.spacing = 5;
        layout.childAlignment = c.alignment;
        RectTransform& first = Item(group, {100, 50});
        Item(group, {200, 80});
        // An inactive item takes up neither its height nor a spacing. Were it counted, the block
        // would be 55 higher.
        Item(group, {50, 50}).gameObject().SetActive(false);
        // Placed between two items of the column, so a gap would show below it if it were counted.
        // It keeps the centre it was given: 640 - 15 = 625 and 360 - 15 = 345.
        RectTransform& placedByHand = Item(group, {30, 30});
        placedByHand.gameObject().AddComponent<engine::LayoutElement>().ignoreLayout = true;
        RectTransform& last = Item(group, {120, 40});
        engine::ApplyLayoutNow(group.gameObject());
        ExpectRect(first.CanvasBounds(), c.first);
        ExpectRect(last.CanvasBounds(), c.last);
        ExpectRect(placedByHand.CanvasBounds(), {625, 345, 30, 30});  // left alone
        // Each case builds its own group, and the old one goes before the next is made in the same
        // place.
        engine::Destroy(group.gameObject());
        Frames(1);
    }
}

// Preferred heights add up to 250 and minimums to 50 + 50 + 0 = 100. At 500 the spare 250 is split
// 1 : 3, so B gets 100 + 62.5 and C gets 50 + 187.5. At 200 the share is (200 - 100) / (250 - 100)
// = 2/3, so A gets 50 + 2/3 x 50 = 83.333 and C gets 2/3 x 50 = 33.333.
TEST_F(LayoutTest, ControlledSizesShareSpareRoomAndSqueezeWhenShort) {
    struct Case {
        float groupHeight;
        float heights[3];
    };
    // A prefers 100 (min 50); B 100 (min 50, flexible 1); C 50 (flexible 3).
    const Case cases[] = {
        {500, {100, 162.5f, 237.5f}},        // 250 spare: a quarter to B, three quarters to C
        {250, {100, 100, 50}},               // exactly the preferred sizes
        {200, {83.333f, 83.333f, 33.333f}},  // two thirds of the way from minimum to preferred
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.groupHeight);
        RectTransform& group = Box("Group", {640, 360}, {300, c.groupHeight});
        auto& layout = group.gameObject().AddComponent<engine::VerticalLayoutGroup>();
        // With both sizes controlled, the items' own 10 x 10 no longer matters. Expansion is asked
        // for across only, so spare height goes by the flexible wishes and A stays at 100.
        layout.childControlWidth = true;
        layout.childControlHeight = true;
        layout.childForceExpandWidth = true;
        RectTransform* items[3] = {&Item(group, {10, 10}), &Item(group, {10, 10}),
                                   &Item(group, {10, 10})};
        Wish(*items[0], 100, 50);
        Wish(*items[1], 100, 50, 1);
        Wish(*items[2], 50, -1, 3);
        engine::ApplyLayoutNow(group.gameObject());
        // Walks down from the group's top edge by the expected heights. At 500 the tops are 610,
        // 510 and 347.5, and the last item ends on the group's bottom edge at 110.
        float top = 360 + c.groupHeight * 0.5f;
        for (int i = 0; i < 3; ++i) {
            const UiRect bounds = items[i]->CanvasBounds();
            EXPECT_NEAR(bounds.height, c.heights[i], 1e-2f) << i;
            EXPECT_NEAR(bounds.Max().y, top, 1e-2f) << i;  // no gaps
            EXPECT_NEAR(bounds.width, 300.0f, 1e-2f);      // expanded across
            top -= c.heights[i];
        }
        engine::Destroy(group.gameObject());
        Frames(1);
    }
}

// The boxes have no wishes, so forced expansion alone gives them a size. Two gaps of 30 leave 540
// of the 600, which is 180 each. The row starts at 640 - 300 = 340 and each tab begins 180 + 30 =
// 210 after the one before.
TEST_F(LayoutTest, RowOfPlainBoxesSharesItsWidthEqually) {
    RectTransform& row = Box("Tabs", {640, 360}, {600, 80});
    auto& layout = row.gameObject().AddComponent<engine::HorizontalLayoutGroup>();
    layout.childControlWidth = true;
    layout.childControlHeight = true;
    layout.childForceExpandWidth = true;
    layout.childForceExpandHeight = true;
    layout.spacing = 30;
    RectTransform* tabs[3] = {&Item(row, {1, 1}), &Item(row, {1, 1}), &Item(row, {1, 1})};
    engine::ApplyLayoutNow(row.gameObject());
    for (int i = 0; i < 3; ++i) {
        ExpectRect(tabs[i]->CanvasBounds(),
                   {340.0f + static_cast<float>(i) * 210.0f, 320, 180, 80});
    }
}

// Flexible fits as many columns as the width allows: three take 320 of 400, while four would need
// 430. A fixed row count of 2 gives seven cells four columns even so, and the fourth then starts
// at 330 and runs past the grid's edge. Heights follow from the rows: three are 3 x 50 + 2 x 10 =
// 170.
TEST_F(LayoutTest, GridFillsRowsByItsConstraint) {
    using Constraint = engine::GridLayoutGroup::Constraint;
    struct Case {
        Constraint constraint;
        int count;
        // Cells fill row by row. With three columns the fifth is the second cell of the second
        // row, at (110, 60), and the fourth is the first cell of that row.
        glm::vec2 fifth;  // the fifth cell's top-left, from the grid's top-left
        glm::vec2 fourth;
        float fittedHeight;
    };
    // Cells 100 x 50 with 10 between, seven children, a grid 400 wide.
    const Case cases[] = {
        {Constraint::Flexible, 0, {110, 60}, {0, 60}, 170},           // three columns fit
        {Constraint::FixedColumnCount, 2, {0, 120}, {110, 60}, 230},  // four rows
        {Constraint::FixedRowCount, 2, {0, 60}, {330, 0}, 110},       // four columns
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.constraint));
        RectTransform& grid = Box("Grid", {640, 360}, {400, 300});
        auto& layout = grid.gameObject().AddComponent<engine::GridLayoutGroup>();
        layout.cellSize = {100, 50};
        layout.spacing = {10, 10};
        layout.constraint = c.constraint;
        layout.constraintCount = c.count;
        // Only the height is fitted. The width stays at 400, which is what the flexible case
        // derives its columns from.
        auto& fitter = grid.gameObject().AddComponent<engine::ContentSizeFitter>();
        fitter.verticalFit = engine::ContentSizeFitter::FitMode::PreferredSize;
        RectTransform* cells[7];
        for (RectTransform*& cell : cells) {
            cell = &Item(grid, {5, 5});
        }
        engine::ApplyLayoutNow(grid.gameObject());
        EXPECT_NEAR(grid.Size().y, c.fittedHeight, 1e-3f);
        // Read after the layout, because the fitter changes the height about the middle: fitted to
        // 170, the top is at 360 + 85 = 445 and no longer at 510.
        const UiRect bounds = grid.CanvasBounds();
        const glm::vec2 topLeft{bounds.x, bounds.Max().y};
        // Turns y over, so that distances grow downwards like the rows.
        const auto fromTopLeft = [&](const RectTransform& cell) {
            const UiRect r = cell.CanvasBounds();
            return glm::vec2(r.x - topLeft.x, topLeft.y - r.Max().y);
        };
        EXPECT_NEAR(fromTopLeft(*cells[4]).x, c.fifth.x, 1e-3f);
        EXPECT_NEAR(fromTopLeft(*cells[4]).y, c.fifth.y, 1e-3f);
        EXPECT_NEAR(fromTopLeft(*cells[3]).x, c.fourth.x, 1e-3f);
        EXPECT_NEAR(fromTopLeft(*cells[3]).y, c.fourth.y, 1e-3f);
        // The cell size replaces the item's own 5 x 5, also for the seventh cell, alone in the
        // last row of the flexible case.
        EXPECT_NEAR(cells[6]->Size().x, 100.0f, 1e-3f);
        engine::Destroy(grid.gameObject());
        Frames(1);
    }
}

// The fitter needs the height that the group works out from its items, and the group places those
// items in the fitted box. Both orders of adding the components must give the same result.
TEST_F(LayoutTest, FitterSizesAListWhateverTheComponentOrder) {
    for (const bool fitterFirst : {true, false}) {
        SCOPED_TRACE(fitterFirst);
        RectTransform& list = Box("List", {640, 360}, {300, 500});  // pivot in the middle
        const auto addFitter = [&] {
            list.gameObject().AddComponent<engine::ContentSizeFitter>().verticalFit =
                engine::ContentSizeFitter::FitMode::PreferredSize;
        };
        if (fitterFirst) {
            addFitter();
        }
        auto& layout = list.gameObject().AddComponent<engine::VerticalLayoutGroup>();
        layout.padding = {0, 0, 10, 10};
        layout.spacing = 5;
        layout.childAlignment = TextAnchor::MiddleCenter;
        if (!fitterFirst) {
            addFitter();
        }
        RectTransform* items[3] = {&Item(list, {100, 50}), &Item(list, {100, 50}),
                                   &Item(list, {100, 50})};
        engine::ApplyLayoutNow(list.gameObject());
        EXPECT_NEAR(list.Size().y, 180.0f, 1e-3f);  // 10 + 3 x 50 + 2 x 5 + 10
        // The fitted box is 180 high about its middle at 360, so it spans 270..450. Padding of 10
        // puts the first item's top at 440 and the last item's bottom at 280.
        EXPECT_NEAR(items[0]->CanvasBounds().Max().y, 360.0f + 90.0f - 10.0f, 1e-3f);
        EXPECT_NEAR(items[2]->CanvasBounds().y, 360.0f - 90.0f + 10.0f, 1e-3f);
        engine::Destroy(list.gameObject());
        Frames(1);
    }
}

// The same fitter works without a layout group: here the wish comes from the text on the same
// object.
TEST_F(LayoutTest, FitterSizesALabelToItsText) {
    auto& label = Box("Label", {640, 360}, {10, 10});
    auto& text = label.gameObject().AddComponent<engine::Text>();
    text.text = "FREE RIDE";
    auto& fitter = label.gameObject().AddComponent<engine::ContentSizeFitter>();
    fitter.horizontalFit = engine::ContentSizeFitter::FitMode::PreferredSize;
    engine::ApplyLayoutNow(label.gameObject());
    // The box began 10 wide, so a width above 100 can only come from the words and not from the
    // space they had.
    EXPECT_GT(label.Size().x, 100.0f);
    EXPECT_NEAR(label.Size().x, text.PreferredSize().x, 1e-3f);
    EXPECT_NEAR(label.Size().y, 10.0f, 1e-3f);  // that axis is left alone
}

// A row asks for 3 x 100 + 2 x 10 = 320 by 40, and the column has to know this before it can size
// the rows. Without forced expansion each row gets just that, not the column's 600. The rows do
// not control their items, which keep 100 x 40.
TEST_F(LayoutTest, NestedRowsAskForTheirItemsAndHiddenScreensLayOutOnDemand) {
    auto& screen = Box("Screen", {640, 360}, {1280, 720}).gameObject();
    RectTransform& column = Box("Column", screen, {0.5f, 0.5f}, {0, 0}, {600, 600});
    auto& columnLayout = column.gameObject().AddComponent<engine::VerticalLayoutGroup>();
    columnLayout.childControlWidth = true;
    columnLayout.childControlHeight = true;
    columnLayout.spacing = 20;
    RectTransform* rows[2];
    for (RectTransform*& row : rows) {
        row = &Item(column, {1, 1});
        row->gameObject().AddComponent<engine::HorizontalLayoutGroup>().spacing = 10;
        for (int i = 0; i < 3; ++i) {
            Item(*row, {100, 40});
        }
    }
    // Hidden before any layout has run, so the sizes checked below come from the call on the
    // hidden screen. The screen has no group of its own, and the call has to go down to the column
    // and its rows.
    screen.SetActive(false);
    engine::ApplyLayoutNow(screen);
    // The rows began as 1 x 1, so these sizes are the totals of their items and gaps. The column's
    // left edge is 640 - 300 = 340, and a row's third item begins two items and two gaps after it,
    // 2 x 110 = 220.
    for (RectTransform* row : rows) {
        EXPECT_NEAR(row->Size().x, 320.0f, 1e-3f);
        EXPECT_NEAR(row->Size().y, 40.0f, 1e-3f);
    }
    // The second row's items sit under the first's, laid out inside the rows too.
    EXPECT_NEAR(rows[1]->gameObject().Child(2).GetComponent<RectTransform>()->CanvasBounds().x,
                340.0f + 220.0f, 1e-3f);
    // The column's top is 360 + 300 = 660. The first row's 40 and the spacing of 20 put the second
    // row's top at 600.
    EXPECT_NEAR(rows[1]->CanvasBounds().Max().y, 660.0f - 60.0f, 1e-3f);
}

TEST_F(LayoutTest, DrawingAndTouchesLayOutTheirOwnWay) {
    // Spans y 110..610. The first panel takes 610 down to 510, and after the gap of 10 the second
    // takes 500 down to 400, which makes 450 the middle of the button.
    RectTransform& menu = GroupBox();
    menu.gameObject().AddComponent<engine::VerticalLayoutGroup>().spacing = 10;
    Panel("First", menu.gameObject(), {0, 0}, {300, 100});
    RectTransform& second = Panel("Second", menu.gameObject(), {0, 0}, {300, 100});
    auto& button = second.gameObject().AddComponent<engine::Button>();
    int clicks = 0;
    (void)button.onClick.Add([&] { ++clicks; });
    // Nothing laid out yet: the touch walk places the items before it tests them.
    Tap({640, 610 - 100 - 10 - 50});
    // A click here means that the button was already in its laid out place when the touch was
    // tested.
    EXPECT_EQ(clicks, 1);
    // Hiding the first item moves the second up at the next drawing.
    menu.gameObject().Child(0).SetActive(false);
    // Neither a frame nor ApplyLayoutNow comes between hiding the item and this, so it is Build
    // that moves the second panel's top from 500 to 610, over the hidden item's height and its
    // gap.
    engine::UiDrawList list;
    list.Build(1280, 720);
    EXPECT_NEAR(second.CanvasBounds().Max().y, 610.0f, 1e-3f);
}

}  // namespace
