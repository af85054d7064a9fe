/*
 * Reads and changes the economy of the running game, much of it filed under the current scene
 * name. Init swaps the object's own empty containers for the player state's shared ones and copies
 * its plain numbers, so it has to run before changes are meant to reach the player. After that a
 * change is made here first and then handed to the record's setter; money and diamonds are also
 * announced to the display. FixedUpdate runs beside this, counting play time and starting the
 * regular analytics report.
 */
#include "data/GameData.h"

#include <algorithm>
#include <cmath>

#include "core/CFunc.h"
#include "core/Fun.h"
#include "data/AnalyticsPort.h"
#include "data/Common.h"
#include "data/Port.h"
#include "data/RunState.h"
#include "data/SafeMath.h"
#include "engine/frame/Time.h"
#include "engine/object/TypeRegistry.h"

namespace {

// The constant exists for its initialiser, which registers the type while the program's statics
// are being set up.
const bool registered = engine::TypeRegistry::Register<GameData>("GameData").Done();

}  // namespace

// The pointer is borrowed and may be null, so callers test it and fetch it anew each time instead
// of keeping it.
UserData* GameData::Record() { return UserData::inst().get(); }

// The player state shares the container only after Init; until then a change stays here, so that
// an empty container of ours never replaces the player's.
#define GAMEDATA_WRITE_BACK(member, field, Setter)                      \
    do {                                                                \
        UserData* record = Record();                                    \
        if (record && record->member() == field) record->Setter(field); \
    } while (false)

// ---- Values ----

int GameData::Money() const {
    const int* money = _moneyDic->get(Common::GetCurSceneName());
    return money ? *money : 0;
}

int GameData::MoneyOf(const std::string& sceneName) const {
    const int* money = _moneyDic->get(sceneName);
    return money ? *money : 0;
}

int GameData::CurScore() const {
    const int* score = _curLevelScore->get(Common::GetCurSceneName());
    return score ? *score : 0;
}

int GameData::CardNum() const {
    const auto* cards = _unlockCardDic->get(Common::GetCurSceneName());
    return cards ? static_cast<int>(cards->size()) : 0;
}

bool GameData::CanPurchaseByMoney(float money) const { return static_cast<float>(Money()) >= money; }

bool GameData::CanPurchaseByDiamond(float diamond) const { return static_cast<float>(_diamond) >= diamond; }

std::optional<int> GameData::ExchangeDia(int money) const {
    const std::string scene = Common::GetCurSceneName();
    const RunState* root = RunState::Tables();
    const SceneUpTarget* targets = root ? root->upTargetDic.get(scene) : nullptr;
    if (!targets) {
        Fun::LogError("ExchangeDia: no score targets for the restaurant \"" + scene + "\"");
        return std::nullopt;
    }
    // The rows hold their card number as text, so the count is turned into text and must match
    // exactly; a row written "03" would not be found for 3 cards.
    const std::string cardNum = std::to_string(CardNum());
    const auto row = std::find_if(targets->TargetData.begin(), targets->TargetData.end(),
                                  [&](const UpTarget& r) { return r.cardNum == cardNum; });
    if (row == targets->TargetData.end()) {
        Fun::LogError("ExchangeDia: no score target row for " + cardNum + " cards in \"" + scene + "\"");
        return std::nullopt;
    }
    const auto exchange = CFunc::ParseInt32(row->exchange);
    // Text that is no number stops here as well as zero, which would divide by zero, and a
    // negative rate, which would give a negative price.
    if (!exchange || *exchange <= 0) {
        Fun::LogError("ExchangeDia: the exchange rate \"" + row->exchange + "\" of \"" + scene + "\" is not positive");
        return std::nullopt;
    }
    // The division is done in float so that the remainder survives until the rounding: 250 money
    // at a rate of 100 gives 2.5 and costs 3 diamonds, where an int division would give 2.
    const float diamonds = static_cast<float>(money) / static_cast<float>(*exchange);
    return SafeMath::TruncToInt(std::ceil(diamonds));
}

EValueType GameData::GetUpValueType(std::string_view str) {
    if (str == "pct") return EValueType::Pct;
    if (str == "num") return EValueType::Num;
    return EValueType::None;
}

