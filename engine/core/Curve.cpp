// Evaluation of keyframed curves by cubic Hermite segments, and their auto tangents.
#include "engine/core/Curve.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace engine {
namespace {

// Evaluates a curve from keys that the constructor sorts by time, which the lookup in Evaluate
// relies on. Linear and Smooth fill in the tangents, while the plain constructor keeps those it is
// given. Evaluate returns the end values outside the keys and blends the two surrounding keys
// between them.
float Slope(const Keyframe& from, const Keyframe& to) {
    const float dt = to.time - from.time;
    // Keys of equal time give a flat slope instead of a division by zero.
    return dt > 0.0f ? (to.value - from.value) / dt : 0.0f;
}

}  // namespace

Curve::Curve() : Curve(Linear(0.0f, 0.0f, 1.0f, 1.0f)) {}

Curve::Curve(std::vector<Keyframe> keys) : _keys(std::move(keys)) {
    std::stable_sort(_keys.begin(), _keys.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

Curve Curve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    const float slope = Slope({timeStart, valueStart}, {timeEnd, valueEnd});
    return Curve({{timeStart, valueStart, slope, slope}, {timeEnd, valueEnd, slope, slope}});
}

Curve Curve::Smooth(std::vector<Keyframe> keys) {
    Curve curve(std::move(keys));
    curve.SmoothTangents();
    return curve;
}

void Curve::SmoothTangents() {
    const std::size_t count = _keys.size();
    if (count < 2) {
        for (auto& key : _keys) {
            key.inTangent = key.outTangent = 0.0f;
        }
        return;
    }
    std::vector<float> tangents(count);
    tangents.front() = Slope(_keys[0], _keys[1]);
    tangents.back() = Slope(_keys[count - 2], _keys[count - 1]);
    for (std::size_t i = 1; i + 1 < count; ++i) {
        const float before = _keys[i].value - _keys[i - 1].value;
        const float after = _keys[i + 1].value - _keys[i].value;
        const bool peakOrDip = (before > 0.0f && after < 0.0f) || (before < 0.0f && after > 0.0f);
        // With keys at times 0, 1, 2, the values 0, 1, 4 give the middle key a slope of 4 / 2 = 2,
        // while 0, 1, 0 make it a peak with slope 0.
        tangents[i] = peakOrDip ? 0.0f : Slope(_keys[i - 1], _keys[i + 1]);
    }
    for (std::size_t i = 0; i < count; ++i) {
        _keys[i].inTangent = _keys[i].outTangent = tangents[i];
    }
}

float Curve::Evaluate(float t) const {
    if (_keys.empty()) {
        return 0.0f;
    }
    // Written so that NaN also takes the first key.
    if (!(t > _keys.front().time)) {
        return _keys.front().value;
    }
    // Past both exits t lies strictly between the first and last times, so the search below finds
    // neither begin nor end and both keys exist. A single key always returns by here.
    if (t >= _keys.back().time) {
        return _keys.back().value;
    }
    // The first key after t; t lies in [previous key, it), whose span is > 0.
    const auto next =
        std::upper_bound(_keys.begin(), _keys.end(), t,
                         [](float time, const Keyframe& key) { return time < key.time; });
    const Keyframe& k1 = *next;
    const Keyframe& k0 = *std::prev(next);

    const float dt = k1.time - k0.time;
    const float s = (t - k0.time) / dt;
    const float s2 = s * s;
    const float s3 = s2 * s;
    const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float h10 = s3 - 2.0f * s2 + s;
    const float h01 = -2.0f * s3 + 3.0f * s2;
    const float h11 = s3 - s2;
    // Tangents are per time unit but s runs 0..1, hence the factor dt. For keys (0, 0) and (2, 4)
    // with slope 2, t = 1 gives s = 0.5 and 0.125*2*2 + 0.5*4 - 0.125*2*2 = 2.
    return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

}  // namespace engine
