#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/BuffDataBase.h"
#include "data/EFoodType.h"
#include "data/OrderedMap.h"
#include "data/RunState.h"
#include "data/SceneCard.h"
#include "data/UpDataBase.h"

// The game's rules, class-wide: which restaurant is current, the card lists of a restaurant,
// card lookup, the staff and upgrade records it has, and the formulas the simulation plays by.
//
// The formulas compute in single precision, each operation rounded on its own, in the order
// given; incomes are truncated toward zero (held at the int range). When a record, a table row or
// a value they need is missing or unreadable they give no value, with one error log.
class Common {
public:
    // The caches live in the run's RunState: the first and last restaurant's names (cached by the
    // first lookup), and the card lists by kind and by level, rebuilt over every restaurant by each
    // call of the list operations.

    static constexpr const char* kNoScene = "当前场景为空";

    // ---- Restaurants ----
    // The name of the current restaurant (GameManager's); "" with the error "当前场景为空" when there is none.
    static std::string GetCurSceneName();
    // The current restaurant's level index (GameManager's); 0 with the same error when there is no restaurant.
    static int GetCurLevel();
    // The restaurant whose row has id "1"; cached once found.
    static std::string GetFirstSceneName();
    // The restaurant whose number is the count of restaurants; cached once found.
    static std::string GetMaxSceneName();

    // ---- Cards of the current restaurant (empty when the tables lack it) ----
    static std::vector<Card> GetSceneFurList();
    static std::vector<Card> GetSceneNpcList();
    static std::vector<Card> GetSceneFoodList();
    static std::vector<Card> GetSceneCardList();
    static int GetSceneCardNum(const std::string& sceneName);
    // Card level -> cards of that level, levels ascending.
    static OrderedMap<int, std::vector<Card>> GetLevelCardDic();
    static std::optional<Card> GetCardByName(std::string_view name);
    static std::optional<Card> GetCardById(std::string_view id);

    // ---- Upgrade records of the current restaurant ----
    static bool HasUpFur();
    static bool HasUpNpc();
    static bool HasUpFood();
    static bool HasChef();
    static bool HasCashier();
    static bool HasWaiter();
    static int GetChefCount();
    static int GetCashierCount();
    static int GetWaiterCount();

    // ---- Formulas ----
    // The dish's base price: the integer in the first field of income of the current
    // restaurant's row named after the dish; 0 when the restaurant has no such row.
    static int GetFoodPrice(EFoodType foodType);
    // Money for one served portion: N + (D + B) * M, with B the base price, D the dish record's
    // value, M = 1 + placed furniture per mille + income percentages, N the flat income buffs.
    // A run-out advertising buff found here is removed and announced as expired.
    static std::optional<int> GetFoodIncome(EFoodType foodType);
    // The same with the dish at levelIndex: N + ((D + E) + B) * M, E that level's effect.
    static std::optional<int> GetNextLevelFoodPrice(EFoodType foodType, int levelIndex);
    // A chef's time at one station: (1 - C) * the dish's base time, C the chef's record and the
    // cooking-speed buffs in hundredths. Not clamped.
    static std::optional<float> GetChefSpeed(const std::string& chefName, const std::string& foodName);
    // The station time with the highest-level chef (the first of equal levels); the base time
    // when no chef is hired.
    static std::optional<float> GetBestChefSpeed(const std::string& foodName);
    // A staff member's record plus the buffs of its role, in percent.
    static std::optional<float> GetNpcBuffValue(const std::string& npcName);
    static std::optional<float> GetCashierSpeed(const std::string& cashierName);
    static std::optional<float> GetWaiterOrderSpeed(const std::string& waiterName);
    static std::optional<float> GetWaiterMoveSpeed(const std::string& waiterName);
    // 12 / (1 + eat-speed buffs in hundredths); 12 without a buff map.
    static float GetGuestEatSpeed();
    // The level score that opens the next card draw; the last milestone's once every one is passed.
    static std::optional<int> GetTargetByCardNum(int cardNum);

    // The first comma-separated field of a table cell.
    static std::string FirstField(std::string_view cell);

private:
    static std::vector<Card> CardsOfType(OrderedMap<std::string, std::vector<Card>>& cache, std::string_view type);
    static int CountStaff(const char* role, bool stopAtFirst);
    static bool HasKind(EUpDataType kind);
    static std::optional<float> StaffReduction(const std::string& name, EBuffType buffType, const char* formula);
};