// The first matching row wins, so the order of the table matters for a name that contains two of
// the parts: one with both "advertising" and "luckyCat" gives IncomePct. The match is
// case-sensitive and may sit anywhere in the name.
EBuffType GameData::GetBuffType(std::string_view str) {
    struct Rule {
        const char* part;
        EBuffType type;
    };
    static constexpr Rule kRules[] = {
        {"eatingPct", EBuffType::EatSpeedPct},        {"incomePct", EBuffType::IncomePct},
        {"advertising", EBuffType::IncomePct},        {"bigEater", EBuffType::TwoMenuPct},
        {"luckyCat", EBuffType::IncomeNum},           {"chefTraining", EBuffType::CookingSpeedPct},
        {"cashierTraining", EBuffType::CashSpeedPct}, {"waiterTraining", EBuffType::WaiterSpeedPct}};
    for (const auto& rule : kRules)
        if (str.find(rule.part) != std::string_view::npos) return rule.type;
    return EBuffType::None;
}

int GameData::GetUpgradeLevel(const std::string& scene, EUpgradeOption upgradeOption, int objId, bool isPct) const {
    const UpgradeOptions* options = _upgradeDic->get(scene);
    const auto* objects = options ? options->get(upgradeOption) : nullptr;
    const auto* entry = objects ? objects->get(objId) : nullptr;
    // The second test covers an entry that is present but holds a null pointer; it counts as level
    // 1, like a missing one.
    if (!entry || !*entry) return 1;
    return isPct ? (*entry)->percentageLevel : (*entry)->numberLevel;
}

// Both arguments are ignored, so the answer is the same for every restaurant and level.
bool GameData::LevelHasReward(const std::string&, int) const { return true; }

float GameData::GetEatTime(int) const { return 12.0f; }

// ---- Changes ----

void GameData::PlayHudMoney() const { RunState::Current().announcements.moneyChanged(); }

void GameData::PlayHudDiamond() const { RunState::Current().announcements.diamondsChanged(); }

// The value is a change, not a new total, and a negative one spends: with 100 held, -30 leaves 70
// and -150 leaves 0. The floor hides a shortfall, so a caller that sells something has to ask
// CanPurchaseByMoney or compare the amount itself first.
void GameData::RefreshMoney(int value) {
    const std::string scene = Common::GetCurSceneName();
    // In the street no restaurant is loaded: money would be filed under no restaurant.
    if (scene.empty()) {
        Fun::LogError("GameData.RefreshMoney: no restaurant is loaded; " + std::to_string(value) + " not filed");
        return;
    }
    const int* old = _moneyDic->get(scene);
    _moneyDic->insert_or_assign(scene, SafeMath::AddFloored(old ? *old : 0, value));
    GAMEDATA_WRITE_BACK(moneyDic, _moneyDic, SetMoneyDic);
    PlayHudMoney();
}

void GameData::RefreshMoneyOf(const std::string& sceneName, int value) {
    if (sceneName.empty()) {
        Fun::LogError("GameData.RefreshMoneyOf: no restaurant named");
        return;
    }
    const int* old = _moneyDic->get(sceneName);
    _moneyDic->insert_or_assign(sceneName, SafeMath::AddFloored(old ? *old : 0, value));
    GAMEDATA_WRITE_BACK(moneyDic, _moneyDic, SetMoneyDic);
    // The announcement goes out even when the named restaurant is not the current one.
    PlayHudMoney();
}

void GameData::RefreshLevelScore(int value) {
    const std::string scene = Common::GetCurSceneName();
    const int* old = _curLevelScore->get(scene);
    _curLevelScore->insert_or_assign(scene, SafeMath::AddFloored(old ? *old : 0, value));
    GAMEDATA_WRITE_BACK(curLevelScore, _curLevelScore, SetCurLevelScore);
}

// The value is added to the score, so a reset passes the negative of LevelScoreOf: 40 held and -40
// given leaves 0.
void GameData::RefreshLevelScoreOf(const std::string& sceneName, int value) {
    if (sceneName.empty()) {
        Fun::LogError("GameData.RefreshLevelScoreOf: no restaurant named");
        return;
    }
    const int* old = _curLevelScore->get(sceneName);
    _curLevelScore->insert_or_assign(sceneName, SafeMath::AddFloored(old ? *old : 0, value));
    GAMEDATA_WRITE_BACK(curLevelScore, _curLevelScore, SetCurLevelScore);
}

int GameData::LevelScoreOf(const std::string& sceneName) const {
    const int* score = _curLevelScore->get(sceneName);
    return score ? *score : 0;
}

void GameData::AddToList(SceneIntLists& lists, const std::string& scene, int id, bool sort) {
    auto& list = lists[scene];
    if (std::find(list.begin(), list.end(), id) == list.end()) list.push_back(id);
    // The whole list is sorted, even when the id was already there: 5, 2 with id 2 becomes 2, 5.
    if (sort) std::sort(list.begin(), list.end());
}

