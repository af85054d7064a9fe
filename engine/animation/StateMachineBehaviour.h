#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

class Animator;
struct AnimatorStateInfo;

// Code attached to an animator state: told when the state starts playing (enter), on each step
// while it plays (update) and when it is left (exit: the cross-fade away has finished, or a
// Play/CrossFade replaced it). Every animator gets its own instances. Content names a behaviour
// by its registered type and passes its settings to Load.
class StateMachineBehaviour {
public:
    virtual ~StateMachineBehaviour() = default;

    virtual void OnStateEnter(Animator& /*animator*/, const AnimatorStateInfo& /*state*/, int /*layer*/) {}
    virtual void OnStateUpdate(Animator& /*animator*/, const AnimatorStateInfo& /*state*/, int /*layer*/) {}
    virtual void OnStateExit(Animator& /*animator*/, const AnimatorStateInfo& /*state*/, int /*layer*/) {}

    // Settings from content; return false with a reason on a bad value.
    virtual bool Load(const nlohmann::json& /*settings*/, std::string& /*error*/) { return true; }

    using Factory = std::function<std::shared_ptr<StateMachineBehaviour>()>;
    // Register once per type, from the type's .cpp (namespace { const bool registered = ...; }).
    static bool Register(std::string type, Factory factory);
    // Null when the type is unknown.
    static std::shared_ptr<StateMachineBehaviour> Create(std::string_view type);
};

}  // namespace engine
