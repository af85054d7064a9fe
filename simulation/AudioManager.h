#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/LMonoSingleton.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/object/Handle.h"
#include "engine/object/SerializedDictionary.h"

namespace engine {
class AudioSource;
}

// Sound clips by name, as the scene keeps them (two parallel lists).
using StringAudioClipDictionary = engine::SerializedDictionary<std::string, std::shared_ptr<const engine::AudioClip>>;

// The game's one front for sound: the background music, one effects source playing clips by
// name, the three volume parameters of the mixer (dB), and the player's switches for sound,
// music and vibration, kept in the player state so they survive restarts.
class AudioManager : public LMonoSingleton<AudioManager> {
public:
    static constexpr float kMinVolumeDb = -80.0f;
    static constexpr float kMaxVolumeDb = 20.0f;

    bool _isSound = true;
    bool _isMusic = true;
    bool _isVibration = true;
    std::shared_ptr<engine::AudioMixer> _audioMixer;
    engine::Handle<engine::AudioSource> _bgm;
    engine::Handle<engine::AudioSource> _audioSource;
    StringAudioClipDictionary _audioClipDic;
    std::string MasterAudioKey = "Volume_Total";
    std::string BgMusicAudioKey = "Volume_BgMusic";
    std::string AudioClipKey = "Volume_Clip";

    void Awake() override;

    bool IsSound() const { return _isSound; }
    bool IsMusic() const { return _isMusic; }
    bool IsVibration() const { return _isVibration; }

    // Takes the player's stored switches and starts or stops the music by them.
    void AudioInit();
    void SetSoundState(bool state);
    void SetMusicState(bool state);
    void SetVibratorState(bool state);

    static float ClampVolume(float value);
    // Plays the named clip on the one effects source (cutting off the one playing) at that
    // volume for the whole effects group; nothing when sound is off or the name is unknown. With
    // the audio-mixer control in the scene the source plays through its sound-effects group.
    void PlayAudioClip(const std::string& name, bool isLoop = false, float volume = 0.0f);
    // Empties the effects source, whether or not sound is on.
    void StopAudioClip();
    // Vibrates the device for that long when vibration is on.
    void Vibrator(int ms);
    void SetAudioMaster(float volume);
    // Sets the music volume and, for a known clip name, plays that clip as the music.
    void SetBgMusic(float volume, std::string_view bgName = {}, bool isLoop = true);

    // The clip the effects source is playing, "" when none plays.
    std::string PlayingClip() const;
    bool PlayingLoop() const;
    // The mixer group the effects play through; null without a mixer or that group.
    std::shared_ptr<engine::AudioMixerGroup> EffectsGroup() const;
    // The mixer parameter's value in dB; 0 when the mixer or the parameter is missing.
    float MixerValue(std::string_view parameter) const;

private:
    void SetMixer(std::string_view parameter, float volume);
};
