// Keyframed curves that shape the game's factors over 0..1 (speed-dependent
// steering, the camera's start fly-in, lift of the front wheel): keys joined by
// cubic Hermite segments, held flat before the first key and after the last.
#pragma once

#include <vector>

namespace engine {

// One key. Tangents are slopes in value units per time unit: inTangent on the
// side toward the previous key, outTangent toward the next.
struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;
};

class Curve {
public:
    // The straight line from (0, 0) to (1, 1): a factor that passes its input through.
    Curve();
    // Keys in any order; they are sorted by time (keys of equal time keep their
    // order and make a jump there). An empty curve evaluates to 0, a single
    // key to its value.
    explicit Curve(std::vector<Keyframe> keys);

    // A straight line between two keys (tangents set to its slope).
    static Curve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    // The keys with tangents chosen by SmoothTangents.
    static Curve Smooth(std::vector<Keyframe> keys);

    // Auto tangents: each inner key takes the slope between its neighbours, or
    // a flat tangent where it is a peak or a dip, so the curve does not swing
    // past it; the first and last keys take the slope to their one neighbour.
    // Keys on one straight line therefore give that line.
    void SmoothTangents();

    // The value at time t: a key's own value at its time; the first key's value
    // up to it (and for NaN), the last key's value from it on.
    [[nodiscard]] float Evaluate(float t) const;

    [[nodiscard]] const std::vector<Keyframe>& Keys() const { return _keys; }

private:
    std::vector<Keyframe> _keys;
};

}  // namespace engine