void GameData::SaveUnlockCard(int cardId) {
    AddToList(*_unlockCardDic, Common::GetCurSceneName(), cardId, true);
    GAMEDATA_WRITE_BACK(unlockCardDic, _unlockCardDic, SetUnlockCardDic);
}

void GameData::SavePurchasedFurniture(int id) {
    AddToList(*_purchasedFurnitureDic, Common::GetCurSceneName(), id, true);
    GAMEDATA_WRITE_BACK(purchasedFurnitureDic, _purchasedFurnitureDic, SetPurchasedFurnitureDic);
}

void GameData::SaveUnlockFurniture(const std::string& houseName, int id) {
    // Without sorting, the list keeps the order in which the ids were first added.
    AddToList(*_unlockFurnitureDic, houseName, id, false);
    GAMEDATA_WRITE_BACK(unlockFurnitureDic, _unlockFurnitureDic, SetUnlockFurnitureDic);
}

void GameData::SaveInteractData(const std::string& scene, int furId, int id) {
    auto& skins = (*_interactDic)[scene][furId];
    // A new skin goes to the end, so the one that ChangeCurInteractOrder put in front keeps its
    // place. A skin already in the list is not added twice.
    if (std::find(skins.begin(), skins.end(), id) == skins.end()) skins.push_back(id);
    GAMEDATA_WRITE_BACK(interactDic, _interactDic, SetInteractDic);
}

void GameData::ChangeCurInteractOrder(const std::string& scene, int furId, int id) {
    // The lookups use get instead of [] so that an unknown restaurant or piece of furniture is
    // reported and not created with an empty list.
    auto* furniture = _interactDic->get(scene);
    auto* skins = furniture ? furniture->get(furId) : nullptr;
    if (!skins) {
        Fun::LogError("ChangeCurInteractOrder: no skins of furniture " + std::to_string(furId) + " in \"" + scene +
                      "\"");
        return;
    }
    // Erasing the id first keeps it from appearing twice: 1, 2, 3 with id 3 becomes 3, 1, 2. An id
    // that was not in the list is still put in front, which makes the list one longer.
    if (auto it = std::find(skins->begin(), skins->end(), id); it != skins->end()) skins->erase(it);
    skins->insert(skins->begin(), id);
}

// Replaces the entry the object had under this option; old and new levels are not merged. The
// container shares ownership of the data, so a pointer the caller kept still reaches the stored
// entry.
void GameData::SaveUpgradeOption(const std::string& scene, EUpgradeOption upgradeOption, int objId,
                                 std::shared_ptr<UpgradeBase> data) {
    (*_upgradeDic)[scene][upgradeOption].insert_or_assign(objId, std::move(data));
    GAMEDATA_WRITE_BACK(upgradeDicNew, _upgradeDic, SetUpgradeDicNew);
}

void GameData::SaveNewScene(const std::string& sceneName) {
    // No restaurant rows (a failed or mismatched package) give no name; an empty one saved would
    // stay in the list for good.
    if (sceneName.empty()) {
        Fun::LogError("GameData.SaveNewScene: no restaurant name; nothing saved");
        return;
    }
    auto& list = *_unlockSceneList;
    // A name already in the list is skipped, so a repeated call neither doubles it nor changes the
    // order.
    if (std::find(list.begin(), list.end(), sceneName) == list.end()) list.push_back(sceneName);
    GAMEDATA_WRITE_BACK(unlockSceneList, _unlockSceneList, SetUnlockSceneList);
}

void GameData::SaveSceneKeyList(const std::string& sceneName) {
    auto& list = *_sceneKeyList;
    if (std::find(list.begin(), list.end(), sceneName) == list.end()) list.push_back(sceneName);
}

// The number here is a copy, so the setter is given the new total and not the change. Init has to
// come first, because the total builds on the value it loaded. The other counters below follow the
// same pattern.
void GameData::RefreshDiamond(int value) {
    _diamond = SafeMath::AddFloored(_diamond, value);
    if (UserData* record = Record()) record->SetDiamond(_diamond);
    PlayHudDiamond();
}

void GameData::RefreshCoupon(int value) {
    _coupon = SafeMath::AddFloored(_coupon, value);
    if (UserData* record = Record()) record->SetCoupon(_coupon);
}

void GameData::RefreshSceneKey(int value) {
    _keyCount = SafeMath::AddFloored(_keyCount, value);
    if (UserData* record = Record()) record->SetSceneKeyCount(_keyCount);
}

void GameData::RefreshOfflineMoney(int money) {
    _sceneOfflineMoney = SafeMath::AddFloored(_sceneOfflineMoney, money);
    if (UserData* record = Record()) record->SetSceneOfflineMoney(_sceneOfflineMoney);
}

