#include "data/OfflineCollect.h"

#include "core/CFunc.h"
#include "core/Fun.h"
#include "data/GameData.h"
#include "data/RunState.h"
#include "data/UserData.h"
#include "engine/system/StoredSettings.h"

OfflineCollect::Outcome OfflineCollect::Collect() {
    Outcome out;
    GameData* economy = GameData::Instance();
    if (!economy || economy->SceneOfflineMoney() <= 0) return out;
    // In the street there is no restaurant to take the money; the pig stays full.
    if (!RunState::Current().house) return out;
    out.collected = true;
    out.money = economy->SceneOfflineMoney();
    out.seconds = economy->SceneOfflineTime();
    // The mark is an int: read as text it would never be found.
    out.first = !engine::StoredSettings::HasKey("FirstGetSceneOffline");
    if (out.first) CFunc::PPSetInt("FirstGetSceneOffline", 1);
    economy->OfflineMoneyToReal();
    economy->RefreshOfflineTime(-economy->SceneOfflineTime());
    // One write for all of it.
    if (UserData::inst()) {
        UserData::inst()->SetNeedsave(true);
        if (!UserData::saveuserData("update"))
            Fun::LogError("OfflineCollect: the player state was not written; it is tried again at the next save");
    }
    return out;
}
