#pragma once

#include <memory>
#include <string>

#include "data/CPlayerSound.h"
#include "data/Net.h"
#include "engine/object/Handle.h"

class UserData;
class gameRoot;

// The player's account facade, kept in the run state (RunState::hero). Beyond its start-up work it
// is dormant: the game's own money and diamonds go through the live economy state.
class NetLiving : public Net {
public:
    static constexpr const char* kBoxLevelKey = "BoxLevel";

    // The run's account facade (RunState::hero); null while there is none.
    static NetLiving* hero();

    engine::Handle<CPlayerSound> playerSound;
    std::shared_ptr<UserData> userData;
    std::string secMoney;

    // Stored setting "BoxLevel" (default 1); writing it stores and saves the settings at once.
    int BoxLevel() const;
    void SetBoxLevel(int value);

    // Start-up: the channel (the build has none), the new-user flag, the advertising account id.
    void InitNet(gameRoot* component);
    // The player state's advertising account id (marks it dirty).
    void SetAccountId(const std::string& adsid);
    void onLineTime() {}
    // Counts a completed rewarded advert on the login record.
    void RewardSuccess();
    // Counts a completed interstitial on the login record.
    void InterstitialSuccess();
    // The player state's big-number money: 1 when done, 0 when refused (a negative amount, or
    // more than there is to take).
    int addMoney(float addb, int adde);
    int subMoney(float subb, int sube);
    // A negative amount changes nothing; true in every case.
    bool addDiamond(int add);
    // False, changing nothing, for a negative amount or more than the player has.
    bool subDiamond(int sub);
    // The login record's money covers the value.
    bool IsMoneyEnough(int val) const;
};
