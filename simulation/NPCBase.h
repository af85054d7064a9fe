#pragma once

#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "data/SceneHireLevel.h"
#include "engine/animation/Animator.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/object/Component.h"
#include "engine/object/Handle.h"
#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/TweenHandle.h"
#include "simulation/EIKLimit.h"

class GeneratePoint;
class Guest;
class NPCManager;
class RoleHangingPoint;

// Staff kinds, told apart by the staff member's name.
enum class ENpcType : int { None = 0, Chef = 1, Cashier = 2, Waiter = 3 };

// The kind of a staff-table name: "Cook" a chef, "Cash" a cashier, "Waiter" a waiter, in that
// order.
ENpcType NpcTypeOfName(const std::string& name);

// Base of the hired staff: walking with an action on arrival, the work-progress bar, the hand
// particles, the return to the pool.
class NPCBase : public engine::Component {
public:
    std::optional<HierarchyHireLevel> _npcData;
    std::string _npcName;
    bool _isUnlock = false;
    bool _isVip = false;
    std::vector<engine::Handle<engine::SceneObject>> _skinList;
    engine::Handle<engine::Animator> _animator;
    engine::Handle<engine::NavMeshAgent> _agent;
    engine::Handle<engine::Collider> _collider;
    bool _isActive = false;
    std::function<void()> _arrivedAction;
    bool _checkPlayer = false;
    bool isWorking = false;
    bool _isArrivedWorkPoint = false;
    // The panel above the head; moved to the second skin's head.
    engine::Handle<engine::Transform> _showPanel;
    engine::Handle<engine::SceneObject> _progressPanel;
    bool _waitHire = false;
    engine::Handle<engine::Transform> _holdFoodPos;
    std::vector<engine::Handle<engine::ParticleSystem>> _handParticleList;
    bool _isTweener = false;
    engine::TweenHandle _progressTweener;
    float _agentSpeed = 0.0f;
    EIKLimit _curIKLimit = EIKLimit::None;
    std::map<std::string, bool> _aniParaStateDic;
    engine::Handle<RoleHangingPoint> _skin2;
    float buffValue = 0.0f;
    // Last measured distance to the player while the hire prompt is armed.
    float _distance = 0.0f;
    // The arrival action that ran last.
    std::function<void()> _preAct;
    // The animator controller the skins run, by name (from the actors' bundle).
    std::string _controllerName;

    // The guest a waiter or cashier is attending to.
    engine::Handle<Guest> _curGuest;

    virtual void NpcInit(const std::string& npcName);
    virtual void MoveToTarget(const glm::vec3& pos, std::function<void()> arrivedAct);
    virtual void StartWorkTask();
    virtual void NpcStatePause();
    virtual void NpcStateContinue();
    virtual void Recycle();
    virtual void ChangeSkin();
    virtual void RecoverSkin() {}
    // false: gone at once; true: walks out through the entrance first.
    virtual void Exit(bool isLeap);

    void Awake() override;
    void FixedUpdate() override;

    // Waiting at the hire point for the player to come and hire it.
    void WaitHire();
    void SaleSelfReady();
    void SwitchDefault();

    // Fills the progress bar over `time` seconds, then hides it.
    void ShowWorkProgress(float time);
    void PlayHandParticle(bool isPlay);
    void SetIKWeight(EIKLimit ikPos) { _curIKLimit = ikPos; }

protected:
    void SetBool(const char* name, bool value);
    bool GetBool(const char* name) const;
    // Records the animator's bools by name before a skin change (only while working).
    void RecordBools(std::initializer_list<const char*> names);
    // Turns to a stand point's forward direction.
    void FaceAlong(const engine::Transform* point);
    // Puts a carried object under the hold point, at rest.
    void HoldAt(engine::SceneObject* object) const;
    // The stand point of this member's index in its kind list (0 when absent).
    engine::Transform* StaffStandPoint(const std::vector<engine::Handle<NPCBase>>& list,
                                       const std::vector<engine::Handle<engine::Transform>>& points) const;
    // A kind's members (NPCManager) and stand points (GeneratePoint).
    using StaffList = std::vector<engine::Handle<NPCBase>> NPCManager::*;
    using StandPoints = std::vector<engine::Handle<engine::Transform>> GeneratePoint::*;
    // Unlocked, then walks (isLerp) or is put at the stand point of its index in its kind's list
    // (stays where it is without one) and starts work there.
    void MoveToStandPoint(StaffList staff, StandPoints points, bool isLerp);
    // The base work start, then facing the way the kind's first stand point faces, agent on.
    void StartWorkAt(StandPoints points);
    // The level of this member's upgrade record in the current restaurant; 0 without one.
    int UpgradeLevel() const;
    bool HasUpgradeRecord() const;
    // The hire prompt: opens the hire panel when the player stands close enough.
    void CheckHirePrompt();
    // Turns to face a world point (level).
    void FaceTo(const glm::vec3& point);
    // Standing still at a point: agent off, moved there.
    void PlaceAt(const glm::vec3& point);
    void SetProgressShown(bool shown);
};
