#pragma once

#include <vector>

#include <glm/glm.hpp>

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// One finger on the screen as the game sees it in the current frame. Positions are screen
// pixels from the lower left; deltaPosition is the movement since the previous frame.
struct Touch {
    int fingerId = -1;
    glm::vec2 position{0.0f};
    glm::vec2 deltaPosition{0.0f};
    TouchPhase phase = TouchPhase::Canceled;
};

// The touch screen. There is no device here: drivers (the input script, tests) inject finger
// events, which queue up and are applied at the start of the next frame by the InputSystem.
//
// Phase timing, per finger:
//  - a touch injected down before a frame is Began in that frame (game code sees it in every
//    hook of the frame; the UI got its pointer-down before any Start or Update ran);
//  - a move is Moved in the frame it is applied, and a frame with no event is Stationary;
//  - an up (or cancel) is Ended (Canceled) in the frame it is applied, and the touch is gone in
//    the frame after;
//  - a finger changes phase at most once per frame at Began and at Ended: events injected after
//    its down (or after its up) wait for the next frame, so a down and an up injected together
//    give Began in one frame and Ended in the next. Several moves in one frame add up.
class Input {
public:
    static int touchCount();
    // Out of range: an error log and an empty touch (finger -1, Canceled).
    static Touch GetTouch(int index);
    static const std::vector<Touch>& touches();
    // True while the finger is down or a down for it is queued.
    static bool IsFingerBusy(int fingerId);

    // Queued for the next frame start. Negative finger ids are refused with an error.
    static void InjectTouchDown(int fingerId, const glm::vec2& screenPoint);
    static void InjectTouchMove(int fingerId, const glm::vec2& screenPoint);
    static void InjectTouchUp(int fingerId, const glm::vec2& screenPoint);
    // Up where the finger was last.
    static void InjectTouchUp(int fingerId);
    // The touch ends without counting: the UI gets its pointer-up off the screen (no click) and
    // the gestures drop it.
    static void InjectTouchCancel(int fingerId);
};

}  // namespace engine
