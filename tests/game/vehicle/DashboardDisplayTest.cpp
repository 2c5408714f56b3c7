// The dashboard's LCD faces: texts painted as seven-segment digits into each display's own
// picture, repainted only on change, and a set of displays on every catalogue bike.
#include "game/vehicle/DashboardDisplay.h"

#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/catalogue/MotorbikeCatalogue.h"
#include "content/prefabs/MotorbikePrefabs.h"
#include "engine/core/GameObject.h"
#include "engine/core/frame.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "game/run/ApplicationController.h"
#include "game/vehicle/CarController.h"

namespace {

using game::DashboardDisplay;
using game::DashboardText;
using Segment = DashboardDisplay::Segment;

// Displays on objects of their own, set up before they are first active as a template would be.
class DashboardDisplayFixture : public testing::Test {
protected:
    DashboardDisplay& Display(int cells) {
        object = &engine::GameObject::Create("speedometer_text");
        object->SetActive(false);
        display = &object->AddComponent<DashboardDisplay>();
        display->cells = cells;
        object->SetActive(true);
        return *display;
    }
    void Show(const std::string& value) {
        object->GetComponent<DashboardText>()->text = value;
        engine::Frame::Step(engine::Frame::HeadlessStepSeconds);
    }
    [[nodiscard]] bool Lit(int cell, Segment segment) const {
        const glm::ivec2 at = display->SegmentCentre(cell, segment);
        const engine::Texture& picture = *display->Picture();
        const std::size_t offset = (static_cast<std::size_t>(at.y) * picture.width + at.x) * 4u;
        const std::array<std::uint8_t, 4> pixel{picture.rgba[offset], picture.rgba[offset + 1],
                                                picture.rgba[offset + 2], picture.rgba[offset + 3]};
        if (pixel == DashboardDisplay::LitColor) {
            return true;
        }
        EXPECT_EQ(pixel, DashboardDisplay::GhostColor)
            << "cell " << cell << " is neither lit nor unlit";
        return false;
    }
    // The lit segments of a cell as letters, "abcdefg" for an 8, "." added for the point.
    [[nodiscard]] std::string LitSegments(int cell) const {
        std::string letters;
        for (int bit = 0; bit < 7; ++bit) {
            if (Lit(cell, static_cast<Segment>(bit))) {
                letters += static_cast<char>('a' + bit);
            }
        }
        if (Lit(cell, Segment::Point)) {
            letters += '.';
        }
        return letters;
    }

