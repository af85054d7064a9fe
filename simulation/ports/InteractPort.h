#pragma once

// The furniture-interaction panel (UIInteract, to come). Without one it counts as hidden.
class InteractPort {
public:
    virtual ~InteractPort() = default;

    virtual bool Active() const { return false; }
};
