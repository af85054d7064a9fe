/*
 * Moves a staff character with the navigation agent and takes it through waiting for hire, work, a
 * change of skin and leaving. MoveToTarget stores one arrival action, and FixedUpdate runs it when
 * the agent is close enough; the walks to the hire point, to a post and to the exit all go through
 * that slot. NpcInit has to come first, because arrivals are ignored until _isActive is set.
 * Delayed callbacks hold a handle to the character, which may be destroyed before they run.
 */
#include "simulation/NPCBase.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "core/ObjectPool.h"
#include "data/Common.h"
#include "data/Port.h"
#include "data/RunState.h"
#include "data/UserData.h"
#include "engine/object/TypeRegistry.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/system/Log.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "simulation/ActorAnimator.h"
#include "simulation/FurnitureTarget.h"
#include "simulation/GeneratePoint.h"
#include "simulation/Guest.h"
#include "simulation/NPCManager.h"
#include "simulation/PlayerMove.h"
#include "simulation/PlayerTrigger.h"
#include "simulation/RoleHangingPoint.h"
#include "simulation/ports/InteractPort.h"
#include "simulation/ports/NpcOrCookPort.h"
#include "simulation/ports/ShopPort.h"

namespace {
// A remaining distance up to and including this counts as arrived.
constexpr float kArriveDistance = 0.1f;

const bool registered = engine::TypeRegistry::Register<NPCBase>("NPCBase")
                            .Field("_skinList", &NPCBase::_skinList)
                            .Field("_animator", &NPCBase::_animator)
                            .Field("_agent", &NPCBase::_agent)
                            .Field("_collider", &NPCBase::_collider)
                            .Field("_progressPanel", &NPCBase::_progressPanel)
                            .Field("_holdFoodPos", &NPCBase::_holdFoodPos)
                            .Field("_handParticleList", &NPCBase::_handParticleList)
                            .Field("_showPanel", &NPCBase::_showPanel)
                            .Field("_controllerName", &NPCBase::_controllerName)
                            .Message("SaleSelfReady", &NPCBase::SaleSelfReady)
                            .Done();
}  // namespace

// The first match wins, in the order Cook, Cash, Waiter. The word may stand anywhere but its case
// matters: "Waiter2" gives Waiter, "cook" gives None.
ENpcType NpcTypeOfName(const std::string& name) {
    if (name.find("Cook") != std::string::npos) return ENpcType::Chef;
    if (name.find("Cash") != std::string::npos) return ENpcType::Cashier;
    if (name.find("Waiter") != std::string::npos) return ENpcType::Waiter;
    return ENpcType::None;
}

void NPCBase::SetBool(const char* name, bool value) { ActorAnimator::SetBool(_animator.Get(), name, value); }

bool NPCBase::GetBool(const char* name) const { return ActorAnimator::GetBool(_animator.Get(), name); }

// Saves animator values during work so that ChangeSkin can set them again on the second skin's
// animator.
void NPCBase::RecordBools(std::initializer_list<const char*> names) {
    if (!isWorking) return;
    for (const char* name : names) _aniParaStateDic[name] = GetBool(name);
}

void NPCBase::FaceAlong(const engine::Transform* point) {
    // Aims one unit ahead along the point's forward direction, so the character takes on the
    // point's heading instead of looking at the point.
    if (point) FaceTo(transform()->position() + point->forward());
}

