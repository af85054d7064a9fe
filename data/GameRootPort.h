#pragma once

namespace engine {
class SceneObject;
}

// What the records and the services ask of the root object (receiver: start-up's gameRoot).
// Unbound, there is no container, nothing happens and the times read 0.
class GameRootPort {
public:
    virtual ~GameRootPort() = default;
    // The parent of one-shot sound objects; null when there is none.
    virtual engine::SceneObject* SoundContainer() const { return nullptr; }
    // The resources-loaded flag: the loading routine may go on to the restaurant's set-up.
    virtual void SetResLoadFinish() {}
    // Saves the player record and quits the application.
    virtual void ExitApp() {}
    // The game time at which the root object started (0 without one).
    virtual float GameStartTime() const { return 0.0f; }
    // Real seconds the application spent paused last time (0 without one).
    virtual float PauseLongTime() const { return 0.0f; }
};
