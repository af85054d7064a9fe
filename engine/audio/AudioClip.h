#pragma once

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

namespace engine {

// A sound as the headless engine sees it: a name and a length. Shared by the sources that play it.
struct AudioClip {
    std::string name;
    float length = 0.0f;  // seconds

    AudioClip() = default;
    AudioClip(std::string clipName, float seconds) : name(std::move(clipName)), length(seconds) {}

    static std::shared_ptr<const AudioClip> Create(std::string name, float seconds) {
        return std::make_shared<const AudioClip>(std::move(name), seconds);
    }
    // {"name": "order", "length": 2.5}. Null (logged) without a name or with a negative length.
    static std::shared_ptr<const AudioClip> FromJson(const nlohmann::json& json);
};

}  // namespace engine
