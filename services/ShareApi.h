#pragma once

#include <memory>

// The short-video platform client. The save store makes its single instance, kept in the run state; nothing in the game
// starts any of its requests.
class ShareApi {
public:
    // The run's client (RunState::shareClient); null until the save store makes it.
    static std::shared_ptr<ShareApi>& inst();

    explicit ShareApi(int retries) : retryTimes(retries) {}

    int retryTimes = 2;
};
