/*
 * Runs a two-state loop from FixedUpdate with _curAnimIndex as the state: equal to _walkIndex is
 * walking, other values are idling. Arrival draws an idle state and stamps _preRandomTime; once
 * the interval has passed, a slot is drawn and the walk starts. PetInit starts the loop and
 * Recycle stops it, both through _isActive.
 */
#include "simulation/PetBase.h"

#include "core/ObjectPool.h"
#include "engine/frame/Time.h"
#include "engine/object/SceneObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/system/Random.h"
#include "simulation/ExtraRewardByScene.h"
#include "simulation/FurnitureTarget.h"
#include "simulation/GameManager.h"
#include "simulation/GeneratePoint.h"
#include "simulation/House.h"

namespace {
const bool registered = engine::TypeRegistry::Register<PetBase>("PetBase").Done();
constexpr const char* kAnimState = "AnimState";
}  // namespace

void PetBase::Awake() {
    if (!_animator) _animator = GetComponentInChildren<engine::Animator>(true);
    if (!_agent) _agent = GetComponent<engine::NavMeshAgent>();
}

void PetBase::PetInit() {
    // The agent stays off while the transform is placed by hand; MoveToTarget switches it on
    // again.
    if (engine::NavMeshAgent* agent = _agent.Get()) agent->SetEnabled(false);
    if (GeneratePoint* points = GeneratePoint::Instance(); points && points->_petGeneratePoint)
        transform()->SetPosition(points->_petGeneratePoint->position());
    SetAnimState(0);
    _isActive = true;
    MoveToRandomPos();
}

void PetBase::MoveToRandomPos() {
    const GameManager* flow = GameManager::Instance();
    const House* home = flow ? flow->house() : nullptr;
    const int count = home ? static_cast<int>(home->_furnitureList.size()) : 0;
    if (count == 0) {
        // Nowhere to go: it idles where it is and tries again after the next idle.
        RandomChangeAnim();
        return;
    }
    const FurnitureTarget* slot = home->_furnitureList[static_cast<std::size_t>(engine::Random::Range(0, count))].Get();
    if (!slot) {
        RandomChangeAnim();
        return;
    }
    MoveToTarget(slot->transform()->position());
}

void PetBase::MoveToTarget(glm::vec3 pos) {
    engine::NavMeshAgent* agent = _agent.Get();
    if (!agent) return;
    // Enabled first, because the path calls below need a running agent; Recycle keeps the same
    // order in reverse.
    agent->SetEnabled(true);
    agent->obstacleAvoidanceType = engine::ObstacleAvoidanceType::NoObstacleAvoidance;
    agent->ResetPath();
    agent->SetDestination(pos);
    SetWalkAnim();
}

void PetBase::SetAnimState(int aniIndex) {
    _curAnimIndex = aniIndex;
    if (engine::Animator* animator = _animator.Get()) animator->SetInteger(kAnimState, aniIndex);
}

void PetBase::RandomChangeAnim() {
    // With the default count of 3 this draws 0, 1 or 2. The count must not exceed _walkIndex, or
    // an idle draw could equal it and FixedUpdate would take the pet for walking. A count of zero
    // or less gives state 0.
    SetAnimState(engine::Random::Range(0, _changeAniCount > 0 ? _changeAniCount : 1));
    _preRandomTime = engine::Time::time();
}

void PetBase::FixedUpdate() {
    if (!_isActive) return;
    if (_curAnimIndex == _walkIndex) {
        engine::NavMeshAgent* agent = _agent.Get();
        // pathPending is asked first, since the remaining distance means nothing until the new
        // path is ready. A missing agent counts as arrived.
        if (!agent || (!agent->pathPending() && agent->remainingDistance() <= 0.1f)) {
            if (agent && agent->enabled()) agent->ResetPath();
            RandomChangeAnim();
        }
    } else if (engine::Time::time() - _preRandomTime > static_cast<float>(_changeAniInterval)) {
        MoveToRandomPos();
    }
}

void PetBase::Recycle() {
    _isActive = false;
    if (engine::NavMeshAgent* agent = _agent.Get()) {
        if (agent->enabled()) agent->ResetPath();
        agent->SetEnabled(false);
    }
    if (ObjectPool* pool = ObjectPool::Instance()) pool->PutIn(gameObject());
    if (ExtraRewardByScene* extras = ExtraRewardByScene::Instance()) extras->_sceneCat.Reset();
}
