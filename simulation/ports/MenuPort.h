#pragma once

// The menu panel (upgrades/UIMenu). Without one it counts as hidden.
class MenuPort {
public:
    virtual ~MenuPort() = default;

    virtual bool Active() const { return false; }
};
