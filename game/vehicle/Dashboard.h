// One instrument of the motorbike's dashboard, seen from the rider's eyes and the hood: a
// speedometer, revolution counter, gear or distance display, shown by a needle, a text or a bar,
// in the player's speed unit. Texts are rebuilt at most ten times a second and only when their
// value changes, from a prebuilt table, so a steady ride allocates nothing.
#pragma once

#include <array>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace game {

class CarController;

enum class DashboardType { Speed = 0, Rpm = 1, Gear = 2, Distance = 3 };
enum class IndicatorType { Analog = 0, Digital = 1, Bar = 2 };

// The text a digital instrument shows on its face; the renderer draws it.
class DashboardText : public engine::Component {
public:
    DashboardText() { text.reserve(Capacity); }
    static constexpr std::size_t Capacity = 24;  // "99999.99" with room to spare
    std::string text;
};

class Dashboard : public engine::Behaviour {
public:
    static constexpr float MphPerKmh = 0.6213712f;
    static constexpr float DigitalInterval = 0.1f;  // s between text refreshes
    static constexpr int CachedInts = 1000;         // texts of 0..999 prebuilt

    DashboardType dashboardType = DashboardType::Speed;
    IndicatorType indicatorType = IndicatorType::Analog;
    engine::GameObject* indicatorObj = nullptr;  // the needle, the text or the bar
    float minAngle = 0.0f;                       // degrees (Analog) or x scale (Bar) at 0
    float maxAngle = 180.0f;                     // degrees (Analog) or x scale (Bar) at maxValue
    float maxValue = 100.0f;

    // The texts of 0..999, built once.
    static const std::array<std::string, CachedInts>& IntToStringCache();

    // Writes the text of a whole number: from the cache for 0..999, formatted otherwise (into
    // `out` as it stands, so a text with room for it allocates nothing).
    static void IntText(int value, std::string& out);
    // "{whole}.{hundredths:00}".
    static void DistanceText(int whole, int hundredths, std::string& out);
    // The whole units and the hundredths (truncated) of a distance.
    static void SplitDistance(float distance, int& whole, int& hundredths);

    [[nodiscard]] bool SpeedUnitKmh() const { return _speedUnitKmh; }
    [[nodiscard]] const CarController* Car() const { return _carController; }

protected:
    void Start() override;
    void OnEnable() override;
    void Update() override;

private:
    [[nodiscard]] float Speed() const;
    [[nodiscard]] float Value() const;
    void UpdateDigital();

    bool _speedUnitKmh = true;
    float _nextUIUpdate = 0.0f;
    CarController* _carController = nullptr;
    engine::Transform* _needle = nullptr;
    engine::Transform* _bar = nullptr;
    DashboardText* _text = nullptr;
    int _cachedIntValue = -1;
    int _cachedDistanceInt = -1;
    int _cachedDistanceFrac = -1;
};

}  // namespace game
