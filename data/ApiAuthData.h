#pragma once

#include <string>

#include "core/DateTime.h"

// A platform token record; nothing fills it. Its tokens are secrets: never logged.
class ApiAuthData {
public:
    DateTime addtime;  // the minimum date until filled
    std::string accessToken;
    int expiresIn = 0;  // seconds
    std::string openId;
    int refreshExpiresIn = 0;  // seconds
    std::string refreshToken;

    bool tokenIsActive() const { return true; }
    // Marks the player record dirty.
    void needsave();
};
