/*
 * Runs the state machines of a shared AnimatorController. Each layer has a current state and,
 * during a fade, a next one; Advance moves them, compares parameters with the transitions and
 * starts fades. User code is not called in the middle of such a change: state entries, exits,
 * updates, clip events and IK passes are put in pending_, and Flush sends them in order once the
 * change is complete. generation_ goes up with each new controller and marks which notices still
 * apply. A method that calls Flush must not rely on layer references afterwards, since a callback
 * may have replaced or destroyed them.
 */
#include "engine/animation/Animator.h"

#include <algorithm>
#include <cmath>
#include <typeindex>

#include "engine/animation/AnimationSystem.h"
#include "engine/animation/StateMachineBehaviour.h"
#include "engine/frame/Time.h"
#include "engine/object/RegistryRevision.h"
#include "engine/object/SceneObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/system/Log.h"

namespace engine {

namespace {

const bool registered = TypeRegistry::Register<Animator>("Animator").Done();

// Negative infinity as a start time means that none was asked for: a state already playing keeps
// its time, and one newly entered begins at 0.
bool IsKeep(float t) { return std::isinf(t) && t < 0.0f; }

// The clamp keeps an enum value outside the range from indexing past the goals; 7 would use goal
// 3.
int GoalIndex(AvatarIKGoal goal) { return std::clamp(static_cast<int>(goal), 0, 3); }

}  // namespace

Animator::~Animator() = default;

// Registration happens once; disabling does not undo it, because the system passes over disabled
// components by itself.
void Animator::Track() {
    if (tracked_) return;
    tracked_ = true;
    AnimationSystem::Instance().Track(this);
}

void Animator::OnEnable() {
    Track();
    if (resetOnEnable_) {
        // The flag is cleared before Flush because that may call behaviours, which could disable
        // this animator and set it again.
        resetOnEnable_ = false;
        if (controller_) {
            ResetRuntime();
            Flush();
        }
    }
}

void Animator::OnDisable() {
    // Only a mark: the state stays readable while disabled, and the reset happens on the next
    // enable.
    if (!keepStateOnDisable_) resetOnEnable_ = true;
}

// The key, not the message, decides what counts as a repeat. Keys are forgotten when the
// controller changes, so a problem can be reported once for each controller.
void Animator::WarnOnce(const std::string& key, const std::string& message) const {
    if (warned_.insert(key).second) Log::Warning("Animator on \"" + name() + "\": " + message, this);
}

// ---------------------------------------------------------------------------------------------
// Controller and reset

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    // Setting the same controller again is no restart: states, parameters and behaviours go on as
    // they are.
    if (controller == controller_) return;
    controller_ = std::move(controller);
    // Notices still waiting hold state indices and event pointers of the old controller. The new
    // number makes Flush pass over them.
    ++generation_;
    behaviours_.clear();
    warned_.clear();
    if (controller_) {
        const auto& layers = controller_->layers();
        // behaviours_ is indexed by layer and then state, in the controller's own order, so the
        // indices kept in Playing and Notice can be used on it directly.
        behaviours_.resize(layers.size());
        for (std::size_t li = 0; li < layers.size(); ++li) {
            behaviours_[li].resize(layers[li].states.size());
            for (std::size_t si = 0; si < layers[li].states.size(); ++si) {
                for (const AnimatorBehaviourEntry& entry : layers[li].states[si].behaviours) {
                    // An entry's factory takes precedence; the type name is looked up only without
                    // one.
                    std::shared_ptr<StateMachineBehaviour> b =
                        entry.factory ? entry.factory() : StateMachineBehaviour::Create(entry.type);
                    // An unknown type or settings that do not load cost only that one behaviour;
                    // the state keeps its others.
                    if (!b) {
                        Log::Error("Animator on \"" + name() + "\": unknown state behaviour \"" + entry.type + "\"",
                                   this);
                        continue;
                    }
                    std::string error;
                    if (!entry.settings.is_null() && !b->Load(entry.settings, error)) {
                        Log::Error("Animator on \"" + name() + "\": state behaviour \"" + entry.type + "\": " + error,
                                   this);
                        continue;
                    }
                    behaviours_[li][si].push_back(std::move(b));
                }
            }
        }
    }
    // The default states are entered during the reset, but their OnStateEnter calls go out with
    // the Flush, when parameters and layers are in place.
    ResetRuntime();
    Flush();
}

// Puts parameters, layers and IK goals back to their starting values and queues Enter for the
// default states. States being left get no Exit notice. The caller has to Flush afterwards.
void Animator::ResetRuntime() {
    params_.clear();
    layers_.clear();
    for (auto& g : ik_) g = IKGoal{};
    if (!controller_) return;
    // params_ runs parallel to the controller's parameters, so one index serves for both.
    for (const AnimatorParameter& p : controller_->parameters())
        params_.push_back({p.defaultFloat, p.defaultInt, p.defaultBool});
    const auto& layers = controller_->layers();
    layers_.resize(layers.size());
    const std::int64_t frame = Time::frameCount();
    for (std::size_t li = 0; li < layers.size(); ++li) {
        LayerRuntime& l = layers_[li];
        l.weight = std::clamp(layers[li].defaultWeight, 0.0f, 1.0f);
        // Layers set up during this frame get a zero step from Advance until the next frame.
        l.heldFrame = frame;
        // A default state that is not found gives a negative index; such a layer stands still
        // until something is played on it.
        l.current.state = layers[li].FindState(layers[li].defaultState);
        // fresh makes the first step include its start point, so an event at time 0 fires.
        l.current.fresh = true;
        if (l.current.state >= 0) Queue(NoticeKind::Enter, static_cast<int>(li), l.current);
    }
}

