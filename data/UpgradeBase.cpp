/*
 * Keeps an upgrade's levels and summed values and applies them to a base number. The setters
 * replace a level but add to a value, and GetRealValue combines both values without changing them.
 * A static initialiser registers the option names, so they are set at program start.
 */
#include "data/UpgradeBase.h"

#include "engine/object/EnumNames.h"

namespace {
// Maps keyed by an option write the option's name.
const bool named = engine::EnumNames<EUpgradeOption>::Set({{"None", EUpgradeOption::None},
                                                           {"Income", EUpgradeOption::Income},
                                                           {"EatSpeed", EUpgradeOption::EatSpeed},
                                                           {"CookSpeed", EUpgradeOption::CookSpeed},
                                                           {"CashSpeed", EUpgradeOption::CashSpeed},
                                                           {"WaiterSpeed", EUpgradeOption::WaiterSpeed},
                                                           {"Menu", EUpgradeOption::Menu}});
}  // namespace

const RecordFields<UpgradeBase>& UpgradeBase::Fields() {
    static const RecordFields<UpgradeBase> fields = RecordFields<UpgradeBase>()
                                                        .Add("numberLevel", &UpgradeBase::numberLevel)
                                                        .Add("percentageLevel", &UpgradeBase::percentageLevel)
                                                        .Add("numberValue", &UpgradeBase::numberValue)
                                                        .Add("percentageValue", &UpgradeBase::percentageValue);
    return fields;
}

// Calls (2, 10) and then (3, 15) leave level 3 and value 25: pass the step's gain, not the new
// total.
void UpgradeBase::SetPctData(int pctLevel, int pct) {
    percentageLevel = pctLevel;
    percentageValue += pct;
}

void UpgradeBase::SetNumData(int numLevel, int num) {
    numberLevel = numLevel;
    numberValue += num;
}

// Goes through the two virtual setters, so a subclass that overrides one of them changes this
// method too.
void UpgradeBase::SetData(int pctLevel, int pct, int numLevel, int num) {
    SetPctData(pctLevel, pct);
    SetNumData(numLevel, num);
}

// With percentageValue 20, numberValue 1 and base 10, a speed gives 0.8 * 10 - 1 = 7 and anything
// else 1 + 1.2 * 10 = 13. The result is not clamped.
float UpgradeBase::GetRealValue(float baseValue, bool isSpeed) const {
    const float p = static_cast<float>(percentageValue) * 0.01f;
    const float number = static_cast<float>(numberValue);
    if (isSpeed) return (1.0f - p) * baseValue - number;
    return number + (1.0f + p) * baseValue;
}
