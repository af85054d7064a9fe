#pragma once

#include <string>

#include "data/RecordJson.h"

// The login profile kept in the player state (OpenDB). Nothing fills it yet; it is saved as is.
class authdb {
public:
    std::string openid;
    std::string Nickname;
    std::string AvatarURL;
    std::string Province;
    std::string City;
    std::string Gender;
    std::string unionid;
    std::string loginType;

    static const RecordFields<authdb>& Fields();
};
