#pragma once

#include <string>

#include "core/LMonoSingleton.h"

// Music and sound effects. Here the calls the restaurant makes; the clip table, the sources and
// the mixer come with the audio manager itself.
class AudioManager : public LMonoSingleton<AudioManager> {
public:
    bool _isVibration = true;
    // The clip the sound-effect source plays ("" when none).
    std::string playingEffect;
    bool playingLoop = false;

    int audioInits = 0;

    void AudioInit() { ++audioInits; }
    void PlayAudioClip(const std::string& name, bool loop = false, float volumeDb = 0.0f);
    void StopAudioClip();
    // Vibrates the device for that long when vibration is on.
    void Vibrator(int milliseconds);
};
