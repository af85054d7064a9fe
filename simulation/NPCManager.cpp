/*
 * Staffs the current restaurant by matching its hire table against the user's upgrade records.
 * Init reads the table, counts how many of each kind it allows and empties the roster, so it has
 * to run before CheckNpcGenerate, which places each recorded name the roster lacks. Placing goes
 * through one shared routine that takes a pooled copy, initialises it and lists it both under its
 * kind and in the common roster. The function for that kind then sends the new member to its
 * station.
 */
#include "simulation/NPCManager.h"

#include <algorithm>

#include "core/ObjectPool.h"
#include "core/PrefabContainer.h"
#include "data/Common.h"
#include "data/RunState.h"
#include "data/UserData.h"
#include "engine/object/TypeRegistry.h"
#include "engine/system/Log.h"
#include "simulation/Cashier.h"
#include "simulation/Chef.h"
#include "simulation/SimulationHooks.h"
#include "simulation/Waiter.h"
#include "simulation/StationSwitch.h"

namespace {
const bool registered = engine::TypeRegistry::Register<NPCManager>("NPCManager").Done();

// Keeps a list free of duplicates. Place compares the list's size with the kind's count, so a
// member listed twice would use up two places.
void AddOnce(std::vector<engine::Handle<NPCBase>>& list, NPCBase* npc) {
    engine::Handle<NPCBase> handle(npc);
    if (std::find(list.begin(), list.end(), handle) == list.end()) list.push_back(handle);
}
}  // namespace

void NPCManager::Init() {
    ++initCalls;
    _npcDataDic.clear();
    if (RunState* tables = RunState::Tables())
        if (const SceneHireLevel* table = tables->hireLevelDic.get(Common::GetCurSceneName()))
            for (const HierarchyHireLevel& row : table->HireData) _npcDataDic.insert_or_assign(row.name, row);
    // Only the handles are dropped; the staff objects are not recycled here. Without a table for
    // the scene the counts stay 0, and Place then refuses everyone.
    _sceneChefCount = _sceneWaiterCount = _sceneCashierCount = 0;
    _sceneChefs.clear();
    _sceneWaiters.clear();
    _sceneCashiers.clear();
    _sceneNpcs.clear();
    // Two chef rows and one waiter row give counts of 2, 1 and 0 cashiers. A name of no kind stays
    // in the dictionary but is neither counted nor ever placed.
    for (const auto& [name, row] : _npcDataDic) {
        switch (NpcTypeOfName(name)) {
            case ENpcType::Chef: ++_sceneChefCount; break;
            case ENpcType::Cashier: ++_sceneCashierCount; break;
            case ENpcType::Waiter: ++_sceneWaiterCount; break;
            case ENpcType::None: break;
        }
    }
}

void NPCManager::CheckNpcGenerate() {
    if (StationSwitch* stations = StationSwitch::Instance()) stations->RefreshStationState();
    UserData* user = UserData::inst().get();
    const auto* records = user ? user->upDataDic().get(Common::GetCurSceneName()) : nullptr;
    if (!records) return;
    for (const auto& [name, row] : _npcDataDic) {
        // A name needs both a table row and a record in this scene to be placed. The roster test
        // makes repeated calls add only the missing members.
        if (!records->contains(name) || HasNpcInSceneWithId(name)) continue;
        GenerateNpcByName(name);
    }
}

void NPCManager::GenerateNpcByName(const std::string& npcName) {
    switch (NpcTypeOfName(npcName)) {
        case ENpcType::Chef: GenerateChef(npcName); break;
        case ENpcType::Cashier: GenerateCashier(npcName); break;
        case ENpcType::Waiter: GenerateWaiter(npcName); break;
        case ENpcType::None: break;
    }
}

NPCBase* NPCManager::Place(ENpcType type, const std::string& npcName) {
    std::vector<engine::Handle<NPCBase>>* list = nullptr;
    int count = 0;
    EPrefabType key = EPrefabType::None;
    switch (type) {
        case ENpcType::Chef: list = &_sceneChefs; count = _sceneChefCount; key = EPrefabType::Chef; break;
        case ENpcType::Cashier: list = &_sceneCashiers; count = _sceneCashierCount; key = EPrefabType::Cashier; break;
        case ENpcType::Waiter: list = &_sceneWaiters; count = _sceneWaiterCount; key = EPrefabType::Waiter; break;
        case ENpcType::None: return nullptr;
    }
    // Tested before the pool is touched, so a refused request takes no copy: with a count of 2 and
    // two chefs listed, a third chef gets null.
    if (static_cast<int>(list->size()) >= count) return nullptr;
    PrefabContainer* prefabs = PrefabContainer::Instance();
    ObjectPool* pool = ObjectPool::Instance();
    engine::SceneObject* prefab = prefabs ? prefabs->GetPrefab(key) : nullptr;
    engine::SceneObject* copy = prefab && pool ? pool->TakeOut(prefab) : nullptr;
    NPCBase* npc = copy ? copy->GetComponent<NPCBase>() : nullptr;
    if (!npc) {
        // Reached for a missing container, pool or prefab as well as for a copy without a staff
        // component.
        engine::Log::Error("NPCManager: no staff template for " + npcName);
        return nullptr;
    }
    npc->NpcInit(npcName);
    // Listed before the caller moves the member, because NPCBase picks a stand point by the
    // member's index in its kind's list.
    AddOnce(*list, npc);
    AddOnce(_sceneNpcs, npc);
    return npc;
}

// The cast passes null through, so a full kind or a missing template simply ends here. The other
// two functions work the same way.
void NPCManager::GenerateChef(const std::string& npcName) {
    if (auto* chef = dynamic_cast<Chef*>(Place(ENpcType::Chef, npcName))) chef->MoveToCookStation(false);
}

void NPCManager::GenerateCashier(const std::string& npcName) {
    if (auto* cashier = dynamic_cast<Cashier*>(Place(ENpcType::Cashier, npcName))) cashier->MoveToCheckOutPoint(false);
}

void NPCManager::GenerateWaiter(const std::string& npcName) {
    if (auto* waiter = dynamic_cast<Waiter*>(Place(ENpcType::Waiter, npcName))) waiter->MoveToWaiterPoint(false);
}

void NPCManager::ChangeNpcSkin(ENpcType type) {
    // Cashiers have no list here, so a call for them does nothing.
    const auto* list = type == ENpcType::Chef ? &_sceneChefs : type == ENpcType::Waiter ? &_sceneWaiters : nullptr;
    if (!list) return;
    for (const auto& handle : *list)
        if (NPCBase* npc = handle.Get()) npc->ChangeSkin();
}

void NPCManager::RecoverNpcSkin(ENpcType type) {
    const auto* list = type == ENpcType::Chef ? &_sceneChefs : type == ENpcType::Waiter ? &_sceneWaiters : nullptr;
    if (!list) return;
    for (const auto& handle : *list)
        if (NPCBase* npc = handle.Get()) npc->RecoverSkin();
}

// The first member in placing order that is not unlocked; null when there is none.
NPCBase* NPCManager::GetWaitHireNpc() const {
    for (const auto& handle : _sceneNpcs)
        if (NPCBase* npc = handle.Get(); npc && !npc->_isUnlock) return npc;
    return nullptr;
}

bool NPCManager::HasNpcInSceneWithId(const std::string& npcName) const {
    return std::any_of(_sceneNpcs.begin(), _sceneNpcs.end(),
                       [&](const engine::Handle<NPCBase>& h) { return h && h->_npcName == npcName; });
}
