// The screens shown with the advertising banner (the results, the pause) keep every control on
// the screen and clear of the banner, on window sizes from a small landscape window to a tall
// phone-like one and at several screen densities.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "content/catalogue/LanguageTables.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/services/ConsentService.h"
#include "engine/services/PlatformFacts.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "game/hud/GameOverController.h"
#include "game/hud/PauseController.h"
#include "game/run/GameController.h"
#include "game/services/AdvertScreens.h"
#include "tests/game/services/ServicesFixture.h"
#include "tests/support/RideFixture.h"

namespace {

using game::GameController;
using game::GameStatus;

// An element's rectangle in canvas units, through every scale and offset above it.
engine::UiRect CanvasBounds(const engine::RectTransform& rect) {
    // All four corners go through the matrix, because a turned element can have its extremes at
    // any of them. A 100 x 100 square turned by 45 degrees about its centre has Min and Max on one
    // vertical line, so those two alone would give a width of 0 instead of about 141.
    const glm::mat3 toCanvas = rect.LocalToCanvas();
    const engine::UiRect r = rect.Rect();
    // The infinite starting values make the first corner replace both bounds, wherever on the
    // canvas it lies.
    glm::vec2 low(INFINITY);
    glm::vec2 high(-INFINITY);
    for (const glm::vec2 corner :
         {r.Min(), r.Max(), glm::vec2(r.x, r.y + r.height), glm::vec2(r.x + r.width, r.y)}) {
        const glm::vec2 p(toCanvas * glm::vec3(corner, 1.0f));
        low = glm::min(low, p);
        high = glm::max(high, p);
    }
    return {low.x, low.y, high.x - low.x, high.y - low.y};
}

class ScreensAboveTheBanner : public testsupport::ServicesFixture {
protected:
    void SetUp() override {
        // The base fixture is set up first; the tables and the consent answer must then be in
        // place before a test body builds its ride.
        ServicesFixture::SetUp();
        const auto tables = content::LoadLanguageTables();
        ASSERT_TRUE(tables) << tables.Error();
        engine::ConsentConfig consent;
        consent.answer = engine::ConsentStatus::NotRequired;
        ConfigureConsent(consent);
    }

    // The lookup runs on each call, so it needs a ride to exist already. It throws because ASSERT
    // macros only work in functions that return void, and this one returns a reference; the
    // exception still fails the test.
    static game::AdvertScreens& Screens() {
        auto* screens = engine::SceneManager::FindComponent<game::AdvertScreens>(true);
        if (screens == nullptr) {
            throw std::runtime_error("the ride has no advert screens");
        }
        return *screens;
    }

