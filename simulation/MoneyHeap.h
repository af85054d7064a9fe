#pragma once

#include <vector>

#include "data/EFoodType.h"
#include "engine/object/Component.h"
#include "engine/object/Handle.h"

class Money;

// A stack of bills that grows by a dish's price and is collected at once. Nothing in the
// restaurant builds one yet; collecting keeps the sum in _curMoney and pays nothing.
class MoneyHeap : public engine::Component {
public:
    std::vector<engine::Handle<Money>> _moneyList;
    // The last collected sum.
    int _curMoney = 0;

    // Stacks one bill of that value on the last one.
    void CreateMoneyHeap(int moneyValue);
    void CollectMoney();
    // A bill of the dish's base price in the current restaurant.
    void AddFoodMoney(EFoodType type);
    void ClearMoneyHeap();
};
