// The dashboard's instruments: needles turned, bars scaled and texts rebuilt from the
// motorbike's speed, revolutions, gear and distance.
#include "game/vehicle/Dashboard.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/data/DataController.h"
#include "game/vehicle/CarController.h"

namespace game {
namespace {

// Turns a motorbike's speed, revolutions, gear or distance into a needle angle, a bar scale or a
// text. Start resolves indicatorObj to the one target its indicator type uses, and Update writes
// to that target. Needles and bars are set on every update, while texts pass through UpdateDigital
// at intervals and are rewritten only when the cached number differs. A change of speed unit
// clears those cached numbers, so the next refresh writes the text anew.
float Clamp01(float value) {
    return std::clamp(value, 0.0f, 1.0f);
}

}  // namespace

// The static local is filled on the first call and lives until the program ends, so the returned
// reference stays valid.
const std::array<std::string, Dashboard::CachedInts>& Dashboard::IntToStringCache() {
    static const std::array<std::string, CachedInts> cache = [] {
        std::array<std::string, CachedInts> texts;
        for (int i = 0; i < CachedInts; ++i) {
            texts[static_cast<std::size_t>(i)] = std::to_string(i);
        }
        return texts;
    }();
    return cache;
}

// 999 still comes from the table; 1000 and negative values take the formatting path.
void Dashboard::IntText(int value, std::string& out) {
    if (value >= 0 && value < CachedInts) {
        out = IntToStringCache()[static_cast<std::size_t>(value)];
        return;
    }
    // Written into a fixed buffer and copied into the label's reserved text: no allocation.
    std::array<char, 16> buffer{};
    const auto written = fmt::format_to_n(buffer.data(), buffer.size(), "{}", value);
    // format_to_n reports the length the full text needs, even when it had to cut it, so the
    // minimum keeps the copy inside the buffer.
    out.assign(buffer.data(), std::min(written.size, buffer.size()));
}

// Hundredths are padded to two digits: 12 and 5 give "12.05", not "12.5".
void Dashboard::DistanceText(int whole, int hundredths, std::string& out) {
    // Written into a fixed buffer and copied into the label's reserved text: no allocation.
    std::array<char, 32> buffer{};
    const auto written =
        fmt::format_to_n(buffer.data(), buffer.size(), "{}.{:02}", whole, hundredths);
    out.assign(buffer.data(), std::min(written.size, buffer.size()));
}

void Dashboard::SplitDistance(float distance, int& whole, int& hundredths) {
    const float wholePart = std::floor(distance);
    whole = static_cast<int>(wholePart);
    // Truncated, not rounded: 3.999 gives 3 and 99, never 4.00. The clamp keeps the part within
    // the two digits DistanceText lays out.
    hundredths = std::clamp(static_cast<int>(std::floor((distance - wholePart) * 100.0f)), 0, 99);
}

void Dashboard::Start() {
    _carController = gameObject().GetComponentInParent<CarController>();
    if (indicatorObj != nullptr) {
        switch (indicatorType) {
            case IndicatorType::Analog:
                _needle = &indicatorObj->transform();
                break;
            case IndicatorType::Digital:
                // An existing text component is reused, so a display on the same object that
                // already fetched or added one shares this text.
                _text = indicatorObj->GetComponent<DashboardText>();
                if (_text == nullptr) {
                    _text = &indicatorObj->AddComponent<DashboardText>();
                }
                break;
            case IndicatorType::Bar:
                _bar = &indicatorObj->transform();
                break;
        }
    }
    _speedUnitKmh = DataController::SpeedUnitKmh();
}

void Dashboard::OnEnable() {
    Subscribe(DataController::speedUnitChanged, [this](bool isKmh) {
        _speedUnitKmh = isKmh;
        // -1 differs from every reading of zero or more, so the next refresh rewrites the text
        // even if the number happens to be the same in the new unit.
        _cachedIntValue = -1;
        _cachedDistanceInt = -1;
        _cachedDistanceFrac = -1;
    });
    // The unit may have changed while the dashboard was hidden.
    _speedUnitKmh = DataController::SpeedUnitKmh();
    _cachedIntValue = -1;
    _cachedDistanceInt = -1;
    _cachedDistanceFrac = -1;
}

float Dashboard::Speed() const {
    const float kmh = _carController->CurrentSpeed;
    return _speedUnitKmh ? kmh : kmh * MphPerKmh;
}

float Dashboard::Value() const {
    switch (dashboardType) {
        case DashboardType::Speed:
            return Speed();
        case DashboardType::Rpm:
            return _carController->CurrentRpm;
        case DashboardType::Gear:
            return static_cast<float>(_carController->CurrentGear);
        case DashboardType::Distance:
            return _carController->GetDistance();
    }
    return 0.0f;
}

void Dashboard::Update() {
    if (_carController == nullptr) {
        return;
    }
    switch (indicatorType) {
        case IndicatorType::Bar:
            if (_bar != nullptr) {
                glm::vec3 scale = _bar->LocalScale();
                // Clamped, so the bar stays between its two end scales: from 0 to 1 with maxValue
                // 200, a value of 50 gives 0.25 and 250 gives 1.
                scale.x = minAngle + (maxAngle - minAngle) * Clamp01(Value() / maxValue);
                _bar->SetLocalScale(scale);
            }
            break;
        case IndicatorType::Digital:
            if (_text != nullptr && engine::Time::time() >= _nextUIUpdate) {
                // Counted from now rather than from the missed deadline, so a long frame is not
                // followed by a burst of catch-up refreshes.
                _nextUIUpdate = engine::Time::time() + DigitalInterval;
                UpdateDigital();
            }
            break;
        case IndicatorType::Analog:
            if (_needle != nullptr) {
                float value = 0.0f;
                if (dashboardType == DashboardType::Speed) {
                    value = Speed();
                } else if (dashboardType == DashboardType::Rpm) {
                    value = _carController->CurrentRpm;
                }
                // Not clamped: a needle may swing past its last mark.
                glm::vec3 angles = _needle->LocalEulerAngles();
                // With the default 0 to 180 degrees and maxValue 100, a value of 50 gives 90
                // degrees and 120 gives 216.
                angles.z = minAngle + value / maxValue * (maxAngle - minAngle);
                _needle->SetLocalEulerAngles(angles);
            }
            break;
    }
}

void Dashboard::UpdateDigital() {
    if (dashboardType == DashboardType::Distance) {
        // Shown in the player's unit: km, or miles at 0.6213712 per km.
        const float km = _carController->GetDistance();
        int whole = 0;
        int hundredths = 0;
        SplitDistance(_speedUnitKmh ? km : km * MphPerKmh, whole, hundredths);
        // Both parts are compared, because going from 3.75 to 4.75 changes only the whole one.
        if (whole != _cachedDistanceInt || hundredths != _cachedDistanceFrac) {
            _cachedDistanceInt = whole;
            _cachedDistanceFrac = hundredths;
            DistanceText(whole, hundredths, _text->text);
        }
        return;
    }
    int value = 0;
    switch (dashboardType) {
        case DashboardType::Speed:
            // Rounded up, so 49.2 shows as 50 and the slightest forward motion already shows 1.
            value = static_cast<int>(std::ceil(Speed()));
            break;
        case DashboardType::Rpm:
            value = static_cast<int>(std::ceil(_carController->CurrentRpm));
            break;
        case DashboardType::Gear:
            value = _carController->CurrentGear;
            break;
        case DashboardType::Distance:
            break;
    }
    if (value != _cachedIntValue) {
        _cachedIntValue = value;
        IntText(value, _text->text);
    }
}

}  // namespace game
