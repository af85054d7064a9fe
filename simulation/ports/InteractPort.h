#pragma once

// The furniture-interaction panel (upgrades/UIInteract). Without one it counts as hidden.
class InteractPort {
public:
    virtual ~InteractPort() = default;

    virtual bool Active() const { return false; }
};
