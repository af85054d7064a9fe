/*
 * Keeps buffs in the player state in two levels, scene name and then buff name, and works on the
 * current scene's map. SaveBuffData adds to it and RemoveBuffData takes away, while the queries
 * only read and ignore start time and duration. Without a player state, queries give false or 0
 * and changes are dropped.
 */
#include "data/BuffDataBase.h"

#include <utility>

#include "core/Fun.h"
#include "data/Common.h"
#include "data/UserData.h"

BuffDataBase::BuffDataBase(std::string name, EBuffType buffType, float buffData, bool isPermanent,
                           DateTime buffStartTime, float buffDuration)
    : _name(std::move(name)),
      _buffType(buffType),
      _buffData(buffData),
      _isPermanent(isPermanent),
      _buffStartTime(buffStartTime),
      _buffDuration(buffDuration) {}

const RecordFields<BuffDataBase>& BuffDataBase::Fields() {
    static const RecordFields<BuffDataBase> fields = RecordFields<BuffDataBase>()
                                                         .Add("_name", &BuffDataBase::_name)
                                                         .Add("_buffType", &BuffDataBase::_buffType)
                                                         .Add("_buffData", &BuffDataBase::_buffData)
                                                         .Add("_isPermanent", &BuffDataBase::_isPermanent)
                                                         .Add("_buffStartTime", &BuffDataBase::_buffStartTime)
                                                         .Add("_buffDuration", &BuffDataBase::_buffDuration);
    return fields;
}

void BuffDataBase::SaveBuffData(std::shared_ptr<BuffDataBase> data) {
    if (!data) return;
    if (!UserData::inst()) {
        Fun::LogError("SaveBuffData: no player state yet");
        return;
    }
    auto& scenes = UserData::inst()->buffDataDic();
    const std::string scene = Common::GetCurSceneName();
    if (BuffMap* buffs = scenes.get(scene)) {
        // The old value is added into the new object, which then replaces the old one: 10 stored
        // and 5 saved leave 15, with the new start time and duration. Pass a fresh object, since
        // the stored one passed again would double its own value.
        if (const auto* old = buffs->get(data->_name); old && *old)
            data->_buffData = data->_buffData + (*old)->_buffData;
        buffs->insert_or_assign(data->_name, data);
    } else {
        // The scene's first buff also creates the scene's map.
        BuffMap fresh;
        fresh.insert_or_assign(data->_name, data);
        scenes.insert_or_assign(scene, std::move(fresh));
    }
    UserData::saveuserData("update");
}

void BuffDataBase::RemoveBuffData(const BuffDataBase& data) {
    if (!UserData::inst()) return;
    // Erases by name, so data needn't be the stored object. If it is, and the map held the last
    // reference, the caller must not use it afterwards.
    if (BuffMap* buffs = UserData::inst()->buffDataDic().get(Common::GetCurSceneName())) buffs->erase(data._name);
}

bool BuffDataBase::HasBuff(const char* name) {
    if (!UserData::inst()) return false;
    const BuffMap* buffs = UserData::inst()->buffDataDic().get(Common::GetCurSceneName());
    return buffs && buffs->contains(std::string(name));
}

bool BuffDataBase::HasBuff_LuckyCat() { return HasBuff(kLuckyCat); }
bool BuffDataBase::HasBuff_TV() { return HasBuff(kAdvertising); }
bool BuffDataBase::HasBuff_BigEater() { return HasBuff(kBigEater); }

float BuffDataBase::GetTotalBuffData(EBuffType buffType) {
    if (!UserData::inst()) return 0.0f;
    const BuffMap* buffs = UserData::inst()->buffDataDic().get(Common::GetCurSceneName());
    if (!buffs) return 0.0f;
    float total = 0.0f;
    // Null entries are passed over. Income percentages of 10 and 5 give 15, while a flat income
    // buff is left out.
    for (const auto& [name, buff] : *buffs)
        if (buff && buff->_buffType == buffType) total = total + buff->_buffData;
    return total;
}
