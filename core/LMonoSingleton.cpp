/*
 * Walks from the component's object up to the root, since destroying any ancestor takes the
 * component with it.
 */
#include "core/LMonoSingleton.h"

namespace lmono {

bool IsLive(const engine::Component* component) {
    if (!component || component->IsDestroying() || !component->gameObject()) return false;
    for (const engine::SceneObject* o = component->gameObject(); o; o = o->parent())
        if (o->IsDestroying()) return false;
    return true;
}

}  // namespace lmono
