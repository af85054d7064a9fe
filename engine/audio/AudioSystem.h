#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "engine/frame/EngineSystem.h"
#include "engine/object/Handle.h"

namespace engine {

class AudioSource;
struct AudioClip;

enum class AudioEventKind { Play, PlayOneShot, Stop, Pause, UnPause, End, OneShotEnd };

// One line of the play log: what happened to which source, when.
struct AudioLogEntry {
    AudioEventKind kind = AudioEventKind::Play;
    float time = 0.0f;  // unscaled seconds since start
    std::int64_t frame = 0;
    std::string source;  // the source's object name
    int sourceId = 0;    // the source's instance id
    std::string clip;
    bool loop = false;
    float volume = 0.0f;  // the source's effective volume (times the one-shot's scale)
};

// Steps the audio sources after the frame's update hooks on unscaled time, and keeps the log
// of what started, stopped and ended, oldest first, for tests and the headless summary. The
// log keeps the latest logCapacity entries.
class AudioSystem : public EngineSystem {
public:
    static constexpr SystemOrder kOrder = SystemOrder::Audio;
    // The running engine's system (added to it on first use); a standalone one without an engine.
    static AudioSystem& Instance();
    static AudioSystem* Find();

    void Track(AudioSource* source);
    void Record(AudioEventKind kind, const AudioSource& source, const AudioClip* clip, float volume);

    const std::deque<AudioLogEntry>& log() const { return log_; }
    // Entries of that kind for that clip (all clips when empty).
    std::vector<AudioLogEntry> Entries(AudioEventKind kind, std::string_view clip = {}) const;
    void ClearLog() { log_.clear(); }
    std::size_t logCapacity() const { return capacity_; }
    void SetLogCapacity(std::size_t capacity);

    void Step(float unscaledDeltaTime);
    void OnAfterUpdate() override;

private:
    std::vector<Handle<AudioSource>> sources_;
    std::deque<AudioLogEntry> log_;
    std::size_t capacity_ = 4096;
};

}  // namespace engine
