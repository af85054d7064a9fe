#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/DateTime.h"
#include "core/LMonoSingleton.h"
#include "data/BuffDataBase.h"
#include "data/UpDataBase.h"
#include "data/UpgradeBase.h"
#include "data/UserData.h"

// The live economy of the game: money and level score per restaurant, drawn cards, obtained and
// placed furniture, skins and the older upgrade store per restaurant, and the global diamonds,
// coupons, keys, offline values and counters. Init takes the player state's containers themselves
// (both hold the same objects) and copies its scalars; every change goes back through the player
// state's setters, which mark it dirty. Amounts never go below 0, and sums that would pass the
// int range stop at its top instead of wrapping. "The current restaurant" is
// Common::GetCurSceneName().
class GameData : public LMonoSingleton<GameData> {
public:
    static constexpr int kReportWaitTime = 300;

    std::shared_ptr<SceneIntLists> _unlockFurnitureDic = std::make_shared<SceneIntLists>();
    std::shared_ptr<SceneIntLists> _purchasedFurnitureDic = std::make_shared<SceneIntLists>();
    std::shared_ptr<SceneInteracts> _interactDic = std::make_shared<SceneInteracts>();
    std::shared_ptr<SceneUpgradeOptions> _upgradeDic = std::make_shared<SceneUpgradeOptions>();
    std::shared_ptr<SceneIntLists> _unlockCardDic = std::make_shared<SceneIntLists>();
    std::shared_ptr<SceneInts> _moneyDic = std::make_shared<SceneInts>();
    int _diamond = 0;
    int _coupon = 0;
    int _sceneOfflineMoney = 0;
    int _sceneOfflineTime = 0;
    DateTime _offlineTime;
    int _guestCount = 0;
    int _rewardAdsCount = 0;
    int _interAdsCount = 0;
    std::shared_ptr<SceneInts> _curLevelScore = std::make_shared<SceneInts>();
    std::shared_ptr<TextList> _unlockSceneList = std::make_shared<TextList>();
    std::shared_ptr<TextList> _sceneKeyList = std::make_shared<TextList>();
    int _keyCount = 0;
    // Play time is counted; set once the restaurant is set up.
    bool _startTimer = false;
    // Play time in seconds, in double so that it neither drifts nor stops after long play.
    double _totalGameTime = 0.0;
    int _reportWaitTime = kReportWaitTime;
    // _totalGameTime when the last whole second was counted.
    double _saveTime = 0.0;

    // ---- Values ----
    // The current restaurant's money, level score and number of drawn cards; 0 without an entry.
    int Money() const;
    // The money of a restaurant by its scene name (0 when it has none).
    int MoneyOf(const std::string& sceneName) const;
    int CurScore() const;
    int CardNum() const;
    int SceneOfflineMoney() const { return _sceneOfflineMoney; }
    int SceneOfflineTime() const { return _sceneOfflineTime; }
    DateTime OfflineTime() const { return _offlineTime; }
    bool CanPurchaseByMoney(float money) const;
    bool CanPurchaseByDiamond(float diamond) const;
    // The diamond price of a money amount at the current card count: money / exchange, rounded
    // up. No value (with an error log) when no target row matches or its rate is not positive.
    std::optional<int> ExchangeDia(int money) const;
    // "pct" -> Pct, "num" -> Num, anything else None (case-sensitive).
    static EValueType GetUpValueType(std::string_view str);
    // The buff type a buff card's name contains, tested in a fixed order.
    static EBuffType GetBuffType(std::string_view str);
    // 1 when there is no entry; else the entry's percentage or number level.
    int GetUpgradeLevel(const std::string& scene, EUpgradeOption upgradeOption, int objId, bool isPct) const;
    bool LevelHasReward(const std::string& scene, int level) const;
    float GetEatTime(int objId) const;

    // ---- Changes ----
    void RefreshMoney(int value);
    // RefreshMoney for a restaurant by name: the street pays from the restaurant just left.
    void RefreshMoneyOf(const std::string& sceneName, int value);
    void RefreshLevelScore(int value);
    // RefreshLevelScore for a restaurant by name (the street's purchase resets the one left).
    void RefreshLevelScoreOf(const std::string& sceneName, int value);
    int LevelScoreOf(const std::string& sceneName) const;
    void SaveUnlockCard(int cardId);
    void SavePurchasedFurniture(int id);
    void SaveUnlockFurniture(const std::string& houseName, int id);
    void SaveInteractData(const std::string& scene, int furId, int id);
    // Moves the skin to the front of its list; the record is not marked dirty.
    void ChangeCurInteractOrder(const std::string& scene, int furId, int id);
    void SaveUpgradeOption(const std::string& scene, EUpgradeOption upgradeOption, int objId,
                           std::shared_ptr<UpgradeBase> data);
    void SaveNewScene(const std::string& sceneName);
    // Adds the restaurant to the key list; the record is not marked dirty.
    void SaveSceneKeyList(const std::string& sceneName);
    void RefreshDiamond(int value);
    void RefreshCoupon(int value);
    void RefreshSceneKey(int value);
    void RefreshOfflineMoney(int money);
    void RefreshOfflineTime(int second);
    void RefreshOfflineTime(const DateTime& time);
    void OfflineMoneyToReal();
    void RefreshGuestCount(int count);
    void RefreshRewardAdsCount(int count);
    void RefreshInterAdsCount(int count);

    // ---- Life cycle ----
    // Takes the player state's containers and values; a new player gets the first restaurant.
    void Init();
    void GetNewVersionScore() {}
    // Counts play time while _startTimer is set; a whole second reaches the player state.
    void FixedUpdate() override;

private:
    static UserData* Record();
    // Adds the id to the restaurant's list unless present (creating the list); sorted on request.
    static void AddToList(SceneIntLists& lists, const std::string& scene, int id, bool sort);
    void PlayHudMoney() const;
    void PlayHudDiamond() const;
};
