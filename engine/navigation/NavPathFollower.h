#pragma once

#include <cstddef>
#include <vector>

#include <glm/vec3.hpp>

namespace engine {

// Walks a corner list (from NavMesh::CalculatePath) at a fixed speed. Pure stepping, no scene: an agent
// component drives it each frame and copies Position() to its object.
class NavPathFollower {
public:
    NavPathFollower() = default;
    NavPathFollower(std::vector<glm::vec3> corners, float speed);

    // Starts at the first corner. Corners that are not finite are refused (logged) and leave no path.
    void SetPath(std::vector<glm::vec3> corners);
    void ClearPath();
    // Metres per second; a negative or non-finite speed is refused (logged) and the old one kept.
    void SetSpeed(float speed);
    float Speed() const { return speed_; }

    // Moves speed * dt along the path, passing corners without losing the rest of the step.
    void Advance(float dt);

    bool HasPath() const { return !corners_.empty(); }
    const glm::vec3& Position() const { return position_; }
    // Along the path, from the current position to the last corner; 0 without a path.
    float RemainingDistance() const;
    // At the last corner (a one-point path has arrived at once).
    bool HasArrived() const { return HasPath() && next_ >= corners_.size(); }
    // Unit heading of the current leg; zero once arrived or without a path.
    glm::vec3 Direction() const;

    static float PathLength(const std::vector<glm::vec3>& corners);

private:
    std::vector<glm::vec3> corners_;
    std::vector<float> lengthAfter_;  // path length from corner i to the last corner
    std::size_t next_ = 0;            // the corner being walked to
    glm::vec3 position_{0.0f};
    float speed_ = 0.0f;
};

}  // namespace engine
