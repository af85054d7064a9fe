#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/animation/AnimationClip.h"

namespace engine {

class StateMachineBehaviour;

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    int nameHash = 0;
    AnimatorParameterType type = AnimatorParameterType::Bool;
    float defaultFloat = 0.0f;
    int defaultInt = 0;
    bool defaultBool = false;  // also the default of a trigger (normally unset)
};

// If / IfNot test a bool or a set trigger; the others compare an int or float with the threshold
// (Equals on a float is exact, as the parameters are set to exact values by code).
enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
    std::string parameter;
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0.0f;
    // The parameter's index found last, and the controller's parameter revision it was found in.
    mutable int parameterIndex = -1;
    mutable std::uint64_t parameterKey = 0;
};

// A transition from one state (or from any state) to another. It fires when every condition
// holds and, with an exit time, once the source has played to that normalised time: a clip
// that does not loop then stays eligible; a looping one is eligible in the step that crosses
// the exit time (every loop when the exit time is below 1). Without conditions and without exit
// time a transition never fires.
struct AnimatorTransition {
    std::string from;  // empty for any-state transitions
    std::string to;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1.0f;        // normalised time of the source state
    float duration = 0.0f;        // cross-fade length
    bool fixedDuration = false;   // duration in seconds; otherwise a fraction of the source clip
    float offset = 0.0f;          // normalised start time in the destination
    bool canTransitionToSelf = false;  // any-state only: may re-enter the state already playing
    // The source's and destination's indices found last, and the layer revision they were
    // found in (`from` and `to` are read again only after a change through the controller).
    mutable int fromIndex = -1;
    mutable int toIndex = -1;
    mutable std::uint64_t indexKey = 0;

    AnimatorTransition& If(std::string parameter) { return When(std::move(parameter), AnimatorConditionMode::If); }
    AnimatorTransition& IfNot(std::string parameter) {
        return When(std::move(parameter), AnimatorConditionMode::IfNot);
    }
    AnimatorTransition& When(std::string parameter, AnimatorConditionMode mode, float threshold = 0.0f) {
        conditions.push_back({std::move(parameter), mode, threshold});
        return *this;
    }
    AnimatorTransition& ExitTime(float normalizedTime) {
        hasExitTime = true;
        exitTime = normalizedTime;
        return *this;
    }
    AnimatorTransition& Duration(float value, bool inSeconds = false) {
        duration = value;
        fixedDuration = inSeconds;
        return *this;
    }
    AnimatorTransition& Offset(float normalizedTime) {
        offset = normalizedTime;
        return *this;
    }
    AnimatorTransition& ToSelf(bool allowed = true) {
        canTransitionToSelf = allowed;
        return *this;
    }
};

// A state behaviour attached to a state: by registered type name with its settings (content),
// or by a factory (code). Each animator makes its own instances.
struct AnimatorBehaviourEntry {
    std::string type;
    nlohmann::json settings;
    std::function<std::shared_ptr<StateMachineBehaviour>()> factory;
};

struct AnimatorState {
    std::string name;
    int nameHash = 0;
    AnimationClip clip;  // its wrap mode decides looping (Loop or PingPong loop)
    float speed = 1.0f;
    std::vector<AnimatorBehaviourEntry> behaviours;

    bool loop() const { return clip.isLooping(); }
};

struct AnimatorControllerLayer {
    std::string name;
    float defaultWeight = 1.0f;
    bool ikPass = false;  // the animator sends "OnAnimatorIK" with this layer's index each step
    std::string defaultState;  // the first state added unless set
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;          // evaluated after any-state ones, in order
    std::vector<AnimatorTransition> anyStateTransitions;  // evaluated first, in order
    std::map<int, int> stateByHash;
    // Moves on (from one counter for all controllers) with every change through
    // AnimatorController::layer(); 0 for a layer made by hand, whose lookups are never kept.
    std::uint64_t revision = 0;

    int FindState(std::string_view stateName) const;
    int FindState(int hash) const;
    // FindState(transition.from) and FindState(transition.to), remembered in the transition:
    // animators ask every step.
    int SourceOf(const AnimatorTransition& transition) const;
    int DestinationOf(const AnimatorTransition& transition) const;
    // The indices of the `transitions` leaving `state`, in order; kept while `revision` stands.
    const std::vector<int>& TransitionsFrom(int state) const;

private:
    void Resolve(const AnimatorTransition& transition) const;

