#pragma once

#include <limits>
#include <vector>

namespace engine {

// How a curve answers before its first key and after its last.
enum class WrapMode { Clamp, Loop, PingPong };

// One key of a curve: the value at a time and the slopes (value per second) arriving and
// leaving. An infinite slope makes the segment a step: it holds the earlier key's value.
// The weights are kept for callers that set them; segments are evaluated as cubic Hermite
// curves, which is what weights of 1/3 on both sides give.
struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;
    float inWeight = 1.0f / 3.0f;
    float outWeight = 1.0f / 3.0f;

    bool operator==(const Keyframe&) const = default;
};

// A float over time through keys sorted by time (no two at one time).
// Evaluate: no key answers 0, one key its value; between two keys the cubic Hermite curve of
// their values and the earlier key's outTangent and the later key's inTangent. Outside the keys
// the wrap modes apply: Clamp holds the end value, Loop repeats the keys' span, PingPong runs it
// back and forth.
class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);

    static AnimationCurve Constant(float timeStart, float timeEnd, float value);
    // A straight line: both tangents the line's slope.
    static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    // Flat at both ends.
    static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);

    float Evaluate(float time) const;

    const std::vector<Keyframe>& keys() const { return keys_; }
    int length() const { return static_cast<int>(keys_.size()); }
    const Keyframe& operator[](int index) const { return keys_[static_cast<std::size_t>(index)]; }
    // Sorts them; of keys at the same time the last one given stays.
    void SetKeys(std::vector<Keyframe> keys);
    // The new key's index; -1 (nothing added) when a key already has that time.
    int AddKey(const Keyframe& key);
    int AddKey(float time, float value);
    // Replaces the key, which may move in time; the key's new index, or -1 (nothing changed) for
    // an index out of range or a time another key has.
    int MoveKey(int index, const Keyframe& key);
    // False for an index out of range.
    bool RemoveKey(int index);
    void ClearKeys() { keys_.clear(); }

    // Both tangents of the key become the mean of the slopes to its neighbours (the one slope
    // there is at an end; 0 for a lone key), blended toward flat by weight (0 = the mean,
    // 1 = flat; clamped to 0..1).
    void SmoothTangents(int index, float weight);

    WrapMode preWrapMode = WrapMode::Clamp;
    WrapMode postWrapMode = WrapMode::Clamp;

    bool operator==(const AnimationCurve&) const = default;

private:
    std::vector<Keyframe> keys_;
};

}  // namespace engine
