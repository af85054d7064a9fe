#pragma once

#include <string>

// The offline-income screen (screens/UIOfflineReward), opened at login with "money,minutes".
// Without one nothing shows and nothing is credited.
class OfflineRewardPort {
public:
    virtual ~OfflineRewardPort() = default;

    virtual bool Active() const { return false; }
    virtual void Open(const std::string&) {}
};
