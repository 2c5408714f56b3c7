// The bot rider's eyes and hands: it scores the lanes and the lane lines ahead by the time
// left before it would reach the next vehicle there, rides the lines between lanes for near
// passes, and presses gas, brake, nitro and front lift on the game pad.
//
// Index: [Tuning] [Looking] [Deciding] [Hands]
#include "game/controls/Autopilot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "game/run/GameController.h"
#include "game/traffic/AIController.h"
#include "game/traffic/TrafficController.h"
#include "game/vehicle/CachedCarData.h"
#include "game/vehicle/CarController.h"

namespace game {
namespace {

// [Tuning] Reaction delay: 0.35 s for a beginner down to 0.05 s for the best.
constexpr float SlowestReactionSeconds = 0.35f;
constexpr float FastestReactionSeconds = 0.05f;
// Aim error: how far off the chosen line a beginner rides (metres), redrawn now and then.
constexpr float WorstAimErrorMetres = 0.45f;
constexpr float AimErrorMinSeconds = 0.8f;
constexpr float AimErrorMaxSeconds = 2.0f;
// Lateral clearance the bot keeps to a vehicle's side when it rides past (metres).
constexpr float BestSideMargin = 0.22f;
constexpr float WorstSideMargin = 0.55f;
// Time ahead the bot looks (seconds to reach a vehicle); beyond this a path counts as clear.
constexpr float LookAheadSeconds = 6.0f;
// Preference for the lines between lanes (near passes), in seconds of clear time, at skill 1.
constexpr float LineBonusSeconds = 0.9f;
// Cost of moving sideways, seconds of clear time per metre: the bot settles instead of weaving.
constexpr float MoveCostSecondsPerMetre = 0.18f;
// A new path must beat the current one by this much (seconds) to be taken.
constexpr float SwitchHysteresisSeconds = 0.4f;
// Below this slack on its path (seconds before it must brake, see Decide), the bot brakes.
constexpr float BrakeBelowSeconds = 0.35f;
// Nitro and front lift only with this much clear time ahead.
constexpr float NitroClearSeconds = 3.5f;
constexpr float FrontLiftClearSeconds = 4.0f;
// Steering: full lock per metre of error, and the hands' top rate of change (units per second).
constexpr float SteerGainPerMetre = 0.9f;
constexpr float SlowestHandsRate = 2.5f;
constexpr float FastestHandsRate = 8.0f;
// Within this distance of its line the bot counts as on it (metres).
constexpr float OnLineMetres = 0.25f;
// Distance between decisions about the path, in seconds: beginners think less often.
constexpr float SlowestDecisionSeconds = 0.5f;
constexpr float FastestDecisionSeconds = 0.1f;

// The paths: the four lane centres and the three lines between them.
constexpr int PathCount = 7;
constexpr std::array<float, PathCount> PathX{
    TrafficController::LanePositions[0],
    (TrafficController::LanePositions[0] + TrafficController::LanePositions[1]) * 0.5f,
    TrafficController::LanePositions[1],
    (TrafficController::LanePositions[1] + TrafficController::LanePositions[2]) * 0.5f,
    TrafficController::LanePositions[2],
    (TrafficController::LanePositions[2] + TrafficController::LanePositions[3]) * 0.5f,
    TrafficController::LanePositions[3],
};
constexpr bool IsLine(int path) {
    return path % 2 == 1;
}

// What the bot sees of one vehicle.
struct Seen {
    float minX;
    float maxX;
    float backZ;
    float frontZ;
    float speedKmh;
    bool police;
};

float Lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

// The x range a vehicle covers now and until its lane change ends.
void XRange(const AIController& ai, float x, float& minX, float& maxX) {
    minX = x - ai.halfWidth;
    maxX = x + ai.halfWidth;
    if (ai.IsSwitchingLane()) {
        minX = std::min(minX, ai.nextLanePosition - ai.halfWidth);
        maxX = std::max(maxX, ai.nextLanePosition + ai.halfWidth);
    }
}

}  // namespace

Autopilot::Autopilot(float skill, std::uint32_t rideSeed)
    : _skill(std::clamp(skill, 0.0f, 1.0f)), _random(rideSeed ^ SeedSalt) {
    const float reaction = Lerp(SlowestReactionSeconds, FastestReactionSeconds, _skill);
    _delayFrames =
        std::clamp(static_cast<int>(std::lround(reaction * 60.0f)), 0, DelayCapacity - 1);
}

void Autopilot::Poll() {
    const Plan decided = Decide();
    // The plan reaches the hands `_delayFrames` polls later: the bot reacts as late as its
    // skill says, to what it saw then.
    _delayLine[static_cast<std::size_t>(_delayHead)] = decided;
    const int readIndex = (_delayHead - _delayFrames + DelayCapacity) % DelayCapacity;
    _delayHead = (_delayHead + 1) % DelayCapacity;
    Apply(_delayLine[static_cast<std::size_t>(readIndex)]);
}

// [Looking] and [Deciding]

Autopilot::Plan Autopilot::Decide() {
    Plan plan;
    CarController* bike = GameController::PlayerCar.Get();
    TrafficController* traffic = TrafficController::Instance();
    if (bike == nullptr || GameController::Status != GameStatus::InGame ||
        bike->carStatus == CarStatus::Crashed) {
        plan.targetX = bike != nullptr ? bike->GetPosition().x : 0.0f;
        plan.gas = GameController::Status == GameStatus::Starting;
        _targetLane = -1;
        return plan;
    }

    const glm::vec3 position = bike->GetPosition();
    const float speedKmh = bike->CurrentSpeed;
    const float bikeSpeed = speedKmh * CarController::SpeedFactor;  // m/s
    const float bikeFront = position.z + bike->HalfLength;
    const float bikeBack = position.z - bike->HalfLength;
    const float margin = Lerp(WorstSideMargin, BestSideMargin, _skill);
    const float reach = bike->HalfWidth + margin;
    const float limitX = bike->AvailableRoadWidth() - 0.1f;
    const float now = engine::Time::time();
    const float brakingKmhPerSecond = std::max(1.0f, bike->GetCachedCarData().upgradedBraking);

    // Clear time along each path and whether a vehicle alongside bars the way to it.
    std::array<float, PathCount> clearSeconds{};
    clearSeconds.fill(LookAheadSeconds);
    std::array<float, PathCount> sideBlockedFromX{};
    sideBlockedFromX.fill(std::numeric_limits<float>::max());
    std::array<bool, PathCount> policeAhead{};
    std::array<bool, PathCount> neighbours{};
    // Vehicles alongside, as x ranges; a path beyond one of them cannot be reached.
    constexpr int MaxAlongside = 16;
    std::array<float, MaxAlongside> alongsideMin{};
    std::array<float, MaxAlongside> alongsideMax{};
    int alongsideCount = 0;

    if (traffic != nullptr) {
        for (const AIController* ai : traffic->activeAI) {
            if (ai == nullptr || !ai->isActive) {
                continue;
            }
            const glm::vec3 p = ai->transform().Position();
            Seen seen{};
            XRange(*ai, p.x, seen.minX, seen.maxX);
            seen.backZ = p.z - ai->halfLength;
            seen.frontZ = p.z + ai->halfLength;
            seen.speedKmh = ai->speed;
            seen.police = ai->type == AIType::Police;
            const float gap = seen.backZ - bikeFront;
            const float closing = bikeSpeed - seen.speedKmh * AIController::SpeedFactor;  // m/s
            // Alongside: overlapping the bike along z now, or about to within the time a
            // one-lane move takes (about 0.8 s).
            const float soon = std::max(0.0f, closing) * 0.8f + 1.0f;
            const bool alongside = seen.frontZ > bikeBack - 1.0f && seen.backZ < bikeFront + soon;
            if (alongside && alongsideCount < MaxAlongside) {
                alongsideMin[static_cast<std::size_t>(alongsideCount)] = seen.minX;
                alongsideMax[static_cast<std::size_t>(alongsideCount)] = seen.maxX;
                ++alongsideCount;
            }
            if (gap < -0.5f) {
                continue;  // behind the bike's front: only the side check cares
            }
            // Slack: the time left before the bot must be braking to meet this vehicle at a
            // speed the contact survives (a light contact needs a difference below the
            // motorbike's crash threshold, kept 6 km/h clear; police must not be touched at all,
            // so the bike must match its pace on the road: 0.8 of its km/h, the two speed
            // factors apart).
            float seconds = LookAheadSeconds;
            if (closing > 0.01f) {
                const float survivable =
                    seen.police ? seen.speedKmh * 0.8f
                                : seen.speedKmh + CarController::CrashThresholdKmh(speedKmh) - 6.0f;
                const float brakeSeconds =
                    std::max(0.0f, speedKmh - survivable) / brakingKmhPerSecond;
                seconds = std::max(0.0f, gap) / closing - 0.5f * brakeSeconds;
            }
            for (int path = 0; path < PathCount; ++path) {
                const float x = PathX[static_cast<std::size_t>(path)];
                const float policeMargin = seen.police ? 0.4f : 0.0f;
                const bool blocks =
                    seen.maxX > x - reach - policeMargin && seen.minX < x + reach + policeMargin;
                if (blocks) {
                    clearSeconds[static_cast<std::size_t>(path)] =
                        std::min(clearSeconds[static_cast<std::size_t>(path)], seconds);
                    policeAhead[static_cast<std::size_t>(path)] =
                        policeAhead[static_cast<std::size_t>(path)] || seen.police;
                } else if (gap < 80.0f && std::abs((seen.minX + seen.maxX) * 0.5f - x) < 2.2f) {
                    neighbours[static_cast<std::size_t>(path)] = true;  // a near pass to come
                }
            }
        }
    }

    // The best path: clear time, a bonus for lines with vehicles beside them, a cost for moving.
    auto reachable = [&](float targetX) {
        const float lo = std::min(position.x, targetX) - bike->HalfWidth - 0.1f;
        const float hi = std::max(position.x, targetX) + bike->HalfWidth + 0.1f;
        for (int i = 0; i < alongsideCount; ++i) {
            // A vehicle alongside that the bike is not already overlapping sideways.
            const float vMin = alongsideMin[static_cast<std::size_t>(i)];
            const float vMax = alongsideMax[static_cast<std::size_t>(i)];
            const bool besideNow =
                vMax > position.x - bike->HalfWidth && vMin < position.x + bike->HalfWidth;
            if (!besideNow && vMax > lo && vMin < hi) {
                return false;
            }
        }
        return std::abs(targetX) <= limitX;
    };
    auto score = [&](int path) {
        const auto i = static_cast<std::size_t>(path);
        float s = clearSeconds[i];
        if (IsLine(path) && neighbours[i]) {
            s += LineBonusSeconds * _skill;
        }
        s -= MoveCostSecondsPerMetre * std::abs(PathX[i] - position.x);
        return s;
    };

    const float decisionEvery = Lerp(SlowestDecisionSeconds, FastestDecisionSeconds, _skill);
    const bool currentValid =
        _targetLane >= 0 && reachable(PathX[static_cast<std::size_t>(_targetLane)]);
    const bool danger = currentValid && clearSeconds[static_cast<std::size_t>(_targetLane)] <
                                            1.5f + 2.0f * (1.0f - _skill);
    if (!currentValid || danger || now >= _nextLaneDecisionTime) {
        _nextLaneDecisionTime = now + decisionEvery;
        int best = currentValid ? _targetLane : -1;
        float bestScore = currentValid ? score(_targetLane) + SwitchHysteresisSeconds : -1e9f;
        for (int path = 0; path < PathCount; ++path) {
            if (path == best || !reachable(PathX[static_cast<std::size_t>(path)])) {
                continue;
            }
            const float s = score(path);
            if (s > bestScore) {
                best = path;
                bestScore = s;
            }
        }
        if (best < 0) {
            // Boxed in: hold the nearest path.
            best = 0;
            for (int path = 1; path < PathCount; ++path) {
                if (std::abs(PathX[static_cast<std::size_t>(path)] - position.x) <
                    std::abs(PathX[static_cast<std::size_t>(best)] - position.x)) {
                    best = path;
                }
            }
        }
        _targetLane = best;
    }

    if (now >= _nextAimErrorTime) {
        const float worst = WorstAimErrorMetres * (1.0f - _skill);
        _aimErrorMetres = _random.Range(-worst, worst);
        _nextAimErrorTime = now + _random.Range(AimErrorMinSeconds, AimErrorMaxSeconds);
    }

    const auto target = static_cast<std::size_t>(_targetLane);
    plan.targetX = std::clamp(PathX[target] + _aimErrorMetres, -limitX, limitX);

    // The clear time where the bike is now, which matters until it is on its new path.
    float hereSeconds = LookAheadSeconds;
    for (int path = 0; path < PathCount; ++path) {
        if (std::abs(PathX[static_cast<std::size_t>(path)] - position.x) < 0.8f) {
            hereSeconds = std::min(hereSeconds, clearSeconds[static_cast<std::size_t>(path)]);
        }
    }
    const float pathSeconds = std::min(clearSeconds[target], hereSeconds + 0.3f);
    const bool onLine =
        std::abs(position.x - PathX[target]) < OnLineMetres + std::abs(_aimErrorMetres);

    // A slower rider knows it and brakes earlier by its own reaction time.
    const float reactionSeconds = static_cast<float>(_delayFrames) / 60.0f;
    plan.brake = pathSeconds < BrakeBelowSeconds + reactionSeconds ||
                 (policeAhead[target] && clearSeconds[target] < 1.0f);
    plan.gas = !plan.brake;
    const float topSpeed = bike->GetCachedCarData().upgradedMaxSpeed;
    plan.nitro = !plan.brake && onLine && clearSeconds[target] >= NitroClearSeconds &&
                 speedKmh >= topSpeed * 0.75f && GameController::NitroTimeLeft > 0.0f;
    plan.frontLift = !plan.brake && !plan.nitro && onLine &&
                     clearSeconds[target] >= FrontLiftClearSeconds && speedKmh >= topSpeed * 0.6f;
    return plan;
}

// [Hands]

void Autopilot::Apply(const Plan& plan) {
    using engine::Input;
    float wanted = 0.0f;
    if (CarController* bike = GameController::PlayerCar.Get()) {
        const float error = plan.targetX - bike->GetPosition().x;
        wanted = std::clamp(error * SteerGainPerMetre, -1.0f, 1.0f);
    }
    // Hands move the stick no faster than the skill allows: no snap from lock to lock.
    const float rate =
        Lerp(SlowestHandsRate, FastestHandsRate, _skill) * engine::Time::fixedDeltaTime();
    _steer += std::clamp(wanted - _steer, -rate, rate);
    Input::SetAxis("Horizontal", _steer);

    Input::SetJoystickButton(Input::ButtonY, plan.gas);
    Input::SetJoystickButton(Input::ButtonB, plan.brake);
    if (plan.nitro != _nitroHeld) {
        _nitroHeld = plan.nitro;
        Input::SetJoystickButton(Input::ButtonX, _nitroHeld);
    }
    if (plan.frontLift != _liftHeld) {
        _liftHeld = plan.frontLift;
        Input::SetJoystickButton(Input::ButtonA, _liftHeld);
    }
}

}  // namespace game
