#pragma once

#include <memory>
#include <string>

namespace engine {
class Animator;
class AnimatorController;
}  // namespace engine

// What the guests, the staff and the player share of their animators: the state machine from
// the actors' bundle and bool parameters that a controller without them ignores.
class ActorAnimator {
public:
    // The named controller; with loadBundle, "ab/actors.json" is loaded the first time it is
    // missing. Null without a running engine or such a controller.
    static std::shared_ptr<const engine::AnimatorController> Controller(const std::string& name, bool loadBundle);
    // Gives the animator the named controller unless it has one already.
    static void Bind(engine::Animator* animator, const std::string& name, bool loadBundle);
    // Written only when the controller has the parameter and the value changes.
    static void SetBool(engine::Animator* animator, const char* name, bool value);
    // False when the controller has no such parameter.
    static bool GetBool(const engine::Animator* animator, const char* name);
};
