// The dashboard's instruments on a motorbike whose read-outs the test sets: digital texts in
// km/h and mph (rebuilt only on change, at most ten times a second), needles and bars.
#include <string>

#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/frame.h"
#include "game/data/DataController.h"
#include "game/run/Enums.h"
#include "game/vehicle/CarController.h"
#include "game/vehicle/Dashboard.h"

namespace {

using game::Dashboard;
using game::DashboardType;
using game::IndicatorType;

// A motorbike that stands still for the test (an opponent's is placed, never driven) with one
// instrument on its dashboard.
class DashboardFixture : public testing::Test {
protected:
    // Builds the instrument as a child of the dashboard, with its indicator as a child of its own.
    // The fields are set after AddComponent, so a test must call this before it steps the frame
    // that is to show them. indicatorObject is replaced on every call, so Text() and the transform
    // checks read the newest instrument.
    Dashboard& Instrument(DashboardType type, IndicatorType indicator, float maxValue = 100.0f) {
        engine::GameObject& object = engine::GameObject::Create("instrument", *dashboardObject);
        indicatorObject = &engine::GameObject::Create("indicator", object);
        auto& dashboard = object.AddComponent<Dashboard>();
        dashboard.dashboardType = type;
        dashboard.indicatorType = indicator;
        dashboard.indicatorObj = indicatorObject;
        dashboard.maxValue = maxValue;
        return dashboard;
    }
    void Frame() { engine::Frame::Step(engine::Frame::HeadlessStepSeconds); }
    // Enough frames for the next digital refresh.
    void Refresh() {
        // Sixty headless steps make a second, so seven last about 0.117 s, just over the 0.1 s
        // between refreshes. Six would land on the limit itself, where float rounding decides.
        for (int i = 0; i < 7; ++i) {
            Frame();
        }
    }
    // The fixture adds no DashboardText itself, and the result is used without a null check, so
    // call this only after a frame has run with a digital instrument.
    [[nodiscard]] const std::string& Text() const {
        return indicatorObject->GetComponent<game::DashboardText>()->text;
    }

