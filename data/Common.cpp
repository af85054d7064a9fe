/*
 * Answers questions about the current restaurant: which cards, staff and dishes it has, and what
 * its income, speeds and score targets come to. The name from GetCurSceneName is the key into the
 * per-restaurant maps of UserData, which hold upgrade records and buffs, and into the tables of
 * RunState. The formulas find a record by name, add the matching buffs and return nothing, after
 * logging, when a row or record they need is missing. Not everything here is a pure read: the
 * income formulas can end a run-out advertising buff, and the card lists refill caches in
 * RunState::Current().
 */
#include "data/Common.h"

#include <algorithm>
#include <memory>

#include "core/CFunc.h"
#include "core/Fun.h"
#include "data/GameData.h"
#include "data/RuleHooks.h"
#include "data/SafeMath.h"
#include "data/UserData.h"

namespace {

const UpDataMap* CurrentRecords() {
    // Null without user data or without an entry for this restaurant, and callers take that as "no
    // records". The pointer leads into the live map, so it should not be kept across calls that
    // may change that map.
    if (!UserData::inst()) return nullptr;
    return UserData::inst()->upDataDic().get(Common::GetCurSceneName());
}

const BuffMap* CurrentBuffs() {
    if (!UserData::inst()) return nullptr;
    return UserData::inst()->buffDataDic().get(Common::GetCurSceneName());
}

std::shared_ptr<UpDataBase> NamedRecord(const UpDataMap* records, std::string_view name) {
    if (!records) return nullptr;
    // Compares the record's own _name, not the map key, and the first match in map order wins.
    // CountStaff and GetBestChefSpeed look at the key instead. The shared pointer keeps the record
    // alive for the caller.
    for (const auto& [key, record] : *records)
        if (record && record->_name == name) return record;
    return nullptr;
}

const HierarchyFoodLevel* DishRow(std::string_view foodName) {
    const RunState* root = RunState::Tables();
    const SceneFoodLevel* table = root ? root->foodLevelDic.get(Common::GetCurSceneName()) : nullptr;
    if (!table) return nullptr;
    // The result points into the table, so it is valid only as long as the table stays loaded and
    // unchanged.
    for (const auto& row : table->foodData)
        if (row.name == foodName) return &row;
    return nullptr;
}

// The dish's base time per station: the first field of its time column.
std::optional<float> BaseTime(const HierarchyFoodLevel& row, const char* formula) {
    // A time column "12,10" gives 12. The formula argument only names the caller in the log.
    auto time = CFunc::ParseFloat(Common::FirstField(row.time));
    if (!time)
        Fun::LogError(std::string(formula) + ": the dish " + row.name + " has no base time in \"" + row.time + "\"");
    return time;
}

// Sum of the buffs of one type, each * 0.01, added to `start` in map order.
float AddBuffs(float start, const BuffMap& buffs, EBuffType type) {
    float total = start;
    // Starting from 0.1, buffs of 20 and 5 give 0.1 + 0.2 + 0.05 = 0.35. Null entries and other
    // types are passed over.
    for (const auto& [name, buff] : buffs)
        if (buff && buff->_buffType == type) total = total + buff->_buffData * 0.01f;
    return total;
}

// What every income formula multiplies by (M) and adds (N).
struct IncomeBasis {
    // The neutral values: without furniture or buffs, income stays the dish's own amount.
    float multiplier = 1.0f;
    float flat = 0.0f;
};

// Placed furniture, the running advertising bonus and the income buffs of the current restaurant.
// A run-out advertising buff adds nothing and is ended: by the scene extras when `kill`, else
// removed here and the HUD's bonus text refreshed.
IncomeBasis Basis(bool kill) {
    IncomeBasis basis;
    const std::string scene = Common::GetCurSceneName();
    if (const UpDataMap* records = CurrentRecords()) {
        const std::vector<Card> furniture = Common::GetSceneFurList();
        const std::vector<int>* placed =
            GameData::Instance() ? GameData::Instance()->_unlockFurnitureDic->get(scene) : nullptr;
        for (const auto& [key, record] : *records) {
            // A furniture record counts only when the restaurant has a card of the same name and
            // that card's id is in the placed list; owning the upgrade alone adds nothing. A
            // _buffData of 50 adds 0.05, since furniture is scaled by 0.001 and not by 0.01 like
            // the buffs.
            if (!record || record->_dataType != EUpDataType::Fur) continue;
            const std::string& wanted = record->_name;  // clang 14 cannot capture a structured binding
            const auto card = std::find_if(furniture.begin(), furniture.end(),
                                           [&](const Card& c) { return c.name == wanted; });
            if (card == furniture.end() || !placed) continue;
            const auto id = CFunc::ParseInt32(card->id);
            if (id && std::find(placed->begin(), placed->end(), *id) != placed->end()) {
                basis.multiplier = basis.multiplier + record->_buffData * 0.001f;
            }
        }
    }
    const BuffMap* buffs = CurrentBuffs();
    if (!buffs) return basis;
    if (const auto* found = buffs->get(BuffDataBase::kAdvertising); found && *found) {
        // A copy of the shared pointer, so that the buff outlives its map entry when one of the
        // branches below removes it.
        const std::shared_ptr<BuffDataBase> ad = *found;
        const double elapsed =
            static_cast<double>(DateTime::Now().Ticks() - ad->_buffStartTime.Ticks()) / DateTime::TicksPerSecond;
        // Both sides are in seconds, and a buff exactly at its duration still counts.
        if (elapsed <= static_cast<double>(ad->_buffDuration)) {
            basis.multiplier = basis.multiplier + ad->_buffData * 0.01f;
        } else if (kill) {
            // Of the callers here, GetFoodIncome takes this branch and GetNextLevelFoodPrice the
            // one below.
            RuleHooks::Get().killTVBuff(*ad);
        } else {
            BuffDataBase::RemoveBuffData(*ad);
            RuleHooks::Get().incomeChanged();
        }
    }
    // Ending the advertising buff may have changed the map, so the pointer is fetched again before
    // the loops run over it.
    buffs = CurrentBuffs();
    if (!buffs) return basis;
    for (const auto& [name, buff] : *buffs) {
        // The advertising buff was already handled above; without the name test it would be added
        // twice while it runs, if it has this type.
        if (buff && buff->_buffType == EBuffType::IncomePct && buff->_name != BuffDataBase::kAdvertising) {
            basis.multiplier = basis.multiplier + buff->_buffData * 0.01f;
        }
    }
    // These are plain amounts: they are not scaled, and the formulas add them after multiplying.
    for (const auto& [name, buff] : *buffs)
        if (buff && buff->_buffType == EBuffType::IncomeNum) basis.flat = basis.flat + buff->_buffData;
    return basis;
}

}  // namespace

