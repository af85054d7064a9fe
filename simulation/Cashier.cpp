/*
 * Runs a cashier's work: it walks or is placed at its stand point, then takes payments one at a
 * time. FixedUpdate calls CheckOut, which asks CheckOutManager for a waiting guest and starts a
 * timed tween; when that completes, the manager takes the head off the line. _isProgress and
 * _curGuest mark the cashier as busy, and CheckOutManager::HasWaitGuest reads _curGuest to pass
 * over guests already attended.
 */
#include "simulation/Cashier.h"

#include <algorithm>

#include "core/CFunc.h"
#include "core/ColorDebug.h"
#include "data/Common.h"
#include "data/UserData.h"
#include "engine/object/TypeRegistry.h"
#include "engine/tween/Tweens.h"
#include "simulation/CheckOutManager.h"
#include "simulation/GeneratePoint.h"
#include "simulation/Guest.h"
#include "simulation/NPCManager.h"

namespace {
const bool registered = engine::TypeRegistry::Register<Cashier>("Cashier")
                            .Base<NPCBase>()
                            .Field("_board", &Cashier::_board)
                            .Field("_pencil", &Cashier::_pencil)
                            .Done();

// The member's index in its kind list (0 when absent) and the stand point of that index.
engine::Transform* StandPoint(const std::vector<engine::Handle<NPCBase>>& list,
                              const std::vector<engine::Handle<engine::Transform>>& points, const NPCBase* npc) {
    // The cast only serves to build a handle for the comparison; the NPC isn't changed through it.
    const auto it = std::find(list.begin(), list.end(), engine::Handle<NPCBase>(const_cast<NPCBase*>(npc)));
    const std::size_t index = it == list.end() ? 0 : static_cast<std::size_t>(it - list.begin());
    // With more cashiers than stand points the result is null, and the caller then uses the
    // cashier's current position.
    return index < points.size() ? points[index].Get() : nullptr;
}
}  // namespace

void Cashier::SetProps(bool shown) {
    if (engine::SceneObject* board = _board.Get()) board->SetActive(shown);
    if (engine::SceneObject* pencil = _pencil.Get()) pencil->SetActive(shown);
}

// With isLerp the work starts on arrival; otherwise the cashier is put in place and starts at
// once.
void Cashier::MoveToCheckOutPoint(bool isLerp) {
    _isUnlock = true;
    GeneratePoint* points = GeneratePoint::Instance();
    NPCManager* npcs = NPCManager::Instance();
    engine::Transform* stand =
        points && npcs ? StandPoint(npcs->_sceneCashiers, points->_cashierStandPoints, this) : nullptr;
    const glm::vec3 target = stand ? stand->position() : transform()->position();
    if (isLerp) {
        // The walk can outlast the cashier, so the callback holds a handle and checks it.
        engine::Handle<Cashier> self(this);
        MoveToTarget(target, [self] {
            if (self) self->StartWorkTask();
        });
        return;
    }
    PlaceAt(target);
    StartWorkTask();
}

void Cashier::StartWorkTask() {
    NPCBase::StartWorkTask();
    GeneratePoint* points = GeneratePoint::Instance();
    // All cashiers face the way the first stand point faces. FaceTo takes a point, hence the
    // forward vector is added to the cashier's own position.
    if (points && !points->_cashierStandPoints.empty())
        if (engine::Transform* first = points->_cashierStandPoints[0].Get())
            FaceTo(transform()->position() + first->forward());
    if (engine::NavMeshAgent* agent = _agent.Get()) agent->SetEnabled(true);
}

void Cashier::FixedUpdate() {
    NPCBase::FixedUpdate();
    CheckOut();
}

// Called on every fixed step, so it returns early unless the cashier is idle, working and at its
// place.
void Cashier::CheckOut() {
    if (_isProgress || _curGuest) return;
    if (!isWorking || !_isArrivedWorkPoint) return;
    CheckOutManager* checkout = CheckOutManager::Instance();
    if (!checkout || checkout->_guestQueue.empty()) return;
    Guest* guest = checkout->HasWaitGuest();
    if (!guest) return;
    // The guest is claimed before the tween starts. The next fixed step then stops at the first
    // check, and another cashier's HasWaitGuest skips this guest because both _isCheckOut and
    // _curGuest are set.
    _curGuest = guest;
    _isProgress = true;
    guest->_isCheckOut = true;
    // The length of the payment; 12 is used when no speed is found for this cashier.
    const float time = Common::GetCashierSpeed(_npcName).value_or(12.0f);
    // Only feeds the log line; it stays 0 when the user has no record for this scene or cashier.
    int level = 0;
    if (UserData* user = UserData::inst().get())
        if (const auto* records = user->upDataDic().get(Common::GetCurSceneName()))
            if (const auto* record = records->get(_npcName); record && *record) level = (*record)->_level;
    ColorDebug::LogByOrange("结账速度当前升级等级：" + CFunc::ObjToStr(level) + "当前升级数值：" + CFunc::ObjToStr(time));

    engine::Handle<Cashier> self(this);
    _checkOutTween.Kill();
    // Serves as a timer: no handler reads the running value, only the start and the completion
    // matter.
    _checkOutTween = engine::Tweens::Float(0.0f, 1.0f, time)
                         .SetEase(engine::Ease::Linear)
                         .OnStart([self, time] {
                             if (!self) return;
                             self->SetProps(true);
                             self->SetBool("IsCheckOut", true);
                             self->PlayHandParticle(true);
                             self->ShowWorkProgress(time);
                         })
                         .OnComplete([self] {
                             if (!self) return;
                             // The payment is credited to the head of the line, which needn't be
                             // the guest held in _curGuest. The clean-up below runs even without a
                             // manager.
                             if (CheckOutManager* m = CheckOutManager::Instance()) m->GuestDequeue();
                             self->SetProps(false);
                             self->SetBool("IsCheckOut", false);
                             self->PlayHandParticle(false);
                             self->_curGuest.Reset();
                             self->_isProgress = false;
                         });
}

void Cashier::Recycle() {
    // A payment still running would make a guest of the next restaurant pay.
    _checkOutTween.Kill();
    NPCBase::Recycle();
    // Puts back by hand what the killed tween's completion would have, so the cashier can take a
    // guest when it is used again.
    SetProps(false);
    _curGuest.Reset();
    _isProgress = false;
    SetBool("IsCheckOut", false);
    SetBool("IsWalk", false);
}