// ---------------------------------------------------------------------------------------------
// Lookups

const AnimatorControllerLayer* Animator::LayerData(int layer) const {
    if (!controller_ || layer < 0 || layer >= static_cast<int>(controller_->layers().size())) return nullptr;
    return &controller_->layers()[static_cast<std::size_t>(layer)];
}

// A negative state index, which stands for no state, also answers null, so callers can pass a
// layer's current or next state unchecked and test the result.
const AnimatorState* Animator::StateData(int layer, int state) const {
    const AnimatorControllerLayer* l = LayerData(layer);
    if (!l || state < 0 || state >= static_cast<int>(l->states.size())) return nullptr;
    return &l->states[static_cast<std::size_t>(state)];
}

double Animator::Normalized(const AnimatorState& s, double time) {
    if (s.clip.length > 0.0f) return time / static_cast<double>(s.clip.length);
    // A clip of length 0 counts as finished as soon as any time has passed, so exit times up to 1
    // can still be reached.
    return time > 0.0 ? 1.0 : 0.0;
}

// Takes a snapshot of a playing state. Without a state only the layer is filled in. normalizedTime
// is not wrapped: 3 seconds into a 2 second loop gives 1.5.
AnimatorStateInfo Animator::Info(int layer, const Playing& p) const {
    AnimatorStateInfo info;
    info.layer = layer;
    if (const AnimatorState* s = StateData(layer, p.state)) {
        info.name = s->name;
        info.nameHash = s->nameHash;
        info.normalizedTime = static_cast<float>(Normalized(*s, p.time));
        info.length = s->clip.length;
        info.speed = s->speed;
        info.loop = s->loop();
    }
    return info;
}

bool Animator::CheckLayer(int layer, const char* use) const {
    if (layer >= 0 && layer < layerCount()) return true;
    // The key holds only the layer number, so a bad layer is reported once even when different
    // methods ask for it.
    WarnOnce(std::string("layer:") + std::to_string(layer),
             std::string(use) + ": no layer " + std::to_string(layer) + (controller_ ? "" : " (no controller)"));
    return false;
}

// Turns a name, or a hash when the name is empty, into an index into params_, or -1 with one
// warning. The type has to match, so SetInteger on a float parameter does nothing.
int Animator::ResolveParameter(std::string_view name, int hash, AnimatorParameterType type, const char* use) const {
    // Called for every parameter set each frame: the label is made only for a warning.
    auto labelOf = [&] { return name.empty() ? "#" + std::to_string(hash) : std::string(name); };
    if (!controller_) {
        const std::string label = labelOf();
        WarnOnce("nocontroller", std::string(use) + " \"" + label + "\": the animator has no controller");
        return -1;
    }
    const int i = name.empty() ? controller_->FindParameter(hash) : controller_->FindParameter(name);
    if (i < 0) {
        const std::string label = labelOf();
        WarnOnce("param:" + label, std::string(use) + ": parameter \"" + label + "\" does not exist");
        return -1;
    }
    const AnimatorParameterType actual = controller_->parameters()[static_cast<std::size_t>(i)].type;
    // A trigger may be read through GetBool but not written through SetBool. use is a plain
    // pointer, so it is wrapped in a view to compare the text.
    const bool ok = actual == type || (type == AnimatorParameterType::Bool &&
                                       actual == AnimatorParameterType::Trigger && std::string_view(use) == "GetBool");
    if (!ok) {
        const std::string label = labelOf();
        // The key includes the calling method, so reading and writing with the wrong type are
        // reported separately.
        WarnOnce("type:" + label + use, std::string(use) + ": parameter \"" + label + "\" is of another type");
        return -1;
    }
    return i;
}

// Both layer and state are results. A layer of -1 searches the layers from the first and is
// replaced by the one that has the state, so callers can index layers_ with it on success.
bool Animator::ResolveState(std::string_view name, int hash, int& layer, int& state, const char* use) {
    auto labelOf = [&] { return name.empty() ? "#" + std::to_string(hash) : std::string(name); };
    if (!controller_) {
        const std::string label = labelOf();
        WarnOnce("nocontroller", std::string(use) + " \"" + label + "\": the animator has no controller");
        return false;
    }
    auto find = [&](const AnimatorControllerLayer& l) { return name.empty() ? l.FindState(hash) : l.FindState(name); };
    if (layer == -1) {
        for (int li = 0; li < layerCount(); ++li) {
            if ((state = find(controller_->layers()[static_cast<std::size_t>(li)])) >= 0) {
                layer = li;
                return true;
            }
        }
    } else if (CheckLayer(layer, use)) {
        state = find(controller_->layers()[static_cast<std::size_t>(layer)]);
        if (state >= 0) return true;
    } else {
        // CheckLayer has already reported the bad layer; a second message about the state would
        // mislead.
        return false;
    }
    const std::string label = labelOf();
    WarnOnce("state:" + label, std::string(use) + ": state \"" + label + "\" could not be found");
    return false;
}

