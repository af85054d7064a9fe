#pragma once

#include <vector>

#include "data/EFoodType.h"
#include "engine/frame/Routine.h"
#include "engine/object/Handle.h"
#include "engine/object/SceneObject.h"
#include "engine/tween/TweenHandle.h"
#include "simulation/NPCBase.h"

class Food;
class FurnitureTarget;
class Station;

// A hired chef: takes the waiting orders one at a time, works at each station of the recipe,
// carries the dish to the food counter and walks back to its stand point.
class Chef : public NPCBase {
public:
    engine::Handle<Food> _curFood;
    bool _isCooking = false;
    engine::Handle<engine::SceneObject> _knife;
    engine::Handle<engine::SceneObject> _pot;
    std::vector<engine::Handle<Station>> _cookStationList;
    EFoodType _cookFoodType = EFoodType::None;
    float _lerpTime = 1.0f;
    engine::Handle<Food> _autofood;
    engine::TweenHandle moveCookTween;
    engine::TweenHandle movePlaceTween;
    engine::Handle<FurnitureTarget> _curBuild;

    void NpcInit(const std::string& npcName) override;
    void StartWorkTask() override;
    void FixedUpdate() override;
    void NpcStatePause() override;
    void NpcStateContinue() override;
    void Recycle() override;
    void ChangeSkin() override;
    void Exit(bool isLeap) override;

    void MoveToCookStation(bool isLerp);
    void CheckMenu();
    void AutoCooking();
    engine::Routine AutoCookingCor();
    void PlayMakeFoodAni(Station* station);

    // Invoked by name 0.3 s after the chef reaches a station.
    void StartStationWork();

    // Where the chef stands to work at a station: its "StandPoint", to one side when the
    // restaurant has more than one chef.
    glm::vec3 WorkPoint(const Station* station) const;
    // The cooking routine runs.
    bool CookingRunning() const { return _cookRoutine.IsRunning(); }

private:
    void PlaceDish();
    // The dish in hand stands on the counter, its ticket no longer claimed.
    void PutOnCounter();
    // Stops the routine, the moves and the pending work start.
    void StopCooking();
    void SetWorkBools(bool on);
    void SetProps(bool shown);

    engine::RoutineHandle _cookRoutine;
    // The station and step time the pending delayed call works with.
    engine::Handle<Station> _workStation;
    float _stepTime = 0.0f;
};
