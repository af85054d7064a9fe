/*
 * Forwards account actions to two shared objects: the login record (DB's user) for the new-user
 * flag, advert counters and IsMoneyEnough, and the player state (UserData) for big-number money,
 * diamonds and the advertising id. Neither is cached: each method looks its object up again and
 * checks it for null, so a call made before the object exists changes nothing.
 */
#include "data/NetLiving.h"

#include <limits>

#include "core/Fun.h"
#include "data/DB.h"
#include "data/RunState.h"
#include "data/UserData.h"
#include "engine/system/StoredSettings.h"

NetLiving* NetLiving::hero() { return RunState::Current().hero.get(); }

int NetLiving::BoxLevel() const { return engine::StoredSettings::GetInt(kBoxLevelKey, 1); }

void NetLiving::SetBoxLevel(int value) {
    engine::StoredSettings::SetInt(kBoxLevelKey, value);
    engine::StoredSettings::Save();
}

void NetLiving::InitNet(gameRoot* component) {
    nettype = 0;
    Fun::Log("=================渠道为空================");
    tbl_user* user = DB::inst() ? DB::inst()->user.get() : nullptr;
    if (user && user->isNewUser()) user->SetIsNewUser(false);
    // The component serves only as a gate: with null the new-user flag is already cleared above,
    // but the account id is not passed on.
    if (!component) return;
    if (const std::string& id = RunState::Current().accountId; !id.empty()) SetAccountId(id);
}

void NetLiving::SetAccountId(const std::string& adsid) {
    if (UserData::inst()) UserData::inst()->SetAdsid(adsid);
}

void NetLiving::RewardSuccess() {
    tbl_user* user = DB::inst() ? DB::inst()->user.get() : nullptr;
    // Stops counting at the int maximum, since one more would be signed overflow.
    if (user && user->jltimes() < std::numeric_limits<int>::max()) user->SetJltimes(user->jltimes() + 1);
}

void NetLiving::InterstitialSuccess() {
    tbl_user* user = DB::inst() ? DB::inst()->user.get() : nullptr;
    if (user && user->fxtimes() < std::numeric_limits<int>::max()) user->SetFxtimes(user->fxtimes() + 1);
}

int NetLiving::addMoney(float addb, int adde) {
    UserData* data = UserData::inst().get();
    if (!data) return 0;
    float m = 0.0f;
    int e = 0;
    const int done = Fun::addE(data->moneyb(), data->moneye(), addb, adde, m, e);
    // Only a result of 1 stores m and e, so a refused sum leaves both halves of the number as they
    // were.
    if (done != 1) return done;
    data->SetMoneyb(m);
    data->SetMoneye(e);
    Fun::Log("获得" + CFunc::ObjToStr(m) + "," + std::to_string(e));
    return done;
}

int NetLiving::subMoney(float subb, int sube) {
    UserData* data = UserData::inst().get();
    if (!data) return 0;
    float m = 0.0f;
    int e = 0;
    const int done = Fun::subE(data->moneyb(), data->moneye(), subb, sube, m, e);
    if (done != 1) return done;
    data->SetMoneyb(m);
    data->SetMoneye(e);
    return done;
}

bool NetLiving::addDiamond(int add) {
    UserData* data = UserData::inst().get();
    if (!data || add < 0) return true;
    const int room = std::numeric_limits<int>::max() - data->diamond();
    // Compares with the room left instead of adding first, which could overflow. With 2147483640
    // held the room is 7, so adding 10 stores 2147483647.
    data->SetDiamond(add > room ? std::numeric_limits<int>::max() : data->diamond() + add);
    return true;
}

bool NetLiving::subDiamond(int sub) {
    UserData* data = UserData::inst().get();
    if (!data || sub < 0 || data->diamond() < sub) return false;
    data->SetDiamond(data->diamond() - sub);
    return true;
}

// Looks at a different balance from subMoney, so true here does not mean that subMoney will
// succeed.
bool NetLiving::IsMoneyEnough(int val) const {
    const tbl_user* user = DB::inst() ? DB::inst()->user.get() : nullptr;
    return user && user->money() >= val;
}