// A cell without a comma is returned whole, because find then gives npos; "5,8" gives "5" and an
// empty cell gives "".
std::string Common::FirstField(std::string_view cell) { return std::string(cell.substr(0, cell.find(','))); }

// ---- Restaurants ----

std::string Common::GetCurSceneName() {
    const RunState& state = RunState::Current();
    // The name of the house's game object serves as the restaurant's key. With no house the result
    // is "", which callers go on to look up like any other name.
    if (state.house) return state.house->gameObject()->name();
    Fun::LogError(kNoScene);
    return std::string();
}

int Common::GetCurLevel() {
    const RunState& state = RunState::Current();
    if (state.house) return state.levelIndex;
    Fun::LogError(kNoScene);
    return 0;
}

std::string Common::GetFirstSceneName() {
    // A reference into RunState, so the name found is kept and later calls skip the search. If no
    // row has the id "1" it stays empty and the next call searches again.
    std::string& first = RunState::Current().firstSceneName;
    if (first.empty()) {
        if (const RunState* root = RunState::Tables()) {
            for (const auto& [key, row] : root->sceneDataDic) {
                if (row.id == "1") {
                    first = row.name;
                    break;
                }
            }
        }
    }
    return first;
}

std::string Common::GetMaxSceneName() {
    std::string& last = RunState::Current().maxSceneName;
    if (last.empty()) {
        if (const RunState* root = RunState::Tables()) {
            // Relies on restaurants being numbered from 1 without gaps: with 6 rows in
            // sceneDataDic, the last restaurant is the one whose sceneId is "6". The result is
            // cached like the first name.
            const std::string count = std::to_string(root->sceneDataDic.size());
            for (const auto& [key, table] : root->buildLevelDic) {
                if (table.sceneId == count) {
                    last = table.sceneName;
                    break;
                }
            }
        }
    }
    return last;
}