// ---------------------------------------------------------------------------------------------
// Parameters

using PT = AnimatorParameterType;

// The pointer leads into params_, which ResetRuntime clears, so it must not be kept beyond the
// call at hand. A null result makes setters do nothing and getters answer 0 or false.
Animator::ParamValue* Animator::Param(std::string_view n, int hash, AnimatorParameterType type, const char* use) {
    const int i = ResolveParameter(n, hash, type, use);
    return i >= 0 ? &params_[static_cast<std::size_t>(i)] : nullptr;
}

const Animator::ParamValue* Animator::Param(std::string_view n, int hash, AnimatorParameterType type,
                                            const char* use) const {
    const int i = ResolveParameter(n, hash, type, use);
    return i >= 0 ? &params_[static_cast<std::size_t>(i)] : nullptr;
}

void Animator::SetBool(std::string_view n, bool v) {
    if (ParamValue* p = Param(n, 0, PT::Bool, "SetBool")) p->b = v;
}
// The empty name tells ResolveParameter to go by the hash; the overloads with an id below work the
// same way.
void Animator::SetBool(int id, bool v) {
    if (ParamValue* p = Param({}, id, PT::Bool, "SetBool")) p->b = v;
}
bool Animator::GetBool(std::string_view n) const {
    const ParamValue* p = Param(n, 0, PT::Bool, "GetBool");
    return p && p->b;
}
bool Animator::GetBool(int id) const {
    const ParamValue* p = Param({}, id, PT::Bool, "GetBool");
    return p && p->b;
}
void Animator::SetInteger(std::string_view n, int v) {
    if (ParamValue* p = Param(n, 0, PT::Int, "SetInteger")) p->i = v;
}
void Animator::SetInteger(int id, int v) {
    if (ParamValue* p = Param({}, id, PT::Int, "SetInteger")) p->i = v;
}
int Animator::GetInteger(std::string_view n) const {
    const ParamValue* p = Param(n, 0, PT::Int, "GetInteger");
    return p ? p->i : 0;
}
int Animator::GetInteger(int id) const {
    const ParamValue* p = Param({}, id, PT::Int, "GetInteger");
    return p ? p->i : 0;
}
void Animator::SetFloat(std::string_view n, float v) {
    // Refused at the door because NaN would fail Greater, Less and Equals conditions alike and
    // leave transitions stuck; the old value stays.
    if (!std::isfinite(v)) {
        WarnOnce("nan:" + std::string(n), "SetFloat: \"" + std::string(n) + "\" refused a value that is not finite");
        return;
    }
    if (ParamValue* p = Param(n, 0, PT::Float, "SetFloat")) p->f = v;
}
void Animator::SetFloat(int id, float v) {
    if (!std::isfinite(v)) {
        WarnOnce("nan:#" + std::to_string(id), "SetFloat: refused a value that is not finite");
        return;
    }
    if (ParamValue* p = Param({}, id, PT::Float, "SetFloat")) p->f = v;
}
float Animator::GetFloat(std::string_view n) const {
    const ParamValue* p = Param(n, 0, PT::Float, "GetFloat");
    return p ? p->f : 0.0f;
}
float Animator::GetFloat(int id) const {
    const ParamValue* p = Param({}, id, PT::Float, "GetFloat");
    return p ? p->f : 0.0f;
}
// The trigger stays set until a transition that names it is taken, ResetTrigger clears it or the
// animator is reset. Setting it twice before that counts once.
void Animator::SetTrigger(std::string_view n) {
    if (ParamValue* p = Param(n, 0, PT::Trigger, "SetTrigger")) p->b = true;
}
void Animator::SetTrigger(int id) {
    if (ParamValue* p = Param({}, id, PT::Trigger, "SetTrigger")) p->b = true;
}
void Animator::ResetTrigger(std::string_view n) {
    if (ParamValue* p = Param(n, 0, PT::Trigger, "ResetTrigger")) p->b = false;
}
void Animator::ResetTrigger(int id) {
    if (ParamValue* p = Param({}, id, PT::Trigger, "ResetTrigger")) p->b = false;
}
// A question without a warning, for callers that are not sure the parameter exists.
bool Animator::HasParameter(std::string_view n) const { return controller_ && controller_->FindParameter(n) >= 0; }
int Animator::parameterCount() const { return controller_ ? static_cast<int>(controller_->parameters().size()) : 0; }

// ---------------------------------------------------------------------------------------------
// Layers

std::string Animator::GetLayerName(int layer) const {
    const AnimatorControllerLayer* l = LayerData(layer);
    return l ? l->name : std::string();
}

int Animator::GetLayerIndex(std::string_view n) const { return controller_ ? controller_->FindLayer(n) : -1; }

float Animator::GetLayerWeight(int layer) const {
    if (!CheckLayer(layer, "GetLayerWeight")) return 0.0f;
    return layers_[static_cast<std::size_t>(layer)].weight;
}

