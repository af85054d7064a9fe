#pragma once

// The game's bundled audio manager (content/audio/AudioManager.json: the sources, the mixer and
// the clip table), put into the running engine for tests that don't boot the game.

#include "engine/content/ContentLoader.h"
#include "engine/content/PackagedAssets.h"
#include "engine/frame/Engine.h"
#include "engine/object/SceneObject.h"
#include "simulation/AudioManager.h"
#include "support/BundledScene1.h"

namespace bundled {

// Null when the content can't be read; the content root is set to the source tree's content/.
inline AudioManager* AddAudio(engine::Engine& engine) {
    engine::ContentLoader::Of(engine).SetContentRoot(ContentDir().string());
    const engine::SceneObject* original = engine::PackagedAssets::Load<engine::SceneObject>("audio/AudioManager.json");
    if (!original) return nullptr;
    engine::SceneObject* copy = engine::SceneObject::Instantiate(original);
    return copy ? copy->GetComponent<AudioManager>() : nullptr;
}

}  // namespace bundled
