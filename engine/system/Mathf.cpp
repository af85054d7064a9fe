/*
 * Wraps values and moves them toward a target one step at a time. The SmoothDamp overloads share
 * one template for floats and vectors; the angle version first replaces its target by the nearest
 * equivalent angle, found through DeltaAngle and Repeat. No state is held here: motion carries
 * over between steps only through the caller's velocity.
 */
#include "engine/system/Mathf.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace engine {

namespace {

// The spring's decay over one step: a cheap, accurate stand-in for exp(-omega * dt).
float Decay(float omega, float dt) {
    const float x = omega * dt;
    return 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
}

// From 0 toward 10 at rest, with smoothTime 1 and dt 0.5: omega is 2, decay about 0.368, temp -10,
// so the result is about 2.63 and the velocity 7.37.
template <class V>
V Damp(const V& current, V target, V& velocity, float smoothTime, float dt, float maxSpeed) {
    if (!(dt > 0.0f)) return current;
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float decay = Decay(omega, dt);
    // The real target, kept for the overshoot test, because target itself moves closer when the
    // pull is limited.
    const V goal = target;
    V change = current - target;
    // Limit the distance the spring pulls over, so the speed stays below maxSpeed.
    const float maxChange = maxSpeed * smoothTime;
    if constexpr (std::is_same_v<V, float>) {
        change = std::clamp(change, -maxChange, maxChange);
    } else {
        const float length = glm::length(change);
        if (length > maxChange && length > 0.0f) change *= maxChange / length;
    }
    target = current - change;
    const V temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    V out = target + (change + temp) * decay;
    // Never past the goal: stop on it.
    bool overshot;
    if constexpr (std::is_same_v<V, float>)
        overshot = (goal - current > 0.0f) == (out > goal);
    else
        overshot = glm::dot(goal - current, out - goal) > 0.0f;
    if (overshot) {
        out = goal;
        velocity = V(0.0f);
    }
    return out;
}

}  // namespace

float Mathf::Repeat(float t, float length) {
    // Avoids dividing by zero.
    if (length == 0.0f) return 0.0f;
    const float r = t - std::floor(t / length) * length;
    // Rounding can land on the upper end (or a hair below 0).
    return r >= length || r < 0.0f ? 0.0f : r;
}

float Mathf::DeltaAngle(float current, float target) {
    // From 350 to 10, Repeat turns -340 into 20; from 10 to 350 it gives 340, which becomes -20.
    float delta = Repeat(target - current, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}

float Mathf::SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                        float maxSpeed) {
    return Damp(current, target, velocity, smoothTime, deltaTime, maxSpeed);
}

float Mathf::SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float deltaTime,
                             float maxSpeed) {
    // From 350 toward 10 the spring heads for 370, so it doesn't swing back through 180.
    return SmoothDamp(current, current + DeltaAngle(current, target), velocity, smoothTime, deltaTime, maxSpeed);
}

glm::vec3 Mathf::SmoothDamp(const glm::vec3& current, const glm::vec3& target, glm::vec3& velocity, float smoothTime,
                            float deltaTime, float maxSpeed) {
    return Damp(current, target, velocity, smoothTime, deltaTime, maxSpeed);
}

glm::vec2 Mathf::SmoothDamp(const glm::vec2& current, const glm::vec2& target, glm::vec2& velocity, float smoothTime,
                            float deltaTime, float maxSpeed) {
    return Damp(current, target, velocity, smoothTime, deltaTime, maxSpeed);
}

}  // namespace engine
