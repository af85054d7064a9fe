#pragma once

#include <deque>
#include <vector>

#include <glm/glm.hpp>

#include "engine/frame/EngineSystem.h"
#include "engine/input/Input.h"

namespace engine {

// Holds the running engine's touches and applies the queued finger events at frame start
// (engine::Input is its static face). Each frame start, in this order:
//  1. the input script player and the input driver queue what is due this frame;
//  2. last frame's ended touches go, the others turn Stationary, queued events are applied;
//  3. the UI event system gets pointer down / move / up for every change, in event order;
//  4. the gesture service sees the frame's touches.
// So everything a driver injects before or during a frame start is visible in that frame.
class InputSystem : public EngineSystem {
public:
    static constexpr SystemOrder kOrder = SystemOrder::Input;
    // The running engine's input, added on first use; null without an engine.
    static InputSystem* Instance();
    static InputSystem* Find();

    void OnFrameStart() override;

    const std::vector<Touch>& touches() const { return touches_; }
    bool IsFingerBusy(int fingerId) const;

    enum class EventKind { Down, Move, Up, UpInPlace, Cancel };
    void Queue(EventKind kind, int fingerId, const glm::vec2& screenPoint);

private:
    struct Event {
        EventKind kind;
        int fingerId;
        glm::vec2 point;
    };
    Touch* FindTouch(int fingerId);
    // False when the event has to wait for the next frame.
    bool Apply(const Event& e, std::vector<int>& settled, std::vector<Event>& changes);
    void FeedEventSystem(const std::vector<Event>& changes);

    std::vector<Touch> touches_;
    std::deque<Event> queue_;
};

}  // namespace engine
