#pragma once

#include <functional>

#include <glm/glm.hpp>

#include "engine/tween/Tween.h"

namespace engine {

// A punch: the value swings away from where it started and settles back on it.
//   offset(t) = punch * w(t) * (1 - t),  w(t) = sin(2 pi * vibrato * t)
// with the negative half-swings of w scaled by elasticity (0: never past the start, 1: as far
// past it as towards the punch). t is the eased progress; at t = 1 the start value is written
// exactly. vibrato is the number of full swings over the duration (at least 1).
class PunchTween : public Tween {
public:
    using Getter = std::function<glm::vec3()>;
    using Setter = std::function<void(glm::vec3)>;

    PunchTween(Getter getter, Setter setter, glm::vec3 punch, float duration, int vibrato, float elasticity);

    static glm::vec3 Offset(glm::vec3 punch, float t, int vibrato, float elasticity);
    glm::vec3 start() const { return start_; }

protected:
    void Begin() override;
    void Apply(float e) override;

private:
    Getter getter_;
    Setter setter_;
    glm::vec3 punch_;
    int vibrato_;
    float elasticity_;
    glm::vec3 start_{0.0f};
};

}  // namespace engine
