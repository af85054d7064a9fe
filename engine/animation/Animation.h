#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/object/Component.h"

namespace engine {

// Legacy clip animation (appliances and props): a set of named clips, one playing at a time.
// A clip plays until its wrap mode ends it: Once stops and rewinds at the clip end,
// ClampForever holds the end and goes on playing, Loop and PingPong play until stopped.
// Events on the clips are sent by name to this object's components. Stepped by the
// AnimationSystem on scaled time; a clip started during a frame advances from the next frame.
class Animation : public Component {
public:
    bool WantsFrameHooks() const override { return false; }
    // Plays the default clip when playAutomatically is set.
    void OnEnable() override;

    // Replaces a clip of the same name; its play state starts stopped at time 0.
    void AddClip(AnimationClip clip);
    void AddClip(AnimationClip clip, std::string newName);
    void RemoveClip(std::string_view name);
    const AnimationClip* GetClip(std::string_view name) const;
    int GetClipCount() const { return static_cast<int>(states_.size()); }

    // The default clip, played by Play() and on enable.
    const std::string& clip() const { return defaultClip_; }
    void SetClip(std::string name) { defaultClip_ = std::move(name); }
    bool playAutomatically() const { return playAutomatically_; }
    void SetPlayAutomatically(bool play) { playAutomatically_ = play; }
    // Used for clips whose own wrap mode is Default.
    WrapMode wrapMode() const { return wrapMode_; }
    void SetWrapMode(WrapMode mode) { wrapMode_ = mode == WrapMode::Default ? WrapMode::Once : mode; }

    // Stops every other clip; a clip already playing goes on without rewinding. False (logged)
    // for an unknown clip.
    bool Play();
    bool Play(std::string_view name);
    // Stops and rewinds.
    void Stop();
    void Stop(std::string_view name);
    void Rewind(std::string_view name);

    bool IsPlaying(std::string_view name) const;
    bool isPlaying() const;

    // Seconds played of the clip (keeps growing for looping clips); 0 for unknown clips.
    float GetTime(std::string_view name) const;
    void SetTime(std::string_view name, float seconds);
    float GetNormalizedTime(std::string_view name) const;
    float GetSpeed(std::string_view name) const;
    void SetSpeed(std::string_view name, float speed);

    // One step of deltaTime seconds. The system calls it.
    void Advance(float deltaTime);

private:
    struct ClipState {
        AnimationClip clip;
        double time = 0.0;
        float speed = 1.0f;
        bool playing = false;
        bool fresh = false;
        std::int64_t heldFrame = -1;
    };
    ClipState* Find(std::string_view name);
    const ClipState* Find(std::string_view name) const;
    WrapMode ModeOf(const ClipState& s) const;
    void Track();

    std::vector<ClipState> states_;
    std::string defaultClip_;
    bool playAutomatically_ = true;
    WrapMode wrapMode_ = WrapMode::Once;
    bool tracked_ = false;
    std::set<std::string, std::less<>> warnedReceivers_;
};

}  // namespace engine
