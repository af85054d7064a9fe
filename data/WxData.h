#pragma once

#include <string>

// A social-login token pair; nothing uses it.
class WxData {
public:
    std::string openid;
    std::string access_token;
};
