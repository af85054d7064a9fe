#pragma once

#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/object/FieldTraits.h"

namespace engine {

// A sound clip as a content field: null, or {"name": "order", "length": 2.5} (as AudioClip::FromJson
// reads it). Copies of an object share the clip.
template <>
struct FieldTraits<std::shared_ptr<const AudioClip>> {
    static constexpr bool supported = true;
    static constexpr bool hasReferences = false;
    static std::string Name() { return "audio clip"; }
    static nlohmann::json Save(const std::shared_ptr<const AudioClip>& clip, FieldContext&);
    static bool Load(std::shared_ptr<const AudioClip>& out, const nlohmann::json& j, FieldContext&, std::string& error);
    static void Copy(const std::shared_ptr<const AudioClip>& from, std::shared_ptr<const AudioClip>& to,
                     const ObjectRemap&) {
        to = from;
    }
};

// An audio mixer as a content field: null, or the object AudioMixer::FromJson reads. Copies of an
// object share the mixer; what the content sets are the parameters' defaults.
template <>
struct FieldTraits<std::shared_ptr<AudioMixer>> {
    static constexpr bool supported = true;
    static constexpr bool hasReferences = false;
    static std::string Name() { return "audio mixer"; }
    static nlohmann::json Save(const std::shared_ptr<AudioMixer>& mixer, FieldContext&);
    static bool Load(std::shared_ptr<AudioMixer>& out, const nlohmann::json& j, FieldContext&, std::string& error);
    static void Copy(const std::shared_ptr<AudioMixer>& from, std::shared_ptr<AudioMixer>& to, const ObjectRemap&) {
        to = from;
    }
};

}  // namespace engine
