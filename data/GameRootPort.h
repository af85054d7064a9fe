#pragma once

namespace engine {
class SceneObject;
}

// What the records ask of the root object (receiver: start-up's gameRoot). Unbound, there is no
// container.
class GameRootPort {
public:
    virtual ~GameRootPort() = default;
    // The parent of one-shot sound objects; null when there is none.
    virtual engine::SceneObject* SoundContainer() const { return nullptr; }
};
