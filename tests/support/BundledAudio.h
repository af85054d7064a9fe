#pragma once

// The game's bundled audio manager (content/audio/AudioManager.json: the sources, the mixer and
// the clip table) and audio-mixer control, put into the running engine for tests that don't boot
// the game.

#include "effects/CSoundManager.h"
#include "engine/content/ContentLoader.h"
#include "engine/content/PackagedAssets.h"
#include "engine/frame/Engine.h"
#include "engine/object/SceneObject.h"
#include "simulation/AudioManager.h"
#include "support/BundledScene1.h"

namespace bundled {

// The component of a bundled template instanced into the running engine; null when the content
// can't be read. The content root is set to the source tree's content/.
template <class T>
T* AddBundled(engine::Engine& engine, const char* path) {
    engine::ContentLoader::Of(engine).SetContentRoot(ContentDir().string());
    const engine::SceneObject* original = engine::PackagedAssets::Load<engine::SceneObject>(path);
    if (!original) return nullptr;
    engine::SceneObject* copy = engine::SceneObject::Instantiate(original);
    return copy ? copy->GetComponent<T>() : nullptr;
}

inline AudioManager* AddAudio(engine::Engine& engine) {
    return AddBundled<AudioManager>(engine, "audio/AudioManager.json");
}

// The audio-mixer control (content/audio/CSoundManager.json).
inline CSoundManager* AddSoundManager(engine::Engine& engine) {
    return AddBundled<CSoundManager>(engine, "audio/CSoundManager.json");
}

}  // namespace bundled