void Animator::SetLayerWeight(int layer, float weight) {
    if (!CheckLayer(layer, "SetLayerWeight")) return;
    if (!std::isfinite(weight)) {
        WarnOnce("weight-nan", "SetLayerWeight: refused a weight that is not finite");
        return;
    }
    // For layers above the first, weight 0 also silences clip events, as AdvanceLayer decides; the
    // layer's states keep moving.
    layers_[static_cast<std::size_t>(layer)].weight = std::clamp(weight, 0.0f, 1.0f);
}

// ---------------------------------------------------------------------------------------------
// Play and cross-fade

void Animator::PlayImpl(int layer, int state, double startTime, bool keep) {
    LayerRuntime& l = layers_[static_cast<std::size_t>(layer)];
    if (keep && l.current.state == state && l.next.state < 0) return;
    // The step for this frame is skipped, so the state shows its start time at the end of the
    // frame it was played in.
    l.heldFrame = Time::frameCount();
    if (keep && l.next.state == state) {
        // Already fading there: finish the fade now and keep the destination's time.
        Queue(NoticeKind::Exit, layer, l.current);
        // The destination was announced with Enter when the fade began, so only the Exit of the
        // old state is owed here.
        l.current = l.next;
        l.next = {};
        Flush();
        return;
    }
    // The state being faded to has had its Enter, so it needs an Exit too before it is dropped.
    if (l.next.state >= 0) Queue(NoticeKind::Exit, layer, l.next);
    l.next = {};
    Queue(NoticeKind::Exit, layer, l.current);
    // The third value marks the entry as fresh. Enter is queued from the new current state, so the
    // info it carries shows the start time.
    l.current = {state, keep ? 0.0 : startTime, true};
    Queue(NoticeKind::Enter, layer, l.current);
    Flush();
}

void Animator::Play(std::string_view state, int layer, float normalizedTime) {
    int s = -1;
    if (!ResolveState(state, 0, layer, s, "Play")) return;
    const double len = StateData(layer, s)->clip.length;
    // The start time arrives as a fraction of the clip: 0.5 in a 2 second clip starts at 1 second.
    // StateData cannot be null here, because ResolveState has just found the state.
    PlayImpl(layer, s, IsKeep(normalizedTime) ? 0.0 : static_cast<double>(normalizedTime) * len,
             IsKeep(normalizedTime));
}

void Animator::Play(int stateHash, int layer, float normalizedTime) {
    int s = -1;
    if (!ResolveState({}, stateHash, layer, s, "Play")) return;
    const double len = StateData(layer, s)->clip.length;
    PlayImpl(layer, s, IsKeep(normalizedTime) ? 0.0 : static_cast<double>(normalizedTime) * len,
             IsKeep(normalizedTime));
}

void Animator::PlayInFixedTime(std::string_view state, int layer, float seconds) {
    int s = -1;
    if (!ResolveState(state, 0, layer, s, "PlayInFixedTime")) return;
    // The start time is already in seconds, so the clip length plays no part.
    PlayImpl(layer, s, IsKeep(seconds) ? 0.0 : static_cast<double>(seconds), IsKeep(seconds));
}

// Shared by the four cross-fade methods, with duration and start in seconds.
void Animator::CrossFadeImpl(int layer, int state, double seconds, double startTime, bool keep) {
    LayerRuntime& l = layers_[static_cast<std::size_t>(layer)];
    // A bad duration becomes 0, which BeginFade treats as an immediate switch.
    if (!std::isfinite(seconds) || seconds < 0.0) seconds = 0.0;
    // Unlike PlayImpl, a fade already heading for this state is left to run its course instead of
    // being finished early.
    if (keep && (l.next.state == state || (l.next.state < 0 && l.current.state == state))) return;
    l.heldFrame = Time::frameCount();
    BeginFade(layer, state, seconds, keep ? 0.0 : startTime);
    Flush();
}

// The duration is a fraction of the current state's clip and the offset a fraction of the
// destination's. From a 2 second clip, 0.25 fades for 0.5 seconds; an offset of 0.5 into a 4
// second clip starts at 2.
void Animator::CrossFade(std::string_view state, float normalizedDuration, int layer, float normalizedTimeOffset) {
    int s = -1;
    if (!ResolveState(state, 0, layer, s, "CrossFade")) return;
    const AnimatorState* from = StateData(layer, layers_[static_cast<std::size_t>(layer)].current.state);
    // With no current state the duration is 0, so the layer goes straight to the new state.
    const double seconds = static_cast<double>(normalizedDuration) * (from ? from->clip.length : 0.0f);
    const double len = StateData(layer, s)->clip.length;
    CrossFadeImpl(layer, s, seconds, IsKeep(normalizedTimeOffset) ? 0.0 : normalizedTimeOffset * len,
                  IsKeep(normalizedTimeOffset));
}

void Animator::CrossFade(int stateHash, float normalizedDuration, int layer, float normalizedTimeOffset) {
    int s = -1;
    if (!ResolveState({}, stateHash, layer, s, "CrossFade")) return;
    const AnimatorState* from = StateData(layer, layers_[static_cast<std::size_t>(layer)].current.state);
    const double seconds = static_cast<double>(normalizedDuration) * (from ? from->clip.length : 0.0f);
    const double len = StateData(layer, s)->clip.length;
    CrossFadeImpl(layer, s, seconds, IsKeep(normalizedTimeOffset) ? 0.0 : normalizedTimeOffset * len,
                  IsKeep(normalizedTimeOffset));
}