// ---- Cards ----

std::vector<Card> Common::CardsOfType(OrderedMap<std::string, std::vector<Card>>& cache, std::string_view type) {
    // Every call rebuilds the lists of all restaurants, not just the current one, so references
    // into the cache do not survive the next call. The caller gets a copy for that reason.
    cache.clear();
    if (const RunState* root = RunState::Tables()) {
        for (const auto& [scene, table] : root->cardDic) {
            std::vector<Card> cards;
            for (const auto& card : table.cardData)
                if (card.type == type) cards.push_back(card);
            cache.insert_or_assign(scene, std::move(cards));
        }
    }
    const std::vector<Card>* current = cache.get(GetCurSceneName());
    return current ? *current : std::vector<Card>();
}

// The three lists differ only in the card type, given as text, and in the cache they fill.
std::vector<Card> Common::GetSceneFurList() { return CardsOfType(RunState::Current().sceneFurDataDic, "1"); }
std::vector<Card> Common::GetSceneNpcList() { return CardsOfType(RunState::Current().sceneNpcDataDic, "2"); }
std::vector<Card> Common::GetSceneFoodList() { return CardsOfType(RunState::Current().sceneFoodDataDic, "3"); }

std::vector<Card> Common::GetSceneCardList() {
    const RunState* root = RunState::Tables();
    const SceneCard* table = root ? root->cardDic.get(GetCurSceneName()) : nullptr;
    // Returns a copy in table order, with cards of every type; empty without tables or for an
    // unknown restaurant.
    return table ? table->cardData : std::vector<Card>();
}

int Common::GetSceneCardNum(const std::string& sceneName) {
    const RunState* root = RunState::Tables();
    const SceneCard* table = root ? root->cardDic.get(sceneName) : nullptr;
    return table ? static_cast<int>(table->cardData.size()) : 0;
}

OrderedMap<int, std::vector<Card>> Common::GetLevelCardDic() {
    // Groups cards by level for every restaurant, stores the result in RunState and returns a copy
    // of the current restaurant's part. It takes two passes: first the distinct levels, then the
    // cards of each.
    RunState::Current().levelCardDic.clear();
    if (const RunState* root = RunState::Tables()) {
        for (const auto& [scene, table] : root->cardDic) {
            std::vector<int> levels;
            for (const auto& card : table.cardData) {
                const auto level = CFunc::ParseInt32(card.LEVEL);
                // A card whose level is not an integer is logged and contributes no level; the
                // others are still grouped.
                if (!level) {
                    Fun::LogError("GetLevelCardDic: card " + card.id + " of " + scene + " has the level \"" +
                                  card.LEVEL + "\"");
                    continue;
                }
                if (std::find(levels.begin(), levels.end(), *level) == levels.end()) levels.push_back(*level);
            }
            // Sorted as numbers, so level 10 is inserted after level 2; a sort by text would put
            // it before.
            std::sort(levels.begin(), levels.end());
            OrderedMap<int, std::vector<Card>> byLevel;
            for (int level : levels) {
                std::vector<Card> cards;
                const std::string text = std::to_string(level);
                for (const auto& card : table.cardData)
                    if (card.LEVEL == text) cards.push_back(card);
                byLevel.insert_or_assign(level, std::move(cards));
            }
            RunState::Current().levelCardDic.insert_or_assign(scene, std::move(byLevel));
        }
    }
    const auto* current = RunState::Current().levelCardDic.get(GetCurSceneName());
    return current ? *current : OrderedMap<int, std::vector<Card>>();
}

