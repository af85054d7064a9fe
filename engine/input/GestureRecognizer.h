#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

enum class GestureRecognizerState { Possible, Began, Executing, Ended, Failed };

// A finger as the gesture recognisers track it: only touches that started where gestures may
// take them (see GestureService) get here.
struct GestureTouch {
    int id = 0;
    glm::vec2 start{0.0f};
    glm::vec2 previous{0.0f};
    glm::vec2 position{0.0f};
    // Unscaled time of the touch-down.
    float startTime = 0.0f;
    bool ended = false;
    bool canceled = false;
};

// Base of the tap, pan and scale recognisers. The gesture service hands every recogniser the
// tracked touches once a frame (after the UI had them); a recogniser moves through its states
// and tells its handlers about each change. Continuous gestures (pan, scale) go Began ->
// Executing... -> Ended; a tap goes straight to Ended, or to Failed. Once no finger is down a
// recogniser is back at Possible (without telling anyone).
//
// Thresholds are in units (inches on the screen), turned into pixels through Screen::dpi(), or
// kFallbackDpi where the density is unknown.
//
// Running together: a continuous gesture can't begin while another one that is not allowed to run
// with it executes (it fails instead), and a tap fails when such a gesture began or executed while
// its finger was down. Allowing is mutual. Each frame the continuous gestures are processed first,
// then the taps, so that the order in which they were added does not matter.
//
// Handlers are called through Component::Guard; one that outlives its component should hold a
// Handle, not a pointer.
class GestureRecognizer {
public:
    static constexpr float kFallbackDpi = 160.0f;
    using StateUpdated = std::function<void(GestureRecognizer&)>;

    GestureRecognizer();
    virtual ~GestureRecognizer() = default;
    GestureRecognizer(const GestureRecognizer&) = delete;
    GestureRecognizer& operator=(const GestureRecognizer&) = delete;

    int id() const { return id_; }
    GestureRecognizerState state() const { return state_; }
    bool isExecuting() const {
        return state_ == GestureRecognizerState::Began || state_ == GestureRecognizerState::Executing;
    }

    // Screen pixels: the centre of the tracked fingers, where it was when the gesture's first
    // finger went down (re-based when fingers join or leave), and the change since the last report.
    float focusX() const { return focus_.x; }
    float focusY() const { return focus_.y; }
    float startFocusX() const { return startFocus_.x; }
    float startFocusY() const { return startFocus_.y; }
    float deltaX() const { return delta_.x; }
    float deltaY() const { return delta_.y; }
    // Focus minus start focus.
    float distanceX() const { return focus_.x - startFocus_.x; }
    float distanceY() const { return focus_.y - startFocus_.y; }
    int currentTrackedTouchCount() const { return static_cast<int>(touches_.size()); }

    // Returns an id for RemoveStateUpdated.
    int AddStateUpdated(StateUpdated handler);
    void RemoveStateUpdated(int handlerId);

    void AllowSimultaneousExecution(GestureRecognizer& other);
    void DisallowSimultaneousExecution(GestureRecognizer& other);
    bool AllowsSimultaneousExecution(const GestureRecognizer& other) const;

    // This gesture is recognised only once `other` has failed: a discrete gesture that ends
    // while the other might still be recognised is held back, then ends when the other fails
    // (or gives up), and fails when the other is recognised (a tap waiting on a double tap).
    void RequireGestureRecognizerToFail(const std::shared_ptr<GestureRecognizer>& other);
    // True while this gesture may still be recognised (a finger down, a double tap waiting
    // for its second tap).
    virtual bool isUndecided() const { return !LiveTouches().empty(); }
    // Times this gesture was recognised (ended, or began for continuous ones).
    int recognisedCount() const { return recognisedCount_; }

    // Drops the tracked fingers; an executing gesture ends first.
    void Reset();

    // Called by the gesture service once a frame with every tracked touch (ended ones included
    // in the frame they end).
    void Process(const std::vector<GestureTouch>& touches, float now);

    static float UnitsToPixels(float units);
    // A tap is decided from a whole press; pans and scales run along.
    virtual bool isDiscrete() const { return false; }

protected:
    // The recogniser's own rules; touches_ holds this frame's fingers (ended ones too).
    virtual void OnProcess(float now) = 0;
    virtual void OnReset() {}
    // Another gesture, not allowed to run with this one, has just begun.
    virtual void OnOtherBegan(const GestureRecognizer& /*other*/) {}
    // True to be processed in frames with no finger down (timeouts between presses).
    virtual bool WantsIdleProcess() const { return false; }

    // Changes the state and tells the handlers. Began is refused (the gesture fails) while a
    // gesture not allowed alongside is executing; returns whether the new state was taken.
    bool SetState(GestureRecognizerState state);
    // True when any gesture not allowed alongside this one is executing.
    bool IsBlockedByOther() const;
    static glm::vec2 Centre(const std::vector<GestureTouch>& touches);
    std::vector<GestureTouch> LiveTouches() const;

    std::vector<GestureTouch> touches_;
    glm::vec2 focus_{0.0f};
    glm::vec2 startFocus_{0.0f};
    glm::vec2 delta_{0.0f};

private:
    struct Handler {
        int id;
        StateUpdated fn;
    };
    int id_;
    GestureRecognizerState state_ = GestureRecognizerState::Possible;
    std::vector<Handler> handlers_;
    int nextHandlerId_ = 1;
    std::vector<int> simultaneous_;
    // Fingers down at a Reset: left alone until they lift.
    std::vector<int> ignored_;
    // Gestures that must fail first, and an end held back for them.
    void CheckHeld();
    std::vector<std::weak_ptr<GestureRecognizer>> required_;
    std::vector<int> heldCounts_;
    bool held_ = false;
    bool releasing_ = false;
    glm::vec2 heldFocus_{0.0f};
    glm::vec2 heldStart_{0.0f};
    int recognisedCount_ = 0;
};

}  // namespace engine