void Animator::CrossFadeInFixedTime(std::string_view state, float seconds, int layer, float fixedTimeOffset) {
    int s = -1;
    if (!ResolveState(state, 0, layer, s, "CrossFadeInFixedTime")) return;
    // Both times are in seconds; only the negative infinity marker needs translating.
    CrossFadeImpl(layer, s, seconds, IsKeep(fixedTimeOffset) ? 0.0 : fixedTimeOffset, IsKeep(fixedTimeOffset));
}

void Animator::CrossFadeInFixedTime(int stateHash, float seconds, int layer, float fixedTimeOffset) {
    int s = -1;
    if (!ResolveState({}, stateHash, layer, s, "CrossFadeInFixedTime")) return;
    CrossFadeImpl(layer, s, seconds, IsKeep(fixedTimeOffset) ? 0.0 : fixedTimeOffset, IsKeep(fixedTimeOffset));
}

// Makes a state the layer's destination and queues the notices. It does not Flush, so callers can
// use it in the middle of a step.
void Animator::BeginFade(int layer, int state, double seconds, double startTime) {
    LayerRuntime& l = layers_[static_cast<std::size_t>(layer)];
    // A layer holds at most two states. When a fade from A to B is interrupted by C, A exits, B
    // becomes current, and the new fade runs from B to C.
    if (l.next.state >= 0) {
        Queue(NoticeKind::Exit, layer, l.current);
        l.current = l.next;
        l.next = {};
    }
    // A start before the clip begins is raised to 0.
    const Playing entered{state, std::max(0.0, startTime), true};
    if (seconds <= 0.0) {
        Queue(NoticeKind::Exit, layer, l.current);
        l.current = entered;
    } else {
        // The old state's Exit is not queued yet; AdvanceLayer does that when the fade is over, so
        // both states get updates meanwhile.
        l.next = entered;
        l.fadeElapsed = 0.0;
        l.fadeDuration = seconds;
    }
    // Queued last, so in an immediate switch the old state's Exit is heard before the new state's
    // Enter.
    Queue(NoticeKind::Enter, layer, entered);
}

// ---------------------------------------------------------------------------------------------
// Stepping

void Animator::Advance(float deltaTime) {
    if (!controller_ || layers_.empty()) return;
    if (!std::isfinite(deltaTime) || deltaTime < 0.0f) deltaTime = 0.0f;
    // The animator's speed scales the step itself, so it slows fades along with clips.
    const double step = static_cast<double>(deltaTime) * static_cast<double>(speed_);
    const std::int64_t frame = Time::frameCount();
    // Held layers still advance by 0: their start events fire and their transitions are tested in
    // the frame they were started.
    for (int li = 0; li < layerCount(); ++li)
        AdvanceLayer(li, layers_[static_cast<std::size_t>(li)].heldFrame == frame ? 0.0 : step);
    for (int li = 0; li < layerCount(); ++li) {
        // Pushed directly because Queue drops notices for states without behaviours, which have
        // nothing to do with IK. Coming after the loop above, IK follows the events and updates of
        // every layer.
        if (controller_->layers()[static_cast<std::size_t>(li)].ikPass) {
            Notice n;
            n.kind = NoticeKind::IK;
            n.generation = generation_;
            n.layer = li;
            pending_.push_back(std::move(n));
        }
    }
    Flush();
}

// Moves one state and queues the clip events it crossed, followed by its Update notice.
void Animator::AdvancePlaying(int layer, Playing& p, double step, bool events) {
    const AnimatorState* s = StateData(layer, p.state);
    if (!s) return;
    const double prev = p.time;
    p.time += step * static_cast<double>(s->speed);
    // Without forward movement there is nothing to cross, except for a fresh state, whose start
    // point itself has to be checked.
    if (events && (p.time > prev || p.fresh)) {
        std::vector<AnimationClip::Firing> firings;
        // A state that does not loop is collected as Once: its time keeps growing past the clip
        // end, but no event is repeated.
        const WrapMode mode = s->loop() ? s->clip.wrapMode : WrapMode::Once;
        s->clip.CollectEvents(prev, p.time, p.fresh, mode, firings);
        for (const auto& f : firings) {
            Notice n;
            n.kind = NoticeKind::Event;
            n.generation = generation_;
            n.layer = layer;
            n.state = p.state;
            // A pointer into the controller's data, not a copy. It stays valid until dispatch
            // because Flush holds the controller and passes over notices of an earlier one.
            n.event = f.event;
            pending_.push_back(std::move(n));
        }
    }
    p.fresh = false;
    if (HasBehaviours(layer, p.state)) Queue(NoticeKind::Update, layer, p);
}

