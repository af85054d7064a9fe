#pragma once

namespace engine {
class AudioSource;
}

// The audio-mixer control (effects/CSoundManager) as the sound players below it reach it. Unbound,
// a source keeps the output it has.
class SoundManagerPort {
public:
    virtual ~SoundManagerPort() = default;
    // Routes the source into the sound-effects group.
    virtual void SetEffectSoundMixer(engine::AudioSource& /*one*/) {}
};
