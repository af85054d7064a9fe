#pragma once

// The level-up hint pop-up (UIUpgradeHint). Nothing in the restaurant raises its level or opens
// the hint today; content that does opens it here. Without the pop-up nothing shows.
class UpgradeHintPort {
public:
    virtual ~UpgradeHintPort() = default;
    virtual bool Active() const { return false; }
    virtual void Open() {}
};
