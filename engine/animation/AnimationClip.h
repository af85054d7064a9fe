#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/animation/AnimationEvent.h"

namespace engine {

// How a clip behaves past its end. Default defers to the playing component's own mode.
enum class WrapMode { Default, Once, Loop, PingPong, ClampForever };

// A clip as the headless engine sees it: a name, a length and the events on its timeline.
// There are no curves; nothing is posed.
struct AnimationClip {
    std::string name;
    float length = 0.0f;  // seconds
    WrapMode wrapMode = WrapMode::Default;
    std::vector<AnimationEvent> events;

    AnimationClip() = default;
    AnimationClip(std::string clipName, float seconds, WrapMode mode = WrapMode::Once)
        : name(std::move(clipName)), length(seconds), wrapMode(mode) {}

    static bool IsLooping(WrapMode mode) { return mode == WrapMode::Loop || mode == WrapMode::PingPong; }
    bool isLooping() const { return IsLooping(wrapMode); }

    AnimationClip& AddEvent(AnimationEvent event) {
        events.push_back(std::move(event));
        return *this;
    }

    // An event reached by the playhead, with the unwrapped playhead time at which it fired.
    struct Firing {
        double at = 0.0;
        const AnimationEvent* event = nullptr;
    };
    // Collects, in playhead order, the events crossed when the unwrapped playhead (seconds of
    // play since the clip started) moves from `from` to `to`: those in (from, to], or [from, to]
    // with includeFrom (the first step after the clip starts, so an event at 0 fires). Looping
    // modes repeat the events every loop; an event exactly at the clip end fires at the end.
    // At most kMaxFiringsPerStep are collected (a tiny clip at high speed would flood the frame).
    void CollectEvents(double from, double to, bool includeFrom, WrapMode mode, std::vector<Firing>& out) const;
    static constexpr std::size_t kMaxFiringsPerStep = 256;

    // {"name": "Lift", "length": 1.0, "wrapMode": "once"|"loop"|"pingPong"|"clampForever"|"default"
    //  (or "loop": true), "events": [...]}. Empty (logged) when it has no name or a negative length.
    static std::optional<AnimationClip> FromJson(const nlohmann::json& json, std::string_view context = {});
    static std::optional<WrapMode> ParseWrapMode(std::string_view text);
};

}  // namespace engine
