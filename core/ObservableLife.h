#pragma once

#include <functional>
#include <vector>

#include "engine/object/Component.h"

// Ties handlers and timers to the life of a scene object: the disable callbacks run when the
// object is disabled (and on its way to destruction), the destroy callbacks when it is destroyed.
class ObservableLife : public engine::Component {
public:
    void AddDisableCallback(std::function<void()> callback);
    void AddDestroyCallback(std::function<void()> callback);

    // The object's life component, added when it has none. Null for no object.
    static ObservableLife* Of(engine::SceneObject* object);

    void OnDisable() override;
    void OnDestroy() override;

private:
    static void RunAll(std::vector<std::function<void()>>& callbacks, const char* what, const Object* context);

    std::vector<std::function<void()>> onDisable_;
    std::vector<std::function<void()>> onDestroy_;
};