void Animator::AdvanceLayer(int layer, double step) {
    LayerRuntime& l = layers_[static_cast<std::size_t>(layer)];
    if (l.current.state < 0) return;
    // The first layer's events fire whatever its weight; a higher layer has to have some weight.
    const bool events = layer == 0 || l.weight > 0.0f;
    // The time before the move is kept so that exit times can be tested against the stretch just
    // covered.
    const double prev = l.current.time;
    AdvancePlaying(layer, l.current, step, events);
    // During a fade both states move and no transition is looked for, so only Play and the
    // cross-fade methods can interrupt it.
    if (l.next.state >= 0) {
        AdvancePlaying(layer, l.next, step, events);
        l.fadeElapsed += step;
        // With a duration of 0.25 and steps of 0.1 the fade ends on the third step, at 0.3. The
        // new current state has already moved by the full step, so no time is lost.
        if (l.fadeElapsed >= l.fadeDuration) {
            Queue(NoticeKind::Exit, layer, l.current);
            l.current = l.next;
            l.next = {};
        }
        // Transitions out of the state just reached are first tested on the next step.
        return;
    }
    if (const AnimatorTransition* t = FindTransition(layer, prev, l.current.time)) StartTransition(layer, *t);
}

// The conditions are joined by "and"; an empty list holds.
bool Animator::ConditionsHold(const AnimatorTransition& t) const {
    for (const AnimatorCondition& c : t.conditions) {
        const int i = controller_->ParameterOf(c);
        // A condition on an unknown parameter fails, so its transition is not taken.
        if (i < 0) return false;
        const ParamValue& v = params_[static_cast<std::size_t>(i)];
        float value = 0.0f;
        switch (controller_->parameters()[static_cast<std::size_t>(i)].type) {
            case AnimatorParameterType::Float: value = v.f; break;
            // Integers are compared as floats; beyond about 16.7 million neighbouring values can
            // compare equal.
            case AnimatorParameterType::Int: value = static_cast<float>(v.i); break;
            case AnimatorParameterType::Bool:
            case AnimatorParameterType::Trigger: value = v.b ? 1.0f : 0.0f; break;
        }
        bool holds = false;
        switch (c.mode) {
            // If and IfNot test against 0 and ignore the threshold, so they work for numbers as
            // well as for bools and triggers.
            case AnimatorConditionMode::If: holds = value != 0.0f; break;
            case AnimatorConditionMode::IfNot: holds = value == 0.0f; break;
            case AnimatorConditionMode::Greater: holds = value > c.threshold; break;
            case AnimatorConditionMode::Less: holds = value < c.threshold; break;
            case AnimatorConditionMode::Equals: holds = value == c.threshold; break;
            case AnimatorConditionMode::NotEqual: holds = value != c.threshold; break;
        }
        if (!holds) return false;
    }
    return true;
}

// Times are compared in clip lengths, with the step running from prevTime to curTime.
bool Animator::ExitReached(const AnimatorState& s, double prevTime, double curTime, float exitTime) const {
    const double prevN = Normalized(s, prevTime);
    const double curN = Normalized(s, curTime);
    const double e = exitTime;
    // A state that does not loop stays past its exit time, so a condition that becomes true later
    // still lets the transition through.
    if (!s.loop() || !(s.clip.length > 0.0f)) return curN >= e;
    if (curN <= prevN) return false;
    // An exit time of 1 or more is passed once, counted from the start: 2.5 means halfway through
    // the third loop.
    if (e >= 1.0) return prevN < e && e <= curN;
    // An exit time below 1 comes round in every loop. For 0.75, moving from 1.7 to 1.8 takes the
    // floor from 0 to 1 and counts; from 1.8 to 1.9 both are 1. Conditions therefore have to hold
    // on the very step that crosses it.
    return std::floor(curN - e) > std::floor(prevN - e);
}

// Returns the first transition that may be taken, any-state transitions before the state's own and
// otherwise in stored order, or null. It changes nothing; triggers are used up in StartTransition.
const AnimatorTransition* Animator::FindTransition(int layer, double prevTime, double curTime) const {
    const AnimatorControllerLayer& data = controller_->layers()[static_cast<std::size_t>(layer)];
    const int current = layers_[static_cast<std::size_t>(layer)].current.state;
    const AnimatorState& s = data.states[static_cast<std::size_t>(current)];
    auto passes = [&](const AnimatorTransition& t) {
        // With neither a condition nor an exit time there is nothing to wait for, and the state
        // would be left on its first step.
        if (t.conditions.empty() && !t.hasExitTime) return false;
        // The exit time is the cheap test and rules most transitions out: before the name lookup.
        if (t.hasExitTime && !ExitReached(s, prevTime, curTime, t.exitTime)) return false;
        if (data.DestinationOf(t) < 0) return false;
        return ConditionsHold(t);
    };
    // State names are unique in a layer: comparing indices is comparing names.
    for (const AnimatorTransition& t : data.anyStateTransitions) {
        // Without this check an any-state transition whose condition goes on holding would
        // re-enter its own destination again and again.
        if (!t.canTransitionToSelf && data.DestinationOf(t) == current) continue;
        if (passes(t)) return &t;
    }
    for (const int i : data.TransitionsFrom(current)) {
        const AnimatorTransition& t = data.transitions[static_cast<std::size_t>(i)];
        if (passes(t)) return &t;
    }
    return nullptr;
}

