#pragma once

#include <string>
#include <string_view>

#include "data/RecordJson.h"

// Constants of the minor-protection check: age thresholds (only noset and fcm18 are used) and a
// server path no request uses.
class FCMState {
public:
    static constexpr int noset = 0;
    static constexpr int fcm8 = 8;
    static constexpr int fcm16 = 16;
    static constexpr int fcm18 = 18;
    static constexpr std::string_view fcmApi = "/api/fcm";
};

// The minor-protection record, kept in the player state (fcmData) and saved with it.
class FCMData {
public:
    int uAge = FCMState::noset;
    int Sec = 0;         // allowed play seconds; nothing reads it
    float mCost = 0.0f;  // seconds used
    // Kept in the file format, always empty: the identity number is never stored.
    std::string idCard;
    std::string fcmPI;
    int aDult = 0;  // 1 for a player of 18 or older

    static const RecordFields<FCMData>& Fields();

    // After a passed check (the birthday is already in the player state): the age from the
    // birthday, the adult flag and the allowed seconds; the player state is marked dirty. The
    // identity number is not kept.
    void InitData(std::string_view idcard);
    // Whole years from the player state's birthday ("yyyy-MM-dd") to the game clock's today; 0
    // for no or a bad birthday, never negative.
    int getAge() const;
    static int AgeOn(std::string_view birthday, int year, int month, int day);
    // 999999 for an adult; otherwise 10800 on a Saturday or Sunday of the device's week, else 5400.
    void ResetFCMSec();
    // Age by birth year only (15 or 18 characters, else noset). Dormant: nothing calls it.
    static int clcAge(std::string_view idcard);
    // The device's local hour is after 21 or before 8. Dormant: nothing calls it.
    static bool CheckDonotLoginTime();
};
