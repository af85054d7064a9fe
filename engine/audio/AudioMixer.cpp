/*
 * Models a mixer as a flat list of groups linked by parent name, plus a table of exposed
 * parameters holding decibel values. A group's volume is the sum of the parameters met on the way
 * up to Master, looked up by name at the time of the call, so SetFloat takes effect at the next
 * query. Create puts Master first in the list, and both AddGroup and FromJson rely on it being
 * there.
 */
#include "engine/audio/AudioMixer.h"

#include "engine/content/AssetRegistry.h"

#include <cmath>

#include "engine/content/AssetJsonReader.h"
#include "engine/system/Log.h"

namespace engine {

namespace {

// Bundles carry these as typed assets of kind "AudioMixer".
const bool registeredKind = AssetRegistry::RegisterKind<AudioMixer>(
    "AudioMixer", [](const nlohmann::json& entry, std::string& error) -> std::shared_ptr<const AudioMixer> {
        auto asset = AudioMixer::FromJson(entry);
        if (!asset) error = "not a valid AudioMixer";
        return asset;
    });

}  // namespace


std::shared_ptr<AudioMixer> AudioMixer::Create(std::string name) {
    std::shared_ptr<AudioMixer> mixer(new AudioMixer(std::move(name)));
    auto master = std::make_shared<AudioMixerGroup>();
    master->name = "Master";
    // The group's link back is weak, so the mixer and its groups do not keep each other alive.
    master->mixer = mixer;
    mixer->groups_.push_back(std::move(master));
    return mixer;
}

std::shared_ptr<AudioMixerGroup> AudioMixer::AddGroup(std::string groupName, std::string parent,
                                                      std::string volumeParameter) {
    if (parent.empty()) parent = "Master";
    // Parents have to be added before their children, and unique names keep the lookup in
    // FindGroup unambiguous.
    if (groupName.empty() || FindGroup(groupName) || !FindGroup(parent)) {
        Log::Error("AudioMixer \"" + name_ + "\": group \"" + groupName +
                   "\" is empty, already there or under an unknown parent \"" + parent + "\"");
        return nullptr;
    }
    auto g = std::make_shared<AudioMixerGroup>();
    g->name = std::move(groupName);
    g->parent = std::move(parent);
    g->volumeParameter = std::move(volumeParameter);
    // This needs the mixer to be owned by a shared_ptr, as Create arranges.
    g->mixer = weak_from_this();
    groups_.push_back(g);
    return g;
}

std::shared_ptr<AudioMixerGroup> AudioMixer::FindGroup(std::string_view groupName) const {
    for (const auto& g : groups_)
        if (g->name == groupName) return g;
    return nullptr;
}

bool AudioMixer::ExposeParameter(std::string parameter, float defaultValue) {
    if (parameter.empty() || parameters_.count(parameter) || !std::isfinite(defaultValue)) {
        Log::Error("AudioMixer \"" + name_ + "\": parameter \"" + parameter +
                   "\" is empty, already exposed or has a default that is not finite");
        return false;
    }
    // Current value and default start out equal; SetFloat changes just the current one, and
    // ClearFloat copies the default back.
    parameters_[std::move(parameter)] = {defaultValue, defaultValue};
    return true;
}

bool AudioMixer::SetFloat(std::string_view parameter, float value) {
    auto it = parameters_.find(parameter);
    if (it == parameters_.end()) {
        // The emplace succeeds just the first time, so a caller that sets an unknown name on each
        // frame gets one warning per mixer and name.
        if (warned_.emplace(std::string(parameter), true).second)
            Log::Warning("AudioMixer \"" + name_ + "\": no exposed parameter \"" + std::string(parameter) + "\"");
        return false;
    }
    // A NaN stored here would spread into the volume sum of the groups below it, so the previous
    // value stays instead.
    if (!std::isfinite(value)) {
        Log::Warning("AudioMixer \"" + name_ + "\": \"" + std::string(parameter) +
                     "\" refused a value that is not finite");
        return false;
    }
    it->second.value = value;
    return true;
}

// An unknown name leaves the output untouched, so callers can preset a fallback.
bool AudioMixer::GetFloat(std::string_view parameter, float& value) const {
    auto it = parameters_.find(parameter);
    if (it == parameters_.end()) return false;
    value = it->second.value;
    return true;
}

bool AudioMixer::ClearFloat(std::string_view parameter) {
    auto it = parameters_.find(parameter);
    if (it == parameters_.end()) return false;
    it->second.value = it->second.defaultValue;
    return true;
}

std::vector<std::string> AudioMixer::exposedParameters() const {
    std::vector<std::string> out;
    for (const auto& [n, p] : parameters_) out.push_back(n);
    return out;
}

// Decibels add along the parent chain: a group at -6 under a Master at -4 gives -10. An unknown
// group gives 0.
float AudioMixer::GroupVolumeDb(std::string_view groupName) const {
    float db = 0.0f;
    std::shared_ptr<AudioMixerGroup> g = FindGroup(groupName);
    // The depth bound guards against a cycle in hand-edited content.
    for (std::size_t depth = 0; g && depth <= groups_.size(); ++depth) {
        float v = 0.0f;
        // A group without a parameter, or with one that is not exposed, adds nothing to the sum.
        if (!g->volumeParameter.empty() && GetFloat(g->volumeParameter, v)) db += v;
        if (g->parent.empty()) break;
        g = FindGroup(g->parent);
    }
    return db;
}

// The power alone would leave a tiny gain at very low levels, so values at or below the silence
// limit give exactly 0. Above it, 20 dB is a factor of ten: 0 dB gives 1 and -20 dB gives 0.1.
float AudioMixer::DbToGain(float db) { return db <= kSilentDb ? 0.0f : std::pow(10.0f, db / 20.0f); }

float AudioMixer::GroupGain(std::string_view groupName) const { return DbToGain(GroupVolumeDb(groupName)); }

std::shared_ptr<AudioMixer> AudioMixer::FromJson(const nlohmann::json& json) {
    AssetJsonReader r(json, "AudioMixer");
    if (!r.IsObject()) return nullptr;
    auto mixer = Create(r.String("name"));
    AssetJsonReader top(json, "AudioMixer \"" + mixer->name_ + "\"");
    // Parameters are read before groups, because the group loop checks that the names it uses are
    // already exposed.
    if (const nlohmann::json* list = top.Array("parameters")) {
        for (const nlohmann::json& pj : *list) {
            AssetJsonReader p(pj, top.context() + " parameter");
            if (p.IsObject()) mixer->ExposeParameter(p.String("name"), p.Float("default", 0.0f));
        }
    }
    if (const nlohmann::json* list = top.Array("groups")) {
        for (const nlohmann::json& gj : *list) {
            AssetJsonReader g(gj, top.context() + " group");
            if (!g.IsObject()) continue;
            const std::string groupName = g.String("name");
            const std::string volume = g.String("volumeParameter");
            // The group is still added after this report; its volume counts as 0 dB until a
            // parameter of that name is exposed.
            if (!volume.empty() && !mixer->parameters_.count(volume))
                g.Error("group \"" + groupName + "\" names an unexposed parameter \"" + volume + "\"");
            // Master already exists, so AddGroup would refuse it as a duplicate. Its entry just
            // sets the volume parameter on the first group, and a parent given there is not read.
            if (groupName == "Master") {
                mixer->groups_.front()->volumeParameter = volume;
                continue;
            }
            std::string parent = g.String("parent");
            // A group listed ahead of its parent is logged and dropped, so the array order
            // matters. An empty parent means Master.
            mixer->AddGroup(groupName, parent, volume);
        }
    }
    return mixer;
}

}  // namespace engine
