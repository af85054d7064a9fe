#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "data/RecordJson.h"

// Kind of an upgrade record.
enum class EUpDataType { None = 0, Fur = 1, Npc = 2, Food = 3 };

// How an upgrade's value is applied: a percentage (for furniture, per mille of income) or a number.
enum class EValueType { None = 0, Pct = 1, Num = 2 };

// One upgrade record of a restaurant: a piece of furniture, a staff member or a dish that the
// player has unlocked, with its level and the summed effect of the levels reached. Kept by name
// per restaurant in the player state (upDataDic) and saved with it. Each save stores a new object.
class UpDataBase {
public:
    std::string _name;
    EUpDataType _dataType = EUpDataType::None;
    int _level = 0;
    EValueType _valueType = EValueType::None;
    float _buffData = 0.0f;

    UpDataBase() = default;
    UpDataBase(std::string name, EUpDataType dataType, int level, EValueType valueType, float buffData);

    static const RecordFields<UpDataBase>& Fields();

    // Stores the record under its name in the current restaurant. A record already there adds its
    // value to the new one's, so the stored value is the sum over the levels reached. Then asks
    // the player state to save (written only when it is already marked dirty).
    static void SaveUpData(std::shared_ptr<UpDataBase> data);
    // The current restaurant's record of that name; null when there is none.
    static std::shared_ptr<UpDataBase> GetUpData(std::string_view name);
    // The current restaurant has a staff record.
    static bool Unlock_Npc();
    // The sum of the values of the current restaurant's records of the kind and value type, in
    // map order. A furniture record counts only while its piece is placed.
    static float GetTotalBuffData(EUpDataType upType, EValueType valueType);
};
