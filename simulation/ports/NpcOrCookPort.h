#pragma once

#include <string>

// The staff hire panel (upgrades/UINpcOrCook). Without one it counts as hidden.
class NpcOrCookPort {
public:
    virtual ~NpcOrCookPort() = default;

    virtual bool Active() const { return false; }
    // Opened with how it was opened ("1": by a staff member waiting to be hired).
    virtual void Open(const std::string&) {}
};
