#pragma once

#include <map>
#include <vector>

#include "core/LMonoSingleton.h"
#include "data/EFoodType.h"
#include "data/OrderedMap.h"
#include "engine/object/Handle.h"
#include "simulation/EGender.h"

class Chair;
class FurnitureTarget;
class Guest;

// Pairs the restaurant's tables with their seats, keeps the usable seats and brings one guest
// from the pool for each free usable seat, 4 s apart.
class GuestController : public LMonoSingleton<GuestController> {
public:
    std::vector<engine::Handle<FurnitureTarget>> _unlockChairList;
    std::vector<engine::Handle<FurnitureTarget>> _unlockTableList;
    std::vector<int> _unlockTableIdList;
    std::vector<int> _unlockChairIdList;
    OrderedMap<int, std::vector<int>> _tableChairDic;
    std::vector<int> _totalChairId;
    std::vector<int> _totalTableId;
    float _lastGuestTime = 0.0f;
    float _offestTime = 4.0f;
    int _curMaxGuestCount = 0;
    std::vector<engine::Handle<Guest>> _sceneGuestList;
    std::vector<engine::Handle<Guest>> _spriteJumpList;

    void Init();
    void GetTableChairPair();
    void RefreshUnlockChair();
    void AddTable(FurnitureTarget* table);
    void AddChair(FurnitureTarget* chair);
    void GenerateGuest();
    void RandomGuestGerder(Chair* chair);
    void CreateGuestOnce(EGender gender, Chair* chair);
    void BroadcastGuestJump(EFoodType food, bool jump);
    void ClearGuestCtrlCache();
};
