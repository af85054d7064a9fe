#pragma once

#include <functional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "core/LMonoSingleton.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/object/Handle.h"
#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/TweenHandle.h"
#include "engine/ui/Image.h"

class ExpressBox;
class FurnitureTarget;
class Food;
class Guest;
class Station;

// On the player character: turns standing at the restaurant's stations, counter, checkout,
// doors and money heap into work; owns the player's hands and the shared progress indicator.
class PlayerTrigger : public LMonoSingleton<PlayerTrigger> {
public:
    engine::Handle<engine::NavMeshAgent> _agent;
    engine::Handle<engine::CapsuleCollider> _collider;
    engine::Handle<engine::ParticleSystem> _furnDown;
    engine::Handle<engine::Image> _progress;
    // The delivery box in the player's arms.
    engine::Handle<engine::SceneObject> _ebox;
    engine::Handle<FurnitureTarget> _furnitureTarget;
    engine::Handle<Food> _food;
    engine::Handle<Guest> _servingGuest;
    bool _isCooking = false;
    engine::TweenHandle _progressTween;
    bool _isProgress = false;
    bool _isInteractive = false;
    std::vector<engine::Handle<engine::Transform>> _actUIList;
    int actCount = 0;
    engine::Handle<engine::SceneObject> _arrowHintObj;
    engine::Handle<FurnitureTarget> _pickFur;
    std::vector<engine::Handle<Station>> _tempStationList;

    // The number of open screens (the HUD included).
    int GetActiveUICount();
    void RefreshProgress(bool isOpen, float value);
    // The progress indicator shown at a fill, or hidden; shared with the pickups that use it.
    static void ShowProgress(engine::Image* image, bool isOpen, float value);
    void ClearProgressState();
    std::vector<glm::vec3> GetPath(const glm::vec3& target);

    void OnTriggerStay(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;

    // Carrying and placing furniture.
    void CarryEBox(ExpressBox* ebox);
    // The end of a lift and of a set-down; called by the player's animation events.
    void FinishCarryBox();
    void OpenEBox();
    // The piece of the opened box goes into the arms and its slot lights up.
    void ShowFurnitureModel();
    void HideActStation();
    void RecoverActStation();
    void AddCheckOutStationToTempList();
    void ReadyArrowHint(FurnitureTarget* ft);
    void ShowArrowHint();
    void StopArrowHint();
    void SetCanMove();
    void BreakReadyMove();
    void SetCurrentFurniture(FurnitureTarget* ta);

    void OnTriggerEnter(engine::Collider* other) override;
    void OnControllerColliderHit(engine::ControllerColliderHit& hit) override;

    // The player's trigger when a player is in the loaded scenes; never creates one.
    static PlayerTrigger* Find();

    // The layer the shown screens lie in, the HUD among them.
    static constexpr const char* kShowLayerPath = "UIMain/ShowLayer";

private:
    // No box, no furniture, no dish.
    bool HandsEmpty() const;
    // A timed interaction: fills the progress image over `duration`; onKill runs whenever it
    // ends; with cancelOnMove a step of the player cancels it.
    void StartProgress(float duration, std::function<void()> onComplete, std::function<void()> onKill,
                       bool cancelOnMove);
    void CookingGuide();
    void StartCheckOut();
    void PickUpFood();
    void StartOutDoor();
    void StartSceneDoor(const std::string& doorName);
    void StartMoneyHeap();
    // Without the player's animations: the lift's or the set-down's end after its clip's length.
    void EndCarryClipLater();
    // The set-down: the placement made permanent and its consequences.
    void PlaceFurniture(FurnitureTarget* target);
    // The first pieces count as drawn cards with a level-1 upgrade; false with an error log
    // when a table row is missing.
    bool SaveFirstCard(const std::string& scene, int id);
};