std::optional<Card> Common::GetCardByName(std::string_view name) {
    // Only the current restaurant is searched and the first match wins. The card is returned as a
    // copy because the list is a temporary.
    for (const auto& card : GetSceneCardList())
        if (card.name == name) return card;
    return std::nullopt;
}

std::optional<Card> Common::GetCardById(std::string_view id) {
    for (const auto& card : GetSceneCardList())
        if (card.id == id) return card;
    return std::nullopt;
}

// ---- Upgrade records ----

bool Common::HasKind(EUpDataType kind) {
    const UpDataMap* records = CurrentRecords();
    if (!records) return false;
    for (const auto& [name, record] : *records)
        if (record && record->_dataType == kind) return true;
    return false;
}

int Common::CountStaff(const char* role, bool stopAtFirst) {
    const UpDataMap* records = CurrentRecords();
    if (!records) return 0;
    int count = 0;
    for (const auto& [name, record] : *records) {
        // The role is looked for anywhere in the map key, so a key such as "Cook2" counts as a
        // cook. A new kind of staff whose key contains one of these words would be counted too.
        if (!record || record->_dataType != EUpDataType::Npc || name.find(role) == std::string::npos) continue;
        ++count;
        // The Has... methods only need to know whether there is one, so for them the count is 0 or
        // 1.
        if (stopAtFirst) break;
    }
    return count;
}

bool Common::HasUpFur() { return HasKind(EUpDataType::Fur); }
bool Common::HasUpNpc() { return HasKind(EUpDataType::Npc); }
bool Common::HasUpFood() { return HasKind(EUpDataType::Food); }
bool Common::HasChef() { return CountStaff("Cook", true) > 0; }
bool Common::HasCashier() { return CountStaff("Cash", true) > 0; }
bool Common::HasWaiter() { return CountStaff("Waiter", true) > 0; }
int Common::GetChefCount() { return CountStaff("Cook", false); }
int Common::GetCashierCount() { return CountStaff("Cash", false); }
int Common::GetWaiterCount() { return CountStaff("Waiter", false); }

// ---- Formulas ----

std::optional<int> Common::GetFoodIncome(EFoodType foodType) {
    const std::string_view foodName = EFoodTypeName(foodType);
    const auto dish = NamedRecord(CurrentRecords(), foodName);
    if (!dish) {
        Fun::LogError("GetFoodIncome: no upgrade record of the dish " + std::string(foodName));
        return std::nullopt;
    }
    const auto& foodPrice = RuleHooks::Get().foodPrice;
    // Without a price hook, or when it has no price for the dish, the base is 0 and only the
    // upgrade value is multiplied.
    const float base = static_cast<float>(foodPrice ? foodPrice(foodType).value_or(0) : 0);
    const IncomeBasis basis = Basis(true);
    // With an upgrade value of 10, a base of 50, a multiplier of 1.5 and a flat 5, this is 5 + 60
    // * 1.5 = 95. The flat part is not multiplied.
    return SafeMath::TruncToInt(basis.flat + (dish->_buffData + base) * basis.multiplier);
}

