/*
 * Registers a component whose routine begins at Start, waits out the delay and then destroys the
 * object it sits on.
 */
#include "core/AutoDestroy.h"

#include "engine/object/SceneObject.h"
#include "engine/object/TypeRegistry.h"

namespace {

const bool registered = engine::TypeRegistry::Register<AutoDestroy>("AutoDestroy")
                            .Field("_delayTime", &AutoDestroy::_delayTime)
                            .Routine("DelayDestroy", &AutoDestroy::DelayDestroy)
                            .Done();

}  // namespace

void AutoDestroy::Start() { StartRoutine("DelayDestroy"); }

engine::Routine AutoDestroy::DelayDestroy() {
    co_await engine::WaitForSeconds{_delayTime};
    // The object may already be going away when the wait ends, so it is not destroyed twice.
    if (engine::SceneObject* object = gameObject(); object && !object->IsDestroying())
        engine::SceneObject::Destroy(object);
}