void Animator::StartTransition(int layer, const AnimatorTransition& t) {
    // Only triggers named by the transition taken are used up; others stay set for a later one.
    for (const AnimatorCondition& c : t.conditions) {
        const int i = controller_->ParameterOf(c);
        if (i >= 0 && controller_->parameters()[static_cast<std::size_t>(i)].type == AnimatorParameterType::Trigger)
            params_[static_cast<std::size_t>(i)].b = false;
    }
    const AnimatorControllerLayer& data = controller_->layers()[static_cast<std::size_t>(layer)];
    const int dest = data.DestinationOf(t);
    const LayerRuntime& l = layers_[static_cast<std::size_t>(layer)];
    // Read before BeginFade, which may change the current state.
    const double sourceLength = data.states[static_cast<std::size_t>(l.current.state)].clip.length;
    const double destLength = data.states[static_cast<std::size_t>(dest)].clip.length;
    // A duration that is not fixed is a fraction of the source clip: 0.25 of a 2 second clip is
    // 0.5 seconds. The offset below is a fraction of the destination clip.
    const double seconds = t.fixedDuration ? t.duration : t.duration * sourceLength;
    BeginFade(layer, dest, seconds, t.offset * destLength);
}

// ---------------------------------------------------------------------------------------------
// Notices: events, behaviours and the IK pass run after the state has been updated, so a
// receiver may change the animator (or destroy it) safely.

bool Animator::HasBehaviours(int layer, int state) const {
    return layer >= 0 && layer < static_cast<int>(behaviours_.size()) && state >= 0 &&
           state < static_cast<int>(behaviours_[static_cast<std::size_t>(layer)].size()) &&
           !behaviours_[static_cast<std::size_t>(layer)][static_cast<std::size_t>(state)].empty();
}

void Animator::Queue(NoticeKind kind, int layer, const Playing& p) {
    if (p.state < 0) return;
    // Most of the cost of a notice is its info with the state's name, so states that nobody
    // listens to are dropped here.
    if (!HasBehaviours(layer, p.state)) return;
    Notice n;
    n.kind = kind;
    n.generation = generation_;
    n.layer = layer;
    n.state = p.state;
    // Taken now, because by the time the notice is sent the state may have moved on or been left.
    n.info = Info(layer, p);
    pending_.push_back(std::move(n));
}

// Sends the waiting notices, including those that receivers cause while it runs. After it returns
// the animator may be gone, so callers make it their last step.
void Animator::Flush() {
    if (flushing_) return;  // the outer flush picks up what was queued meanwhile
    if (pending_.empty()) return;  // most steps: nothing to tell
    flushing_ = true;
    Handle<Animator> self(this);
    const std::shared_ptr<const AnimatorController> keep = controller_;  // events point into it
    // The size is read again on each turn because a receiver calling Play or SetTrigger's like may
    // append; an index survives the vector's growth where an iterator would not.
    for (std::size_t i = 0; i < pending_.size(); ++i) {
        // A copy, since a notice added during Dispatch can move the elements of pending_.
        const Notice n = pending_[i];
        // A receiver that set another controller has made the rest of the old notices meaningless,
        // while those queued for the new one still go out.
        if (n.generation != generation_) continue;
        Dispatch(n);
        // When a receiver has destroyed the animator, no member may be touched, including the two
        // lines after the loop.
        if (!self) return;
    }
    pending_.clear();
    flushing_ = false;
}

void Animator::Dispatch(const Notice& n) {
    SceneObject* owner = gameObject();
    // Without an owning object there is nobody to tell, and the notice is dropped.
    if (!owner) return;
    switch (n.kind) {
        case NoticeKind::Event: {
            const AnimationEvent& e = *n.event;
            if (!owner->SendMessage(e.functionName, e.parameter))
                WarnOnce("receiver:" + e.functionName, "animation event \"" + e.functionName + "\" has no receiver");
            break;
        }
        case NoticeKind::IK: SendIK(n.layer); break;
        case NoticeKind::Enter:
        case NoticeKind::Update:
        case NoticeKind::Exit: {
            // Tested again, so the indexing below stays within the lists as they are at dispatch.
            if (!HasBehaviours(n.layer, n.state)) break;
            // Copying the shared pointers keeps the behaviours alive if one of them sets another
            // controller, which clears behaviours_.
            const auto list = behaviours_[static_cast<std::size_t>(n.layer)][static_cast<std::size_t>(n.state)];
            Handle<Animator> self(this);
            for (const auto& b : list) {
                Component::Guard("state behaviour", this, [&] {
                    if (n.kind == NoticeKind::Enter)
                        b->OnStateEnter(*this, n.info, n.layer);
                    else if (n.kind == NoticeKind::Update)
                        b->OnStateUpdate(*this, n.info, n.layer);
                    else
                        b->OnStateExit(*this, n.info, n.layer);
                });
                // The remaining behaviours of this state are passed over once the animator is gone
                // or has another controller.
                if (!self || n.generation != generation_) return;
            }
            break;
        }
    }
}

