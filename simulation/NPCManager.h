#pragma once

#include <map>
#include <string>
#include <vector>

#include "core/LMonoSingleton.h"
#include "data/SceneHireLevel.h"
#include "engine/object/Handle.h"
#include "simulation/NPCBase.h"

// The staff roster of the loaded restaurant: how many of each kind its staff table allows, and
// the hired members placed from the pooled templates.
class NPCManager : public LMonoSingleton<NPCManager> {
public:
    std::vector<engine::Handle<NPCBase>> _sceneChefs;
    std::vector<engine::Handle<NPCBase>> _sceneWaiters;
    std::vector<engine::Handle<NPCBase>> _sceneCashiers;
    std::vector<engine::Handle<NPCBase>> _sceneNpcs;
    int _sceneChefCount = 0;
    int _sceneWaiterCount = 0;
    int _sceneCashierCount = 0;
    std::map<std::string, HierarchyHireLevel> _npcDataDic;

    int initCalls = 0;

    // Reads the restaurant's staff table and empties the roster.
    void Init();
    // Places every hired member not yet present.
    void CheckNpcGenerate();
    void GenerateNpcByName(const std::string& npcName);
    void GenerateChef(const std::string& npcName);
    void GenerateCashier(const std::string& npcName);
    void GenerateWaiter(const std::string& npcName);
    NPCBase* GetWaitHireNpc() const;
    bool HasNpcInSceneWithId(const std::string& npcName) const;
    // Every chef (Chef) or every waiter (Waiter) changes or recovers its skin.
    void ChangeNpcSkin(ENpcType type);
    void RecoverNpcSkin(ENpcType type);

private:
    // Takes the kind's template from the pool; null when the kind is full or has no template.
    NPCBase* Place(ENpcType type, const std::string& npcName);
};