    engine::GameObject* object = nullptr;
    DashboardDisplay* display = nullptr;
};

TEST_F(DashboardDisplayFixture, PaintsDigitsAsLitSegmentsRightAligned) {
    struct Case {
        const char* text;
        int cells;
        std::vector<std::string> segments;  // per cell, left to right
    };
    const Case cases[] = {
        {"123", 3, {"bc", "abdeg", "abcdg"}},
        {"4", 3, {"", "", "bcfg"}},  // leading cells stay dark
        {"0", 1, {"abcdef"}},
        {"5", 1, {"acdfg"}},
        {"6", 1, {"acdefg"}},
        {"7", 1, {"abc"}},
        {"8", 1, {"abcdefg"}},
        {"9", 1, {"abcdfg"}},
        {"12.34", 5, {"", "bc", "abdeg.", "abcdg", "bcfg"}},  // the point rides on the 2
        {".5", 2, {".", "acdfg"}},
        {"-1", 2, {"g", "bc"}},
        {"1 x", 3, {"bc", "", ""}},  // a space and an unknown character are blanks
        // Longer than the face: narrower digits, every one shown.
        {"1234567", 3, {"bc", "abdeg", "abcdg", "bcfg", "acdfg", "acdefg", "abc"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Display(c.cells);
        Show(c.text);
        for (std::size_t cell = 0; cell < c.segments.size(); ++cell) {
            EXPECT_EQ(LitSegments(static_cast<int>(cell)), c.segments[cell]) << "cell " << cell;
        }
        engine::Destroy(*object);
    }
}

TEST_F(DashboardDisplayFixture, IsAnEmissiveQuadShowingItsOwnPicture) {
    DashboardDisplay& second = Display(1);
    DashboardDisplay& first = Display(3);
    ASSERT_NE(first.Picture(), nullptr);
    EXPECT_NE(first.PicturePath(), second.PicturePath());
    EXPECT_EQ(engine::Textures::Get(first.PicturePath()), first.Picture());
    EXPECT_EQ(first.Picture()->width, DashboardDisplay::PictureWidthFor(3));
    EXPECT_EQ(first.Picture()->height, DashboardDisplay::PictureHeight);

    const auto* renderer = object->GetComponent<engine::MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    ASSERT_NE(renderer->material(), nullptr);
    EXPECT_EQ(*renderer->material()->GetTexture("_MainTex"), first.PicturePath());
    EXPECT_GT(renderer->material()->GetFloat("_Emission"), 0.0f);
    // The quad keeps the picture's shape: no stretched digits.
    const glm::vec3 size = renderer->mesh->GetBounds().Size();
    EXPECT_NEAR(size.x / size.y,
                static_cast<float>(first.Picture()->width) / DashboardDisplay::PictureHeight,
                1e-4f);

    // Gone with its display, so replaced bikes leave no pictures behind.
    const std::string path = first.PicturePath();
    engine::Destroy(*object);
    engine::Frame::Step(engine::Frame::HeadlessStepSeconds);
    EXPECT_FALSE(engine::Textures::Contains(path));
}

TEST_F(DashboardDisplayFixture, RepaintsOnlyWhenTheTextChanges) {
    Display(3);
    Show("42");
    const unsigned painted = display->Picture()->Version();
    for (int frame = 0; frame < 10; ++frame) {
        Show("42");
    }
    EXPECT_EQ(display->Picture()->Version(), painted);
    EXPECT_EQ(LitSegments(2), "abdeg");

    Show("43");
    EXPECT_GT(display->Picture()->Version(), painted);
    EXPECT_EQ(LitSegments(2), "abcdg");
    // Back to a shorter text: the dropped digit goes dark again.
    Show("7");
    EXPECT_EQ(LitSegments(1), "");
    EXPECT_EQ(LitSegments(2), "abc");
}

TEST(DashboardDisplays, EveryCatalogueBikeShowsItsReadoutsOnTheDashboard) {
    auto catalogue = content::MotorbikeCatalogue::Load();
    ASSERT_TRUE(catalogue) << catalogue.Error();
    auto& app = engine::GameObject::Create("ApplicationController")
                    .AddComponent<game::ApplicationController>();
    app.cars = std::move(catalogue).Value();
    app.countries = {{"Testland", "US", ""}};
    content::RegisterMotorbikePrefabs();
    ASSERT_FALSE(app.cars.empty());
    std::set<std::string> paths;
    for (const game::CarData& data : app.cars) {
        SCOPED_TRACE(data.model);
        game::CarController* car = game::CarController::InstantiatePlayer(data.model);
        ASSERT_NE(car, nullptr);
        car->HideRider(true);  // the hood view shows the dashboard
        engine::Frame::Step(engine::Frame::HeadlessStepSeconds);
        std::vector<DashboardDisplay*> displays;
        car->dashboardTransform->gameObject().GetComponentsInChildren(displays);
        std::vector<DashboardText*> texts;
        car->dashboardTransform->gameObject().GetComponentsInChildren(texts);
        EXPECT_EQ(displays.size(), 3u);  // speed, gear, distance
        EXPECT_EQ(displays.size(), texts.size());
        for (DashboardDisplay* display : displays) {
            ASSERT_NE(display->Picture(), nullptr);
            EXPECT_TRUE(engine::Textures::Contains(display->PicturePath()));
            EXPECT_TRUE(paths.insert(display->PicturePath()).second) << "shared picture";
            EXPECT_NE(display->gameObject().GetComponent<engine::MeshRenderer>(), nullptr);
        }
        engine::Destroy(car->gameObject());
    }
}

}  // namespace