std::optional<int> Common::GetNextLevelFoodPrice(EFoodType foodType, int levelIndex) {
    const std::string foodName(EFoodTypeName(foodType));
    const auto dish = NamedRecord(CurrentRecords(), foodName);
    const HierarchyFoodLevel* row = DishRow(foodName);
    const std::string level = std::to_string(levelIndex);
    const FoodLevel* step = nullptr;
    if (row) {
        for (const auto& l : row->levelData) {
            if (l.level == level) {
                step = &l;
                break;
            }
        }
    }
    // A missing dish row, a missing level and a value that is not a number all leave effect empty
    // and are reported alike below.
    const auto effect = step ? CFunc::ParseFloat(step->effect_num) : std::nullopt;
    if (!dish || !effect) {
        Fun::LogError("GetNextLevelFoodPrice: no " +
                      std::string(!dish ? "upgrade record" : "level " + level + " value") + " of the dish " + foodName);
        return std::nullopt;
    }
    const auto& foodPrice = RuleHooks::Get().foodPrice;
    const float base = static_cast<float>(foodPrice ? foodPrice(foodType).value_or(0) : 0);
    // With false, a run-out advertising buff is removed directly and incomeChanged is called,
    // instead of going through killTVBuff.
    const IncomeBasis basis = Basis(false);
    // The level's value is added to the current one, not put in its place: 10 now, 5 from the
    // level and a base of 50 at a multiplier of 1.5 plus 5 give 102.5 before TruncToInt.
    return SafeMath::TruncToInt(basis.flat + ((dish->_buffData + *effect) + base) * basis.multiplier);
}

std::optional<float> Common::GetChefSpeed(const std::string& chefName, const std::string& foodName) {
    const HierarchyFoodLevel* row = DishRow(foodName);
    const auto chef = NamedRecord(CurrentRecords(), chefName);
    if (!row || !chef) {
        Fun::LogError("GetChefSpeed: no " +
                      std::string(!row ? "dish row " + foodName : "upgrade record of " + chefName));
        return std::nullopt;
    }
    const auto time = BaseTime(*row, "GetChefSpeed");
    if (!time) return std::nullopt;
    float reduction = 0.0f + chef->_buffData * 0.01f;
    if (const BuffMap* buffs = CurrentBuffs()) reduction = AddBuffs(reduction, *buffs, EBuffType::CookingSpeedPct);
    // The result is a time, so smaller is faster: a base time of 10, a chef value of 20 and a
    // cooking buff of 10 give (1 - 0.3) * 10 = 7.
    return (1.0f - reduction) * *time;
}

std::optional<float> Common::GetBestChefSpeed(const std::string& foodName) {
    std::string best;
    int bestLevel = 0;
    if (const UpDataMap* records = CurrentRecords()) {
        for (const auto& [name, record] : *records) {
            if (!record || record->_dataType != EUpDataType::Npc || name.find("Cook") == std::string::npos) continue;
            // Strictly greater, so among equal levels the first in map order stays. A cook at
            // level 0 is not picked, and the dish's base time is used instead.
            if (record->_level > bestLevel) {
                bestLevel = record->_level;
                best = name;
            }
        }
    }
    // best is a map key, while GetChefSpeed searches by _name, so the two have to agree for the
    // chef to be found.
    if (!best.empty()) return GetChefSpeed(best, foodName);
    const HierarchyFoodLevel* row = DishRow(foodName);
    if (!row) {
        Fun::LogError("GetBestChefSpeed: no dish row " + foodName);
        return std::nullopt;
    }
    // Without a cook the plain base time is returned, and cooking-speed buffs do not shorten it.
    return BaseTime(*row, "GetBestChefSpeed");
}

std::optional<float> Common::GetNpcBuffValue(const std::string& npcName) {
    const auto staff = NamedRecord(CurrentRecords(), npcName);
    if (!staff) {
        Fun::LogError("GetNpcBuffValue: no upgrade record of " + npcName);
        return std::nullopt;
    }
    // Stays in percent points, unlike the speed formulas: a value of 20 with a matching buff of 10
    // gives 30, not 0.3.
    const float value = staff->_buffData + 0.0f;
    const BuffMap* buffs = CurrentBuffs();
    if (!buffs) return value;
    EBuffType type = EBuffType::None;
    // The role in the name decides which buffs apply, and a later match replaces an earlier one. A
    // name with none of the three words gets only its own value.
    if (npcName.find("Cook") != std::string::npos) type = EBuffType::CookingSpeedPct;
    if (npcName.find("Cash") != std::string::npos) type = EBuffType::CashSpeedPct;
    if (npcName.find("Waiter") != std::string::npos) type = EBuffType::WaiterSpeedPct;
    float sum = 0.0f;
    if (type != EBuffType::None) {
        for (const auto& [name, buff] : *buffs)
            if (buff && buff->_buffType == type) sum = sum + buff->_buffData;
    }
    return value + sum;
}

