#pragma once

#include "data/RecordJson.h"

// Option of the older per-option upgrade store.
enum class EUpgradeOption {
    None = 0,
    Income = 1,
    EatSpeed = 2,
    CookSpeed = 3,
    CashSpeed = 4,
    WaiterSpeed = 5,
    Menu = 6,
};

// One entry of the older upgrade store (upgradeDicNew of the player state): a number level and
// value and a percentage level and value.
class UpgradeBase {
public:
    int numberLevel = 1;
    int percentageLevel = 1;
    int numberValue = 0;
    int percentageValue = 0;

    UpgradeBase() = default;
    UpgradeBase(const UpgradeBase&) = default;
    UpgradeBase& operator=(const UpgradeBase&) = default;
    virtual ~UpgradeBase() = default;

    static const RecordFields<UpgradeBase>& Fields();

    // percentageLevel = pctLevel; percentageValue += pct.
    virtual void SetPctData(int pctLevel, int pct);
    // numberLevel = numLevel; numberValue += num.
    virtual void SetNumData(int numLevel, int num);
    virtual void SetData(int pctLevel, int pct, int numLevel, int num);

    // With p = percentageValue * 0.01: a speed (a time) shrinks, (1 - p) * base - number; anything
    // else grows, number + (1 + p) * base. Single precision.
    float GetRealValue(float baseValue, bool isSpeed) const;
};

// The typed entries of each option; they add nothing.
class IncomeData : public UpgradeBase {};
class EatSpeedData : public UpgradeBase {};
class CookSpeedData : public UpgradeBase {};
class CashSpeedData : public UpgradeBase {};
class WaiterSpeedData : public UpgradeBase {};
class MenuData : public UpgradeBase {};
