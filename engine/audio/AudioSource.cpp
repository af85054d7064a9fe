/*
 * Tracks the playback state of a sound source: a clip position, play and pause flags and a list of
 * one-shots. Play and PlayOneShot make sure the source is registered with the AudioSystem, stamp
 * the current frame and record a log entry; the system then calls Advance, which moves the sounds
 * on and records their ends. One pause flag covers the clip and the one-shots together. Starting a
 * sound uses AudioSystem::Instance, which creates the system if need be, while the other paths use
 * Find and go unrecorded when it gives null.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioFields.h"
#include "engine/audio/AudioSystem.h"
#include "engine/frame/Time.h"
#include "engine/object/TypeRegistry.h"
#include "engine/system/Log.h"

namespace engine {

namespace {

// Runs during static initialisation; the bool exists only to hold the result of the chain.
// Properties are bound to the public setters, so their clamping applies to these values too.
const bool registered = TypeRegistry::Register<AudioSource>("AudioSource")
    .Property<bool>("loop", &AudioSource::loop, &AudioSource::SetLoop)
    .Property<float>("volume", &AudioSource::volume, &AudioSource::SetVolume)
    .Property<bool>("mute", &AudioSource::mute, &AudioSource::SetMute)
    .Property<float>("pitch", &AudioSource::pitch, &AudioSource::SetPitch)
    .Property<bool>("playOnAwake", &AudioSource::playOnAwake, &AudioSource::SetPlayOnAwake)
    .Property<std::shared_ptr<const AudioClip>>("clip", &AudioSource::clip, &AudioSource::SetClip)
    .Done();

}  // namespace

// Adds the source to the system's list at most once, since Step would advance a source listed
// twice at double speed.
void AudioSource::Track() {
    if (tracked_) return;
    tracked_ = true;
    AudioSystem::Instance().Track(this);
}

// Each call with playOnAwake_ set starts the clip again from 0. Testing clip_ first avoids Play's
// warning for a source without one.
void AudioSource::OnEnable() {
    Track();
    if (playOnAwake_ && clip_) Play();
}

void AudioSource::OnDisable() { StopPlayback(true); }

void AudioSource::SetClip(std::shared_ptr<const AudioClip> clip) {
    // Compared by pointer: setting the same clip again leaves playback and position as they are.
    if (clip == clip_) return;
    if (playing_ || paused_) {
        // The old clip stops; one-shots go on.
        if (AudioSystem* sys = AudioSystem::Find())
            sys->Record(AudioEventKind::Stop, *this, clip_.get(), EffectiveVolume());
        playing_ = false;
        paused_ = false;
    }
    // Replaced only after the Stop entry is recorded, because that entry must name the old clip.
    clip_ = std::move(clip);
    time_ = 0.0;
}

void AudioSource::Play() {
    if (!clip_) {
        Log::Warning("AudioSource on \"" + name() + "\": Play without a clip", this);
        return;
    }
    if (!isActiveAndEnabled()) {
        Log::Warning("AudioSource on \"" + name() + "\": can not play a disabled audio source", this);
        return;
    }
    Track();
    playing_ = true;
    paused_ = false;
    time_ = 0.0;
    // Lets Advance recognise the starting frame and leave the position at 0 during it.
    startFrame_ = Time::frameCount();
    AudioSystem::Instance().Record(AudioEventKind::Play, *this, clip_.get(), EffectiveVolume());
}

void AudioSource::StopPlayback(bool record) {
    // Read before the state is cleared, so stopping an idle source records nothing. One entry
    // covers the clip and all one-shots.
    const bool was = playing_ || paused_ || !oneShots_.empty();
    playing_ = false;
    paused_ = false;
    time_ = 0.0;
    oneShots_.clear();
    if (record && was)
        if (AudioSystem* sys = AudioSystem::Find())
            sys->Record(AudioEventKind::Stop, *this, clip_.get(), EffectiveVolume());
}

void AudioSource::Stop() { StopPlayback(true); }

void AudioSource::Pause() {
    if (paused_ || (!playing_ && oneShots_.empty())) return;
    paused_ = true;
    if (AudioSystem* sys = AudioSystem::Find())
        sys->Record(AudioEventKind::Pause, *this, clip_.get(), EffectiveVolume());
}

void AudioSource::UnPause() {
    if (!paused_) return;
    // Pause leaves playing_ and time_ alone, so clearing the flag is enough for the clip to go on
    // from where it was.
    paused_ = false;
    if (AudioSystem* sys = AudioSystem::Find())
        sys->Record(AudioEventKind::UnPause, *this, clip_.get(), EffectiveVolume());
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale) {
    if (!clip) {
        Log::Warning("AudioSource on \"" + name() + "\": PlayOneShot without a clip", this);
        return;
    }
    if (!isActiveAndEnabled()) {
        Log::Warning("AudioSource on \"" + name() + "\": can not play a disabled audio source", this);
        return;
    }
    // A NaN is not less than 0, so the finite test is what catches it. There is no upper limit on
    // the scale.
    if (!std::isfinite(volumeScale) || volumeScale < 0.0f) {
        Log::Warning("AudioSource on \"" + name() + "\": PlayOneShot volume scale must be >= 0; using 1", this);
        volumeScale = 1.0f;
    }
    Track();
    // The flag is shared, so a new one-shot also resumes a paused clip and earlier one-shots.
    paused_ = false;
    OneShot s;
    s.clip = std::move(clip);
    s.volumeScale = volumeScale;
    s.startFrame = Time::frameCount();
    // Must come before the push_back, which moves the clip pointer out of s.
    AudioSystem::Instance().Record(AudioEventKind::PlayOneShot, *this, s.clip.get(), EffectiveVolume() * volumeScale);
    oneShots_.push_back(std::move(s));
}

bool AudioSource::isPlaying() const { return !paused_ && (playing_ || !oneShots_.empty()); }

void AudioSource::SetTime(float seconds) {
    if (!std::isfinite(seconds) || seconds < 0.0f) return;
    const double len = clip_ ? clip_->length : 0.0f;
    // With a clip of 3 seconds, 5 becomes 3; without a clip the limit is 0.
    time_ = std::min(static_cast<double>(seconds), len);
}

void AudioSource::SetVolume(float volume) {
    // A NaN would pass through std::clamp, since both of its comparisons are false.
    if (!std::isfinite(volume)) {
        Log::Warning("AudioSource on \"" + name() + "\": volume must be finite", this);
        return;
    }
    volume_ = std::clamp(volume, 0.0f, 1.0f);
}

void AudioSource::SetPitch(float pitch) {
    if (!std::isfinite(pitch)) {
        Log::Warning("AudioSource on \"" + name() + "\": pitch must be finite", this);
        return;
    }
    pitch_ = std::clamp(pitch, -3.0f, 3.0f);
}

// Worked out on each call, so mixer changes show in the next log entry. The group refers to its
// mixer weakly; once the mixer is gone the gain is 1. Volume 0.5 with a gain of 0.5 gives 0.25.
float AudioSource::EffectiveVolume() const {
    if (mute_) return 0.0f;
    float gain = 1.0f;
    if (group_)
        if (auto mixer = group_->mixer.lock()) gain = mixer->GroupGain(group_->name);
    return volume_ * gain;
}

void AudioSource::Advance(float deltaTime) {
    if (paused_) return;
    if (!std::isfinite(deltaTime) || deltaTime < 0.0f) deltaTime = 0.0f;
    const std::int64_t frame = Time::frameCount();
    // A pitch of -2 turns 0.02 s into a step of 0.04 s; at pitch 0 the sounds stay active without
    // moving.
    const double step = static_cast<double>(deltaTime) * std::fabs(pitch_);
    AudioSystem* sys = AudioSystem::Find();
    if (playing_ && clip_ && startFrame_ != frame) {
        time_ += step;
        const double len = clip_->length;
        if (loop_) {
            // Keeps the overshoot: 2.9 + 0.2 in a clip of 3 seconds goes on at 0.1. The length
            // test avoids fmod by 0, which gives NaN.
            if (len > 0.0) time_ = std::fmod(time_, len);
        } else if (time_ >= len) {
            playing_ = false;
            time_ = 0.0;
            if (sys) sys->Record(AudioEventKind::End, *this, clip_.get(), EffectiveVolume());
        }
    }
    for (auto it = oneShots_.begin(); it != oneShots_.end();) {
        if (it->startFrame != frame) it->elapsed += step;
        // The frame test also keeps a clip of length 0 alive until the frame after its start. The
        // end is recorded before erase, which destroys the entry.
        if (it->startFrame != frame && it->elapsed >= it->clip->length) {
            if (sys)
                sys->Record(AudioEventKind::OneShotEnd, *this, it->clip.get(), EffectiveVolume() * it->volumeScale);
            it = oneShots_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine
