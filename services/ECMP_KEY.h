#pragma once

#include <string_view>

#include "core/DateTime.h"
#include "services/AdsTypeEnum.h"

// An eCPM gate of an older advert bridge: floors for interstitial and rewarded adverts and a date
// after which registered players count. Nothing calls it. Its values are the run's (RunState).
class ECMP_KEY {
public:
    // "interstitial floor,rewarded floor,date": exactly three parts or nothing changes. A floor
    // that is not a plain finite number (read without locale) is 0; a date that does not parse is
    // the game clock's now. isinit when both floors are above 0.
    static void init(std::string_view ecpm_config);
    // With the gate set and a save store: a player registered after openTime and an eCPM at
    // least the kind's floor. Banner never.
    static bool checkEcpm(AdsTypeEnum type, float ecpm);

    static bool isinit();
    static float cpecpm();
    static float jlecpm();
    // The local time of the class's first use until init sets it.
    static DateTime openTime();
};