    // The declaration order matters here: bike and dashboardObject are both initialised from
    // bikeObject, so it must stay above them.
    engine::GameObject& bikeObject = engine::GameObject::Create("bike");
    game::CarController& bike = [this]() -> game::CarController& {
        auto& car = bikeObject.AddComponent<game::CarController>();
        // Set while the fixture is being built, before any frame runs, so the motorbike is an
        // opponent from its first update on.
        car.carType = game::CarType::Opponent;
        return car;
    }();
    engine::GameObject* dashboardObject = &engine::GameObject::Create("dashboard", bikeObject);
    engine::GameObject* indicatorObject = nullptr;
};

TEST_F(DashboardFixture, DigitalTextsInTheChosenUnit) {
    struct Case {
        const char* name;
        DashboardType type;
        bool kmh;
        float value;  // km/h, revolutions, gear or km
        const char* text;
    };
    // Speeds round up while distances are cut: 99.2 km/h reads 100, but 10 km is 6.2137 miles and
    // reads 6.21, not 6.22. The 7.05 row guards the leading zero of the hundredths, which would
    // otherwise read 7.5.
    const Case cases[] = {
        {"SpeedKmh", DashboardType::Speed, true, 100.0f, "100"},
        {"SpeedRoundedUp", DashboardType::Speed, true, 99.2f, "100"},
        {"SpeedMph", DashboardType::Speed, false, 100.0f, "63"},  // 62.137 rounded up
        {"StandingStill", DashboardType::Speed, true, 0.0f, "0"},
        {"RpmAboveTheCache", DashboardType::Rpm, true, 2999.5f, "3000"},
        {"RpmInTheCache", DashboardType::Rpm, false, 812.0f, "812"},  // no unit for revolutions
        {"Gear", DashboardType::Gear, true, 4.0f, "4"},
        {"DistanceHundredthsTruncated", DashboardType::Distance, true, 12.345f, "12.34"},
        {"DistanceTwoDigitHundredths", DashboardType::Distance, true, 3.5f, "3.50"},
        {"DistanceStart", DashboardType::Distance, true, 0.0f, "0.00"},
        {"DistanceSmallHundredths", DashboardType::Distance, true, 7.05f, "7.05"},
        {"DistanceMiles", DashboardType::Distance, false, 10.0f, "6.21"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game::DataController::SetSpeedUnitKmh(c.kmh);
        Dashboard& dashboard = Instrument(c.type, IndicatorType::Digital);
        // One value feeds all four read-outs, and the instrument's type picks the one it shows.
        // TotalDistance is in metres, hence the factor: 12.345 km goes in as 12345.
        bike.CurrentSpeed = c.value;
        bike.CurrentRpm = c.value;
        bike.CurrentGear = static_cast<int>(c.value);
        bike.TotalDistance = c.value * 1000.0f;
        Refresh();
        EXPECT_EQ(Text(), c.text);
        // The old instrument is destroyed and a frame run before the next row builds its own under
        // the same dashboard.
        engine::Destroy(dashboard.gameObject());
        Frame();
    }
}

TEST_F(DashboardFixture, DigitalTextRefreshesAtMostTenTimesASecondAndFollowsTheUnit) {
    game::DataController::SetSpeedUnitKmh(true);
    Instrument(DashboardType::Speed, IndicatorType::Digital);
    bike.CurrentSpeed = 50.0f;
    Frame();
    // One frame is enough for the first text: the 0.1 s wait applies between refreshes, not before
    // the first.
    ASSERT_EQ(Text(), "50");
    // Changes within the next 0.1 s wait for the next refresh.
    bike.CurrentSpeed = 51.0f;
    // Two frames are about 0.033 s, well inside the wait, so the text must still be the old one.
    Frame();
    Frame();
    EXPECT_EQ(Text(), "50");
    Refresh();
    EXPECT_EQ(Text(), "51");

    // Switching to mph shows the new unit at the next refresh, with the speed unchanged.
    game::DataController::SetSpeedUnitKmh(false);
    // The speed stays at 51, so a check for change that compared the speed alone would keep the
    // old text. The unit has to count as a change too.
    Refresh();
    EXPECT_EQ(Text(), "32");  // 31.69 mph
}

TEST_F(DashboardFixture, NeedleTurnsWithTheValueAndKeepsItsTilt) {
    game::DataController::SetSpeedUnitKmh(true);
    // The angle runs linearly from minAngle to maxAngle: at 100 of 200 it is 10 + 240 * 0.5 = 130
    // degrees, and at 220 it is 10 + 240 * 1.1 = 274.
    Dashboard& dashboard = Instrument(DashboardType::Speed, IndicatorType::Analog, 200.0f);
    dashboard.minAngle = 10.0f;
    dashboard.maxAngle = 250.0f;
    // A tilt about x that the needle must leave alone: writing the z angle over the whole rotation
    // would lose these 30 degrees.
    indicatorObject->transform().SetLocalEulerAngles({30.0f, 0.0f, 0.0f});
    const std::pair<float, float> cases[] = {
        {0.0f, 10.0f},
        {100.0f, 130.0f},
        {200.0f, 250.0f},
        {220.0f, 274.0f},  // past the last mark: not clamped
    };
    for (const auto& [speed, angle] : cases) {
        bike.CurrentSpeed = speed;
        Frame();
        const glm::vec3 angles = indicatorObject->transform().LocalEulerAngles();
        EXPECT_NEAR(angles.z, angle, 1e-2f) << speed;
        EXPECT_NEAR(angles.x, 30.0f, 1e-2f) << speed;
    }
    // A gear or distance needle rests at its start.
    dashboard.dashboardType = DashboardType::Gear;
    // The loop left the needle at 274 degrees, so reading 10 shows that it is turned back to
    // minAngle, not merely left where it was.
    Frame();
    EXPECT_NEAR(indicatorObject->transform().LocalEulerAngles().z, 10.0f, 1e-2f);
}

TEST_F(DashboardFixture, BarScalesWithTheValueWithinItsRange) {
    // For a bar minAngle and maxAngle are the limits of the x scale, not angles. 1500 of 3000
    // gives 0.5, and 4500 would give 1.5 but is held at 1, unlike the needle, which runs on past
    // its last mark.
    Dashboard& dashboard = Instrument(DashboardType::Rpm, IndicatorType::Bar, 3000.0f);
    dashboard.minAngle = 0.0f;
    dashboard.maxAngle = 1.0f;
    const std::pair<float, float> cases[] = {
        {0.0f, 0.0f}, {1500.0f, 0.5f}, {3000.0f, 1.0f}, {4500.0f, 1.0f}};
    for (const auto& [rpm, scale] : cases) {
        bike.CurrentRpm = rpm;
        Frame();
        EXPECT_NEAR(indicatorObject->transform().LocalScale().x, scale, 1e-5f) << rpm;
        EXPECT_NEAR(indicatorObject->transform().LocalScale().y, 1.0f, 1e-5f) << rpm;
    }
}

TEST(DashboardTextTest, CachedIntsAndDistanceTexts) {
    std::string text;
    text.reserve(game::DashboardText::Capacity);
    const std::pair<int, const char*> ints[] = {
        {0, "0"}, {7, "7"}, {999, "999"}, {1000, "1000"}, {-3, "-3"}};
    for (const auto& [value, expected] : ints) {
        // The same string is passed in each time, so the call has to replace the old text, not
        // append to it.
        Dashboard::IntText(value, text);
        EXPECT_EQ(text, expected);
    }
    int whole = 0;
    int hundredths = 0;
    // The third decimal is cut, not rounded: 12.345 splits into 12 and 34.
    Dashboard::SplitDistance(12.345f, whole, hundredths);
    EXPECT_EQ(whole, 12);
    EXPECT_EQ(hundredths, 34);
    Dashboard::DistanceText(whole, hundredths, text);
    EXPECT_EQ(text, "12.34");
    // Hundredths below ten need their zero: 3 and 5 make "3.05", since "3.5" would read as fifty
    // hundredths.
    Dashboard::DistanceText(3, 5, text);
    EXPECT_EQ(text, "3.05");
}

}  // namespace
