/*
 * Rebuilds typed copies of one restaurant's stored upgrade entries. InitUpgrateData empties the
 * maps, walks the store by option and id, and lets CopyInto make each copy in the map of its
 * option. GameData must exist first, otherwise the maps stay empty.
 */
#include "data/UpgradeData.h"

#include "data/Common.h"
#include "data/GameData.h"
#include "engine/object/TypeRegistry.h"

namespace {

// The initialiser does the registering at program start; the flag's value is not used here.
const bool registered = engine::TypeRegistry::Register<UpgradeData>("UpgradeData").Done();

template <class T>
void CopyInto(OrderedMap<int, std::shared_ptr<T>>& typed, int id, const UpgradeBase& stored) {
    // The first entry for an id wins, which is why the maps have to be cleared before a rebuild.
    if (typed.contains(id)) return;
    auto copy = std::make_shared<T>();
    // SetData adds to the values, so it yields an exact copy only because a new object starts with
    // both at 0.
    copy->SetData(stored.percentageLevel, stored.percentageValue, stored.numberLevel, stored.numberValue);
    typed.insert_or_assign(id, std::move(copy));
}

}  // namespace

void UpgradeData::InitUpgrateData() {
    _incomeData.clear();
    _eatingData.clear();
    _cookSpeedData.clear();
    _cashSpeedData.clear();
    _waiterSpeedData.clear();
    _menuData.clear();
    GameData* data = GameData::Instance();
    if (!data) return;
    const std::string scene = Common::GetCurSceneName();
    if (!data->_upgradeDic->empty()) {
        if (const UpgradeOptions* options = data->_upgradeDic->get(scene)) {
            for (const auto& [option, objects] : *options) {
                for (const auto& [id, stored] : objects) {
                    if (!stored) continue;
                    switch (option) {
                        case EUpgradeOption::Income:
                            CopyInto(_incomeData, id, *stored);
                            break;
                        case EUpgradeOption::EatSpeed:
                            CopyInto(_eatingData, id, *stored);
                            break;
                        case EUpgradeOption::CookSpeed:
                            CopyInto(_cookSpeedData, id, *stored);
                            break;
                        case EUpgradeOption::CashSpeed:
                            CopyInto(_cashSpeedData, id, *stored);
                            break;
                        case EUpgradeOption::WaiterSpeed:
                            CopyInto(_waiterSpeedData, id, *stored);
                            break;
                        case EUpgradeOption::Menu:
                            CopyInto(_menuData, id, *stored);
                            break;
                        // None has no typed map, so its entries are skipped.
                        default:
                            break;
                    }
                }
            }
        }
    }
    // Runs after the copying, so a stored entry for id 0 is kept. It also covers a restaurant with
    // no stored options at all.
    if (!_incomeData.contains(0)) {
        auto income = std::make_shared<IncomeData>();
        // Lowers both levels from their default of 1 to 0; the values stay 0.
        income->SetData(0, 0, 0, 0);
        _incomeData.insert_or_assign(0, income);
        data->SaveUpgradeOption(scene, EUpgradeOption::Income, 0, income);
    }
}
