#pragma once

#include <memory>

#include "core/LMonoSingleton.h"
#include "data/OrderedMap.h"
#include "data/UpgradeBase.h"

// Copies of the current restaurant's entries of the older upgrade store, by option, rebuilt at
// each restaurant set-up.
class UpgradeData : public LMonoSingleton<UpgradeData> {
public:
    OrderedMap<int, std::shared_ptr<IncomeData>> _incomeData;
    OrderedMap<int, std::shared_ptr<EatSpeedData>> _eatingData;
    OrderedMap<int, std::shared_ptr<CookSpeedData>> _cookSpeedData;
    OrderedMap<int, std::shared_ptr<CashSpeedData>> _cashSpeedData;
    OrderedMap<int, std::shared_ptr<WaiterSpeedData>> _waiterSpeedData;
    OrderedMap<int, std::shared_ptr<MenuData>> _menuData;

    // Rebuilds the six maps from GameData's store; makes sure the income option has an entry for
    // id 0 (stored in the player state too).
    void InitUpgrateData();
};
