/*
 * Hands out running ids, ends an object by destroying its root, and sorts a model's colliders into
 * layers. The animator calls in it do nothing or return fixed values.
 */
#include "data/Net.h"

#include "core/Fun.h"

int Net::GID() { return ++gid_; }

bool Net::GetAnimatorBool(std::string_view) { return false; }
float Net::GetAnimatorFloat(std::string_view) { return -999.0f; }
int Net::GetAnimatorInteger(std::string_view) { return -999; }
void Net::SetAnimator(std::string_view, int, float, int) {}
void Net::SetAnimatorUpdate(std::string_view, int, float) {}
int Net::getAttackForce() { return nForce; }

void Net::destory() {
    if (engine::SceneObject* root = ObjRoot.Get()) engine::SceneObject::Destroy(root);
}

void Net::DoDamge(int amount) {
    // The amount is only logged; any call marks the object dead and destroys its root.
    Fun::Log("伤害了+" + std::to_string(amount));
    isDead = true;
    destory();
}

void Net::SetAnimatorSelf(std::string_view, int, float) {}

void Net::InitCollider() {
    // Clearing first keeps a repeated call from listing colliders twice, and without a model both
    // stay empty.
    allColl.clear();
    defaultColl.Reset();
    engine::SceneObject* model = thisModel.Get();
    if (!model) return;
    for (engine::Collider* collider : model->GetComponentsInChildren<engine::Collider>(true)) {
        allColl.emplace_back(collider);
        engine::SceneObject* owner = collider->gameObject();
        if (owner == model) {
            // With several colliders on the model itself, the last one visited stays the default.
            defaultColl = collider;
            owner->SetLayer(mainLayer);
        } else {
            owner->SetLayer(childLayer);
            owner->SetTag(kDamageTag);
        }
    }
}