// Calls OnAnimatorIK on the object's components with the layer as argument. The lookup by type is
// kept in ikReceivers_ between steps and repeated only when the components or the registry have
// changed.
void Animator::SendIK(int layer) {
    SceneObject* owner = gameObject();
    // Components added or removed change the count or move Object::structureChanges on; a
    // transform taking another's place changes the first.
    const auto& components = owner->components();
    const Component* first = components.empty() ? nullptr : components.front().get();
    if (!ikKnown_ || ikCount_ != components.size() || ikFirst_ != first || ikStructure_ != Object::structureChanges() ||
        ikRegistry_ != RegistryRevision()) {
        ikReceivers_.clear();
        for (const auto& c : components) {
            // typeid of the dereferenced component gives its actual class, so handlers registered
            // for derived types are found.
            const ComponentType* type = TypeRegistry::Find(std::type_index(typeid(*c)));
            // Components of an unregistered type, or without the message, are left out and cost
            // nothing on later steps.
            if (const auto* call = type ? TypeRegistry::FindMessage(*type, "OnAnimatorIK") : nullptr)
                ikReceivers_.push_back({Handle<Component>(c.get()), call});
        }
        // Every value compared above is stored again here; one left out would force a rebuild on
        // each call or hide a change.
        ikKnown_ = true;
        ikCount_ = components.size();
        ikFirst_ = first;
        ikStructure_ = Object::structureChanges();
        ikRegistry_ = RegistryRevision();
    }
    // A receiver adding or removing components is seen at the next step.
    const MessageArg arg(layer);
    for (std::size_t i = 0; i < ikReceivers_.size(); ++i) {
        const IKReceiver r = ikReceivers_[i];
        Component* c = r.component.Get();
        // An earlier receiver may have destroyed this component after the list was made.
        if (!c) continue;
        const struct {
            const IKReceiver& receiver;
            Component& component;
            const MessageArg& arg;
        } call{r, *c, arg};
        // One reference captured: the guarded call fits in std::function without an allocation.
        Component::Guard("message", c, [&call] { (*call.receiver.call)(call.component, call.arg); });
    }
}

// ---------------------------------------------------------------------------------------------
// Queries

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    if (!CheckLayer(layer, "GetCurrentAnimatorStateInfo")) return {};
    return Info(layer, layers_[static_cast<std::size_t>(layer)].current);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
    if (!CheckLayer(layer, "GetNextAnimatorStateInfo")) return {};
    // Outside a fade next holds no state, so the info has nothing but the layer filled in.
    return Info(layer, layers_[static_cast<std::size_t>(layer)].next);
}

// A bad layer answers false without a warning, unlike the info queries above.
bool Animator::IsInTransition(int layer) const {
    return layer >= 0 && layer < layerCount() && layers_[static_cast<std::size_t>(layer)].next.state >= 0;
}

std::string Animator::GetCurrentStateName(int layer) const { return GetCurrentAnimatorStateInfo(layer).name; }

float Animator::GetCurrentNormalizedTime(int layer) const { return GetCurrentAnimatorStateInfo(layer).normalizedTime; }

// Looks only at the current state: during a fade from A to B it is true for A until the fade ends.
bool Animator::IsInState(std::string_view state, int layer) const {
    if (layer < 0 || layer >= layerCount()) return false;
    const AnimatorState* s = StateData(layer, layers_[static_cast<std::size_t>(layer)].current.state);
    return s && s->name == state;
}

// Searches the one layer given; -1 does not mean every layer here.
bool Animator::HasState(int layer, std::string_view state) const {
    const AnimatorControllerLayer* l = LayerData(layer);
    return l && l->FindState(state) >= 0;
}

void Animator::SetSpeed(float speed) {
    // Zero is allowed and pauses the states. Unlike WarnOnce, this logs each time a bad value is
    // given.
    if (!std::isfinite(speed) || speed < 0.0f) {
        Log::Warning("Animator on \"" + name() + "\": speed must be a finite value >= 0; using 0", this);
        speed = 0.0f;
    }
    speed_ = speed;
}

// ---------------------------------------------------------------------------------------------
// IK goals

void Animator::SetIKPosition(AvatarIKGoal goal, const glm::vec3& position) { ik_[GoalIndex(goal)].position = position; }
void Animator::SetIKPositionWeight(AvatarIKGoal goal, float weight) {
    // A weight that is not finite counts as 0, so the goal is switched off. Goals are only stored
    // here and keep their values until set again or reset with the runtime.
    ik_[GoalIndex(goal)].positionWeight = std::isfinite(weight) ? std::clamp(weight, 0.0f, 1.0f) : 0.0f;
}
void Animator::SetIKRotation(AvatarIKGoal goal, const glm::quat& rotation) { ik_[GoalIndex(goal)].rotation = rotation; }
void Animator::SetIKRotationWeight(AvatarIKGoal goal, float weight) {
    ik_[GoalIndex(goal)].rotationWeight = std::isfinite(weight) ? std::clamp(weight, 0.0f, 1.0f) : 0.0f;
}
glm::vec3 Animator::GetIKPosition(AvatarIKGoal goal) const { return ik_[GoalIndex(goal)].position; }
float Animator::GetIKPositionWeight(AvatarIKGoal goal) const { return ik_[GoalIndex(goal)].positionWeight; }
glm::quat Animator::GetIKRotation(AvatarIKGoal goal) const { return ik_[GoalIndex(goal)].rotation; }
float Animator::GetIKRotationWeight(AvatarIKGoal goal) const { return ik_[GoalIndex(goal)].rotationWeight; }

}  // namespace engine
