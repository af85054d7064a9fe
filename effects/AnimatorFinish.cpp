/*
 * Registers a state behaviour by name, with a factory that makes a new instance per call; leaving
 * the state disables the whole animator, whichever layer it was on.
 */
#include "effects/AnimatorFinish.h"

#include <memory>

#include "engine/animation/Animator.h"

namespace {
const bool registered =
    engine::StateMachineBehaviour::Register("AnimatorFinish", [] { return std::make_shared<AnimatorFinish>(); });
}

void AnimatorFinish::OnStateExit(engine::Animator& animator, const engine::AnimatorStateInfo&, int) {
    animator.SetEnabled(false);
}