void NPCBase::HoldAt(engine::SceneObject* object) const {
    engine::Transform* hold = _holdFoodPos.Get();
    if (!object) return;
    // The world pose is not kept, and the local one is reset below, so the object sits exactly on
    // the hold point or, without one, at the character's origin.
    object->transform()->SetParent(hold ? hold : transform(), false);
    object->transform()->SetLocalPosition(glm::vec3(0.0f));
    object->transform()->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

// The character's place in its staff list selects the stand point of the same index. One missing
// from the list gets the first point; one past the last point gets null, as the third of three
// staff does with two points.
engine::Transform* NPCBase::StaffStandPoint(const std::vector<engine::Handle<NPCBase>>& list,
                                            const std::vector<engine::Handle<engine::Transform>>& points) const {
    const auto it = std::find(list.begin(), list.end(), engine::Handle<NPCBase>(const_cast<NPCBase*>(this)));
    const std::size_t index = it == list.end() ? 0 : static_cast<std::size_t>(it - list.begin());
    return index < points.size() ? points[index].Get() : nullptr;
}

void NPCBase::MoveToStandPoint(StaffList staff, StandPoints points, bool isLerp) {
    // Set before the walk begins, so CheckHirePrompt does not offer the character on its way.
    _isUnlock = true;
    GeneratePoint* spots = GeneratePoint::Instance();
    NPCManager* npcs = NPCManager::Instance();
    engine::Transform* stand = spots && npcs ? StaffStandPoint(npcs->*staff, spots->*points) : nullptr;
    // Without a stand point the target is the current position, so work still starts.
    const glm::vec3 target = stand ? stand->position() : transform()->position();
    if (isLerp) {
        engine::Handle<NPCBase> self(this);
        MoveToTarget(target, [self] {
            if (self) self->StartWorkTask();
        });
        return;
    }
    PlaceAt(target);
    StartWorkTask();
}

void NPCBase::StartWorkAt(StandPoints points) {
    // The qualified call runs this class's version whatever a derived class defines, so a derived
    // StartWorkTask can use StartWorkAt without calling itself.
    NPCBase::StartWorkTask();
    GeneratePoint* spots = GeneratePoint::Instance();
    if (spots && !(spots->*points).empty()) FaceAlong((spots->*points)[0].Get());
    // PlaceAt leaves the agent off, so a character put straight at its post needs it turned on
    // again.
    if (engine::NavMeshAgent* agent = _agent.Get()) agent->SetEnabled(true);
}

bool NPCBase::HasUpgradeRecord() const {
    UserData* user = UserData::inst().get();
    const auto* records = user ? user->upDataDic().get(Common::GetCurSceneName()) : nullptr;
    const auto* record = records ? records->get(_npcName) : nullptr;
    return record && *record;
}

// Any failed step of the lookup gives 0, so 0 alone does not tell a missing record from a stored
// level 0; HasUpgradeRecord does.
int NPCBase::UpgradeLevel() const {
    UserData* user = UserData::inst().get();
    const auto* records = user ? user->upDataDic().get(Common::GetCurSceneName()) : nullptr;
    const auto* record = records ? records->get(_npcName) : nullptr;
    return record && *record ? (*record)->_level : 0;
}

void NPCBase::Awake() {
    // Both skins run the staff controller from the actors' bundle, loaded the first time it is
    // missing.
    const auto controller = ActorAnimator::Controller(_controllerName, true);
    if (!controller) return;
    std::vector<engine::Animator*> animators;
    if (engine::Animator* own = _animator.Get()) animators.push_back(own);
    for (const auto& skin : _skinList)
        if (engine::SceneObject* model = skin.Get())
            if (auto* animator = model->GetComponent<engine::Animator>()) animators.push_back(animator);
    // Fills gaps only: an animator that has a controller keeps it. One that is listed twice, as
    // _animator and on a skin, is therefore set once.
    for (engine::Animator* animator : animators)
        if (!animator->controller()) animator->SetController(controller);
}

void NPCBase::FaceTo(const glm::vec3& point) {
    glm::vec3 target = point;
    // Levelled with the character so that it turns without tilting. A point straight above or
    // below then coincides with its position, gives no direction and leaves the heading unchanged.
    target.y = transform()->position().y;
    if (glm::distance(target, transform()->position()) > 1e-4f) transform()->LookAt(target);
}

void NPCBase::PlaceAt(const glm::vec3& point) {
    // The agent stays off afterwards; a later walk turns it on through MoveToTarget.
    if (engine::NavMeshAgent* agent = _agent.Get()) agent->SetEnabled(false);
    transform()->SetPosition(point);
}

void NPCBase::SetProgressShown(bool shown) {
    if (engine::SceneObject* panel = _progressPanel.Get()) panel->SetActive(shown);
}

void NPCBase::NpcInit(const std::string& npcName) {
    _npcName = npcName;
    // Cleared first, so a name with no row in this scene's table does not keep the data of an
    // earlier one.
    _npcData.reset();
    if (RunState* tables = RunState::Tables())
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
        // Has to follow PlaceAt, which turns the agent off.
        agent->SetEnabled(true);
    }
    _isActive = true;
}

