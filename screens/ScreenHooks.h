#pragma once

#include <functional>
#include <string>

namespace engine {
class Component;
class RectTransform;
struct CameraView;
}  // namespace engine

// What the screens reach above or beside their layer: the localisation table (start-up) and the
// tutorial's spotlight masks (effects). The root object binds them at program start
// (gameRoot::BindHooks); unbound, a text is "" and a mask call does nothing.
struct ScreenHooks {
    static ScreenHooks& Get();

    // The localised text of a key; "" for a missing key.
    std::function<std::string(int)> text;
    // Opens the spotlight on the mask component: shape 1 rectangle, 2 circle, on the target,
    // through the camera that renders the screens (none for an overlay canvas).
    std::function<void(engine::Component*, int, engine::RectTransform*, const engine::CameraView*)> openMask;
    std::function<void(engine::Component*)> closeMask;

    // The text of the key through the hook.
    static std::string Text(int key);
};
