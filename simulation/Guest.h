#pragma once

#include <functional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "data/EFoodType.h"
#include "engine/animation/Animator.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/object/Component.h"
#include "engine/object/Handle.h"
#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/TweenHandle.h"
#include "engine/ui/Image.h"
#include "simulation/EGender.h"

class Chair;
class Food;
class GuestPoint;

// One guest (templates Guest_Man and Guest_Woman): walks to its seat, orders, waits for its dish,
// eats, queues at the checkout, pays and walks back to the entrance, where it returns to the
// pool.
class Guest : public engine::Component {
public:
    // Where a walking guest is headed.
    enum class EAITarget : int { None = 0, EatPos = 1, QueuePos = 2, ExitPos = 3 };

    bool _isActive = false;
    engine::Handle<engine::Animator> _animator;
    engine::Handle<engine::SceneObject> _forkObj;
    engine::Handle<engine::SceneObject> _knifeObj;
    engine::Handle<engine::Transform> _coffeePos;
    engine::Handle<engine::NavMeshAgent> _agent;
    EGender _gender = EGender::None;
    std::vector<engine::Handle<engine::SceneObject>> _skinList;
    engine::Handle<engine::Collider> _serveTrigger;
    engine::Handle<Food> _orderFood;
    EFoodType _foodType = EFoodType::None;
    EAITarget _curTarget = EAITarget::None;
    glm::vec3 _targetPos{0.0f};
    engine::Handle<Chair> _sitChair;
    bool _waitOrder = false;
    bool _waitEat = false;
    bool _isProgress = false;
    float _waitTime = 0.8f;
    engine::TweenHandle _progressTween;
    float _eatTime = 8.0f;
    bool _isDoubleMenu = false;
    engine::Handle<engine::SceneObject> _doubleHint;
    engine::Handle<engine::SceneObject> _menuSprite;
    engine::Handle<engine::SpriteRenderer> _staticSR;
    engine::Handle<engine::SceneObject> _cookingUI;
    float _jumpIntervalTime = 3.0f;
    float _jumpHeight = 0.1f;
    float _jumpTime = 0.2f;
    bool _isArrivedCheckOut = false;
    bool _isCheckOut = false;
    std::function<void()> _arrivedAct;
    engine::Handle<engine::Image> _progressImage;
    float _changeTime = 5.0f;
    std::string randomAniName;

    // The bubble over the head that holds `_menuSprite`.
    engine::Handle<engine::SceneObject> _bubble;
    // The sprite the bubble shows while the guest waits to order.
    std::string _menuIcon = "CardIcon/Item/menu";
    // The animator controller the model runs, by name.
    std::string _controllerName = "Guest";

    void Init(EGender gender, Chair* chair);
    void SetGuestAITarget(EAITarget target, const glm::vec3& position);
    void StartOrder();
    // Invoked by name.
    void MenuSpriteAnim();
    void OpenChangeAni();
    void KillChangeAni();
    void StartChangeAni();
    void ExitRandomAni();
    void SetTableWareState(bool show);
    void LoopMenuSpriteAnim();
    void KillMenuSpriteAnim();
    void ClearProgress();
    void FinishOrderAni();
    void CheckDoubleMenu();
    // A waiter serves the dish (the waiter is a component of the staff).
    void GetFood(Food* food, engine::Component* waiter);
    void ShowStateImage(bool isStatic, const std::string& sprite = {});
    void PlayEatAni();
    void StopEatAni();
    void FinishEat();
    void Queuing(GuestPoint* point, std::function<void()> arrived);
    void Exit();
    void HideThis();
    void Recycle();

    void Awake() override;
    void Update() override;
    void OnTriggerStay(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;

private:
    enum class ProgressKind { Order, Serve };
    void StartProgress(ProgressKind kind);
    void CompleteOrderProgress();
    void CompleteServeProgress();
    void StopProgress();
    void HideProgressImage();
    void SetBool(const char* name, bool value);
    bool GetBool(const char* name) const;
    void SetBubble(bool shown);
    void SetCookingUI(bool shown);
    void SetTrigger(bool on);
    void PutOnTable(Food* dish);
    void FaceFromPlayer();
    void ClearLife();
    bool IsTutorialGuest() const;
    bool InFirstRestaurant() const;

    // The order has been taken (by the player or a waiter): a second taking does nothing.
    bool _orderTaken = false;
    engine::TweenHandle _hopTween;
    engine::TweenHandle _eatTween;
};
