#include "simulation/NPCBase.h"

#include <glm/geometric.hpp>

#include "core/ObjectPool.h"
#include "data/Common.h"
#include "data/GameState.h"
#include "engine/object/TypeRegistry.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "simulation/GeneratePoint.h"
#include "simulation/Guest.h"

namespace {
constexpr float kArriveDistance = 0.1f;

const bool registered = engine::TypeRegistry::Register<NPCBase>("NPCBase")
                            .Field("_skinList", &NPCBase::_skinList)
                            .Field("_animator", &NPCBase::_animator)
                            .Field("_agent", &NPCBase::_agent)
                            .Field("_collider", &NPCBase::_collider)
                            .Field("_progressPanel", &NPCBase::_progressPanel)
                            .Field("_holdFoodPos", &NPCBase::_holdFoodPos)
                            .Field("_handParticleList", &NPCBase::_handParticleList)
                            .Done();
}  // namespace

ENpcType NpcTypeOfName(const std::string& name) {
    if (name.find("Cook") != std::string::npos) return ENpcType::Chef;
    if (name.find("Cash") != std::string::npos) return ENpcType::Cashier;
    if (name.find("Waiter") != std::string::npos) return ENpcType::Waiter;
    return ENpcType::None;
}

void NPCBase::SetBool(const char* name, bool value) {
    if (engine::Animator* animator = _animator.Get()) animator->SetBool(name, value);
}

void NPCBase::FaceTo(const glm::vec3& point) {
    glm::vec3 target = point;
    target.y = transform()->position().y;
    if (glm::distance(target, transform()->position()) > 1e-4f) transform()->LookAt(target);
}

void NPCBase::PlaceAt(const glm::vec3& point) {
    if (engine::NavMeshAgent* agent = _agent.Get()) agent->SetEnabled(false);
    transform()->SetPosition(point);
}

void NPCBase::SetProgressShown(bool shown) {
    if (engine::SceneObject* panel = _progressPanel.Get()) panel->SetActive(shown);
}

void NPCBase::NpcInit(const std::string& npcName) {
    _npcName = npcName;
    _npcData.reset();
    if (GameState* tables = GameState::Tables())
        if (const SceneHireLevel* table = tables->hireLevelDic.get(Common::GetCurSceneName()))
            for (const HierarchyHireLevel& row : table->HireData)
                if (row.name == npcName) {
                    _npcData = row;
                    break;
                }
    GeneratePoint* points = GeneratePoint::Instance();
    if (engine::Transform* entrance = points ? points->_guestPoint.Get() : nullptr) PlaceAt(entrance->position());
    if (engine::NavMeshAgent* agent = _agent.Get()) {
        agent->obstacleAvoidanceType = engine::ObstacleAvoidanceType::NoObstacleAvoidance;
        agent->SetEnabled(true);
    }
    _isActive = true;
}

void NPCBase::MoveToTarget(const glm::vec3& pos, std::function<void()> arrivedAct) {
    if (engine::NavMeshAgent* agent = _agent.Get()) {
        agent->SetEnabled(true);
        agent->ResetPath();
        agent->SetDestination(pos);
    }
    if (engine::Collider* body = _collider.Get()) body->SetEnabled(false);
    SetBool("IsWalk", true);
    _arrivedAction = std::move(arrivedAct);
}

void NPCBase::StartWorkTask() {
    isWorking = true;
    _isArrivedWorkPoint = true;
}

void NPCBase::FixedUpdate() {
    if (!_isActive || _isTweener) return;
    engine::NavMeshAgent* agent = _agent.Get();
    if (!agent || !agent->enabled() || agent->pathPending() || agent->remainingDistance() > kArriveDistance) return;
    if (!agent->hasPath() && !_arrivedAction) return;
    agent->ResetPath();
    SetBool("IsWalk", false);
    if (!_arrivedAction) return;
    // An action that starts a new walk keeps the new walk's action.
    auto act = std::move(_arrivedAction);
    _arrivedAction = nullptr;
    act();
}

void NPCBase::ShowWorkProgress(float time) {
    SetProgressShown(true);
    engine::Image* fill = nullptr;
    if (engine::SceneObject* panel = _progressPanel.Get())
        if (engine::Transform* child = panel->transform()->Find("progressBg/progressFill"))
            fill = child->gameObject()->GetComponent<engine::Image>();
    engine::Handle<engine::Image> fillHandle(fill);
    if (fill) fill->SetFillAmount(0.0f);
    _progressTweener.Kill();
    engine::Handle<NPCBase> self(this);
    _progressTweener = engine::Tweens::Float(0.0f, 1.0f, time,
                                             [fillHandle](float v) {
                                                 if (engine::Image* image = fillHandle.Get()) image->SetFillAmount(v);
                                             })
                           .SetEase(engine::Ease::Linear)
                           .OnComplete([self] {
                               if (self) self->SetProgressShown(false);
                           });
}

void NPCBase::PlayHandParticle(bool isPlay) {
    if (isPlay) buffValue = Common::GetNpcBuffValue(_npcName).value_or(0.0f);
    for (const auto& handle : _handParticleList) {
        engine::ParticleSystem* particles = handle.Get();
        if (!particles) continue;
        if (!isPlay) {
            particles->Stop();
            continue;
        }
        if (buffValue < 10.0f) continue;
        if (buffValue < 20.0f) {
            particles->SetStartColor({1.0f, 1.0f, 1.0f, 1.0f});
        } else if (buffValue < 30.0f) {
            particles->SetStartColor({1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f});
        } else {
            particles->SetStartColor({1.0f, 0.0f, 0.0f, 1.0f});
        }
        particles->Play();
    }
}

void NPCBase::Recycle() {
    if (engine::NavMeshAgent* agent = _agent.Get()) {
        if (agent->enabled() && gameObject()->activeInHierarchy()) agent->ResetPath();
        agent->SetEnabled(false);
    }
    _waitHire = false;
    _isActive = false;
    _isUnlock = false;
    _isVip = false;
    isWorking = false;
    _isArrivedWorkPoint = false;
    _isTweener = false;
    _arrivedAction = nullptr;
    SetProgressShown(false);
    _npcData.reset();
    _npcName.clear();
    _progressTweener.Kill();
    _curGuest.Reset();
    _curIKLimit = EIKLimit::None;
    if (ObjectPool* pool = ObjectPool::Instance()) pool->PutIn(gameObject());
}
