#pragma once

namespace engine {
class SceneObject;
}

// What the records and the services ask of the root object (receiver: start-up's gameRoot).
// Unbound, there is no container and nothing happens.
class GameRootPort {
public:
    virtual ~GameRootPort() = default;
    // The parent of one-shot sound objects; null when there is none.
    virtual engine::SceneObject* SoundContainer() const { return nullptr; }
    // The resources-loaded flag: the loading routine may go on to the restaurant's set-up.
    virtual void SetResLoadFinish() {}
    // Saves the player record and quits the application.
    virtual void ExitApp() {}
};
