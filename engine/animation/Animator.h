#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/animation/AnimatorController.h"
#include "engine/object/Component.h"

namespace engine {

class StateMachineBehaviour;

enum class AvatarIKGoal { LeftFoot = 0, RightFoot = 1, LeftHand = 2, RightHand = 3 };

// What a layer plays: the state's name and clip, and how far it is.
struct AnimatorStateInfo {
    std::string name;  // empty when nothing plays
    int nameHash = 0;
    int layer = 0;
    // 1 per clip length since the state started; keeps growing past 1 (loops, held ends).
    float normalizedTime = 0.0f;
    float length = 0.0f;  // clip seconds
    float speed = 1.0f;
    bool loop = false;

    bool IsName(std::string_view stateName) const { return name == stateName; }
};

// Runs an AnimatorController: parameters, one state machine per layer with cross-fades, clip
// events and state behaviours. Headless: it keeps the state and time of each layer, nothing is
// posed. Stepped by the AnimationSystem after the update hooks, on scaled time (or unscaled).
//
// Within one step of a layer: the playing state (and, during a cross-fade, the destination)
// advances; events crossed by either playhead are sent by name to this object's components; a
// finished cross-fade makes the destination current; otherwise the any-state transitions and
// then the current state's transitions are tried in order and the first that holds starts (its
// triggers are consumed). No transition starts during a cross-fade. Layers with an IK pass get
// "OnAnimatorIK" (the layer index) after the events. A layer of weight 0 (other than layer 0)
// fires no events.
//
// Play and CrossFade take effect at once; a state started during a frame's updates begins
// advancing in the next frame, so its time is the time since the call. A layer that is
// interrupted mid-fade continues from the state it was fading to.
//
// Disabling the animator (or its object) resets it to the controller's defaults when it is
// enabled again, unless keepStateOnDisable is set.
class Animator : public Component {
public:
    enum class UpdateMode { Normal, UnscaledTime };
    // Play/CrossFade time meaning "keep the time if that state already plays, else start it at 0".
    static constexpr float kKeepTime = -std::numeric_limits<float>::infinity();

    static int StringToHash(std::string_view name) { return AnimatorController::StringToHash(name); }

    ~Animator() override;
    bool WantsFrameHooks() const override { return false; }
    void OnEnable() override;
    void OnDisable() override;

    // Resets parameters, layer weights and states to the controller's defaults; enters the default states.
    void SetController(std::shared_ptr<const AnimatorController> controller);
    const std::shared_ptr<const AnimatorController>& controller() const { return controller_; }

    // Parameters. A missing parameter, or one of another type, is logged (once per name) and
    // ignored; getters then answer false / 0.
    void SetBool(std::string_view name, bool value);
    void SetBool(int id, bool value);
    bool GetBool(std::string_view name) const;  // also tells whether a trigger is set
    bool GetBool(int id) const;
    void SetInteger(std::string_view name, int value);
    void SetInteger(int id, int value);
    int GetInteger(std::string_view name) const;
    int GetInteger(int id) const;
    void SetFloat(std::string_view name, float value);
    void SetFloat(int id, float value);
    float GetFloat(std::string_view name) const;
    float GetFloat(int id) const;
    void SetTrigger(std::string_view name);
    void SetTrigger(int id);
    void ResetTrigger(std::string_view name);
    void ResetTrigger(int id);
    bool HasParameter(std::string_view name) const;
    int parameterCount() const;

    // Layers. Weights are kept in [0, 1].
    int layerCount() const { return static_cast<int>(layers_.size()); }
    std::string GetLayerName(int layer) const;
    int GetLayerIndex(std::string_view name) const;
    float GetLayerWeight(int layer) const;
    void SetLayerWeight(int layer, float weight);

    // States. layer -1 picks the first layer that has the state. Unknown states are logged.
    void Play(std::string_view state, int layer = -1, float normalizedTime = kKeepTime);
    void Play(int stateHash, int layer = -1, float normalizedTime = kKeepTime);
    void PlayInFixedTime(std::string_view state, int layer = -1, float seconds = kKeepTime);
    // Duration as a fraction of the current clip; offset as a normalised time of the destination.
    void CrossFade(std::string_view state, float normalizedDuration, int layer = -1,
                   float normalizedTimeOffset = kKeepTime);
    void CrossFade(int stateHash, float normalizedDuration, int layer = -1, float normalizedTimeOffset = kKeepTime);
    void CrossFadeInFixedTime(std::string_view state, float seconds, int layer = -1, float fixedTimeOffset = kKeepTime);
    void CrossFadeInFixedTime(int stateHash, float seconds, int layer = -1, float fixedTimeOffset = kKeepTime);

    // During a cross-fade the current state is the one faded from; the next is the destination.
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;
    bool IsInTransition(int layer) const;
    std::string GetCurrentStateName(int layer = 0) const;
    float GetCurrentNormalizedTime(int layer = 0) const;
    bool IsInState(std::string_view state, int layer = 0) const;
    bool HasState(int layer, std::string_view state) const;