// Starts a walk and returns at once; FixedUpdate finishes it. A new call replaces an action still
// waiting, which then does not run. The action may be empty.
void NPCBase::MoveToTarget(const glm::vec3& pos, std::function<void()> arrivedAct) {
    if (engine::NavMeshAgent* agent = _agent.Get()) {
        agent->SetEnabled(true);
        agent->ResetPath();
        agent->SetDestination(pos);
    }
    // Off for the walk; in this class only SaleSelfReady turns the collider on again.
    if (engine::Collider* body = _collider.Get()) body->SetEnabled(false);
    SetBool("IsWalk", true);
    _arrivedAction = std::move(arrivedAct);
}

void NPCBase::StartWorkTask() {
    isWorking = true;
    _isArrivedWorkPoint = true;
}

void NPCBase::FixedUpdate() {
    // Runs before the early returns because a character waiting for hire has its agent off and
    // would not get past them.
    CheckHirePrompt();
    if (!_isActive || _isTweener) return;
    engine::NavMeshAgent* agent = _agent.Get();
    // While a path is pending its distance is no sign of arrival, so the check waits.
    if (!agent || !agent->enabled() || agent->pathPending() || agent->remainingDistance() > kArriveDistance) return;
    // With neither path nor action the character is just standing. With an action, a missing path
    // still counts as arrival, so the action is not lost.
    if (!agent->hasPath() && !_arrivedAction) return;
    agent->ResetPath();
    SetBool("IsWalk", false);
    if (!_arrivedAction) return;
    // An action that starts a new walk keeps the new walk's action.
    auto act = std::move(_arrivedAction);
    _arrivedAction = nullptr;
    _preAct = act;
    // Called through the local copy, which stays valid if the action replaces or clears the two
    // fields, as MoveToTarget and Recycle do.
    act();
}

// Opens the hire pop-out when the player stands still near a character waiting for hire.
// _checkPlayer arms the prompt and opening it disarms it, so a closed pop-out stays closed until
// the player has moved again.
void NPCBase::CheckHirePrompt() {
    PlayerMove* move = PlayerMove::Instance();
    const bool playerMoving = move && move->_moving;
    if (playerMoving && !_isUnlock) _checkPlayer = true;
    if (!_checkPlayer || _isUnlock || !_waitHire) return;
    if (Port<NpcOrCookPort>::Get().Active()) return;
    PlayerTrigger* player = PlayerTrigger::Find();
    if (!player || player->_ebox || player->_furnitureTarget) return;
    _distance = glm::distance(transform()->position(), player->transform()->position());
    float radius = 0.5f;
    if (auto* capsule = dynamic_cast<engine::CapsuleCollider*>(_collider.Get())) radius = capsule->radius();
    // With the fallback radius of 0.5 the player has to be within 1.1 units; a capsule of radius
    // 0.4 makes it 0.88.
    if (_distance > 2.2f * radius || playerMoving) return;
    // Returning here leaves _checkPlayer set, so the prompt can still open once those ports are no
    // longer active.
    if (Port<ShopPort>::Get().Active() || Port<InteractPort>::Get().Active()) return;
    Port<NpcOrCookPort>::Get().Open("1");
    _checkPlayer = false;
}

void NPCBase::WaitHire() {
    GeneratePoint* points = GeneratePoint::Instance();
    engine::Transform* hire = points ? points->_hirePoint.Get() : nullptr;
    if (!hire) {
        engine::Log::Warning("NPCBase: no hire point; " + _npcName + " waits where it stands");
        SaleSelfReady();
        return;
    }
    engine::Handle<NPCBase> self(this);
    MoveToTarget(hire->position(), [self] {
        if (self) self->SaleSelfReady();
    });
}

void NPCBase::SaleSelfReady() {
    if (engine::NavMeshAgent* agent = _agent.Get()) agent->SetEnabled(false);
    if (engine::Collider* body = _collider.Get()) {
        body->SetEnabled(true);
        body->SetIsTrigger(false);
    }
    GeneratePoint* points = GeneratePoint::Instance();
    // Subtracting the forward vector turns the character against the hire point's heading, the
    // reverse of FaceAlong.
    if (engine::Transform* hire = points ? points->_hirePoint.Get() : nullptr)
        FaceTo(transform()->position() - hire->forward());
    _waitHire = true;
    _checkPlayer = true;
}

void NPCBase::SwitchDefault() {
    if (engine::Animator* animator = _animator.Get(); animator && animator->controller())
        animator->CrossFadeInFixedTime("Idle", 0.0f, 0);
}

