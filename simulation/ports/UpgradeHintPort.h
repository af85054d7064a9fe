#pragma once

// The level-up hint pop-up (UIUpgradeHint), opened when a restaurant levels up. Without the
// pop-up the level still rises and nothing shows.
class UpgradeHintPort {
public:
    virtual ~UpgradeHintPort() = default;
    virtual bool Active() const { return false; }
    virtual void Open() {}
};
