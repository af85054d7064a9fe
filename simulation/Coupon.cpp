/*
 * Pays out a coupon through the kill of its glow tween. PlayCouponBreath starts three endless
 * tweens for glow, size and height; OnTriggerStay then times the player with a fourth, whose
 * completion kills the glow and so calls Reward. Stepping out kills the timer instead, and nothing
 * is granted. Reward stops the remaining tweens and returns the object to the pool, which is why
 * the resting scale and height are kept for the next PlayCouponBreath.
 */
#include "simulation/Coupon.h"

#include "core/ObjectPool.h"
#include "data/GameData.h"
#include "data/LocalText.h"
#include "data/Port.h"
#include "data/UserData.h"
#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "engine/object/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/system/Log.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/tween/Tweens.h"
#include "simulation/AudioManager.h"
#include "simulation/NoviceController.h"
#include "simulation/PlayerTrigger.h"
#include "simulation/ports/UnlockHintPort.h"

namespace {
const bool registered = engine::TypeRegistry::Register<Coupon>("Coupon")
                            .Field("_waitTime", &Coupon::_waitTime)
                            .Field("_highEffect", &Coupon::_highEffect)
                            .Field("_breathTime", &Coupon::_breathTime)
                            .Field("offsetY", &Coupon::offsetY)
                            .Field("offsetScale", &Coupon::offsetScale)
                            .Field("_progressImage", &Coupon::_progressImage)
                            .Message("PlayCouponBreath", &Coupon::PlayCouponBreath)
                            .Done();

constexpr float kMaxGlow = 5.0f;
constexpr int kVibrateMs = 30;

// Gives the controller only while the tutorial is open, so callers need a single null test before
// touching the guide line.
NoviceController* TutorialOn() {
    NoviceController* novice = NoviceController::Instance();
    return novice && novice->isOpenNovice ? novice : nullptr;
}
}  // namespace

// Has to run before the coupon can pay out, since Reward is reached only through the OnKill set
// here. A kill of the glow tween from elsewhere would therefore count as a collection too.
void Coupon::PlayCouponBreath() {
    engine::Transform* t = transform();
    if (engine::HighlightEffect* glow = _highEffect.Get()) glow->SetHighlighted(true);
    // The callbacks hold a handle and look the coupon up on each call, so a tween that outlives
    // the coupon does nothing.
    const engine::Handle<Coupon> self(this);
    _highTweener = engine::Tweens::Float(0.0f, kMaxGlow, _breathTime,
                                         [self](float v) {
                                             if (Coupon* c = self.Get())
                                                 if (engine::HighlightEffect* glow = c->_highEffect.Get())
                                                     glow->SetInnerGlow(v);
                                         })
                       .SetEase(engine::Ease::Linear)
                       .SetLoops(-1, engine::LoopType::Yoyo)
                       .SetTarget(engine::Handle<engine::Object>(this))
                       .OnKill([self] {
                           if (Coupon* c = self.Get()) c->Reward();
                       });
    // The rest pose is read once, on the first run. Later runs put it back, because Reward may
    // stop the tweens halfway, for instance at 1.05 times the size, and the breathing must not
    // start from there.
    if (!_isInit) {
        defaultScale = t->localScale();
        defaultY = t->localPosition().y;
        targetY = defaultY + offsetY;
        _isInit = true;
    } else {
        t->SetLocalScale(defaultScale);
        glm::vec3 p = t->localPosition();
        p.y = defaultY;
        t->SetLocalPosition(p);
    }
    _scaleTweener = engine::TweenShortcuts::Scale(t, defaultScale * offsetScale, _breathTime)
                        .SetEase(engine::Ease::Linear)
                        .SetLoops(-1, engine::LoopType::Yoyo);
    // The bob's top as a world height: the local top carried through the parent.
    glm::vec3 top = t->localPosition();
    // With a rest height of 0.5 and offsetY 0.1 the local top is 0.6; under an unscaled, unrotated
    // parent at height 2 the tween gets 2.6.
    top.y = targetY;
    const engine::Transform* parent = t->parent();
    const float worldTop = parent ? parent->TransformPoint(top).y : top.y;
    _moveTweener = engine::TweenShortcuts::MoveY(t, worldTop, _breathTime)
                       .SetEase(engine::Ease::Linear)
                       .SetLoops(-1, engine::LoopType::Yoyo);
    if (NoviceController* novice = TutorialOn()) novice->OpenLineGuide(t);
}

void Coupon::OnTriggerStay(engine::Collider* other) {
    // Stay repeats while the player remains inside, so _isProgress lets a single timer start per
    // visit.
    if (_isProgress || !other || !other->gameObject()->CompareTag("Player")) return;
    _isProgress = true;
    const engine::Handle<Coupon> self(this);
    _progressTween = engine::Tweens::Float(0.0f, 1.0f, _waitTime,
                                           [self](float v) {
                                               if (Coupon* c = self.Get()) c->RefreshProgress(true, v);
                                           })
                         .SetEase(engine::Ease::Linear)
                         .SetTarget(engine::Handle<engine::Object>(this))
                         .OnComplete([self] {
                             // The glow's kill grants the coupon; without a breathing there is none.
                             if (Coupon* c = self.Get()) c->_highTweener.Kill(false);
                         });
}

// Leaving throws the partial wait away: after 0.4 of 0.8 seconds the next visit begins again from
// 0.
void Coupon::OnTriggerExit(engine::Collider*) {
    _isProgress = false;
    _progressTween.Kill(false);
    _progressTween = {};
}

void Coupon::RefreshProgress(bool isOpen, float value) {
    if (!_progressImage)
        if (PlayerTrigger* player = PlayerTrigger::Find()) _progressImage = player->_progress;
    PlayerTrigger::ShowProgress(_progressImage.Get(), isOpen, value);
}

void Coupon::Reward() {
    // Reward runs from inside the glow tween's kill, so this handle is only emptied, not killed
    // again like the two below.
    _highTweener = {};
    // The coupon first, saved once, then what the player sees.
    if (GameData* data = GameData::Instance()) data->RefreshCoupon(1);
    if (UserData::inst()) {
        UserData::inst()->SetNeedsave(true);
        if (!UserData::saveuserData("update"))
            engine::Log::Error("Coupon: the player state was not written; it is tried again at the next save");
    }
    Port<UnlockHintPort>::Get().ShowUnlcokHint(LocalText::Get(kTitleKey),
                                                LocalText::Get(kDescKey), kIcon, nullptr);
    if (NoviceController* novice = TutorialOn()) novice->CloseLineGuide();
    if (AudioManager* audio = AudioManager::Instance()) audio->Vibrator(kVibrateMs);
    RefreshProgress(false, 0.0f);
    if (engine::HighlightEffect* glow = _highEffect.Get()) glow->SetHighlighted(false);
    _scaleTweener.Kill(false);
    _moveTweener.Kill(false);
    _scaleTweener = {};
    _moveTweener = {};
    // The coupon may be taken out of the pool again, and with the flag still set it would ignore
    // the player.
    _isProgress = false;
    if (ObjectPool* pool = ObjectPool::Instance()) pool->PutIn(gameObject());
}
