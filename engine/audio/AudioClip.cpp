/*
 * Builds clips from JSON and registers that reader with the asset registry during static
 * initialization; a failed read returns null, which the registry callback turns into an error
 * text.
 */
#include "engine/audio/AudioClip.h"

#include "engine/content/AssetRegistry.h"

#include "engine/content/AssetJsonReader.h"

namespace engine {

namespace {

// Bundles carry these as typed assets of kind "AudioClip".
const bool registeredKind = AssetRegistry::RegisterKind<AudioClip>(
    "AudioClip", [](const nlohmann::json& entry, std::string& error) -> std::shared_ptr<const AudioClip> {
        auto asset = AudioClip::FromJson(entry);
        if (!asset) error = "not a valid AudioClip";
        return asset;
    });

}  // namespace


std::shared_ptr<const AudioClip> AudioClip::FromJson(const nlohmann::json& json) {
    AssetJsonReader r(json, "AudioClip");
    if (!r.IsObject()) return nullptr;
    const std::string name = r.String("name");
    if (name.empty()) {
        r.Error("a clip needs a \"name\"");
        return nullptr;
    }
    AssetJsonReader named(json, "AudioClip \"" + name + "\"");
    // The -1 default sends a missing length into the same refusal as a negative one, while an
    // explicit 0 is accepted.
    const float length = named.Float("length", -1.0f);
    if (length < 0.0f) {
        named.Error("needs a \"length\" of 0 seconds or more");
        return nullptr;
    }
    return Create(name, length);
}

}  // namespace engine
