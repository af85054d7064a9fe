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
}  // namespace

void Cashier::SetProps(bool shown) {
    if (engine::SceneObject* board = _board.Get()) board->SetActive(shown);
    if (engine::SceneObject* pencil = _pencil.Get()) pencil->SetActive(shown);
}

void Cashier::MoveToCheckOutPoint(bool isLerp) {
    MoveToStandPoint(&NPCManager::_sceneCashiers, &GeneratePoint::_cashierStandPoints, isLerp);
}

void Cashier::StartWorkTask() { StartWorkAt(&GeneratePoint::_cashierStandPoints); }

void Cashier::FixedUpdate() {
    NPCBase::FixedUpdate();
    CheckOut();
}

void Cashier::CheckOut() {
    if (_isProgress || _curGuest) return;
    if (!isWorking || !_isArrivedWorkPoint) return;
    CheckOutManager* checkout = CheckOutManager::Instance();
    if (!checkout || checkout->_guestQueue.empty()) return;
    Guest* guest = checkout->HasWaitGuest();
    if (!guest) return;
    _curGuest = guest;
    _isProgress = true;
    guest->_isCheckOut = true;
    const float time = Common::GetCashierSpeed(_npcName).value_or(12.0f);
    int level = 0;
    if (UserData* user = UserData::inst().get())
        if (const auto* records = user->upDataDic().get(Common::GetCurSceneName()))
            if (const auto* record = records->get(_npcName); record && *record) level = (*record)->_level;
    ColorDebug::LogByOrange("结账速度当前升级等级：" + CFunc::ObjToStr(level) + "当前升级数值：" + CFunc::ObjToStr(time));

    engine::Handle<Cashier> self(this);
    _checkOutTween.Kill();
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
    SetProps(false);
    _curGuest.Reset();
    _isProgress = false;
    SetBool("IsCheckOut", false);
    SetBool("IsWalk", false);
}
