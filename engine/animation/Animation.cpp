/*
 * Plays named clips for one component by moving a time value per clip and sending out the events
 * which that time crosses. Play marks a clip as playing and fresh; Advance then moves it, gathers
 * its events through AnimationClip::CollectEvents and ends a Once clip at its length. Clip states
 * live by value in states_, so a pointer from Find holds only until a clip is added or removed.
 * OnEnable puts the component on the AnimationSystem's list, which is what gets Advance called.
 */
#include "engine/animation/Animation.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/AnimationSystem.h"
#include "engine/frame/Time.h"
#include "engine/object/SceneObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/system/Log.h"

namespace engine {

namespace {

const bool registered = TypeRegistry::Register<Animation>("Animation").Done();

}  // namespace

// The system's list takes whatever it is given, so the flag keeps a component that is disabled and
// enabled again from being listed, and advanced, twice.
void Animation::Track() {
    if (tracked_) return;
    tracked_ = true;
    AnimationSystem::Instance().Track(this);
}

void Animation::OnEnable() {
    Track();
    // Find is asked first so that enabling an object whose default clip is absent stays silent;
    // Play would log a warning.
    if (playAutomatically_ && !defaultClip_.empty() && Find(defaultClip_)) Play(defaultClip_);
}

Animation::ClipState* Animation::Find(std::string_view name) {
    for (auto& s : states_)
        if (s.clip.name == name) return &s;
    return nullptr;
}

const Animation::ClipState* Animation::Find(std::string_view name) const {
    for (auto& s : states_)
        if (s.clip.name == name) return &s;
    return nullptr;
}

void Animation::AddClip(AnimationClip clip) {
    if (clip.name.empty()) {
        Log::Warning("Animation on \"" + name() + "\": a clip without a name was not added", this);
        return;
    }
    // Written as a negated >= so that NaN, for which the comparison is false, is caught along with
    // negative lengths.
    if (!(clip.length >= 0.0f)) {
        Log::Warning("Animation on \"" + name() + "\": clip \"" + clip.name + "\" has a bad length; using 0", this);
        clip.length = 0.0f;
    }
    // Overwriting in place keeps the clip's position in states_ and also puts a changed speed back
    // to 1.
    if (ClipState* s = Find(clip.name)) {
        *s = ClipState{};
        s->clip = std::move(clip);
        return;
    }
    ClipState s;
    s.clip = std::move(clip);
    states_.push_back(std::move(s));
}

void Animation::AddClip(AnimationClip clip, std::string newName) {
    clip.name = std::move(newName);
    AddClip(std::move(clip));
}

void Animation::RemoveClip(std::string_view clipName) {
    for (auto it = states_.begin(); it != states_.end(); ++it)
        if (it->clip.name == clipName) {
            // The erase invalidates the iterator, so the loop has to end here. No second match can
            // remain, because AddClip replaces a clip of the same name.
            states_.erase(it);
            return;
        }
}

const AnimationClip* Animation::GetClip(std::string_view clipName) const {
    const ClipState* s = Find(clipName);
    return s ? &s->clip : nullptr;
}

WrapMode Animation::ModeOf(const ClipState& s) const {
    return s.clip.wrapMode == WrapMode::Default ? wrapMode_ : s.clip.wrapMode;
}

bool Animation::Play() {
    if (defaultClip_.empty()) {
        Log::Warning("Animation on \"" + name() + "\": no default clip to play", this);
        return false;
    }
    return Play(defaultClip_);
}

bool Animation::Play(std::string_view clipName) {
    ClipState* target = Find(clipName);
    if (!target) {
        Log::Warning("Animation on \"" + name() + "\": clip \"" + std::string(clipName) + "\" could not be found",
                     this);
        return false;
    }
    // Clips that are not playing are left alone, so a time given to a stopped clip by SetTime
    // survives another clip's start.
    for (auto& s : states_)
        if (&s != target && s.playing) {
            s.playing = false;
            s.time = 0.0;
        }
    // The target starts from its stored time, not necessarily 0. fresh lets an event lying exactly
    // at that time fire, and heldFrame gives Advance a zero step for this frame.
    if (!target->playing) {
        target->playing = true;
        target->fresh = true;
        target->heldFrame = Time::frameCount();
    }
    return true;
}

void Animation::Stop() {
    for (auto& s : states_) {
        s.playing = false;
        s.time = 0.0;
    }
}

void Animation::Stop(std::string_view clipName) {
    if (ClipState* s = Find(clipName)) {
        s->playing = false;
        s->time = 0.0;
    }
}

void Animation::Rewind(std::string_view clipName) {
    if (ClipState* s = Find(clipName)) {
        s->time = 0.0;
        // Ranges normally exclude their start, so without this an event at time 0 would be missed
        // on the replay.
        s->fresh = true;
    }
}

bool Animation::IsPlaying(std::string_view clipName) const {
    const ClipState* s = Find(clipName);
    return s && s->playing;
}

bool Animation::isPlaying() const {
    for (auto& s : states_)
        if (s.playing) return true;
    return false;
}

float Animation::GetTime(std::string_view clipName) const {
    const ClipState* s = Find(clipName);
    return s ? static_cast<float>(s->time) : 0.0f;
}

void Animation::SetTime(std::string_view clipName, float seconds) {
    // A value that is not finite is ignored and a negative one becomes 0. fresh stays as it is, so
    // for a clip already under way an event exactly at the new time does not fire.
    if (ClipState* s = Find(clipName); s && std::isfinite(seconds)) s->time = std::max(0.0f, seconds);
}

float Animation::GetNormalizedTime(std::string_view clipName) const {
    const ClipState* s = Find(clipName);
    // Not wrapped: 2.5 seconds into a looping 1 second clip gives 2.5. A clip of length 0 gives 0
    // rather than a division by zero.
    if (!s || !(s->clip.length > 0.0f)) return 0.0f;
    return static_cast<float>(s->time / static_cast<double>(s->clip.length));
}

float Animation::GetSpeed(std::string_view clipName) const {
    const ClipState* s = Find(clipName);
    return s ? s->speed : 0.0f;
}

void Animation::SetSpeed(std::string_view clipName, float speed) {
    ClipState* s = Find(clipName);
    if (!s) return;
    if (!std::isfinite(speed) || speed < 0.0f) {
        Log::Warning("Animation on \"" + name() + "\": speed must be a finite value >= 0; using 0", this);
        speed = 0.0f;
    }
    s->speed = speed;
}

void Animation::Advance(float deltaTime) {
    if (!std::isfinite(deltaTime) || deltaTime < 0.0f) deltaTime = 0.0f;
    const std::int64_t frame = Time::frameCount();
    // Events go out after every clip has moved, so a receiver may play or stop clips freely.
    struct Pending {
        std::string function;
        MessageArg arg;
    };
    std::vector<Pending> fired;
    for (ClipState& s : states_) {
        if (!s.playing) continue;
        // A held clip still goes through the rest of the loop with a zero step, which is how an
        // event at its start time fires in the frame it was started.
        const double step = s.heldFrame == frame ? 0.0 : static_cast<double>(deltaTime) * s.speed;
        const double prev = s.time;
        s.time += step;
        const WrapMode mode = ModeOf(s);
        const double len = s.clip.length;
        // A Once clip ends only when it has moved, so one held at or past its end waits a frame; a
        // clip of length 0 ends even without a step.
        const bool ends = mode == WrapMode::Once && s.time >= len && (step > 0.0 || len <= 0.0);
        std::vector<AnimationClip::Firing> firings;
        // The range stops at the clip end: length 1, from 0.9 with a step of 0.3 collects (0.9,
        // 1.0]. The max keeps the range from running backwards when SetTime had put the time past
        // the end.
        s.clip.CollectEvents(prev, ends ? std::max(prev, len) : s.time, s.fresh, mode, firings);
        s.fresh = false;
        // Name and parameter are copied because a Firing points into the clip's events, which a
        // receiver could free by replacing or removing the clip.
        for (const auto& f : firings) fired.push_back({f.event->functionName, f.event->parameter});
        if (ends) {
            s.playing = false;
            s.time = 0.0;
        }
    }
    if (fired.empty()) return;
    // A receiver may destroy this component; the handle is tested before the loop goes on to the
    // next message.
    Handle<Animation> self(this);
    for (const Pending& p : fired) {
        SceneObject* owner = gameObject();
        if (!owner) return;
        if (!owner->SendMessage(p.function, p.arg) && warnedReceivers_.insert(p.function).second)
            Log::Warning("Animation on \"" + name() + "\": animation event \"" + p.function + "\" has no receiver",
                         this);
        if (!self) return;
    }
}

}  // namespace engine
