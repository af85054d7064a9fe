#pragma once

#include <functional>

#include <glm/vec3.hpp>

namespace engine {
class RectTransform;
}

// The restaurant's calls to the tutorial overlay (screens/UIGuide). Without one it counts as
// hidden and a call does nothing.
class GuidePort {
public:
    virtual ~GuidePort() = default;

    // A dialogue at a local position with the text of a key; the action runs on "next".
    virtual void ShowDialogue(const glm::vec3&, int, std::function<void()>, bool) {}
    virtual void Hide() {}
    virtual bool Active() const { return false; }
    // The spotlight of a shape (0 none, 1 rectangle, 2 circle) over the target.
    virtual void OpenGuideMask(int, engine::RectTransform*) {}
    virtual void SetFingerGuide(bool) {}
    // The pointing-finger hint is shown.
    virtual bool FingerShown() const { return false; }
};
