/*
 * Works out a player's age from the stored birthday, sets the adult flag from that age and picks
 * the allowed seconds from that flag. InitData runs the three steps in this order because each
 * reads what the one before it wrote. The date from Fun::GetServerDate decides the age, while the
 * device clock decides the weekday.
 */
#include "data/FCMData.h"

#include "core/CFunc.h"
#include "core/DateTime.h"
#include "core/Fun.h"
#include "core/FunManager.h"
#include "data/UserData.h"
#include "engine/frame/DeviceClock.h"

const RecordFields<FCMData>& FCMData::Fields() {
    static const RecordFields<FCMData> fields = RecordFields<FCMData>()
                                                    .Add("uAge", &FCMData::uAge)
                                                    .Add("Sec", &FCMData::Sec)
                                                    .Add("mCost", &FCMData::mCost)
                                                    .Add("idCard", &FCMData::idCard)
                                                    .Add("fcmPI", &FCMData::fcmPI)
                                                    .Add("aDult", &FCMData::aDult);
    return fields;
}

void FCMData::InitData(std::string_view) {
    mCost = 0.0f;
    // An identity number is a secret the game has no use for once the check has passed.
    idCard.clear();
    uAge = getAge();
    aDult = uAge >= FCMState::fcm18 ? 1 : 0;
    ResetFCMSec();
    if (UserData::inst()) UserData::inst()->SetNeedsave(true);
}

int FCMData::getAge() const {
    const DateTime today = Fun::GetServerDate();
    const std::string birthday = UserData::inst() ? UserData::inst()->birthday().value_or("") : std::string();
    return AgeOn(birthday, today.Year(), today.Month(), today.Day());
}

int FCMData::AgeOn(std::string_view birthday, int year, int month, int day) {
    const auto born = DateTime::Parse(birthday);
    if (!born) return 0;
    int age = year - born->Year();
    // The plain year difference is one too high until the birthday has come round: born
    // 2010-06-15, 2024-06-14 gives 14 - 1 = 13, and the next day gives 14.
    if (month < born->Month() || (month == born->Month() && day < born->Day())) --age;
    return age < 0 ? 0 : age;
}

void FCMData::ResetFCMSec() {
    if (aDult == 1) {
        Sec = 999999;
        return;
    }
    const int weekday = engine::DeviceClock::LocalNow().dayOfWeek;
    Sec = weekday == 0 || weekday == 6 ? 10800 : 5400;
}

int FCMData::clcAge(std::string_view idcard) {
    std::string year;
    if (idcard.size() == 15) {
        // The short form has only two year digits, so the century is put in front: "85" becomes
        // 1985.
        year = "19" + std::string(idcard.substr(6, 2));
    } else if (idcard.size() == 18) {
        year = std::string(idcard.substr(6, 4));
    } else {
        return FCMState::noset;
    }
    const FunManager* clock = FunManager::Instance();
    const int now = clock ? clock->GetServerDateTime().Year() : DateTime::Now().Year();
    return now - CFunc::ParseInt32(year).value_or(0);
}

bool FCMData::CheckDonotLoginTime() {
    const int hour = engine::DeviceClock::LocalNow().hour;
    // Hours are whole numbers, so the span runs from 22:00 to 07:59; 21:59 is still outside it.
    return hour > 21 || hour < 8;
}