    // Every shown control of `container` (and the panel) lies on the screen above the banner.
    static void ExpectClear(engine::GameObject& container, const std::string& where) {
        // Both sizes are read again on each call, since every window changes the canvas and may
        // move or scale the banner.
        const engine::UiRect banner = CanvasBounds(*Screens().banner);
        const glm::vec2 canvas = engine::Canvas::CanvasSize();
        // The banner must sit on the bottom edge, with y growing upwards. That lets the check
        // below treat y + height as the line controls have to stay above.
        EXPECT_NEAR(banner.y, 0.0f, 0.01f) << where;
        std::vector<engine::Selectable*> controls;
        container.GetComponentsInChildren(controls);
        std::vector<const engine::RectTransform*> shown;
        for (engine::Selectable* control : controls) {
            // Hidden controls are skipped: they cannot be touched, so where they lie does not
            // matter.
            if (control->gameObject().ActiveInHierarchy()) {
                shown.push_back(control->gameObject().GetComponent<engine::RectTransform>());
            }
        }
        // Without a minimum count, a container with nothing shown would pass the loop below
        // without a single check.
        ASSERT_GE(shown.size(), 3u) << where;
        // The panel, and the high-score stamp turned over its corner once it has landed.
        for (const char* path : {"panel", "panel/newHighScore"}) {
            // A part that is absent or inactive is passed over, so the same helper serves screens
            // with and without the stamp.
            if (auto* part = container.Find(path); part != nullptr && part->ActiveInHierarchy()) {
                shown.push_back(part->GetComponent<engine::RectTransform>());
            }
        }
        // Scales and offsets are multiplied as floats, so an element exactly on an edge may miss
        // it by a rounding error.
        constexpr float Slack = 0.01f;
        for (const engine::RectTransform* rect : shown) {
            const engine::UiRect r = CanvasBounds(*rect);
            const std::string name = where + " " + std::string(rect->gameObject().Name());
            EXPECT_GE(r.y, banner.y + banner.height - Slack) << name;
            EXPECT_LE(r.y + r.height, canvas.y + Slack) << name;
            EXPECT_GE(r.x, -Slack) << name;
            EXPECT_LE(r.x + r.width, canvas.x + Slack) << name;
        }
    }
};

TEST_F(ScreensAboveTheBanner, ResultsAndPauseLayOutAboveTheBannerOnEveryWindowSize) {
    testsupport::RideOptions options;
    options.adverts = true;
    options.traffic = false;
    testsupport::RideFixture ride(options);
    // The wait ends as soon as the ride is running; the limit of 600 steps turns a ride that never
    // starts into a failed assertion below instead of an endless loop.
    for (int i = 0; i < 600 && GameController::Status != GameStatus::InGame; ++i) {
        Step();
    }
    ASSERT_EQ(GameController::Status, GameStatus::InGame);

    struct Window {
        int width;
        int height;
        float dpi;
    };
    // Width to height runs from about 2.37 (2560 x 1080) down to about 0.56 (400 x 720). Density
    // varies separately: 1024 pixels at 320 dpi are only 3.2 inches wide, while 1280 at 96 dpi are
    // over 13.
    const Window windows[] = {
        {1280, 720, 96.0f},   {1920, 1080, 96.0f}, {640, 360, 96.0f},   {800, 600, 96.0f},
        {2560, 1080, 110.0f}, {480, 320, 160.0f},  {1024, 768, 320.0f}, {400, 720, 160.0f},
    };
    auto& pause = *game::PauseController::Instance();
    auto& results = *game::GameOverController::Instance();
    // Each screen brings its own open and close calls, so one loop can drive two controllers with
    // differently named methods.
    struct Screen {
        const char* name;
        engine::GameObject* container;
        std::function<void()> open;
        std::function<void()> close;
    };
    const Screen screens[] = {
        {"pause", pause.container, [&] { pause.Display(); }, [&] { pause.Hide(); }},
        {"results", results.container, [&] { results.DisplayGameOverScreen(); },
         [&] { results.HideGameOverScreen(); }},
    };
    for (const Screen& screen : screens) {
        screen.open();
        // The banner need not be up in the frame the screen opens, so up to 120 steps are allowed.
        // Measuring before it shows would prove nothing about the space it takes.
        for (int i = 0; i < 120 && !Screens().IsBannerShown(); ++i) {
            Step();
        }
        ASSERT_TRUE(Screens().IsBannerShown()) << screen.name;
        StepSeconds(1.0f);  // the results' stamps land
        for (const Window& window : windows) {
            // The current facts are copied and only density and size replaced, so everything else
            // the platform reports stays as the fixture left it.
            engine::PlatformFacts facts = engine::PlatformFacts::Current();
            facts.Dpi = window.dpi;
            facts.ScreenWidthPx = window.width;
            facts.ScreenHeightPx = window.height;
            engine::PlatformFacts::Set(facts);
            // The canvas keeps its own screen size, so it is changed together with the platform
            // facts; otherwise the two would describe different windows.
            engine::Canvas::SetScreenSize(window.width, window.height);
            // The layout gets two frames to follow the new size before any rectangle is read.
            Step(2);
            ExpectClear(*screen.container, fmt::format("{} at {}x{} ({} dpi)", screen.name,
                                                       window.width, window.height, window.dpi));
        }
        // The pause has to be closed before the results open, or both screens would be up while
        // the second is measured.
        screen.close();
        // The last window leaves the canvas at 400 x 720; the next screen opens at 1280 x 720
        // again.
        engine::Canvas::SetScreenSize(1280, 720);
    }
}

}  // namespace