void NPCBase::NpcStatePause() {
    _progressTweener.Pause();
    if (engine::NavMeshAgent* agent = _agent.Get()) {
        // Pause and continue go in pairs: the speed saved here is what NpcStateContinue puts back.
        _agentSpeed = agent->speed;
        agent->speed = 0.0f;
    }
}

void NPCBase::NpcStateContinue() {
    _progressTweener.Play();
    if (engine::NavMeshAgent* agent = _agent.Get()) agent->speed = _agentSpeed;
}

void NPCBase::ChangeSkin() {
    // Set before the skin check, so it holds even for a character without a second skin.
    _isVip = true;
    if (_skinList.size() < 2 || !_skinList[1]) {
        engine::Log::Warning("NPCBase: " + _npcName + " has no second skin");
        return;
    }
    if (engine::SceneObject* first = _skinList[0].Get()) first->SetActive(false);
    engine::SceneObject* second = _skinList[1].Get();
    second->SetActive(true);
    _skin2 = second->GetComponent<RoleHangingPoint>();
    if (RoleHangingPoint* skin = _skin2.Get()) {
        // SetBool goes to the new skin's animator from here on, so this has to come before the
        // recorded values are set again.
        if (skin->_animator) _animator = skin->_animator;
        if (engine::Transform* panel = _showPanel.Get())
            if (engine::Transform* head = skin->_headTopPos.Get()) panel->SetPosition(head->position());
    }
    if (!isWorking) return;
    // The values come from RecordBools, which has to run before the change, while _animator is
    // still the old one.
    for (const auto& [name, value] : _aniParaStateDic) SetBool(name.c_str(), value);
    _aniParaStateDic.clear();
}

// Destroys the character at once, or with isLeap after a walk to the guest point. That walk ends
// in FixedUpdate, so _isActive must still be set; without a guest point the character goes
// immediately.
void NPCBase::Exit(bool isLeap) {
    isWorking = false;
    if (!isLeap) {
        engine::SceneObject::Destroy(gameObject());
        return;
    }
    GeneratePoint* points = GeneratePoint::Instance();
    engine::Transform* door = points ? points->_guestPoint.Get() : nullptr;
    engine::Handle<NPCBase> self(this);
    auto leave = [self] {
        if (self) engine::SceneObject::Destroy(self->gameObject());
    };
    if (!door) {
        leave();
        return;
    }
    MoveToTarget(door->position(), leave);
}

void NPCBase::ShowWorkProgress(float time) {
    SetProgressShown(true);
    engine::Image* fill = nullptr;
    if (engine::SceneObject* panel = _progressPanel.Get())
        if (engine::Transform* child = panel->transform()->Find("progressBg/progressFill"))
            fill = child->gameObject()->GetComponent<engine::Image>();
    // The fill may be missing; the tween then still runs its time and hides the panel at the end.
    engine::Handle<engine::Image> fillHandle(fill);
    if (fill) fill->SetFillAmount(0.0f);
    // Stops an earlier run before its tween is replaced; otherwise both would write the same fill,
    // and the older one would hide the panel too soon.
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
    // Read again at every start, so a changed buff shows the next time; no value counts as 0.
    if (isPlay) buffValue = Common::GetNpcBuffValue(_npcName).value_or(0.0f);
    for (const auto& handle : _handParticleList) {
        engine::ParticleSystem* particles = handle.Get();
        if (!particles) continue;
        if (!isPlay) {
            particles->Stop();
            continue;
        }
        // Under 10 nothing is started. From 10 the colour is white, from 20 yellow and from 30
        // red, so exactly 20 is already yellow.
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
        // The agent may already be off, for instance after SaleSelfReady, so the path is reset
        // only on a running one.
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
    // Dropped so that a walk cut short does not run its old action in the character's next use.
    _arrivedAction = nullptr;
    _preAct = nullptr;
    _checkPlayer = false;
    SetProgressShown(false);
    _npcData.reset();
    _npcName.clear();
    // A tween left running would hide the progress panel during the next use.
    _progressTweener.Kill();
    _curGuest.Reset();
    _curIKLimit = EIKLimit::None;
    // Last, so the object enters the pool with its state already cleared.
    if (ObjectPool* pool = ObjectPool::Instance()) pool->PutIn(gameObject());
}
