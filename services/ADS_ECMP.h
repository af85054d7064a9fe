#pragma once

#include <string>

// An eCPM record of an older advert bridge; nothing fills it.
class ADS_ECMP {
public:
    std::string adtype;
    std::string networkName;
    std::string instanceID;
    std::string ecpm;
    std::string scenes;
};
