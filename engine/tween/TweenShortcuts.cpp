/*
 * Builds tweens over a transform's position, rotation and scale from getter and setter pairs. The
 * main builders check the pointer, wrap it in a handle that the closures capture, create the tween
 * through Tweens and set the same handle as target. That target ends the tween once the transform
 * is gone, so the tests inside the closures are a second guard. Euler and uniform-scale overloads
 * convert their argument and call the main one.
 */
#include "engine/tween/TweenShortcuts.h"

#include "engine/object/Transform.h"
#include "engine/system/Log.h"
#include "engine/tween/Tweens.h"

namespace engine {

namespace {

// The closures keep a handle, not the pointer: they outlive the frame.
bool Check(const Transform* transform, const char* what) {
    if (transform) return true;
    // The caller then returns an empty handle, on which chained setters do nothing.
    Log::Error(std::string(what) + ": no transform");
    return false;
}

}  // namespace

TweenHandle TweenShortcuts::Move(Transform* transform, glm::vec3 to, float duration) {
    if (!Check(transform, "Move tween")) return {};
    Handle<Transform> h(transform);
    // The getter runs when the tween starts, so after a delay the move begins from where the
    // transform is by then, not from where it was at this call.
    return Tweens::To([h] { return h ? h->position() : glm::vec3(0.0f); },
                      [h](glm::vec3 v) {
                          if (h) h->SetPosition(v);
                      },
                      to, duration)
        .SetTarget(h);
}

TweenHandle TweenShortcuts::LocalMove(Transform* transform, glm::vec3 to, float duration) {
    if (!Check(transform, "LocalMove tween")) return {};
    Handle<Transform> h(transform);
    return Tweens::To([h] { return h ? h->localPosition() : glm::vec3(0.0f); },
                      [h](glm::vec3 v) {
                          if (h) h->SetLocalPosition(v);
                      },
                      to, duration)
        .SetTarget(h);
}

// Tweens one component of the position. A MoveX and a MoveY can run together, since each setter
// reads the current position first: with x at 3, writing y as 5 keeps x at 3. axis must be 0, 1 or
// 2, the index into glm::vec3.
TweenHandle TweenShortcuts::Axis(Transform* transform, int axis, bool local, float to, float duration) {
    if (!Check(transform, local ? "LocalMove tween" : "Move tween")) return {};
    Handle<Transform> h(transform);
    // Reading and writing must use the same space, so local picks both here and in the setter.
    auto get = [h, local] { return !h ? glm::vec3(0.0f) : local ? h->localPosition() : h->position(); };
    return Tweens::To([get, axis] { return get()[axis]; },
                      [h, get, axis, local](float v) {
                          if (!h) return;
                          // Only this axis moves: the others keep what they have now.
                          glm::vec3 p = get();
                          p[axis] = v;
                          if (local) h->SetLocalPosition(p);
                          else h->SetPosition(p);
                      },
                      to, duration)
        .SetTarget(h);
}

TweenHandle TweenShortcuts::MoveX(Transform* t, float to, float duration) { return Axis(t, 0, false, to, duration); }
TweenHandle TweenShortcuts::MoveY(Transform* t, float to, float duration) { return Axis(t, 1, false, to, duration); }
TweenHandle TweenShortcuts::MoveZ(Transform* t, float to, float duration) { return Axis(t, 2, false, to, duration); }
TweenHandle TweenShortcuts::LocalMoveX(Transform* t, float to, float duration) {
    return Axis(t, 0, true, to, duration);
}
TweenHandle TweenShortcuts::LocalMoveY(Transform* t, float to, float duration) {
    return Axis(t, 1, true, to, duration);
}
TweenHandle TweenShortcuts::LocalMoveZ(Transform* t, float to, float duration) {
    return Axis(t, 2, true, to, duration);
}

TweenHandle TweenShortcuts::Scale(Transform* transform, glm::vec3 to, float duration) {
    if (!Check(transform, "Scale tween")) return {};
    Handle<Transform> h(transform);
    return Tweens::To([h] { return h ? h->localScale() : glm::vec3(1.0f); },
                      [h](glm::vec3 v) {
                          if (h) h->SetLocalScale(v);
                      },
                      to, duration)
        .SetTarget(h);
}

// Sets the same end on all three axes: a scale of (1, 2, 1) tweened to 2 ends at (2, 2, 2), so
// proportions are not kept.
TweenHandle TweenShortcuts::Scale(Transform* transform, float to, float duration) {
    return Scale(transform, glm::vec3(to), duration);
}

TweenHandle TweenShortcuts::Rotate(Transform* transform, glm::quat to, float duration) {
    if (!Check(transform, "Rotate tween")) return {};
    Handle<Transform> h(transform);
    // glm's quaternion constructor takes w first, so the fallback is the identity rotation.
    return Tweens::To([h] { return h ? h->rotation() : glm::quat(1.0f, 0.0f, 0.0f, 0.0f); },
                      [h](glm::quat q) {
                          if (h) h->SetRotation(q);
                      },
                      to, duration)
        .SetTarget(h);
}

// The angles become one orientation before the tween exists, so whole turns are lost: 370 degrees
// about an axis ends where 10 does.
TweenHandle TweenShortcuts::Rotate(Transform* transform, glm::vec3 toEulerDegrees, float duration) {
    return Rotate(transform, Transform::EulerToQuat(toEulerDegrees), duration);
}

TweenHandle TweenShortcuts::LocalRotate(Transform* transform, glm::quat to, float duration) {
    if (!Check(transform, "LocalRotate tween")) return {};
    Handle<Transform> h(transform);
    return Tweens::To([h] { return h ? h->localRotation() : glm::quat(1.0f, 0.0f, 0.0f, 0.0f); },
                      [h](glm::quat q) {
                          if (h) h->SetLocalRotation(q);
                      },
                      to, duration)
        .SetTarget(h);
}

TweenHandle TweenShortcuts::LocalRotate(Transform* transform, glm::vec3 toEulerDegrees, float duration) {
    return LocalRotate(transform, Transform::EulerToQuat(toEulerDegrees), duration);
}

// Each step writes the scale read at the start plus an offset, overriding other scale changes made
// meanwhile. A punch begun during another takes the swung scale as its start and settles there;
// Kill(true) on the first one beforehand puts its start scale back.
TweenHandle TweenShortcuts::PunchScale(Transform* transform, glm::vec3 punch, float duration, int vibrato,
                                       float elasticity) {
    if (!Check(transform, "PunchScale tween")) return {};
    Handle<Transform> h(transform);
    return Tweens::Punch([h] { return h ? h->localScale() : glm::vec3(1.0f); },
                         [h](glm::vec3 v) {
                             if (h) h->SetLocalScale(v);
                         },
                         punch, duration, vibrato, elasticity)
        .SetTarget(h);
}

}  // namespace engine