    // Playback speed for all layers (>= 0).
    float speed() const { return speed_; }
    void SetSpeed(float speed);
    UpdateMode updateMode() const { return updateMode_; }
    void SetUpdateMode(UpdateMode mode) { updateMode_ = mode; }
    bool keepStateOnDisable() const { return keepStateOnDisable_; }
    void SetKeepStateOnDisable(bool keep) { keepStateOnDisable_ = keep; }

    // Inverse-kinematics goals: stored for the IK pass and whatever reads them; weights in [0, 1].
    void SetIKPosition(AvatarIKGoal goal, const glm::vec3& position);
    void SetIKPositionWeight(AvatarIKGoal goal, float weight);
    void SetIKRotation(AvatarIKGoal goal, const glm::quat& rotation);
    void SetIKRotationWeight(AvatarIKGoal goal, float weight);
    glm::vec3 GetIKPosition(AvatarIKGoal goal) const;
    float GetIKPositionWeight(AvatarIKGoal goal) const;
    glm::quat GetIKRotation(AvatarIKGoal goal) const;
    float GetIKRotationWeight(AvatarIKGoal goal) const;

    // One step of deltaTime seconds (before the animator's speed). The system calls it.
    void Advance(float deltaTime);

private:
    struct Playing {
        int state = -1;
        double time = 0.0;   // seconds of clip played since the state started (speed applied)
        bool fresh = false;  // no step yet: an event at the start time still fires
    };
    struct LayerRuntime {
        Playing current;
        Playing next;
        double fadeElapsed = 0.0;
        double fadeDuration = 0.0;
        float weight = 1.0f;
        std::int64_t heldFrame = -1;  // started during this frame: no time passes for it yet
    };
    struct ParamValue {
        float f = 0.0f;
        int i = 0;
        bool b = false;
    };
    struct IKGoal {
        glm::vec3 position{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        float positionWeight = 0.0f;
        float rotationWeight = 0.0f;
    };
    enum class NoticeKind { Enter, Update, Exit, Event, IK };
    struct Notice {
        NoticeKind kind = NoticeKind::Event;
        std::uint64_t generation = 0;
        int layer = 0;
        int state = -1;
        AnimatorStateInfo info;
        const AnimationEvent* event = nullptr;
    };

    const AnimatorControllerLayer* LayerData(int layer) const;
    const AnimatorState* StateData(int layer, int state) const;
    AnimatorStateInfo Info(int layer, const Playing& p) const;
    static double Normalized(const AnimatorState& s, double time);
    int ResolveParameter(std::string_view name, int hash, AnimatorParameterType type, const char* use) const;
    ParamValue* Param(std::string_view name, int hash, AnimatorParameterType type, const char* use);
    const ParamValue* Param(std::string_view name, int hash, AnimatorParameterType type, const char* use) const;
    bool ResolveState(std::string_view name, int hash, int& layer, int& state, const char* use);
    bool CheckLayer(int layer, const char* use) const;
    void WarnOnce(const std::string& key, const std::string& message) const;

    void ResetRuntime();
    void AdvanceLayer(int layer, double step);
    void AdvancePlaying(int layer, Playing& p, double step, bool events);
    const AnimatorTransition* FindTransition(int layer, double prevTime, double curTime) const;
    bool ConditionsHold(const AnimatorTransition& t) const;
    bool ExitReached(const AnimatorState& s, double prevTime, double curTime, float exitTime) const;
    void StartTransition(int layer, const AnimatorTransition& t);
    void BeginFade(int layer, int state, double seconds, double startTime);
    void PlayImpl(int layer, int state, double startTime, bool keep);
    void CrossFadeImpl(int layer, int state, double seconds, double startTime, bool keep);
    void Queue(NoticeKind kind, int layer, const Playing& p);
    bool HasBehaviours(int layer, int state) const;
    void Flush();
    void Dispatch(const Notice& n);
    // "OnAnimatorIK" to the object's components, as SendMessage sends it.
    void SendIK(int layer);
    void Track();

    std::shared_ptr<const AnimatorController> controller_;
    std::uint64_t generation_ = 0;
    std::vector<ParamValue> params_;
    std::vector<LayerRuntime> layers_;
    // [layer][state] -> this animator's behaviour instances.
    std::vector<std::vector<std::vector<std::shared_ptr<StateMachineBehaviour>>>> behaviours_;
    std::vector<Notice> pending_;
    bool flushing_ = false;
    // The components answering "OnAnimatorIK" (every step with an IK layer), found again only
    // when the object's components or the type registry change.
    struct IKReceiver {
        Handle<Component> component;
        const std::function<void(Component&, const MessageArg&)>* call;
    };
    std::vector<IKReceiver> ikReceivers_;
    bool ikKnown_ = false;
    std::size_t ikCount_ = 0;
    const Component* ikFirst_ = nullptr;
    std::uint64_t ikStructure_ = 0;
    std::uint64_t ikRegistry_ = 0;
    IKGoal ik_[4];
    float speed_ = 1.0f;
    UpdateMode updateMode_ = UpdateMode::Normal;
    bool keepStateOnDisable_ = false;
    bool resetOnEnable_ = false;
    bool tracked_ = false;
    mutable std::set<std::string, std::less<>> warned_;
};

}  // namespace engine
