/*
 * Handles the opening and removal of a delivery box. Open starts the animation, has the player's
 * trigger show the furniture, detaches the burst effect and ends in Hide, which takes the box off
 * the CreateExpressBox list and destroys it.
 */
#include "simulation/ExpressBox.h"

#include "core/ObjectPool.h"
#include "core/ToolClass.h"
#include "engine/object/SceneObject.h"
#include "engine/object/TypeRegistry.h"
#include "simulation/CreateExpressBox.h"
#include "simulation/PlayerTrigger.h"

namespace {
const bool registered = engine::TypeRegistry::Register<ExpressBox>("ExpressBox")
                            .Field("_collider", &ExpressBox::_collider)
                            .Field("_rigidbody", &ExpressBox::_rigidbody)
                            .Field("_animation", &ExpressBox::_animation)
                            .Field("_boom", &ExpressBox::_boom)
                            .Field("_highEffect", &ExpressBox::_highEffect)
                            .Done();
}

void ExpressBox::HighEffectState(bool state) {
    if (engine::HighlightEffect* effect = _highEffect.Get()) effect->SetHighlighted(state);
}

// The player's trigger is called before Hide, while the box is still listed and not yet destroyed.
void ExpressBox::Open() {
    if (engine::Animation* animation = _animation.Get()) animation->Play();
    if (PlayerTrigger* trigger = PlayerTrigger::Find()) trigger->ShowFurnitureModel();
    if (engine::ParticleSystem* boom = _boom.Get()) {
        // Out of the box, so the burst is still seen once the box is gone.
        engine::SceneObject* boomObj = boom->gameObject();
        ObjectPool* pool = ObjectPool::Instance();
        boomObj->transform()->SetParent(pool ? pool->gameObject()->transform() : nullptr, true);
        boom->Play(true);
        // The delayed call holds a handle, so a burst already destroyed within that second is
        // simply skipped.
        const engine::Handle<engine::SceneObject> keep(boomObj);
        ToolClass::DTDelayMethod(kBoomLifetime, [keep] {
            if (engine::SceneObject* obj = keep.Get()) engine::SceneObject::Destroy(obj);
        });
    }
    Hide();
}

void ExpressBox::Hide() {
    // Forget comes before Destroy, because it finds the entry by comparing this pointer with what
    // the listed handles resolve to.
    if (CreateExpressBox* boxes = CreateExpressBox::Instance()) boxes->Forget(this);
    engine::SceneObject::Destroy(gameObject());
}
