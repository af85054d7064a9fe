#pragma once

#include <glm/vec3.hpp>

#include "engine/object/Handle.h"
#include "engine/object/SceneObject.h"
#include "engine/tween/TweenHandle.h"
#include "simulation/NPCBase.h"

class Food;
class Guest;

// A hired waiter: carries finished dishes from the food counter to the guests who ordered them
// and, when no dish waits, takes a seated guest's order. It stays where its last job ended.
class Waiter : public NPCBase {
public:
    engine::Handle<Food> _curFood;
    engine::Handle<engine::SceneObject> _pencil;
    engine::Handle<engine::SceneObject> _board;
    bool _isServe = false;
    engine::Handle<Guest> _orderGuest;
    // The running order; kept so a scene switch can stop it before it places an order in the
    // next restaurant.
    engine::TweenHandle _orderTween;

    void NpcInit(const std::string& npcName) override;
    void MoveToTarget(const glm::vec3& pos, std::function<void()> arrivedAct) override;
    void StartWorkTask() override;
    void FixedUpdate() override;
    void Recycle() override;
    void ChangeSkin() override;
    void Exit(bool isLeap) override;

    void MoveToWaiterPoint(bool isLerp);
    void CheckAlreadyFood();
    void OrderFood();
    void PickFood();
    void GiveFood();

    // The guest the waiter took the dish for has it: the hands are empty again.
    void HandedOver();

private:
    // The first guest waiting for the dish that no other waiter carries a dish for.
    Guest* TargetFor(const Food* dish) const;
    // Goes to the dish's guest, or, with no one waiting for it, takes it back to the counter.
    void CarryTo(Food* dish);
    void PutBackFood();
    // The counter holds a dish some guest waits for.
    bool CounterHasWantedDish() const;
    void SetProps(bool shown);
    glm::vec3 CounterPoint() const;
};
