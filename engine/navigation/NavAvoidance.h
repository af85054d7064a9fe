#pragma once

#include <span>

#include <glm/vec3.hpp>

namespace engine {

// How hard an agent steers around other agents: more candidate velocities tried each frame.
enum class ObstacleAvoidanceType { NoObstacleAvoidance, LowQuality, MedQuality, GoodQuality, HighQuality };

// One walking agent as the others see it, as it stood at the end of the last frame.
struct NavAvoidanceBody {
    glm::vec3 position{0.0f};
    glm::vec3 velocity{0.0f};
    float radius = 0.3f;
    int priority = 50;    // 0 most important
    bool avoids = false;  // it steers too, so each takes a share of the dodge
    int id = 0;           // the agent's instance id; a body never avoids itself
};

// Sampled velocity-obstacle steering in the ground plane: of a fixed, symmetric fan of candidate
// velocities around the preferred one, the one that keeps closest to it and furthest from a
// collision within a short horizon wins. Ties go to the walker's right, so two agents meeting
// head-on pass each other on opposite sides. No randomness: the same crowd gives the same answer.
class NavAvoidance {
public:
    // Seconds ahead a collision is looked for.
    static constexpr float kHorizon = 2.0f;
    // Kept between bodies on top of their radii.
    static constexpr float kMargin = 0.05f;

    // The velocity to walk at instead of `preferred`; exactly `preferred` when nothing is in the way
    // (or with NoObstacleAvoidance). Never faster than maxSpeed.
    static glm::vec3 Steer(const NavAvoidanceBody& self, const glm::vec3& preferred, float maxSpeed,
                           ObstacleAvoidanceType quality, std::span<const NavAvoidanceBody> crowd);

    // Seconds until the two bodies touch when self walks at `velocity` and the other keeps its own;
    // `share` is self's part of the dodge (1 when the other does not steer). kHorizon when they do
    // not touch within it, 0 when they already overlap and are closing in.
    static float TimeToCollision(const NavAvoidanceBody& self, const glm::vec3& velocity,
                                 const NavAvoidanceBody& other, float share);
};

}  // namespace engine