std::optional<float> Common::StaffReduction(const std::string& name, EBuffType buffType, const char* formula) {
    const auto staff = NamedRecord(CurrentRecords(), name);
    if (!staff) {
        Fun::LogError(std::string(formula) + ": no upgrade record of " + name);
        return std::nullopt;
    }
    // The fraction shared by the cashier and waiter formulas: a staff value of 15 and a buff of 10
    // give 0.25. The caller decides whether it shortens a time or raises a speed.
    float reduction = 0.0f + staff->_buffData * 0.01f;
    if (const BuffMap* buffs = CurrentBuffs()) reduction = AddBuffs(reduction, *buffs, buffType);
    return reduction;
}

std::optional<float> Common::GetCashierSpeed(const std::string& cashierName) {
    const auto c = StaffReduction(cashierName, EBuffType::CashSpeedPct, "GetCashierSpeed");
    if (!c) return std::nullopt;
    // 12 is the time without any reduction; a fraction of 0.25 gives 9.
    return (1.0f - *c) * 12.0f;
}

std::optional<float> Common::GetWaiterOrderSpeed(const std::string& waiterName) {
    const auto c = StaffReduction(waiterName, EBuffType::WaiterSpeedPct, "GetWaiterOrderSpeed");
    if (!c) return std::nullopt;
    return (1.0f - *c) * 12.0f;
}

std::optional<float> Common::GetWaiterMoveSpeed(const std::string& waiterName) {
    const auto c = StaffReduction(waiterName, EBuffType::WaiterSpeedPct, "GetWaiterMoveSpeed");
    if (!c) return std::nullopt;
    // Here the fraction raises a speed, so it is added to 1 and the sum is doubled: 0.25 gives
    // 2.5, and no bonus gives 2.
    return (*c + 1.0f) + (*c + 1.0f);
}

float Common::GetGuestEatSpeed() {
    const BuffMap* buffs = CurrentBuffs();
    if (!buffs) return 12.0f;
    // Divides where the staff times subtract, so a growing bonus shortens the time without
    // bringing it to zero: buffs adding up to 50 give 12 / 1.5 = 8.
    return 12.0f / (AddBuffs(0.0f, *buffs, EBuffType::EatSpeedPct) + 1.0f);
}

std::optional<int> Common::GetTargetByCardNum(int cardNum) {
    const std::string scene = GetCurSceneName();
    const RunState* root = RunState::Tables();
    const SceneUpTarget* targets = root ? root->upTargetDic.get(scene) : nullptr;
    if (!targets) {
        Fun::LogError("GetTargetByCardNum: no score targets for the restaurant \"" + scene + "\"");
        return std::nullopt;
    }
    const int rows = static_cast<int>(targets->TargetData.size());
    const GameData* data = GameData::Instance();
    const int drawn = data ? data->CardNum() : 0;
    // While fewer cards are drawn than there are rows, the row for cardNum is used; after that the
    // row numbered like the row count, whatever cardNum is. With 5 rows, 3 cards drawn and cardNum
    // 4 the row is "4"; with 5 drawn it is "5". Without GameData the number drawn counts as 0.
    const std::string wanted = std::to_string(drawn < rows ? cardNum : rows);
    for (const auto& row : targets->TargetData) {
        if (row.cardNum != wanted) continue;
        // The first row with the wanted number decides; if its target is not an integer, the
        // search ends with nothing instead of trying further rows.
        if (auto target = CFunc::ParseInt32(row.target)) return target;
        Fun::LogError("GetTargetByCardNum: the target \"" + row.target + "\" of " + wanted +
                      " cards is not an integer");
        return std::nullopt;
    }
    Fun::LogError("GetTargetByCardNum: no target row for " + wanted + " cards in \"" + scene + "\"");
    return std::nullopt;
}
