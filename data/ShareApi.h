#pragma once

#include <memory>

// The short-video platform client. The save store makes its single instance; nothing in the game
// starts any of its requests.
class ShareApi {
public:
    static inline std::shared_ptr<ShareApi> inst;

    explicit ShareApi(int retries) : retryTimes(retries) {}

    int retryTimes = 2;
};
