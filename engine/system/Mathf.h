#pragma once

#include <limits>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {

// Float helpers of game code: wrapping of angles and critically damped smoothing.
struct Mathf {
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    // t wrapped into [0, length).
    static float Repeat(float t, float length);
    // The shorter turn from `current` to `target`, in (-180, 180] degrees.
    static float DeltaAngle(float current, float target);

    // Moves `current` toward `target` like a critically damped spring that reaches it in about
    // `smoothTime` seconds, never faster than maxSpeed, and never past the target. `velocity`
    // is the caller's state, kept between calls. smoothTime is at least 0.0001. A step with
    // deltaTime <= 0 (a paused frame) answers `current` and leaves the velocity alone.
    static float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                            float maxSpeed = Infinity);
    // The same for degrees: turns the shorter way; the answer is not wrapped.
    static float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float deltaTime,
                                 float maxSpeed = Infinity);
    // The same for points: maxSpeed bounds the length of the step's velocity.
    static glm::vec3 SmoothDamp(const glm::vec3& current, const glm::vec3& target, glm::vec3& velocity,
                                float smoothTime, float deltaTime, float maxSpeed = Infinity);
    static glm::vec2 SmoothDamp(const glm::vec2& current, const glm::vec2& target, glm::vec2& velocity,
                                float smoothTime, float deltaTime, float maxSpeed = Infinity);
};

}  // namespace engine
