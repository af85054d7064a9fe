#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/object/Component.h"

namespace engine {

// A sound player. Nothing is heard: the source keeps what plays and how far it is, on real
// (unscaled) time, since sound goes on while the game is paused by a time scale of 0. Its clip
// plays from Play until the clip's length has passed (a looping clip until Stop); one-shots
// play alongside it, each until its own clip ends, and are not affected by the clip or the loop
// flag. A sound started during a frame's updates starts counting from the next frame.
// Disabling the source or its object stops it. Every start, stop and end goes to the
// AudioSystem's log.
class AudioSource : public Component {
public:
    bool WantsFrameHooks() const override { return false; }
    void OnEnable() override;   // plays the clip when playOnAwake is set
    void OnDisable() override;  // stops

    const std::shared_ptr<const AudioClip>& clip() const { return clip_; }
    // A new clip stops the one playing.
    void SetClip(std::shared_ptr<const AudioClip> clip);

    // Plays the clip from the start (restarting it when it plays or is paused). Logged and ignored
    // without a clip or while the source is disabled.
    void Play();
    // Stops the clip and every one-shot.
    void Stop();
    void Pause();
    void UnPause();
    // Plays the clip once alongside whatever plays; volumeScale scales the source's volume.
    void PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale = 1.0f);

    // True while the clip or a one-shot plays (not while paused).
    bool isPlaying() const;
    bool isPaused() const { return paused_; }
    // Seconds into the clip.
    float time() const { return static_cast<float>(time_); }
    void SetTime(float seconds);
    int oneShotCount() const { return static_cast<int>(oneShots_.size()); }

    bool loop() const { return loop_; }
    void SetLoop(bool loop) { loop_ = loop; }
    // 0..1.
    float volume() const { return volume_; }
    void SetVolume(float volume);
    bool mute() const { return mute_; }
    void SetMute(bool mute) { mute_ = mute; }
    // -3..3; playback runs at its magnitude.
    float pitch() const { return pitch_; }
    void SetPitch(float pitch);
    bool playOnAwake() const { return playOnAwake_; }
    void SetPlayOnAwake(bool play) { playOnAwake_ = play; }
    const std::shared_ptr<AudioMixerGroup>& outputAudioMixerGroup() const { return group_; }
    void SetOutputAudioMixerGroup(std::shared_ptr<AudioMixerGroup> group) { group_ = std::move(group); }

    // What would be heard of the clip: volume x the mixer group's gain; 0 when muted.
    float EffectiveVolume() const;

    // One step of deltaTime real seconds. The AudioSystem calls it.
    void Advance(float deltaTime);

private:
    struct OneShot {
        std::shared_ptr<const AudioClip> clip;
        float volumeScale = 1.0f;
        double elapsed = 0.0;
        std::int64_t startFrame = -1;
    };
    void StopPlayback(bool record);
    void Track();

    std::shared_ptr<const AudioClip> clip_;
    std::shared_ptr<AudioMixerGroup> group_;
    std::vector<OneShot> oneShots_;
    double time_ = 0.0;
    std::int64_t startFrame_ = -1;
    bool playing_ = false;
    bool paused_ = false;
    bool loop_ = false;
    float volume_ = 1.0f;
    bool mute_ = false;
    float pitch_ = 1.0f;
    bool playOnAwake_ = true;
    bool tracked_ = false;
};

}  // namespace engine
