#pragma once

#include "engine/animation/StateMachineBehaviour.h"

// On an animator state: when the state is left the animator is switched off, so the object keeps
// its last pose.
class AnimatorFinish : public engine::StateMachineBehaviour {
public:
    void OnStateExit(engine::Animator& animator, const engine::AnimatorStateInfo& state, int layer) override;
};
