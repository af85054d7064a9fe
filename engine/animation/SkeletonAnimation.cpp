/*
 * Keeps one entry per track and moves their clocks forward, where an entry with an empty animation
 * name is an idle slot. The getters go through Get, which turns an idle slot or an index outside
 * the vector into null and so into neutral results. SetAnimation copies the length out of the
 * skeleton data, so the data has to be set first and Advance does not consult it. Advance updates
 * the tracks and collects the ends they reached, then calls the listeners from copies, since a
 * callback may change tracks or listeners.
 */
#include "engine/animation/SkeletonAnimation.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/AnimationSystem.h"
#include "engine/frame/Time.h"
#include "engine/object/TypeRegistry.h"
#include "engine/system/Log.h"

namespace engine {

namespace {

const bool registered = TypeRegistry::Register<SkeletonAnimation>("SkeletonAnimation").Done();

}  // namespace

// The flag keeps repeated enables from handing the component to the system twice.
void SkeletonAnimation::Track() {
    if (tracked_) return;
    tracked_ = true;
    AnimationSystem::Instance().Track(this);
}

void SkeletonAnimation::OnEnable() { Track(); }

void SkeletonAnimation::SetSkeletonData(std::shared_ptr<const SkeletonData> data) {
    data_ = std::move(data);
    // Entries hold names and lengths taken from the old data, so they are dropped; no completion
    // is reported for them.
    tracks_.clear();
}

bool SkeletonAnimation::SetAnimation(int track, std::string_view animation, bool loop) {
    if (track < 0 || track >= kMaxTracks) {
        Log::Error("SkeletonAnimation on \"" + name() + "\": track " + std::to_string(track) + " is out of range",
                   this);
        return false;
    }
    std::optional<float> duration = data_ ? data_->FindAnimation(animation) : std::nullopt;
    if (!duration) {
        Log::Error("SkeletonAnimation on \"" + name() + "\": animation not found: " + std::string(animation), this);
        return false;
    }
    // Setting track 3 on an empty vector creates slots 0 to 3, with 0 to 2 idle. Growing may move
    // the entries, so a pointer from Get must not be kept across this call.
    if (static_cast<int>(tracks_.size()) <= track) tracks_.resize(static_cast<std::size_t>(track) + 1);
    TrackEntry& t = tracks_[static_cast<std::size_t>(track)];
    // A full reset makes replaying the same animation start at time 0 and not complete.
    t = TrackEntry{};
    t.animation = std::string(animation);
    t.duration = *duration;
    t.loop = loop;
    // Advance skips the entry while the frame number matches, so the start does not depend on
    // whether this call came before or after the system's step.
    t.heldFrame = Time::frameCount();
    return true;
}

// Blanks the slot instead of erasing it, so higher tracks keep their indices.
void SkeletonAnimation::ClearTrack(int track) {
    if (track >= 0 && track < static_cast<int>(tracks_.size())) tracks_[static_cast<std::size_t>(track)] = TrackEntry{};
}

void SkeletonAnimation::ClearTracks() { tracks_.clear(); }

const SkeletonAnimation::TrackEntry* SkeletonAnimation::Get(int track) const {
    if (track < 0 || track >= static_cast<int>(tracks_.size())) return nullptr;
    const TrackEntry& t = tracks_[static_cast<std::size_t>(track)];
    return t.animation.empty() ? nullptr : &t;
}

std::string SkeletonAnimation::GetCurrentAnimation(int track) const {
    const TrackEntry* t = Get(track);
    return t ? t->animation : std::string();
}

bool SkeletonAnimation::IsLooping(int track) const {
    const TrackEntry* t = Get(track);
    return t && t->loop;
}

// Looping does not wrap the time: a 2 second loop played for 5 seconds reports 5.
float SkeletonAnimation::GetTrackTime(int track) const {
    const TrackEntry* t = Get(track);
    return t ? static_cast<float>(t->time) : 0.0f;
}

float SkeletonAnimation::GetAnimationDuration(int track) const {
    const TrackEntry* t = Get(track);
    return t ? t->duration : 0.0f;
}

// A looping animation counts as complete from the end of its first loop onward.
bool SkeletonAnimation::IsComplete(int track) const {
    const TrackEntry* t = Get(track);
    return t && t->completions > 0;
}

void SkeletonAnimation::SetTimeScale(float scale) {
    if (!std::isfinite(scale) || scale < 0.0f) {
        Log::Warning("SkeletonAnimation on \"" + name() + "\": time scale must be a finite value >= 0; using 0", this);
        scale = 0.0f;
    }
    timeScale_ = scale;
}

int SkeletonAnimation::AddCompleteListener(CompleteListener listener) {
    const int id = nextListener_++;
    listeners_.emplace_back(id, std::move(listener));
    return id;
}

void SkeletonAnimation::RemoveCompleteListener(int id) {
    for (auto it = listeners_.begin(); it != listeners_.end(); ++it)
        if (it->first == id) {
            listeners_.erase(it);
            return;
        }
}

void SkeletonAnimation::Advance(float deltaTime) {
    // A bad delta becomes a zero step instead of an early return, so zero-length animations still
    // complete.
    if (!std::isfinite(deltaTime) || deltaTime < 0.0f) deltaTime = 0.0f;
    const std::int64_t frame = Time::frameCount();
    std::vector<std::pair<int, std::string>> completed;
    for (std::size_t i = 0; i < tracks_.size(); ++i) {
        TrackEntry& t = tracks_[i];
        if (t.animation.empty() || t.heldFrame == frame) continue;
        const double prev = t.time;
        t.time += static_cast<double>(deltaTime) * timeScale_;
        const double d = t.duration;
        int ends = 0;
        if (d <= 0.0) {
            // A zero-length animation completes at its first step (and, looping, at every step).
            ends = (t.loop || t.completions == 0) ? 1 : 0;
        } else if (t.loop) {
            // Counts the loop ends crossed in this step: with d 0.5, going from 0.4 to 1.6 gives
            // floor(3.2) - floor(0.8) = 3.
            ends = static_cast<int>(std::floor(t.time / d) - std::floor(prev / d));
        } else {
            // Time keeps growing past the end, so just the crossing step counts: with d 1, going
            // from 0.9 to 1.1 gives one end, and later steps start beyond d and give none.
            ends = (prev < d && t.time >= d) ? 1 : 0;
        }
        ends = std::clamp(ends, 0, 64);  // a tiny loop at a high time scale would flood the listeners
        for (int k = 0; k < ends; ++k) completed.emplace_back(static_cast<int>(i), t.animation);
        t.completions += ends;
    }
    // Completions are already counted here, so IsComplete works without listeners.
    if (completed.empty() || listeners_.empty()) return;
    // A listener may destroy this component, so the handle is tested after each call before
    // members are used again.
    Handle<SkeletonAnimation> self(this);
    // With the copy, a listener removed during this round still gets its calls, and one added
    // waits for a later step.
    const auto listeners = listeners_;  // a listener may add or remove listeners
    for (const auto& done : completed) {
        for (const auto& entry : listeners) {
            // Named copies: clang 14 cannot capture structured bindings in a lambda.
            const auto& listener = entry.second;
            Component::Guard("skeleton complete listener", this,
                             [&] { listener(done.first, done.second); });
            if (!self) return;
        }
    }
}

}  // namespace engine
