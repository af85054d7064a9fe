/*
 * Evaluates a float over time from sorted keys and edits those keys. Evaluate first brings the
 * time inside the keys' span with Wrap, then finds the two keys around it by binary search and
 * blends them in Segment. That search relies on keys_ being strictly increasing in time, which
 * SetKeys, AddKey and MoveKey maintain. The factory methods build their keys through the
 * constructor, so they pass through SetKeys too.
 */
#include "engine/animation/AnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Two keys at one time give slope 0 instead of a division by zero.
float Slope(const Keyframe& a, const Keyframe& b) {
    const float dt = b.time - a.time;
    return dt != 0.0f ? (b.value - a.value) / dt : 0.0f;
}

float Segment(const Keyframe& a, const Keyframe& b, float time) {
    const float dt = b.time - a.time;
    if (dt <= 0.0f) return a.value;
    // A step segment. Infinite slopes must not reach the sum below, where infinity times a zero
    // weight would be NaN.
    if (std::isinf(a.outTangent) || std::isinf(b.inTangent)) return a.value;
    const float s = (time - a.time) / dt;
    const float s2 = s * s, s3 = s2 * s;
    const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float h10 = s3 - 2.0f * s2 + s;
    const float h01 = -2.0f * s3 + 3.0f * s2;
    const float h11 = s3 - s2;
    // Tangents are per second while s runs from 0 to 1, so they are scaled by dt. From (0, 0) to
    // (2, 4) with flat tangents, time 1 gives s 0.5 and weights h00 and h01 of 0.5, so the result
    // is 2.
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

// A time outside [start, end] brought inside by the wrap mode.
float Wrap(float time, float start, float end, WrapMode mode) {
    const float span = end - start;
    // Infinite times cannot be folded by floor and go to the nearest end instead; a span of 0
    // would divide by zero.
    if (mode == WrapMode::Clamp || span <= 0.0f || !std::isfinite(time)) return std::clamp(time, start, end);
    float offset = time - start;
    if (mode == WrapMode::Loop) {
        // floor also handles times before the start: with keys from 1 to 3, time 0 has offset -1,
        // which becomes 1 and gives time 2. The clamp takes up rounding at the edges.
        offset -= std::floor(offset / span) * span;
        return start + std::clamp(offset, 0.0f, span);
    }
    const float period = 2.0f * span;
    offset -= std::floor(offset / period) * period;
    // The second half of the period runs backwards: with keys from 1 to 3, time 4 has offset 3 in
    // a period of 4, which mirrors to 1 and gives time 2.
    return start + (offset <= span ? offset : period - offset);
}

bool ByTime(const Keyframe& a, const Keyframe& b) { return a.time < b.time; }

}  // namespace

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) { SetKeys(std::move(keys)); }

AnimationCurve AnimationCurve::Constant(float timeStart, float timeEnd, float value) {
    return AnimationCurve({Keyframe{timeStart, value}, Keyframe{timeEnd, value}});
}

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    if (timeStart == timeEnd) return AnimationCurve({Keyframe{timeStart, valueStart}});
    const float slope = (valueEnd - valueStart) / (timeEnd - timeStart);
    // The slope goes on the two sides that face each other; the outer tangents belong to no
    // segment and stay 0.
    return AnimationCurve({Keyframe{timeStart, valueStart, 0.0f, slope}, Keyframe{timeEnd, valueEnd, slope, 0.0f}});
}

AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    if (timeStart == timeEnd) return AnimationCurve({Keyframe{timeStart, valueStart}});
    // Keyframe's default tangents of 0 make both ends flat.
    return AnimationCurve({Keyframe{timeStart, valueStart}, Keyframe{timeEnd, valueEnd}});
}

void AnimationCurve::SetKeys(std::vector<Keyframe> keys) {
    // The sort must be stable: among keys of equal time the given order decides which one
    // overwrites the others below.
    std::stable_sort(keys.begin(), keys.end(), ByTime);
    keys_.clear();
    for (const Keyframe& k : keys) {
        if (!keys_.empty() && keys_.back().time == k.time)
            keys_.back() = k;
        else
            keys_.push_back(k);
    }
}

int AnimationCurve::AddKey(const Keyframe& key) {
    // Finds the first key not earlier than the new one, which is both the only place a duplicate
    // time could be and the position to insert at.
    auto at = std::lower_bound(keys_.begin(), keys_.end(), key, ByTime);
    if (at != keys_.end() && at->time == key.time) return -1;
    // Named first: begin() must be read after the insert may have moved the keys.
    const auto inserted = keys_.insert(at, key);
    return static_cast<int>(inserted - keys_.begin());
}

int AnimationCurve::AddKey(float time, float value) { return AddKey(Keyframe{time, value}); }

int AnimationCurve::MoveKey(int index, const Keyframe& key) {
    if (index < 0 || index >= length()) return -1;
    // Checked before the erase, so a refused move leaves the curve untouched. The moved key itself
    // is skipped, which lets its value change at the same time.
    for (int i = 0; i < length(); ++i)
        if (i != index && keys_[static_cast<std::size_t>(i)].time == key.time) return -1;
    keys_.erase(keys_.begin() + index);
    return AddKey(key);
}

bool AnimationCurve::RemoveKey(int index) {
    if (index < 0 || index >= length()) return false;
    keys_.erase(keys_.begin() + index);
    return true;
}

void AnimationCurve::SmoothTangents(int index, float weight) {
    if (index < 0 || index >= length()) return;
    const auto i = static_cast<std::size_t>(index);
    float slope = 0.0f;
    if (i > 0 && i + 1 < keys_.size())
        slope = 0.5f * (Slope(keys_[i - 1], keys_[i]) + Slope(keys_[i], keys_[i + 1]));
    else if (i > 0)
        slope = Slope(keys_[i - 1], keys_[i]);
    else if (i + 1 < keys_.size())
        slope = Slope(keys_[i], keys_[i + 1]);
    // Slopes of 2 and 4 to the neighbours have mean 3; a weight of 0.5 makes both tangents 1.5.
    slope *= 1.0f - std::clamp(weight, 0.0f, 1.0f);
    keys_[i].inTangent = slope;
    keys_[i].outTangent = slope;
}

float AnimationCurve::Evaluate(float time) const {
    if (keys_.empty()) return 0.0f;
    if (keys_.size() == 1) return keys_.front().value;
    const float start = keys_.front().time, end = keys_.back().time;
    // Comparisons with NaN are false, so without this line the search below would run to the end
    // and answer the last key's value.
    if (std::isnan(time)) return keys_.front().value;
    if (time < start)
        time = Wrap(time, start, end, preWrapMode);
    else if (time > end)
        time = Wrap(time, start, end, postWrapMode);
    // The segment holding the time: the first key after it and the one before.
    auto next =
        std::upper_bound(keys_.begin(), keys_.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
    // A time equal to the last key has no later key, so it ends up here.
    if (next == keys_.end()) return keys_.back().value;
    if (next == keys_.begin()) return keys_.front().value;
    return Segment(*(next - 1), *next, time);
}

}  // namespace engine
