/*
 * Stores upgrade records in the player state under the current scene's name and answers questions
 * about them. SaveUpData merges a new record with the one of the same name, GetUpData finds one,
 * and GetTotalBuffData adds up those that match. All three look up the scene at each call, so
 * results change with the restaurant. Without a player state the reads give null or zero.
 */
#include "data/UpDataBase.h"

#include <algorithm>
#include <utility>

#include "core/CFunc.h"
#include "core/Fun.h"
#include "data/Common.h"
#include "data/GameData.h"
#include "data/UserData.h"

UpDataBase::UpDataBase(std::string name, EUpDataType dataType, int level, EValueType valueType, float buffData)
    : _name(std::move(name)), _dataType(dataType), _level(level), _valueType(valueType), _buffData(buffData) {}

const RecordFields<UpDataBase>& UpDataBase::Fields() {
    static const RecordFields<UpDataBase> fields = RecordFields<UpDataBase>()
                                                       .Add("_name", &UpDataBase::_name)
                                                       .Add("_dataType", &UpDataBase::_dataType)
                                                       .Add("_level", &UpDataBase::_level)
                                                       .Add("_valueType", &UpDataBase::_valueType)
                                                       .Add("_buffData", &UpDataBase::_buffData);
    return fields;
}

// The passed object itself is changed and kept. With 10 stored, saving level 3 with value 5 leaves
// level 3 and value 15. Pass a fresh object each time: handing back the stored one would add its
// value to itself.
void UpDataBase::SaveUpData(std::shared_ptr<UpDataBase> data) {
    if (!data) return;
    if (!UserData::inst()) {
        Fun::LogError("SaveUpData: no player state yet");
        return;
    }
    auto& scenes = UserData::inst()->upDataDic();
    const std::string scene = Common::GetCurSceneName();
    if (UpDataMap* records = scenes.get(scene)) {
        // A null entry counts as no earlier record, so the new value is stored unchanged.
        if (const auto* old = records->get(data->_name); old && *old)
            data->_buffData = data->_buffData + (*old)->_buffData;
        records->insert_or_assign(data->_name, data);
    } else {
        // First record of this restaurant: its map has to be made before the record can go in.
        UpDataMap fresh;
        fresh.insert_or_assign(data->_name, data);
        scenes.insert_or_assign(scene, std::move(fresh));
    }
    UserData::saveuserData("update");
}

// Returns the stored object, not a copy, so a change made through it shows in the player state.
std::shared_ptr<UpDataBase> UpDataBase::GetUpData(std::string_view name) {
    if (!UserData::inst()) return nullptr;
    const UpDataMap* records = UserData::inst()->upDataDic().get(Common::GetCurSceneName());
    if (!records) return nullptr;
    const auto* found = records->get(name);
    return found ? *found : nullptr;
}

bool UpDataBase::Unlock_Npc() { return Common::HasUpNpc(); }

float UpDataBase::GetTotalBuffData(EUpDataType upType, EValueType valueType) {
    if (!UserData::inst()) return 0.0f;
    const std::string scene = Common::GetCurSceneName();
    const UpDataMap* records = UserData::inst()->upDataDic().get(scene);
    if (!records) return 0.0f;
    std::vector<Card> furniture;
    const std::vector<int>* placed = nullptr;
    // Cards and placed ids are needed just for furniture; for other kinds the lookups are skipped.
    if (upType == EUpDataType::Fur) {
        furniture = Common::GetSceneFurList();
        if (GameData* data = GameData::Instance()) placed = data->_unlockFurnitureDic->get(scene);
    }
    float total = 0.0f;
    for (const auto& [name, record] : *records) {
        // Kind and value type must both match, as percentages and plain numbers cannot be summed
        // together.
        if (!record || record->_dataType != upType || record->_valueType != valueType) continue;
        if (upType == EUpDataType::Fur) {
            const std::string& wanted = record->_name;  // clang 14 cannot capture a structured binding
            const auto card = std::find_if(furniture.begin(), furniture.end(),
                                           [&](const Card& c) { return c.name == wanted; });
            // A record names its piece, while the placed list holds ids, so the card links the
            // two. With values 5 and 7 and only the first piece placed, the total is 5.
            if (card == furniture.end() || !placed) continue;
            const auto id = CFunc::ParseInt32(card->id);
            if (!id || std::find(placed->begin(), placed->end(), *id) == placed->end()) continue;
        }
        total = total + record->_buffData;
    }
    return total;
}
