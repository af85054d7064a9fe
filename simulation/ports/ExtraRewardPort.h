#pragma once

// The in-scene reward pop-up (UIExtraReward, to come).
class ExtraRewardPort {
public:
    virtual ~ExtraRewardPort() = default;

    // Opened with a boxed EExtraReward value.
    virtual void Open(int) {}
};
