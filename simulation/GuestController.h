#pragma once

#include <map>
#include <vector>

#include "core/LMonoSingleton.h"
#include "data/EFoodType.h"
#include "data/OrderedMap.h"
#include "data/SceneCard.h"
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
    // The same from the given furniture cards (GetTableChairPair passes the current restaurant's).
    void GetTableChairPair(const std::vector<Card>& furnitureCards);
    void RefreshUnlockChair();
    // The same from the given unlocked ids and slots (RefreshUnlockChair passes the live ones).
    void RefreshUnlockChair(const std::vector<int>* unlockedIds,
                            const std::vector<engine::Handle<FurnitureTarget>>& slots);
    void AddTable(FurnitureTarget* table);
    void AddChair(FurnitureTarget* chair);
    // A placed slot by its object's name: "Yizi", "Shafa" or "Mudeng" is a seat, else "Zhuozi",
    // "Chaji" or "Muzhuo" a table; anything else adds nothing.
    void AddSlot(FurnitureTarget* slot);
    void GenerateGuest();
    void RandomGuestGerder(Chair* chair);
    void CreateGuestOnce(EGender gender, Chair* chair);
    void BroadcastGuestJump(EFoodType food, bool jump);
    void ClearGuestCtrlCache();

private:
    bool IsUsableChair(const FurnitureTarget* slot) const;
    // Gives the slot a fresh Chair (added when missing) and makes it a usable seat.
    void MakeUsable(FurnitureTarget* slot);
};
