#pragma once

#include <vector>

#include "effects/BoolData.h"
#include "effects/FloatData.h"
#include "effects/IntData.h"
#include "engine/animation/StateMachineBehaviour.h"

// On an animator state: sets named animator parameters when the state is entered and when it is
// left, bools first, then floats, then ints, each list in order.
class TBAnimatorParmChange : public engine::StateMachineBehaviour {
public:
    std::vector<BoolData> BoolExit;
    std::vector<FloatData> FloatExit;
    std::vector<IntData> IntExit;
    std::vector<BoolData> BoolEnter;
    std::vector<FloatData> FloatEnter;
    std::vector<IntData> IntEnter;

    void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& state, int layer) override;
    void OnStateExit(engine::Animator& animator, const engine::AnimatorStateInfo& state, int layer) override;
    // {"BoolEnter": [{"name": "IsOpen", "data": true}], "FloatExit": [...], ...}; every list optional.
    bool Load(const nlohmann::json& settings, std::string& error) override;
};
