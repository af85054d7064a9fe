/*
 * Turns JSON into a table of animation lengths by name and registers that reader with the asset
 * registry during static initialization. FromJson is lenient: a bad animation is reported and
 * dropped while the rest of the skeleton loads. Both JSON forms end in AddAnimation, which holds
 * the rules for names and durations.
 */
#include "engine/animation/SkeletonData.h"

#include "engine/content/AssetRegistry.h"

#include <cmath>

#include "engine/content/AssetJsonReader.h"
#include "engine/system/Log.h"

namespace engine {

namespace {

// Bundles carry these as typed assets of kind "SkeletonData".
const bool registeredKind = AssetRegistry::RegisterKind<SkeletonData>(
    "SkeletonData", [](const nlohmann::json& entry, std::string& error) -> std::shared_ptr<const SkeletonData> {
        auto asset = SkeletonData::FromJson(entry);
        if (!asset) error = "not a valid SkeletonData";
        return asset;
    });

}  // namespace


bool SkeletonData::AddAnimation(std::string animation, float duration) {
    if (animation.empty() || !std::isfinite(duration) || duration < 0.0f) {
        Log::Error("SkeletonData \"" + name_ + "\": animation \"" + animation + "\" needs a name and a duration >= 0");
        return false;
    }
    // Assignment overwrites, so if an array lists "walk" with 1.0 and later with 2.0, the length
    // ends up 2.0.
    animations_[std::move(animation)] = duration;
    return true;
}

std::optional<float> SkeletonData::FindAnimation(std::string_view animation) const {
    // The map's transparent comparator lets a string_view be looked up without building a string.
    auto it = animations_.find(animation);
    if (it == animations_.end()) return std::nullopt;
    return it->second;
}

std::shared_ptr<SkeletonData> SkeletonData::FromJson(const nlohmann::json& json) {
    AssetJsonReader r(json, "SkeletonData");
    if (!r.IsObject()) return nullptr;
    const std::string name = r.String("name");
    // The second reader carries the skeleton's name in its context, so later messages tell which
    // asset is at fault.
    AssetJsonReader top(json, "SkeletonData \"" + name + "\"");
    auto data = std::make_shared<SkeletonData>(name, top.Float("scale", 1.0f));
    if (top.Has("animations")) {
        const nlohmann::json& list = json["animations"];
        if (list.is_object()) {
            for (auto it = list.begin(); it != list.end(); ++it) {
                if (!it.value().is_number()) {
                    top.Error("animation \"" + it.key() + "\" needs a number of seconds");
                    continue;
                }
                data->AddAnimation(it.key(), static_cast<float>(it.value().get<double>()));
            }
        } else if (list.is_array()) {
            for (const nlohmann::json& aj : list) {
                AssetJsonReader a(aj, top.context() + " animation");
                if (!a.IsObject()) continue;
                // The -1 default makes AddAnimation refuse an entry without a duration; a default
                // of 0 would pass as a valid zero-length animation.
                data->AddAnimation(a.String("name"), a.Float("duration", -1.0f));
            }
        } else {
            top.Error("field \"animations\" is neither an object nor an array");
        }
    }
    return data;
}

}  // namespace engine