void GameData::RefreshOfflineTime(int second) {
    _sceneOfflineTime = SafeMath::AddFloored(_sceneOfflineTime, second);
    if (UserData* record = Record()) record->SetSceneOfflineTime(_sceneOfflineTime);
}

// Replaces the stored moment, while the overload taking an int adds seconds to the separate
// _sceneOfflineTime.
void GameData::RefreshOfflineTime(const DateTime& time) {
    _offlineTime = time;
    if (UserData* record = Record()) record->SetOfflineTime(_offlineTime);
}

void GameData::OfflineMoneyToReal() {
    // The pig stays full until a restaurant can take its money.
    if (Common::GetCurSceneName().empty()) return;
    // The amount is paid out before it is cleared, since clearing first would add 0. With 500
    // stored and 200 held, the restaurant ends with 700 and the store with 0, so a second call
    // adds nothing.
    RefreshMoney(_sceneOfflineMoney);
    if (UserData* record = Record()) record->SetSceneOfflineMoney(0);
    _sceneOfflineMoney = 0;
}

void GameData::RefreshGuestCount(int count) {
    _guestCount = SafeMath::AddFloored(_guestCount, count);
    if (UserData* record = Record()) record->SetGuestCount(_guestCount);
}

void GameData::RefreshRewardAdsCount(int count) {
    _rewardAdsCount = SafeMath::AddFloored(_rewardAdsCount, count);
    if (UserData* record = Record()) record->SetRewardAdsCount(_rewardAdsCount);
}

void GameData::RefreshInterAdsCount(int count) {
    _interAdsCount = SafeMath::AddFloored(_interAdsCount, count);
    if (UserData* record = Record()) record->SetInterAdsCount(_interAdsCount);
}

// ---- Life cycle ----

void GameData::Init() {
    UserData* record = Record();
    // Returning here leaves the object's own containers in place, and Init can be called again
    // once the player state exists.
    if (!record) {
        Fun::LogError("GameData.Init: no player state yet");
        return;
    }
    // From here on both sides point to the same containers. The write-back macro compares these
    // pointers, so replacing a container on one side alone would stop changes from being handed to
    // the setter.
    _unlockFurnitureDic = record->unlockFurnitureDic();
    _purchasedFurnitureDic = record->purchasedFurnitureDic();
    _unlockCardDic = record->unlockCardDic();
    _interactDic = record->interactDic();
    _upgradeDic = record->upgradeDicNew();
    _moneyDic = record->moneyDic();
    _diamond = record->diamond();
    _coupon = record->coupon();
    _sceneOfflineMoney = record->sceneOfflineMoney();
    _sceneOfflineTime = record->sceneOfflineTime();
    _offlineTime = record->offlineTime();
    _guestCount = record->guestCount();
    // Both times start from the same saved total, so the first second is measured from now. Had
    // this one stayed 0 with a saved total of 5000, the first counted update would pass the
    // one-second test at once.
    _saveTime = record->totalGameTime();
    _totalGameTime = record->totalGameTime();
    _rewardAdsCount = record->rewardAdsCount();
    _interAdsCount = record->interAdsCount();
    _curLevelScore = record->curLevelScore();
    _unlockSceneList = record->unlockSceneList();
    _keyCount = record->sceneKeyCount();
    _sceneKeyList = record->sceneKeyList();
    // This comes after the lists are taken over, so the emptiness test looks at the player's own
    // list and the first restaurant is added to that one.
    if (_unlockSceneList->empty()) SaveNewScene(Common::GetFirstSceneName());
}

void GameData::FixedUpdate() {
    if (!_startTimer) return;
    _totalGameTime += engine::Time::fixedDeltaTime();
    // Steps add up here until a full second has passed; with a step of 0.02 that takes about 50
    // calls, and the record is left alone in between.
    if (_totalGameTime - _saveTime < 1.0) return;
    if (UserData* record = Record()) {
        record->SetTotalGameTime(_totalGameTime);
        // Goes up by one for each pass of the test above, so it counts roughly seconds of play. At
        // the default wait of 300 the report goes out after about five minutes, and the count
        // starts again from 0.
        record->SetGameTimeBy5Min(SafeMath::Add(record->gameTimeBy5Min(), 1));
        if (record->gameTimeBy5Min() >= _reportWaitTime) {
            Port<AnalyticsPort>::Get().ReportGameData();
            record->SetGameTimeBy5Min(0);
        }
    }
    // Set even without a player state, so that the next second is measured from here in that case
    // too.
    _saveTime = _totalGameTime;
}
