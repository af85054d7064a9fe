#include "core/SceneExtension.h"

void SceneExtension::SetHide(engine::Transform* transform) { SetShowState(transform, false); }

void SceneExtension::SetHide(engine::SceneObject* object) { SetShowState(object, false); }

void SceneExtension::SetShow(engine::Transform* transform) { SetShowState(transform, true); }

void SceneExtension::SetShow(engine::SceneObject* object) { SetShowState(object, true); }

void SceneExtension::SetShowState(engine::Transform* transform, bool state) {
    if (transform) transform->SetLocalScale(glm::vec3(state ? 1.0f : 0.0f));
}

void SceneExtension::SetShowState(engine::SceneObject* object, bool state) {
    if (object) SetShowState(object->transform(), state);
}
