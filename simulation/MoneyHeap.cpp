/*
 * Stacks copies of the bill template under the heap's object and removes them together.
 * AddFoodMoney turns a dish into a price, CreateMoneyHeap adds one bill of that value, and
 * CollectMoney sums the live bills before destroying them. The list holds handles, so a bill
 * destroyed elsewhere is skipped.
 */
#include "simulation/MoneyHeap.h"

#include <algorithm>

#include <glm/vec3.hpp>

#include "core/PrefabContainer.h"
#include "data/Common.h"
#include "data/Port.h"
#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "engine/object/TypeRegistry.h"
#include "engine/system/Log.h"
#include "simulation/AudioManager.h"
#include "simulation/Money.h"
#include "simulation/ports/HudPort.h"

namespace {
const bool registered = engine::TypeRegistry::Register<MoneyHeap>("MoneyHeap")
                            .Message("CollectMoney", &MoneyHeap::CollectMoney)
                            .Message("ClearMoneyHeap", &MoneyHeap::ClearMoneyHeap)
                            .Done();

void DestroyBills(std::vector<engine::Handle<Money>>& bills) {
    for (const auto& bill : bills)
        if (Money* money = bill.Get()) engine::SceneObject::Destroy(money->gameObject());
    // With the list emptied at once, the next bill starts a new stack instead of resting on a
    // destroyed one.
    bills.clear();
}
}  // namespace

void MoneyHeap::CreateMoneyHeap(int moneyValue) {
    const PrefabContainer* prefabs = PrefabContainer::Instance();
    const engine::SceneObject* tmpl = prefabs ? prefabs->GetPrefab(EPrefabType::Money) : nullptr;
    if (!tmpl) {
        engine::Log::Error("MoneyHeap: there is no bill template");
        return;
    }
    engine::SceneObject* copy = engine::SceneObject::Instantiate(tmpl, gameObject());
    if (!copy) return;
    Money* bill = copy->GetComponent<Money>();
    if (!bill) bill = copy->AddComponent<Money>();
    // The last live bill, if any: the new one lies on top of it.
    Money* last = nullptr;
    // Searches back from the newest, since handles of destroyed bills can still be in the list.
    for (auto it = _moneyList.rbegin(); it != _moneyList.rend() && !last; ++it) last = it->Get();
    if (last) {
        // Up in the world, expressed in the heap's local frame.
        const glm::vec3 localUp = transform()->InverseTransformDirection(glm::vec3(0.0f, 1.0f, 0.0f));
        // The step is the new bill's own _height: at 0.05 in an upright heap, the third bill lies
        // 0.1 above the first.
        copy->transform()->SetLocalPosition(last->transform()->localPosition() + localUp * bill->_height);
    }
    bill->Init(moneyValue);
    const engine::Handle<Money> handle(bill);
    if (std::find(_moneyList.begin(), _moneyList.end(), handle) == _moneyList.end()) _moneyList.push_back(handle);
}

void MoneyHeap::CollectMoney() {
    // When there is nothing to collect, _curMoney keeps the previous sum and no effect or sound
    // plays.
    if (_moneyList.empty() || !GetComponentInChildren<Money>()) return;
    int sum = 0;
    for (const auto& bill : _moneyList)
        if (Money* money = bill.Get()) sum += money->_money;
    // Replaces the previous sum; it has to be taken before the bills are destroyed.
    _curMoney = sum;
    DestroyBills(_moneyList);
    Port<HudPort>::Get().PlayMoneyEffect({});
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayAudioClip("Money", false, 0.0f);
}

void MoneyHeap::AddFoodMoney(EFoodType type) { CreateMoneyHeap(Common::GetFoodPrice(type)); }

// Unlike CollectMoney, this leaves _curMoney alone and plays nothing.
void MoneyHeap::ClearMoneyHeap() { DestroyBills(_moneyList); }
