/*
 * Shows and hides objects by scaling them and attaches click actions to them. The hide and show
 * forms all end in SetShowState on a transform, which makes the change. The BindEvent forms end in
 * the one that takes a button, after finding or adding that button.
 */
#include "core/SceneExtension.h"

#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"

void SceneExtension::SetHide(engine::Transform* transform) { SetShowState(transform, false); }

void SceneExtension::SetHide(engine::SceneObject* object) { SetShowState(object, false); }

void SceneExtension::SetShow(engine::Transform* transform) { SetShowState(transform, true); }

void SceneExtension::SetShow(engine::SceneObject* object) { SetShowState(object, true); }

void SceneExtension::SetShowState(engine::Transform* transform, bool state) {
    // Only the scale changes: nothing here deactivates the object, and showing sets 1 on each axis
    // whatever scale it had before.
    if (transform) transform->SetLocalScale(glm::vec3(state ? 1.0f : 0.0f));
}

void SceneExtension::SetShowState(engine::SceneObject* object, bool state) {
    if (object) SetShowState(object->transform(), state);
}

engine::Button* SceneExtension::BindEvent(engine::SceneObject* object, std::function<void()> action,
                                          bool normalEffectAudio) {
    if (!object) {
        engine::Log::Error("BindEvent: no object");
        return nullptr;
    }
    auto* button = object->GetComponent<engine::Button>();
    if (!button) {
        // Any graphic catches touches; a bare one stands in for an invisible target.
        if (!object->GetComponent<engine::Graphic>()) object->AddComponent<engine::Graphic>();
        button = object->AddComponent<engine::Button>();
    }
    return BindEvent(button, std::move(action), normalEffectAudio);
}

engine::Button* SceneExtension::BindEvent(engine::Transform* transform, std::function<void()> action,
                                          bool normalEffectAudio) {
    // A null transform becomes a null object, so the object form logs the error.
    return BindEvent(transform ? transform->gameObject() : nullptr, std::move(action), normalEffectAudio);
}

engine::Button* SceneExtension::BindEvent(engine::Button* button, std::function<void()> action,
                                          bool /*normalEffectAudio*/) {
    if (!button) {
        engine::Log::Error("BindEvent button is null");
        return nullptr;
    }
    // The listener takes over the action. Binding adds to the button's listeners and removes none.
    button->onClick().AddListener([action = std::move(action)] {
        // Calling an empty std::function throws, so a binding without an action does nothing on a
        // click.
        if (action) action();
    });
    return button;
}
