// The helpers screens lean on: the safe-area fitters, greying out by child name, the child
// lookups and the invisible tap area.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/screens/UiKit.h"
#include "content/screens/Widgets.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/services/PlatformFacts.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/menus/CameraSafeArea.h"
#include "game/menus/CanvasSafeArea.h"
#include "game/menus/Clickable.h"
#include "game/menus/GetChild.h"
#include "game/menus/UIDesaturate.h"
#include "tests/game/menus/MenuFixture.h"

namespace {

using engine::GameObject;
using game::GetChild;

// Adds nothing to the menu scene; it only gives the tests here a common suite name and the scene's
// canvas.
class Helpers : public menutest::MenuScene {};

// [Section] Safe area

TEST_F(Helpers, SafeAreaFitterFollowsTheCutOutsItIsToldToHeed) {
    struct Case {
        const char* name;
        glm::ivec2 screenPx;          // the window the canvas fills
        engine::ScreenRect safeArea;  // measured on the platform's 1280 x 720 screen
        glm::vec2 scaleMin, scaleMax;
        glm::vec2 anchorMin, anchorMax;
    };
    // Each anchor is the cut-out's share of the platform screen times its scale, measured from its
    // own side. 64 / 1280 gives 0.05 on the left, or 0.025 at scale 0.5; on the right (64 + 1152)
    // / 1280 gives 0.95, or 1 at scale 0. The last case shows the share is taken of the platform's
    // screen: dividing by the 2560-pixel window would give 0.5.
    const Case cases[] = {
        {"no cut-outs", {1280, 720}, {0, 0, 1280, 720}, {1, 1}, {1, 1}, {0, 0}, {1, 1}},
        {"a notch on the left and a bar at the bottom",
         {1280, 720},
         {64, 36, 1216, 684},
         {1, 1},
         {1, 1},
         {0.05f, 0.05f},
         {1, 1}},
        {"a notch on either side, the right one ignored",
         {1280, 720},
         {64, 0, 1152, 720},
         {1, 1},
         {0, 1},
         {0.05f, 0},
         {1, 1}},
        {"half the left notch heeded, the right one fully",
         {1280, 720},
         {64, 0, 1152, 720},
         {0.5f, 1},
         {1, 1},
         {0.025f, 0},
         {0.95f, 1}},
        {"a desktop window twice the platform's screen, no cut-outs",
         {2560, 1440},
         {0, 0, 1280, 720},
         {1, 1},
         {1, 1},
         {0, 0},
         {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Facts are read afresh for every case, so no safe area carries over from the one before.
        engine::PlatformFacts facts = engine::PlatformFacts::FromOperatingSystem();
        facts.SafeArea = c.safeArea;
        engine::PlatformFacts::Set(facts);
        engine::Canvas::SetScreenSize(c.screenPx.x, c.screenPx.y);
        auto& panel = content::ui::Filler(*canvas, "SafePanel");
        auto& fitter = panel.gameObject().AddComponent<game::CanvasSafeArea>();
        // The scales are set before the first step, so the fitter never runs with its defaults in
        // this test.
        fitter.scaleMin = c.scaleMin;
        fitter.scaleMax = c.scaleMax;
        Step(2);
        EXPECT_NEAR(panel.anchorMin.x, c.anchorMin.x, 1e-5f);
        EXPECT_NEAR(panel.anchorMin.y, c.anchorMin.y, 1e-5f);
        EXPECT_NEAR(panel.anchorMax.x, c.anchorMax.x, 1e-5f);
        EXPECT_NEAR(panel.anchorMax.y, c.anchorMax.y, 1e-5f);
        // Each case builds its own panel, so the old one is removed before the next window and
        // safe area are set.
        engine::Destroy(panel.gameObject());
    }
}

TEST_F(Helpers, SafeAreaFitterRefitsWhenTheSafeAreaChanges) {
    auto& panel = content::ui::Filler(*canvas, "SafePanel");
    // The scales are left at their defaults here, which heed the right-hand cut-out in full, as
    // the result below shows.
    panel.gameObject().AddComponent<game::CanvasSafeArea>();
    Step(2);
    EXPECT_EQ(panel.anchorMin, glm::vec2(0.0f));
    // The device turned: the notch is now at the right.
    engine::PlatformFacts facts = engine::PlatformFacts::FromOperatingSystem();
    facts.SafeArea = {0, 0, 1216, 720};
    engine::PlatformFacts::Set(facts);
    // The same fitter has to notice the new facts by itself within one frame; nothing tells it to
    // fit again. The safe area ends at 1216 of 1280 pixels, so the right anchor becomes 0.95.
    Step();
    EXPECT_NEAR(panel.anchorMax.x, 0.95f, 1e-5f);
}

TEST_F(Helpers, CameraDrawsIntoTheSafeArea) {
    engine::PlatformFacts facts = engine::PlatformFacts::FromOperatingSystem();
    facts.SafeArea = {64, 0, 1152, 720};
    engine::PlatformFacts::Set(facts);
    GameObject& eye = GameObject::Create("Camera");
    auto& camera = eye.AddComponent<engine::Camera>();
    // Camera and fitter sit on the same object; the test never passes the camera to the fitter.
    eye.AddComponent<game::CameraSafeArea>();
    Step();
    // The rectangle is x, y, width and height in pixels, not the 0 to 1 fractions the canvas
    // fitter works with.
    EXPECT_EQ(camera.pixelRect, glm::vec4(64, 0, 1152, 720));
}

// [Section] Greying out

TEST_F(Helpers, DesaturatesAndSaturatesOnlyTheNamedChildrenWithPictures) {
    content::ui::RegisterWidgetLooks();
    GameObject& row =
        content::ui::Element(*canvas, "Map", {0.5f, 0.5f}, {0, 0}, {400, 100}).gameObject();
    engine::Image& lock = content::ui::Picture(row, "lock", "", content::ui::White, {0.5f, 0.5f},
                                               {-100, 0}, {50, 50});
    engine::Image& art =
        content::ui::Picture(row, "art", "", content::ui::White, {0.5f, 0.5f}, {0, 0}, {50, 50});
    engine::Image& other = content::ui::Picture(row, "other", "", content::ui::White, {0.5f, 0.5f},
                                                {100, 0}, {50, 50});
    content::ui::Label(row, "title", "MAP", 20, {0.5f, 1}, {0, 0}, {100, 30});

    // The list mixes two pictures with a text child and a name that does not exist. The last two
    // must be passed over without stopping the rest.
    game::UIDesaturate::DesaturateChilds(&row, {"lock", "art", "title", "missing"});
    ASSERT_NE(lock.material, nullptr);
    EXPECT_TRUE(lock.material->IsKeywordEnabled("_DESATURATE"));
    // Both pictures point to one shared grey material, so a change made to it through one would
    // show on the other.
    EXPECT_EQ(art.material, lock.material);
    EXPECT_EQ(other.material, nullptr);
    engine::UiDrawList list;
    list.Build(1280, 720);
    int grey = 0;
    for (const engine::UiBatch& batch : list.Batches()) {
        // A picture is one quad of two triangles, so six indices. Dividing by six counts pictures
        // even when both are drawn in a single batch, where 12 indices give 2.
        grey += batch.desaturate ? batch.indexCount / 6 : 0;
    }
    EXPECT_EQ(grey, 2);

    // Colour returns by taking the material off the picture, not by changing the shared one, so
    // "lock" stays grey when "art" is restored.
    game::UIDesaturate::SaturateChilds(&row, std::vector<std::string>{"art"});
    EXPECT_EQ(art.material, nullptr);
    EXPECT_NE(lock.material, nullptr);
    game::UIDesaturate::Saturate(&lock.gameObject());
    EXPECT_EQ(lock.material, nullptr);
    game::UIDesaturate::Desaturate(nullptr);  // nothing to grey, no harm
}

// [Section] Child lookup and tap areas

TEST_F(Helpers, ChildLookupsByPathAndByNameThenPath) {
    GameObject& screen = GameObject::Create("Screen", *canvas);
    GameObject& panel = GameObject::Create("panel", screen);
    GameObject& buttons = GameObject::Create("buttons", panel);
    content::ui::Label(buttons, "ok", "OK", 20, {0.5f, 0.5f}, {0, 0}, {100, 30});
    GameObject& hidden = GameObject::Create("hidden", panel);
    // The parent is switched off to show that lookups also reach inactive objects and their
    // children.
    hidden.SetActive(false);
    content::ui::Picture(hidden, "icon", "", content::ui::White, {0.5f, 0.5f}, {0, 0}, {10, 10});

    struct Case {
        std::string_view objName;
        std::string_view childName;
        std::string_view found;  // empty: nothing
    };
    // The first name picks an object below the screen and the second is a path starting there. An
    // empty path gives the object itself, while "ok" alone fails because it lies one level deeper,
    // under "buttons". A trailing slash finds nothing.
    const Case byName[] = {
        {"panel", "buttons/ok", "ok"}, {"panel", "", "panel"},     {"panel", "hidden/icon", "icon"},
        {"panel", "ok", ""},           {"missing", "buttons", ""}, {"panel", "buttons/", ""},
    };
    for (const Case& c : byName) {
        SCOPED_TRACE(std::string(c.objName) + " / " + std::string(c.childName));
        const GameObject* found = GetChild(&screen, c.objName, c.childName);
        // A null result is turned into an empty view, so cases that expect nothing go through the
        // same comparison.
        EXPECT_EQ(found != nullptr ? std::string_view(found->Name()) : std::string_view(), c.found);
    }
    // The single path and the name with a path must lead to the very same object, not just to one
    // with an equal name.
    EXPECT_EQ(GetChild(&screen, "panel/buttons/ok"), GetChild(&screen, "panel", "buttons/ok"));
    EXPECT_EQ(GetChild<engine::Text>(&screen, "panel/buttons/ok")->text, "OK");
    EXPECT_NE(GetChild<engine::RectTransform>(&screen, "panel", "hidden/icon"), nullptr);
    EXPECT_NE(GetChild<engine::Image>(&screen, "panel", "hidden/icon"), nullptr);
    // The object exists but carries a text, so asking for an image gives null. Callers of the
    // typed lookup cannot tell a missing object from a missing component.
    EXPECT_EQ(GetChild<engine::Image>(&screen, "panel", "buttons/ok"), nullptr) << "a text";
    // An Image does not count as a RawImage, although the object itself is found.
    EXPECT_EQ(GetChild<engine::RawImage>(&screen, "panel/hidden/icon"), nullptr);
    EXPECT_EQ(GetChild(nullptr, "panel"), nullptr);
}

TEST_F(Helpers, AnInvisibleTapAreaTakesTouchesButDrawsNothing) {
    auto& area = content::ui::Element(*canvas, "TapArea", {0.5f, 0.5f}, {0, 0}, {200, 200});
    // The area gets no picture or text; this component is what makes it reachable for touches.
    area.gameObject().AddComponent<game::Clickable>();
    auto& button = area.gameObject().AddComponent<engine::Button>();
    int clicks = 0;
    (void)button.onClick.Add([&] { ++clicks; });
    engine::UiDrawList list;
    list.Build(1280, 720);
    // Nothing may be drawn for the area, so an invisible button adds no work to the draw list.
    EXPECT_TRUE(list.Drawn().empty());
    Step();
    // This is the middle of the 1280 x 720 screen, where the area is centred by its 0.5 anchor and
    // zero offset.
    Tap(glm::vec2(640.0f, 360.0f));
    EXPECT_EQ(clicks, 1);
}

}  // namespace
