#pragma once

// The in-scene reward pop-up (screens/UIExtraReward). Without one nothing opens.
class ExtraRewardPort {
public:
    virtual ~ExtraRewardPort() = default;

    virtual bool Active() const { return false; }
    // Opened with an EExtraReward value (1 the money heap, 2 the new-dish buff).
    virtual void Open(int) {}
    // A restaurant is left: the heap's pending close and return are dropped with its HUD button.
    virtual void ClearPending() {}
};
