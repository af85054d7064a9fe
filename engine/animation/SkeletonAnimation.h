#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/SkeletonData.h"
#include "engine/object/Component.h"

namespace engine {

// Stand-in for the 2-D skeletal animation runtime of the UI: tracks that each play one named
// animation of the skeleton data, looping or not, scaled by the time scale. Nothing is posed.
// When an animation reaches its end the complete listeners are told (a looping one at the end
// of every loop); a finished animation that does not loop stays on its track, complete, until
// replaced or cleared. Stepped by the AnimationSystem on scaled time unless unscaledTime is set;
// an animation set during a frame advances from the next frame.
class SkeletonAnimation : public Component {
public:
    static constexpr int kMaxTracks = 16;
    using CompleteListener = std::function<void(int track, const std::string& animation)>;

    bool WantsFrameHooks() const override { return false; }
    void OnEnable() override;

    void SetSkeletonData(std::shared_ptr<const SkeletonData> data);
    const std::shared_ptr<const SkeletonData>& skeletonData() const { return data_; }

    // Replaces whatever plays on the track. False (logged) when the skeleton has no such
    // animation or the track is out of range; the track is then left as it was.
    bool SetAnimation(int track, std::string_view animation, bool loop);
    void ClearTrack(int track);
    void ClearTracks();

    // Empty when the track plays nothing.
    std::string GetCurrentAnimation(int track = 0) const;
    bool IsLooping(int track = 0) const;
    // Seconds played (time scale applied) since the animation was set.
    float GetTrackTime(int track = 0) const;
    // The playing animation's length; 0 when nothing plays.
    float GetAnimationDuration(int track = 0) const;
    bool IsComplete(int track = 0) const;

    float timeScale() const { return timeScale_; }
    void SetTimeScale(float scale);
    bool unscaledTime() const { return unscaledTime_; }
    void SetUnscaledTime(bool unscaled) { unscaledTime_ = unscaled; }

    // Returns an id for RemoveCompleteListener.
    int AddCompleteListener(CompleteListener listener);
    void RemoveCompleteListener(int id);

    // One step of deltaTime seconds (before the time scale). The system calls it.
    void Advance(float deltaTime);

private:
    struct TrackEntry {
        std::string animation;  // empty: nothing plays
        float duration = 0.0f;
        bool loop = false;
        double time = 0.0;
        int completions = 0;
        std::int64_t heldFrame = -1;
    };
    const TrackEntry* Get(int track) const;
    void Track();

    std::shared_ptr<const SkeletonData> data_;
    std::vector<TrackEntry> tracks_;
    float timeScale_ = 1.0f;
    bool unscaledTime_ = false;
    std::vector<std::pair<int, CompleteListener>> listeners_;
    int nextListener_ = 1;
    bool tracked_ = false;
};

}  // namespace engine
