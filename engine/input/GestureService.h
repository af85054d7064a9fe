#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/frame/EngineSystem.h"
#include "engine/input/GestureRecognizer.h"
#include "engine/input/Input.h"

namespace engine {

class Component;

// Runs the gesture recognisers on the touch screen. The input system hands it the frame's
// touches right after the UI had them; recognisers are processed in the order they were added.
//
// A touch that goes down over UI it must not reach through is ignored for its whole life: the
// UI is ray-cast at the touch-down point and the touch is kept from the gestures when any element
// hit there carries a component of a type in the deny list (none by default; the game adds the
// image and text types), or when the capture filter, if set, refuses the point.
class GestureService : public EngineSystem {
public:
    static constexpr SystemOrder kOrder = SystemOrder::Gestures;
    // The running engine's service, added on first use (with the input system); null without
    // an engine.
    static GestureService* Instance();
    static GestureService* Find();

    void AddGesture(std::shared_ptr<GestureRecognizer> gesture);
    void RemoveGesture(const GestureRecognizer* gesture);
    const std::vector<std::shared_ptr<GestureRecognizer>>& gestures() const { return gestures_; }

    template <class T>
    void AddComponentTypeToDenyPassThrough(std::string name) {
        AddDenyPassThrough(std::move(name), [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; });
    }
    // A deny rule by test; the name is for logs and for RemoveDenyPassThrough.
    void AddDenyPassThrough(std::string name, std::function<bool(const Component&)> test);
    void RemoveDenyPassThrough(const std::string& name);
    void ClearDenyPassThrough() { deny_.clear(); }
    // Extra rule for the touch-down point: false keeps the touch from the gestures.
    void SetCaptureFilter(std::function<bool(const glm::vec2&)> filter) { captureFilter_ = std::move(filter); }

    // True when a touch going down at this point would be kept from the gestures; `by` gets the
    // path of the element that blocked it.
    bool IsBlocked(const glm::vec2& screenPoint, std::string* by = nullptr) const;

    // The fingers the gestures currently track.
    const std::vector<GestureTouch>& trackedTouches() const { return tracked_; }

    // Called by the input system once a frame.
    void ProcessTouches(const std::vector<Touch>& touches);

private:
    struct DenyRule {
        std::string name;
        std::function<bool(const Component&)> test;
    };
    std::vector<std::shared_ptr<GestureRecognizer>> gestures_;
    std::vector<DenyRule> deny_;
    std::function<bool(const glm::vec2&)> captureFilter_;
    std::vector<GestureTouch> tracked_;
};

}  // namespace engine
