#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

class AudioMixer;

// A group of an audio mixer that sources route their output to. Groups form a tree under
// "Master"; a group's volume may be driven by one of the mixer's exposed parameters.
struct AudioMixerGroup {
    std::string name;
    std::string parent;           // empty for "Master"
    std::string volumeParameter;  // exposed parameter in dB driving this group's volume, or empty
    std::weak_ptr<AudioMixer> mixer;
};

// A mixer: groups by name and exposed float parameters, in decibels for volumes (-80 dB is
// silent, 0 dB leaves the level as it is). SetFloat overrides a parameter, ClearFloat returns it
// to its default. Shared by the sources routed to it and by whoever sets its parameters.
class AudioMixer : public std::enable_shared_from_this<AudioMixer> {
public:
    static constexpr float kSilentDb = -80.0f;

    // A mixer with its "Master" group.
    static std::shared_ptr<AudioMixer> Create(std::string name);

    const std::string& name() const { return name_; }

    // Parent empty means "Master". Null (logged) for a duplicate name or an unknown parent.
    std::shared_ptr<AudioMixerGroup> AddGroup(std::string groupName, std::string parent = {},
                                              std::string volumeParameter = {});
    std::shared_ptr<AudioMixerGroup> FindGroup(std::string_view groupName) const;
    const std::vector<std::shared_ptr<AudioMixerGroup>>& groups() const { return groups_; }

    // False (logged) for a duplicate or empty name or a value that is not finite.
    bool ExposeParameter(std::string parameter, float defaultValue = 0.0f);
    // False for a parameter that is not exposed (logged once per name) or a value that is not finite.
    bool SetFloat(std::string_view parameter, float value);
    bool GetFloat(std::string_view parameter, float& value) const;
    bool ClearFloat(std::string_view parameter);
    std::vector<std::string> exposedParameters() const;

    // The group's volume in dB: the sum of the volume parameters along its path to "Master".
    float GroupVolumeDb(std::string_view groupName) const;
    // The same as a linear factor; 0 at or below -80 dB.
    float GroupGain(std::string_view groupName) const;
    static float DbToGain(float db);

    // {"name": "Main", "parameters": [{"name": "Volume_Clip", "default": 0}],
    //  "groups": [{"name": "Clip", "parent": "Master", "volumeParameter": "Volume_Clip"}]}.
    // "Master" may also name a volume parameter. Null only when the value is not an object.
    static std::shared_ptr<AudioMixer> FromJson(const nlohmann::json& json);

private:
    explicit AudioMixer(std::string name) : name_(std::move(name)) {}

    struct Parameter {
        float defaultValue = 0.0f;
        float value = 0.0f;
    };

    std::string name_;
    std::vector<std::shared_ptr<AudioMixerGroup>> groups_;
    std::map<std::string, Parameter, std::less<>> parameters_;
    mutable std::map<std::string, bool, std::less<>> warned_;
};

}  // namespace engine
