#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

// What the headless engine keeps of a 2-D skeleton: its animations by name with their
// lengths, and the skeleton's scale. Shared by the SkeletonAnimation components that use it.
class SkeletonData {
public:
    explicit SkeletonData(std::string name = {}, float scale = 1.0f) : name_(std::move(name)), scale_(scale) {}

    const std::string& name() const { return name_; }
    float scale() const { return scale_; }

    // False (logged) for an empty name or a negative or non-finite duration; replaces a same-named one.
    bool AddAnimation(std::string animation, float duration);
    // The animation's length in seconds, or empty when the skeleton has no such animation.
    std::optional<float> FindAnimation(std::string_view animation) const;
    bool HasAnimation(std::string_view animation) const { return FindAnimation(animation).has_value(); }
    const std::map<std::string, float, std::less<>>& animations() const { return animations_; }

    // {"name": "coin", "scale": 0.01, "animations": {"money fly": 1.2, ...}}; the animations may
    // also be an array of {"name": ..., "duration": ...}. Null only when the value is not an object.
    static std::shared_ptr<SkeletonData> FromJson(const nlohmann::json& json);

private:
    std::string name_;
    float scale_ = 1.0f;
    std::map<std::string, float, std::less<>> animations_;
};

}  // namespace engine
