#pragma once

#include <memory>
#include <string>

#include "core/DateTime.h"
#include "data/RecordJson.h"

// What a buff changes.
enum class EBuffType {
    None = 0,
    EatSpeedPct = 1,      // guest eating speed, percent
    IncomePct = 2,        // dish income, percent
    IncomeNum = 3,        // dish income, flat money
    TwoMenuPct = 4,       // chance in percent that a guest orders twice
    CookingSpeedPct = 5,  // chef time reduction, percent
    CashSpeedPct = 6,     // cashier time reduction, percent
    WaiterSpeedPct = 7,   // waiter time reduction, percent
};

// One buff of a restaurant, kept by the buff card's name in the player state (buffDataDic):
// permanent (duration -1) or timed ("advertising", duration in seconds from its start).
class BuffDataBase {
public:
    static constexpr const char* kAdvertising = "advertising";
    static constexpr const char* kLuckyCat = "luckyCat";
    static constexpr const char* kBigEater = "bigEater";

    std::string _name;
    EBuffType _buffType = EBuffType::None;
    float _buffData = 0.0f;
    bool _isPermanent = false;
    DateTime _buffStartTime;
    float _buffDuration = 0.0f;

    BuffDataBase() = default;
    BuffDataBase(std::string name, EBuffType buffType, float buffData, bool isPermanent, DateTime buffStartTime,
                 float buffDuration);

    static const RecordFields<BuffDataBase>& Fields();

    // Stores the buff under its name in the current restaurant; one already there adds its value.
    // Then asks the player state to save (written only when it is already marked dirty).
    static void SaveBuffData(std::shared_ptr<BuffDataBase> data);
    // Removes the current restaurant's buff of that name, when there is one; no save, no dirty mark.
    static void RemoveBuffData(const BuffDataBase& data);
    static bool HasBuff_LuckyCat();
    // True for a run-out buff too, until a reader removes it.
    static bool HasBuff_TV();
    static bool HasBuff_BigEater();
    // The sum of the values of the current restaurant's buffs of the type, in map order, run out
    // or not.
    static float GetTotalBuffData(EBuffType buffType);

private:
    static bool HasBuff(const char* name);
};
