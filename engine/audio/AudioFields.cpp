/*
 * Converts clip and mixer fields to and from JSON, with a null pointer matching JSON null in both
 * directions. Load assigns its output just when the value is accepted, so a failed load leaves the
 * field as it was. Clips are checked here member by member to give a precise error, while mixers
 * are left to AudioMixer::FromJson, which drops bad groups and parameters and still returns a
 * mixer.
 */
#include "engine/audio/AudioFields.h"

#include <nlohmann/json.hpp>

namespace engine {

nlohmann::json FieldTraits<std::shared_ptr<const AudioClip>>::Save(const std::shared_ptr<const AudioClip>& clip,
                                                                   FieldContext&) {
    if (!clip) return nullptr;
    return {{"name", clip->name}, {"length", detail::FloatToJson(clip->length)}};
}

bool FieldTraits<std::shared_ptr<const AudioClip>>::Load(std::shared_ptr<const AudioClip>& out,
                                                         const nlohmann::json& j, FieldContext&, std::string& error) {
    if (j.is_null()) {
        out.reset();
        return true;
    }
    if (!j.is_object()) {
        error = "expected an audio clip {\"name\": ..., \"length\": ...} or null";
        return false;
    }
    const auto name = j.find("name");
    const auto length = j.find("length");
    if (name == j.end() || !name->is_string() || name->get<std::string>().empty()) {
        error = ".name: expected a text that is not empty";
        return false;
    }
    // The negated comparison also refuses NaN, which a plain test for less than 0 would let
    // through.
    if (length == j.end() || !length->is_number() || !(length->get<double>() >= 0.0)) {
        error = ".length: expected a number of seconds, 0 or more";
        return false;
    }
    out = AudioClip::Create(name->get<std::string>(), length->get<float>());
    return true;
}

nlohmann::json FieldTraits<std::shared_ptr<AudioMixer>>::Save(const std::shared_ptr<AudioMixer>& mixer,
                                                              FieldContext&) {
    if (!mixer) return nullptr;
    nlohmann::json parameters = nlohmann::json::array();
    for (const std::string& p : mixer->exposedParameters()) {
        float value = 0.0f;
        mixer->GetFloat(p, value);
        parameters.push_back({{"name", p}, {"default", detail::FloatToJson(value)}});
    }
    nlohmann::json groups = nlohmann::json::array();
    // Groups are written in list order, which AudioMixer keeps with parents ahead of their
    // children. Loading needs that order, because AddGroup refuses a parent it does not know yet.
    for (const auto& g : mixer->groups()) {
        // AudioMixer::Create makes Master itself, so it is worth writing just when it has a volume
        // parameter; FromJson then sets that on the existing group.
        if (g->name == "Master" && g->volumeParameter.empty()) continue;
        nlohmann::json gj = {{"name", g->name}};
        if (!g->parent.empty()) gj["parent"] = g->parent;
        if (!g->volumeParameter.empty()) gj["volumeParameter"] = g->volumeParameter;
        groups.push_back(std::move(gj));
    }
    return {{"name", mixer->name()}, {"parameters", std::move(parameters)}, {"groups", std::move(groups)}};
}

bool FieldTraits<std::shared_ptr<AudioMixer>>::Load(std::shared_ptr<AudioMixer>& out, const nlohmann::json& j,
                                                    FieldContext&, std::string& error) {
    if (j.is_null()) {
        out.reset();
        return true;
    }
    if (!j.is_object()) {
        error = "expected an audio mixer object or null";
        return false;
    }
    auto mixer = AudioMixer::FromJson(j);
    if (!mixer) {
        error = "not a valid audio mixer";
        return false;
    }
    out = std::move(mixer);
    return true;
}

}  // namespace engine
