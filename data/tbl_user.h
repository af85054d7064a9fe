#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/DateTime.h"
#include "core/Fun.h"
#include "data/tbl_db.h"

// The login record, record type "user": the account's identity (uid, pwd and the account number
// cid that the game server assigns), login counts and dates, level and experience. Every setter
// marks the record dirty. The only record ever queued for upload.
class tbl_user : public tbl_db {
public:
    static constexpr std::string_view type = "user";
    // The default of taskP when it was never set.
    static constexpr std::string_view kEmptyTaskP = "0|0|0|0|0|0";

    // Not saved: cleared when a saved record is loaded and by the account facade.
    TBL_DB_PROPERTY(bool, isNewUser, SetIsNewUser, true)
    TBL_DB_PROPERTY(std::int64_t, cid, SetCid, 0)
    // 36-character lower-case hyphenated id.
    TBL_DB_PROPERTY(std::string, uid, SetUid, "")
    // 32 lower-case hexadecimal digits.
    TBL_DB_PROPERTY(std::string, pwd, SetPwd, "")
    TBL_DB_PROPERTY(int, money, SetMoney, 0)
    TBL_DB_PROPERTY(int, gold, SetGold, 0)
    TBL_DB_PROPERTY(int, jltimes, SetJltimes, 0)
    TBL_DB_PROPERTY(int, fxtimes, SetFxtimes, 0)
    TBL_DB_PROPERTY(std::string, ip, SetIp, "")
    TBL_DB_PROPERTY(std::string, dataP, SetDataP, "")
    TBL_DB_PROPERTY(DateTime, regtime, SetRegtime, Fun::GetServerDate())
    TBL_DB_PROPERTY(std::string, qqdata, SetQqdata, "")
    TBL_DB_PROPERTY(int, logintimes, SetLogintimes, 1)
    TBL_DB_PROPERTY(int, logindays, SetLogindays, 1)
    TBL_DB_PROPERTY(DateTime, logindate, SetLogindate, Fun::GetServerDate())
    TBL_DB_PROPERTY(std::string, firstjs, SetFirstjs, "")
    TBL_DB_PROPERTY(int, backreward, SetBackreward, 0)
    TBL_DB_PROPERTY(std::string, channel, SetChannel, "")
    TBL_DB_PROPERTY(int, ageindex, SetAgeindex, -1)
    TBL_DB_PROPERTY(int, level, SetLevel, 1)
    TBL_DB_PROPERTY(std::int64_t, exp, SetExp, 0)

public:
    // Task progress; an empty value reads as "0|0|0|0|0|0" (and is saved so).
    std::string taskP() const { return taskP_.empty() ? std::string(kEmptyTaskP) : taskP_; }
    void SetTaskP(std::string value);

    static const RecordFields<tbl_user>& Fields();
    Json ToJsonObject(JsonDates dates = JsonDates::Iso) const override;
    // A record read from its JSON text over the constructor's values, dirty as if every member
    // found had gone through its setter; null, with *error, when the text is not such a record.
    static std::shared_ptr<tbl_user> FromText(std::string_view text, std::string* error = nullptr);

    // The experience the current level needs: the whole part of 150 + 50 L + 5 (L - 1)^1.3.
    std::int64_t GetLvlExp() const;
    // Adds experience and rises as many levels as it pays for; nothing at level 999.
    void AddExp(std::int64_t num);
    // A new account id.
    static std::string ver1();

    // From the system's cryptographically secure generator: a random (version 4) id in its
    // 36-character lower-case hyphenated form, and 32 lower-case hexadecimal digits.
    static std::string NewGuid();
    static std::string NewPassword();

private:
    static std::string TaskPText(const tbl_user& user) { return user.taskP(); }
    std::string taskP_;
};
