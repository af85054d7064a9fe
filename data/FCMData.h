#pragma once

#include <string>

#include "data/RecordJson.h"

// Where the minor-protection check stands for this player.
enum class FCMState { noset = 0 };

// The minor-protection record, kept in the player state (fcmData) and saved with it.
class FCMData {
public:
    int uAge = static_cast<int>(FCMState::noset);
    int Sec = 0;         // allowed play seconds
    float mCost = 0.0f;  // seconds used
    std::string idCard;
    std::string fcmPI;
    int aDult = 0;  // 1 for a player of 18 or older

    static const RecordFields<FCMData>& Fields();
};