    mutable std::vector<std::vector<int>> transitionsFrom_;
    mutable std::uint64_t transitionsFromKey_ = 0;
};

// The state machine description an Animator runs: parameters with defaults and layers of
// states and transitions. Shared (read-only) by every animator that uses it.
class AnimatorController {
public:
    explicit AnimatorController(std::string name = {}) : name_(std::move(name)) {}

    const std::string& name() const { return name_; }

    // The id of a state or parameter name (32-bit FNV-1a), for the hash overloads of Animator.
    static int StringToHash(std::string_view text);

    // Each returns false (logged) for a duplicate name.
    bool AddParameter(std::string parameterName, AnimatorParameterType type);
    bool AddBool(std::string parameterName, bool defaultValue = false);
    bool AddInt(std::string parameterName, int defaultValue = 0);
    bool AddFloat(std::string parameterName, float defaultValue = 0.0f);
    bool AddTrigger(std::string parameterName);

    // Returns the new layer's index.
    int AddLayer(std::string layerName, float defaultWeight = 1.0f, bool ikPass = false);
    // Returns false (logged) for an unknown layer or a duplicate state name.
    bool AddState(int layer, AnimatorState state);
    bool AddState(int layer, std::string stateName, AnimationClip clip, float speed = 1.0f);
    bool SetDefaultState(int layer, std::string stateName);
    // The returned transition can be filled in with its chained setters; it stays valid until
    // the next transition is added to the same layer.
    AnimatorTransition& AddTransition(int layer, std::string from, std::string to);
    AnimatorTransition& AddAnyStateTransition(int layer, std::string to);

    const std::vector<AnimatorParameter>& parameters() const { return parameters_; }
    const std::vector<AnimatorControllerLayer>& layers() const { return layers_; }
    // For adjusting what was added (behaviours, settings); add states only through AddState.
    // Adjust through a fresh call: each call marks the layer changed for the lookups kept.
    AnimatorControllerLayer* layer(int index);
    int FindParameter(std::string_view parameterName) const;
    int FindParameter(int hash) const;
    // FindParameter(condition.parameter), remembered in the condition.
    int ParameterOf(const AnimatorCondition& condition) const;
    int FindLayer(std::string_view layerName) const;

    // A new value of the one counter behind layer and parameter revisions (never 0).
    static std::uint64_t NextRevision() { return ++revisions_; }

    // Logs every problem found (unknown states or parameters, conditions that do not suit their
    // parameter, transitions that can never fire, missing default states); false when any.
    bool Validate() const;

    // {"name": "...", "parameters": [{"name": "IsWalking", "type": "bool"|"int"|"float"|"trigger",
    //   "default": false}], "clips": [clip...], "layers": [{"name": "Base", "weight": 1,
    //   "ikPass": false, "defaultState": "idle", "states": [{"name": "idle", "clip": "Idle",
    //   "speed": 1, "behaviours": [{"type": "...", ...settings}]}], "transitions": [{"from": "idle",
    //   "to": "walk", "conditions": [{"parameter": "IsWalking", "mode": "if"|"ifNot"|"greater"|
    //   "less"|"equals"|"notEqual", "threshold": 0}], "hasExitTime": false, "exitTime": 1,
    //   "duration": 0.25, "fixedDuration": false, "offset": 0}], "anyStateTransitions": [...,
    //   "canTransitionToSelf": false]}]}
    // A state's "clip" names an entry of "clips" or is a clip object itself. Mistakes are
    // logged and skipped; null only when the value is not an object.
    static std::shared_ptr<AnimatorController> FromJson(const nlohmann::json& json);

private:
    bool AddParameter(AnimatorParameter parameter);

    std::string name_;
    std::vector<AnimatorParameter> parameters_;
    std::map<int, int> parameterByHash_;
    // Moves on with every parameter added and every layer() call: the key of ParameterOf.
    std::uint64_t parametersRevision_ = NextRevision();
    static inline std::atomic<std::uint64_t> revisions_{0};
    std::vector<AnimatorControllerLayer> layers_;
    AnimatorTransition scratch_;  // handed out for an unknown layer, so callers can still chain
};

}  // namespace engine
