#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/frame/EngineSystem.h"
#include "engine/object/Handle.h"

namespace engine {

class Joystick;

// Plays a person's fingers for tests and the input script. Strokes (a tap at a point, holding
// the joystick, a pan, a pinch) go down at the next frame start (the frame in which the script
// starts them, when called from the script) and follow the unscaled clock: a finger of a stroke
// lasting S seconds lifts in the first frame S seconds or more after it went down; a tap lifts
// in the frame after its down. Each finger of a stroke takes the lowest id no one else holds.
// Failures (no such node, nothing to tap, no joystick) log a warning and return false.
class InputDriver : public EngineSystem {
public:
    static constexpr SystemOrder kOrder = SystemOrder::InputDriver;
    // The UI pointer id of node taps (touch fingers are 0 and up).
    static constexpr int kNodeTapPointer = -1;

    // The running engine's driver, added on first use (with the input system); null without one.
    static InputDriver* Instance();
    static InputDriver* Find();

    // Taps a UI node found by SceneObject::Find (a name or "a/b/c" path) through
    // EventSystem::TapNode, at once; when it can't, the warning says why.
    static bool Tap(std::string_view path);
    // Focuses the InputField at the path, types the text into it (its filter and limit apply)
    // and ends the edit, at once. False, with a warning, when there is no interactable field.
    static bool Type(std::string_view path, std::string_view text);
    // A finger down at the point and up in the next frame, through the touch screen.
    static bool TapAt(const glm::vec2& screenPoint);
    // Holds a joystick (at the path, or the first active one) deflected in the direction (length
    // above 1 counts as 1) for the seconds, then lets go.
    static bool HoldJoystick(const glm::vec2& direction, float seconds, std::string_view joystickPath = {});
    // The direction a steered joystick is deflected in this frame; nothing lets go.
    using SteerFunction = std::function<std::optional<glm::vec2>()>;
    // Holds a joystick (at the path, or the first active one) and asks the function at every
    // frame start where to deflect it (length above 1 counts as 1), until it answers nothing or
    // the joystick goes; then lets go. For walking toward a point that moves, or along a path.
    static bool SteerJoystick(SteerFunction direction, std::string_view joystickPath = {});
    // One finger moving evenly from one point to the other over the seconds, then lifting.
    static bool Pan(const glm::vec2& from, const glm::vec2& to, float seconds);
    // Two fingers on a horizontal line through the centre, their distance going evenly from one
    // value to the other over the seconds.
    static bool Pinch(const glm::vec2& centre, float fromDistance, float toDistance, float seconds);
    // The application goes to the background and back, or loses and regains focus.
    static void Pause(bool paused);
    static void Focus(bool focused);
    // True while a stroke is running.
    static bool busy();
    // Cancels every running stroke (its fingers get a cancel).
    static void CancelAll();

    // Called by the input system at frame start, before queued touches are applied.
    void Advance();

private:
    struct Stroke {
        std::string what;
        std::vector<int> fingers;
        std::vector<glm::vec2> from;
        std::vector<glm::vec2> to;
        double moveSeconds = 0.0;
        double holdSeconds = 0.0;
        bool started = false;
        bool done = false;
        double startTime = 0.0;
        // A steered joystick: the finger follows steer() instead of from/to.
        SteerFunction steer;
        Handle<Joystick> stick;
    };
    // False when the steered stroke ends.
    bool SteerStep(Stroke& stroke);
    static bool Add(Stroke stroke);
    int FreeFinger(const std::vector<int>& alsoTaken) const;

    std::vector<Stroke> strokes_;
    // Strokes started during Advance, joining the list after it.
    std::vector<Stroke> added_;
    bool advancing_ = false;
};

}  // namespace engine
