#pragma once

#include <memory>

#include "engine/object/Component.h"

namespace engine {
class GestureRecognizer;
class TapGestureRecognizer;
class PanGestureRecognizer;
class ScaleGestureRecognizer;
class SwipeGestureRecognizer;
class LongPressGestureRecognizer;
class DoubleTapGestureRecognizer;
}  // namespace engine

// Creates the gesture recognisers on the restaurant and hands their state changes to the
// InputManager. Nothing runs until InitInputRoot is called; the restaurant's set-up does it once
// per run through Ensure. Of the recognisers only tap, pan and scale are made.
class InputRoot : public engine::Component {
public:
    std::shared_ptr<engine::TapGestureRecognizer> tapGesture;
    std::shared_ptr<engine::DoubleTapGestureRecognizer> doubleTapGesture;
    std::shared_ptr<engine::PanGestureRecognizer> panGesture;
    std::shared_ptr<engine::ScaleGestureRecognizer> scaleGesture;
    std::shared_ptr<engine::SwipeGestureRecognizer> swipeGesture;
    std::shared_ptr<engine::LongPressGestureRecognizer> longPressGesture;

    bool WantsFrameHooks() const override { return false; }

    // Tap, pan and scale; pan and scale may run together; touches over a UI image or text are
    // kept from the gestures.
    void InitInputRoot();
    // The run's input root with its recognisers made: the one already there, else a new one on an
    // object kept across scene loads. The gesture service keeps recognisers for good, so making
    // them again at every restaurant would hand each tap on twice.
    static InputRoot* Ensure();
    void CreateTapGesture();
    void CreatePanGesture();
    void CreateScaleGesture();
    void CreateDoubleTapGesture();
    void CreateSwipeGesture();
    void CreateLongPressGesture();

    static void TapGestureCallBack(engine::GestureRecognizer& gesture);
    static void PanGestureCallBack(engine::GestureRecognizer& gesture);
    static void ScaleGestureCallBack(engine::GestureRecognizer& gesture);
    static void DoubleTapGestureCallback(engine::GestureRecognizer& gesture);
    static void SwipeGestureCallBack(engine::GestureRecognizer& gesture);
    static void LongPressGestureCallBack(engine::GestureRecognizer& gesture);
};
