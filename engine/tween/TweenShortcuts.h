#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/tween/TweenHandle.h"

namespace engine {

class Transform;

// Ready-made tweens of a transform. Each targets the transform: it dies quietly with it, and
// Tweens::KillTarget(transform) stops it. A null transform logs an error and gives an empty
// handle. UI properties (fill, alpha, anchored position, size) are in UiTweenShortcuts; anything
// else is one Tweens::To over its getter and setter plus SetTarget(component).
class TweenShortcuts {
public:
    // World position.
    static TweenHandle Move(Transform* transform, glm::vec3 to, float duration);
    static TweenHandle MoveX(Transform* transform, float to, float duration);
    static TweenHandle MoveY(Transform* transform, float to, float duration);
    static TweenHandle MoveZ(Transform* transform, float to, float duration);
    static TweenHandle LocalMove(Transform* transform, glm::vec3 to, float duration);
    static TweenHandle LocalMoveX(Transform* transform, float to, float duration);
    static TweenHandle LocalMoveY(Transform* transform, float to, float duration);
    static TweenHandle LocalMoveZ(Transform* transform, float to, float duration);
    // Local scale.
    static TweenHandle Scale(Transform* transform, glm::vec3 to, float duration);
    static TweenHandle Scale(Transform* transform, float to, float duration);
    // World rotation, by the shortest arc (Euler angles in degrees, the transform's order).
    static TweenHandle Rotate(Transform* transform, glm::vec3 toEulerDegrees, float duration);
    static TweenHandle Rotate(Transform* transform, glm::quat to, float duration);
    static TweenHandle LocalRotate(Transform* transform, glm::vec3 toEulerDegrees, float duration);
    static TweenHandle LocalRotate(Transform* transform, glm::quat to, float duration);
    // Local scale punched away and back to where it started (see PunchTween).
    static TweenHandle PunchScale(Transform* transform, glm::vec3 punch, float duration, int vibrato = 10,
                                  float elasticity = 1.0f);

private:
    static TweenHandle Axis(Transform* transform, int axis, bool local, float to, float duration);
};

}  // namespace engine
