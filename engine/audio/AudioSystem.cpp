/*
 * Advances the tracked audio sources on unscaled time and keeps a bounded log of their events.
 * Sources add themselves through Track and report through Record; OnAfterUpdate calls Step, which
 * runs Advance on each live, enabled source, and the ends found there come back through Record.
 * Handles let Step skip destroyed sources and then drop them.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/frame/Engine.h"
#include "engine/frame/Time.h"

namespace engine {

AudioSystem& AudioSystem::Instance() {
    if (Engine* engine = Engine::Get()) {
        if (auto* system = engine->GetSystem<AudioSystem>()) return *system;
        return *engine->AddSystem<AudioSystem>();
    }
    static AudioSystem standalone;
    return standalone;
}

// Neither creates the system nor returns the standalone one, so it gives null without an engine.
AudioSystem* AudioSystem::Find() {
    Engine* engine = Engine::Get();
    return engine ? engine->GetSystem<AudioSystem>() : nullptr;
}

void AudioSystem::Track(AudioSource* source) { sources_.emplace_back(source); }

void AudioSystem::Record(AudioEventKind kind, const AudioSource& source, const AudioClip* clip, float volume) {
    // Needed for the trimming loop below: with capacity 0 its condition would hold even for an
    // empty log, and pop_front would be undefined.
    if (capacity_ == 0) return;
    AudioLogEntry e;
    e.kind = kind;
    e.time = Time::unscaledTime();
    e.frame = Time::frameCount();
    e.source = source.name();
    e.sourceId = source.GetInstanceID();
    e.clip = clip ? clip->name : std::string();
    e.loop = source.loop();
    e.volume = volume;
    while (log_.size() >= capacity_) log_.pop_front();
    log_.push_back(std::move(e));
}

std::vector<AudioLogEntry> AudioSystem::Entries(AudioEventKind kind, std::string_view clip) const {
    std::vector<AudioLogEntry> out;
    for (const AudioLogEntry& e : log_)
        if (e.kind == kind && (clip.empty() || e.clip == clip)) out.push_back(e);
    return out;
}

void AudioSystem::SetLogCapacity(std::size_t capacity) {
    capacity_ = capacity;
    while (log_.size() > capacity_) log_.pop_front();
}

void AudioSystem::Step(float unscaledDeltaTime) {
    // Fixed before the loop, so a source tracked during an Advance waits for the next Step. The
    // handle is copied because such an addition may reallocate the vector.
    const std::size_t count = sources_.size();
    for (std::size_t i = 0; i < count; ++i) {
        const Handle<AudioSource> h = sources_[i];
        if (AudioSource* s = h.Get(); s && s->isActiveAndEnabled()) s->Advance(unscaledDeltaTime);
    }
    sources_.erase(std::remove_if(sources_.begin(), sources_.end(), [](const Handle<AudioSource>& h) { return !h; }),
                   sources_.end());
}

void AudioSystem::OnAfterUpdate() { Step(Time::unscaledDeltaTime()); }

}  // namespace engine
