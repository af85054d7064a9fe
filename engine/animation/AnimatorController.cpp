/*
 * Builds the description of an animation state machine in code or from JSON, registers it as an
 * asset kind and answers the lookups an animator makes while running it. State and parameter names
 * are hashed to ints that map to indices in the vectors, so entries are only appended. Lookups
 * made for transitions and conditions are remembered in those objects, stamped with a revision
 * drawn from one shared counter. Editing goes through layer(), which draws new revisions and so
 * makes the remembered indices stale. FromJson reads parameters, then clips, then layers, because
 * states look up clips by name, and runs Validate last, when every name can be resolved.
 */
#include "engine/animation/AnimatorController.h"

#include "engine/content/AssetRegistry.h"

#include <cmath>
#include <cstdint>
#include <optional>

#include "engine/content/AssetJsonReader.h"
#include "engine/system/Log.h"

namespace engine {

namespace {

// Bundles carry these as typed assets of kind "AnimatorController".
const bool registeredKind = AssetRegistry::RegisterKind<AnimatorController>(
    "AnimatorController", [](const nlohmann::json& entry, std::string& error) -> std::shared_ptr<const AnimatorController> {
        // Only a null result sets the error. A controller with mistakes inside still comes back as
        // an asset, with its problems in the log.
        auto asset = AnimatorController::FromJson(entry);
        if (!asset) error = "not a valid AnimatorController";
        return asset;
    });

}  // namespace


namespace {

// Words for the log messages of Validate, spelled as ParseType reads them. The switch has no
// default, so a compiler that checks enum switches can point out a new type left out here.
const char* TypeName(AnimatorParameterType type) {
    switch (type) {
        case AnimatorParameterType::Float: return "float";
        case AnimatorParameterType::Int: return "int";
        case AnimatorParameterType::Bool: return "bool";
        case AnimatorParameterType::Trigger: return "trigger";
    }
    return "?";
}

// The match is exact, so "Bool" gives nullopt and FromJson then drops that parameter. A new type
// needs a line here, in TypeName and in the switch that reads defaults.
std::optional<AnimatorParameterType> ParseType(std::string_view text) {
    if (text == "float") return AnimatorParameterType::Float;
    if (text == "int") return AnimatorParameterType::Int;
    if (text == "bool") return AnimatorParameterType::Bool;
    if (text == "trigger") return AnimatorParameterType::Trigger;
    return std::nullopt;
}

// Matching is exact here too. An absent mode never arrives as nullopt, because the caller puts
// "if" in its place first.
std::optional<AnimatorConditionMode> ParseMode(std::string_view text) {
    if (text == "if") return AnimatorConditionMode::If;
    if (text == "ifNot") return AnimatorConditionMode::IfNot;
    if (text == "greater") return AnimatorConditionMode::Greater;
    if (text == "less") return AnimatorConditionMode::Less;
    if (text == "equals") return AnimatorConditionMode::Equals;
    if (text == "notEqual") return AnimatorConditionMode::NotEqual;
    return std::nullopt;
}

}  // namespace

// XORs each byte in and then multiplies; swapping the two steps would give a different hash. Empty
// text leaves the start value 2166136261, which becomes -2128831035 as an int, so negative hashes
// are normal and must not be taken for "not found".
int AnimatorController::StringToHash(std::string_view text) {
    std::uint32_t h = 2166136261u;
    // Reading the bytes as unsigned keeps those above 127 from being sign-extended, which would
    // change the hash of UTF-8 names between platforms.
    for (unsigned char c : text) {
        h ^= c;
        h *= 16777619u;
    }
    return static_cast<int>(h);
}

// Trusts the hash alone, as there is no name to compare. That works because AddState refuses a
// second state with the same hash, even under another name.
int AnimatorControllerLayer::FindState(int hash) const {
    auto it = stateByHash.find(hash);
    return it == stateByHash.end() ? -1 : it->second;
}

int AnimatorControllerLayer::FindState(std::string_view stateName) const {
    const int i = FindState(AnimatorController::StringToHash(stateName));
    // An unknown name can share its hash with an existing state, so the stored name must match as
    // well before the index counts.
    return i >= 0 && states[static_cast<std::size_t>(i)].name == stateName ? i : -1;
}

void AnimatorControllerLayer::Resolve(const AnimatorTransition& t) const {
    // Revision 0 means nobody tracks changes to the layer, so the lookup is repeated each time. A
    // new transition has key 0 and a tracked layer never has revision 0, so its first use cannot
    // match by accident.
    if (revision != 0 && t.indexKey == revision) return;
    // An empty source stands for any state and gives -1, the same value as an unknown source name.
    // Misses are remembered too, until the revision moves.
    t.fromIndex = t.from.empty() ? -1 : FindState(t.from);
    t.toIndex = FindState(t.to);
    t.indexKey = revision;
}

int AnimatorControllerLayer::SourceOf(const AnimatorTransition& t) const {
    Resolve(t);
    return t.fromIndex;
}

int AnimatorControllerLayer::DestinationOf(const AnimatorTransition& t) const {
    Resolve(t);
    return t.toIndex;
}

// Sorts the transition indices into one bucket per source state. With idle = 0 and walk = 1, the
// transitions idle-walk, walk-idle, idle-walk give {0, 2} and {1}. The returned reference points
// into the kept table, so do not hold it across a change to the layer or, at revision 0, across
// another call.
const std::vector<int>& AnimatorControllerLayer::TransitionsFrom(int state) const {
    if (revision == 0 || transitionsFromKey_ != revision) {
        transitionsFrom_.assign(states.size(), {});
        for (std::size_t i = 0; i < transitions.size(); ++i) {
            const int from = SourceOf(transitions[i]);
            // Transitions whose source is unknown land in no bucket, so they are never offered to
            // a caller; Validate is what reports them.
            if (from >= 0) transitionsFrom_[static_cast<std::size_t>(from)].push_back(static_cast<int>(i));
        }
        transitionsFromKey_ = revision;
    }
    // Gives an out-of-range state, such as -1 from a failed lookup, an empty list whose reference
    // stays valid after the return.
    static const std::vector<int> none;
    return state >= 0 && state < static_cast<int>(transitionsFrom_.size())
               ? transitionsFrom_[static_cast<std::size_t>(state)]
               : none;
}

// The public Add functions all end here, so the hash, the duplicate check and the revision are
// handled in one place. A refused parameter leaves the controller unchanged.
bool AnimatorController::AddParameter(AnimatorParameter p) {
    p.nameHash = StringToHash(p.name);
    // The check is on the hash, so a different name that collides with an existing one is refused
    // too; the hash lookups could not tell them apart.
    if (p.name.empty() || parameterByHash_.count(p.nameHash)) {
        Log::Error("AnimatorController \"" + name_ + "\": parameter \"" + p.name + "\" is empty or already defined");
        return false;
    }
    // The size before the push is the index the new parameter is about to get, so this must come
    // before push_back.
    parameterByHash_[p.nameHash] = static_cast<int>(parameters_.size());
    parameters_.push_back(std::move(p));
    // Conditions may have remembered -1 for this name. The new revision makes ParameterOf look it
    // up again.
    parametersRevision_ = NextRevision();
    return true;
}

// Leaves the default values at zero and false; the typed functions below set the one that belongs
// to their type.
bool AnimatorController::AddParameter(std::string parameterName, AnimatorParameterType type) {
    AnimatorParameter p;
    p.name = std::move(parameterName);
    p.type = type;
    return AddParameter(std::move(p));
}

bool AnimatorController::AddBool(std::string parameterName, bool defaultValue) {
    AnimatorParameter p;
    p.name = std::move(parameterName);
    p.type = AnimatorParameterType::Bool;
    p.defaultBool = defaultValue;
    return AddParameter(std::move(p));
}

bool AnimatorController::AddInt(std::string parameterName, int defaultValue) {
    AnimatorParameter p;
    p.name = std::move(parameterName);
    p.type = AnimatorParameterType::Int;
    p.defaultInt = defaultValue;
    return AddParameter(std::move(p));
}

bool AnimatorController::AddFloat(std::string parameterName, float defaultValue) {
    AnimatorParameter p;
    p.name = std::move(parameterName);
    p.type = AnimatorParameterType::Float;
    p.defaultFloat = defaultValue;
    return AddParameter(std::move(p));
}

bool AnimatorController::AddTrigger(std::string parameterName) {
    return AddParameter(std::move(parameterName), AnimatorParameterType::Trigger);
}

// Names are not checked for duplicates; the index is what identifies a layer. Adding one can move
// the vector, so pointers from layer() must not be kept across this call.
int AnimatorController::AddLayer(std::string layerName, float defaultWeight, bool ikPass) {
    AnimatorControllerLayer l;
    l.name = std::move(layerName);
    l.defaultWeight = defaultWeight;
    l.ikPass = ikPass;
    // A value other than 0 turns on the remembered lookups for this layer.
    l.revision = NextRevision();
    layers_.push_back(std::move(l));
    return static_cast<int>(layers_.size()) - 1;
}

// Returns null for an index out of range. Even a call that only reads makes the remembered lookups
// stale, so use layers() for reading.
AnimatorControllerLayer* AnimatorController::layer(int index) {
    if (index < 0 || index >= static_cast<int>(layers_.size())) return nullptr;
    AnimatorControllerLayer& l = layers_[static_cast<std::size_t>(index)];
    // The caller may change anything in it, the conditions' parameter names too.
    l.revision = NextRevision();
    parametersRevision_ = NextRevision();
    return &l;
}

// Goes through layer(), so the lookups are marked stale before the state goes in; a refused state
// costs no more than repeated lookups. The hash is computed here, and whatever the caller put in
// nameHash is overwritten.
bool AnimatorController::AddState(int layerIndex, AnimatorState state) {
    AnimatorControllerLayer* l = layer(layerIndex);
    if (!l) {
        Log::Error("AnimatorController \"" + name_ + "\": no layer " + std::to_string(layerIndex) + " for state \"" +
                   state.name + "\"");
        return false;
    }
    state.nameHash = StringToHash(state.name);
    if (state.name.empty() || l->stateByHash.count(state.nameHash)) {
        Log::Error("AnimatorController \"" + name_ + "\": state \"" + state.name +
                   "\" is empty or already in layer \"" + l->name + "\"");
        return false;
    }
    // Negative, infinite and NaN speeds become 1, while 0 is accepted and kept. The state is still
    // added, so transitions that name it keep resolving.
    if (!std::isfinite(state.speed) || state.speed < 0.0f) {
        Log::Error("AnimatorController \"" + name_ + "\": state \"" + state.name + "\" has a bad speed; using 1");
        state.speed = 1.0f;
    }
    // The first state accepted becomes the default, so a layer with states has one even if
    // SetDefaultState is never called.
    if (l->defaultState.empty()) l->defaultState = state.name;
    l->stateByHash[state.nameHash] = static_cast<int>(l->states.size());
    l->states.push_back(std::move(state));
    return true;
}

bool AnimatorController::AddState(int layerIndex, std::string stateName, AnimationClip clip, float speed) {
    AnimatorState s;
    s.name = std::move(stateName);
    s.clip = std::move(clip);
    s.speed = speed;
    return AddState(layerIndex, std::move(s));
}

// The state must already be in the layer, so call this after AddState. On failure the earlier
// default stays.
bool AnimatorController::SetDefaultState(int layerIndex, std::string stateName) {
    AnimatorControllerLayer* l = layer(layerIndex);
    if (!l || l->FindState(stateName) < 0) {
        Log::Error("AnimatorController \"" + name_ + "\": no state \"" + stateName + "\" to be the default of layer " +
                   std::to_string(layerIndex));
        return false;
    }
    l->defaultState = std::move(stateName);
    return true;
}

// State names are not checked here, so transitions may be added before the states they join;
// Validate finds names that never turn up.
AnimatorTransition& AnimatorController::AddTransition(int layerIndex, std::string from, std::string to) {
    AnimatorControllerLayer* l = layer(layerIndex);
    if (!l || from.empty()) {
        Log::Error("AnimatorController \"" + name_ + "\": transition needs an existing layer and a source state");
        // Cleared on each failure so that conditions chained onto an earlier failed call do not
        // pile up. What the caller writes here never reaches a layer.
        scratch_ = {};
        return scratch_;
    }
    AnimatorTransition t;
    t.from = std::move(from);
    t.to = std::move(to);
    l->transitions.push_back(std::move(t));
    return l->transitions.back();
}

AnimatorTransition& AnimatorController::AddAnyStateTransition(int layerIndex, std::string to) {
    AnimatorControllerLayer* l = layer(layerIndex);
    if (!l) {
        Log::Error("AnimatorController \"" + name_ + "\": any-state transition needs an existing layer");
        scratch_ = {};
        return scratch_;
    }
    // The source is left empty, which is what marks the transition as leaving any state.
    AnimatorTransition t;
    t.to = std::move(to);
    l->anyStateTransitions.push_back(std::move(t));
    return l->anyStateTransitions.back();
}

int AnimatorController::FindParameter(int hash) const {
    auto it = parameterByHash_.find(hash);
    return it == parameterByHash_.end() ? -1 : it->second;
}

int AnimatorController::FindParameter(std::string_view parameterName) const {
    const int i = FindParameter(StringToHash(parameterName));
    // Compares the name for the same reason as the state lookup: an undefined name may hash to the
    // value of a defined one.
    return i >= 0 && parameters_[static_cast<std::size_t>(i)].name == parameterName ? i : -1;
}

int AnimatorController::ParameterOf(const AnimatorCondition& c) const {
    // The controller's revision is never 0, so a new condition with key 0 always does a first
    // lookup. An index of -1 is remembered as well, so callers must check for it.
    if (c.parameterKey == parametersRevision_) return c.parameterIndex;
    c.parameterIndex = FindParameter(c.parameter);
    c.parameterKey = parametersRevision_;
    return c.parameterIndex;
}

// A linear search by exact name; when several layers share a name, the lowest index wins.
int AnimatorController::FindLayer(std::string_view layerName) const {
    for (std::size_t i = 0; i < layers_.size(); ++i)
        if (layers_[i].name == layerName) return static_cast<int>(i);
    return -1;
}

// Carries on after each problem so that one run logs them all. It uses the plain lookups, so it
// neither relies on nor fills the indices remembered in transitions and conditions.
bool AnimatorController::Validate() const {
    bool ok = true;
    auto problem = [&](const std::string& what) {
        ok = false;
        Log::Error("AnimatorController \"" + name_ + "\": " + what);
    };
    if (layers_.empty()) problem("no layers");
    for (const AnimatorControllerLayer& l : layers_) {
        const std::string where = "layer \"" + l.name + "\": ";
        // A layer without states reports just that, since its default state would necessarily be
        // missing too.
        if (l.states.empty())
            problem(where + "no states");
        else if (l.FindState(l.defaultState) < 0)
            problem(where + "default state \"" + l.defaultState + "\" is missing");
        // Written as a negated comparison so that a NaN length is reported along with zero and
        // negative ones.
        for (const AnimatorState& s : l.states)
            if (!(s.clip.length > 0.0f)) problem(where + "state \"" + s.name + "\" has a clip without length");
        auto check = [&](const AnimatorTransition& t) {
            const std::string name = where + "transition " +
                                     (t.from.empty() ? "from any state" : "from \"" + t.from + "\"") + " to \"" + t.to +
                                     "\": ";
            if (!t.from.empty() && l.FindState(t.from) < 0) problem(name + "unknown source state");
            if (l.FindState(t.to) < 0) problem(name + "unknown destination state");
            // An any-state transition with neither conditions nor exit time gets this message and
            // the next one; with an exit time it gets only the next.
            if (t.conditions.empty() && !t.hasExitTime)
                problem(name + "no conditions and no exit time; it never fires");
            if (t.conditions.empty() && t.from.empty()) problem(name + "an any-state transition without conditions");
            for (const AnimatorCondition& c : t.conditions) {
                const int p = FindParameter(c.parameter);
                if (p < 0) {
                    problem(name + "unknown parameter \"" + c.parameter + "\"");
                    // Without the parameter there is no type to check the mode against, so the
                    // remaining tests would have nothing to index.
                    continue;
                }
                const AnimatorParameterType type = parameters_[static_cast<std::size_t>(p)].type;
                const bool flag = type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger;
                const bool test = c.mode == AnimatorConditionMode::If || c.mode == AnimatorConditionMode::IfNot;
                // Bool and trigger parameters must pair with If or IfNot, and numbers with the
                // comparing modes. A bool with Greater gives true != false and is reported; a
                // float with Less gives false != false and passes.
                if (flag != test)
                    problem(name + "condition on " + TypeName(type) + " parameter \"" + c.parameter +
                            "\" does not suit it");
                if (type == AnimatorParameterType::Trigger && c.mode == AnimatorConditionMode::IfNot)
                    problem(name + "a trigger can only be tested as set");
                // For an int, a threshold of 1.5 differs from its floor 1 and is reported, while
                // 2.0 passes.
                if (type == AnimatorParameterType::Int && c.threshold != std::floor(c.threshold))
                    problem(name + "int parameter \"" + c.parameter + "\" compared with a fraction");
            }
        };
        for (const AnimatorTransition& t : l.anyStateTransitions) check(t);
        for (const AnimatorTransition& t : l.transitions) check(t);
    }
    return ok;
}

std::shared_ptr<AnimatorController> AnimatorController::FromJson(const nlohmann::json& json) {
    AssetJsonReader r(json, "AnimatorController");
    if (!r.IsObject()) return nullptr;
    auto c = std::make_shared<AnimatorController>(r.String("name"));
    // A second reader over the same object, so that later messages carry the controller's name,
    // which the first reader had to fetch.
    AssetJsonReader top(json, "AnimatorController \"" + c->name_ + "\"");

    if (const nlohmann::json* params = top.Array("parameters")) {
        for (const nlohmann::json& pj : *params) {
            AssetJsonReader p(pj, top.context() + " parameter");
            if (!p.IsObject()) continue;
            AnimatorParameter param;
            param.name = p.String("name");
            const std::string typeText = p.String("type", "bool");
            auto type = ParseType(typeText);
            if (!type) {
                p.Error("parameter \"" + param.name + "\" has unknown type \"" + typeText + "\"");
                // Only this parameter is dropped. Conditions that use it are reported again by
                // Validate as naming an unknown parameter.
                continue;
            }
            param.type = *type;
            // The "default" value is read as the parameter's own type, and the fields for the
            // other types keep their initial values.
            switch (param.type) {
                case AnimatorParameterType::Float: param.defaultFloat = p.Float("default", 0.0f); break;
                case AnimatorParameterType::Int: param.defaultInt = p.Int("default", 0); break;
                case AnimatorParameterType::Bool:
                case AnimatorParameterType::Trigger: param.defaultBool = p.Bool("default", false); break;
            }
            c->AddParameter(std::move(param));
        }
    }

    // Lives only during loading: each state gets its own copy of the clip it names, so several
    // states can share one entry.
    std::map<std::string, AnimationClip, std::less<>> clips;
    if (const nlohmann::json* list = top.Array("clips")) {
        for (const nlohmann::json& cj : *list)
            if (auto clip = AnimationClip::FromJson(cj, top.context() + " clip")) {
                // The key is copied out first because the clip, with its name, is moved into the
                // map, and the message needs the name afterwards. On a duplicate the first clip
                // stays.
                std::string key = clip->name;
                if (!clips.emplace(key, std::move(*clip)).second) top.Error("clip \"" + key + "\" is defined twice");
            }
    }

    // Reads what both kinds of transition have in common. "from" is left to the caller, since only
    // ordinary transitions have one.
    auto readTransition = [](AssetJsonReader& t, AnimatorTransition& out) {
        out.to = t.String("to");
        out.hasExitTime = t.Bool("hasExitTime", false);
        out.exitTime = t.Float("exitTime", 1.0f);
        out.duration = t.Float("duration", 0.0f);
        out.fixedDuration = t.Bool("fixedDuration", false);
        out.offset = t.Float("offset", 0.0f);
        out.canTransitionToSelf = t.Bool("canTransitionToSelf", false);
        if (out.duration < 0.0f) {
            t.Error("negative duration; using 0");
            out.duration = 0.0f;
        }
        if (const nlohmann::json* conds = t.Array("conditions")) {
            for (const nlohmann::json& cj : *conds) {
                AssetJsonReader cr(cj, t.context() + " condition");
                if (!cr.IsObject()) continue;
                AnimatorCondition cond;
                cond.parameter = cr.String("parameter");
                const std::string modeText = cr.String("mode", "if");
                auto mode = ParseMode(modeText);
                if (!mode) {
                    cr.Error("unknown mode \"" + modeText + "\"; the condition is dropped");
                    // The transition keeps its other conditions. If none are left and it has no
                    // exit time, Validate reports that it never fires.
                    continue;
                }
                cond.mode = *mode;
                cond.threshold = cr.Float("threshold", 0.0f);
                out.conditions.push_back(std::move(cond));
            }
        }
    };

    if (const nlohmann::json* layers = top.Array("layers")) {
        for (const nlohmann::json& lj : *layers) {
            AssetJsonReader lr(lj, top.context() + " layer");
            if (!lr.IsObject()) continue;
            // Use the returned index rather than the position in the JSON, since entries that are
            // not objects are skipped and take no index. An unnamed first layer is called "Layer
            // 0", as the count is read before the layer is added.
            const int li = c->AddLayer(lr.String("name", "Layer " + std::to_string(c->layers_.size())),
                                       lr.Float("weight", 1.0f), lr.Bool("ikPass", false));
            AssetJsonReader layer(lj, top.context() + " layer \"" + c->layers_.back().name + "\"");
            if (const nlohmann::json* states = layer.Array("states")) {
                for (const nlohmann::json& sj : *states) {
                    AssetJsonReader sr(sj, layer.context() + " state");
                    if (!sr.IsObject()) continue;
                    AnimatorState s;
                    s.name = sr.String("name");
                    s.speed = sr.Float("speed", 1.0f);
                    // The two branches differ in kind, so the result is a temporary copy that the
                    // reference keeps alive to the end of this pass. The contains check must come
                    // first, as a const json object may not be indexed with a missing key.
                    const nlohmann::json& clipJson = sj.contains("clip") ? sj["clip"] : nlohmann::json();
                    if (clipJson.is_string()) {
                        auto it = clips.find(clipJson.get<std::string>());
                        if (it == clips.end())
                            sr.Error("state \"" + s.name + "\" names an unknown clip \"" + clipJson.get<std::string>() +
                                     "\"");
                        else
                            s.clip = it->second;
                    } else if (clipJson.is_object()) {
                        if (auto clip = AnimationClip::FromJson(clipJson, sr.context() + " clip"))
                            s.clip = std::move(*clip);
                    } else {
                        // After any of these clip errors the state is still added below, with a
                        // default clip, so that transitions naming it find it.
                        sr.Error("state \"" + s.name + "\" has no clip");
                    }
                    if (const nlohmann::json* behaviours = sr.Array("behaviours")) {
                        for (const nlohmann::json& bj : *behaviours) {
                            AssetJsonReader br(bj, sr.context() + " behaviour");
                            if (!br.IsObject()) continue;
                            AnimatorBehaviourEntry entry;
                            entry.type = br.String("type");
                            // Keeps the whole object, "type" included, so settings need no
                            // separate key in the JSON.
                            entry.settings = bj;
                            if (entry.type.empty())
                                br.Error("a behaviour needs a \"type\"");
                            else
                                s.behaviours.push_back(std::move(entry));
                        }
                    }
                    c->AddState(li, std::move(s));
                }
            }
            // Has to follow the states, because the name is looked up among them. If the key is
            // absent or the name unknown, the first state added stays the default.
            if (layer.Has("defaultState")) c->SetDefaultState(li, layer.String("defaultState"));
            if (const nlohmann::json* list = layer.Array("transitions")) {
                for (const nlohmann::json& tj : *list) {
                    AssetJsonReader tr(tj, layer.context() + " transition");
                    if (!tr.IsObject()) continue;
                    AnimatorTransition t;
                    t.from = tr.String("from");
                    readTransition(tr, t);
                    // An empty source means any state elsewhere, yet in this list TransitionsFrom
                    // would put it in no bucket, so it is refused here with a message.
                    if (t.from.empty()) {
                        tr.Error("a transition needs \"from\" (use anyStateTransitions for any state)");
                        continue;
                    }
                    // Appends directly, without layer() and so without a new revision. That holds
                    // only because nothing during loading has asked for the remembered lookups
                    // yet; code that edits a finished controller must go through layer().
                    c->layers_[static_cast<std::size_t>(li)].transitions.push_back(std::move(t));
                }
            }
            if (const nlohmann::json* list = layer.Array("anyStateTransitions")) {
                for (const nlohmann::json& tj : *list) {
                    AssetJsonReader tr(tj, layer.context() + " any-state transition");
                    if (!tr.IsObject()) continue;
                    AnimatorTransition t;
                    readTransition(tr, t);
                    // A "from" given in this list is never read, so the source stays empty.
                    c->layers_[static_cast<std::size_t>(li)].anyStateTransitions.push_back(std::move(t));
                }
            }
        }
    }
    // Runs once everything is read, so the order of entries in the JSON does not matter to name
    // checks. The result is ignored on purpose of returning the controller even with problems
    // logged.
    c->Validate();
    return c;
}

}  // namespace engine
