/*
 * Makes gesture recognisers, registers them with the gesture service and passes the state changes
 * of tap, pan and scale on to the InputManager. Ensure finds or makes a ready root, and
 * InitInputRoot fills it. The callbacks are static and look the manager up at each gesture, so a
 * recogniser depends neither on a root nor on a manager staying alive.
 */
#include "simulation/InputRoot.h"

#include "engine/frame/Engine.h"
#include "engine/input/DoubleTapGestureRecognizer.h"
#include "engine/input/GestureService.h"
#include "engine/input/LongPressGestureRecognizer.h"
#include "engine/input/PanGestureRecognizer.h"
#include "engine/input/ScaleGestureRecognizer.h"
#include "engine/input/SwipeGestureRecognizer.h"
#include "engine/input/TapGestureRecognizer.h"
#include "engine/object/SceneManager.h"
#include "engine/object/SceneObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "simulation/InputManager.h"

namespace {
const bool registered = engine::TypeRegistry::Register<InputRoot>("InputRoot").Done();

constexpr float kThresholdUnits = 0.01f;

// The gesture service has to exist by the time a recogniser is made: without it this call does
// nothing, and Ensure later goes by the tapGesture field alone.
void Add(const std::shared_ptr<engine::GestureRecognizer>& gesture) {
    if (engine::GestureService* service = engine::GestureService::Instance()) service->AddGesture(gesture);
}
}  // namespace

void InputRoot::InitInputRoot() {
    CreateTapGesture();
    CreatePanGesture();
    CreateScaleGesture();
    // Uses both recognisers, so it has to follow the two Create calls.
    panGesture->AllowSimultaneousExecution(*scaleGesture);
    if (engine::GestureService* service = engine::GestureService::Instance()) {
        service->AddComponentTypeToDenyPassThrough<engine::Image>("Image");
        service->AddComponentTypeToDenyPassThrough<engine::Text>("Text");
    }
}

InputRoot* InputRoot::Ensure() {
    engine::Engine* running = engine::Engine::Get();
    if (!running) return nullptr;
    // A root with no tapGesture has not been through InitInputRoot. It is passed over, and a new
    // host is made instead.
    for (InputRoot* found : running->scenes().FindObjectsOfType<InputRoot>())
        if (found->tapGesture) return found;
    engine::SceneObject* host = engine::SceneObject::Create("InputRoot");
    engine::SceneObject::DontDestroyOnLoad(host);
    InputRoot* root = host->AddComponent<InputRoot>();
    root->InitInputRoot();
    return root;
}

void InputRoot::CreateTapGesture() {
    tapGesture = std::make_shared<engine::TapGestureRecognizer>();
    tapGesture->AddStateUpdated(&InputRoot::TapGestureCallBack);
    Add(tapGesture);
}

void InputRoot::CreatePanGesture() {
    panGesture = std::make_shared<engine::PanGestureRecognizer>();
    panGesture->SetNumberOfTouches(1, 1);
    panGesture->SetThresholdUnits(kThresholdUnits);
    panGesture->AddStateUpdated(&InputRoot::PanGestureCallBack);
    Add(panGesture);
}

void InputRoot::CreateScaleGesture() {
    scaleGesture = std::make_shared<engine::ScaleGestureRecognizer>();
    scaleGesture->SetThresholdUnits(kThresholdUnits);
    scaleGesture->AddStateUpdated(&InputRoot::ScaleGestureCallBack);
    Add(scaleGesture);
}

void InputRoot::CreateDoubleTapGesture() {
    doubleTapGesture = std::make_shared<engine::DoubleTapGestureRecognizer>();
    doubleTapGesture->AddStateUpdated(&InputRoot::DoubleTapGestureCallback);
    Add(doubleTapGesture);
}

void InputRoot::CreateSwipeGesture() {
    swipeGesture = std::make_shared<engine::SwipeGestureRecognizer>();
    swipeGesture->minimumDistanceUnits = kThresholdUnits;
    swipeGesture->minimumSpeedUnits = kThresholdUnits;
    // The link is made only if the scale recogniser already exists, so CreateScaleGesture has to
    // run first if a swipe is to wait for scaling to fail.
    if (scaleGesture) swipeGesture->RequireGestureRecognizerToFail(scaleGesture);
    swipeGesture->AddStateUpdated(&InputRoot::SwipeGestureCallBack);
    Add(swipeGesture);
}

void InputRoot::CreateLongPressGesture() {
    longPressGesture = std::make_shared<engine::LongPressGestureRecognizer>();
    longPressGesture->AddStateUpdated(&InputRoot::LongPressGestureCallBack);
    Add(longPressGesture);
}

void InputRoot::TapGestureCallBack(engine::GestureRecognizer& gesture) {
    // A gesture that arrives while there is no manager is dropped.
    if (InputManager* input = InputManager::Instance()) input->TapGestureManager(gesture);
}

void InputRoot::PanGestureCallBack(engine::GestureRecognizer& gesture) {
    if (InputManager* input = InputManager::Instance()) input->PanGestureManager(gesture);
}

void InputRoot::ScaleGestureCallBack(engine::GestureRecognizer& gesture) {
    if (InputManager* input = InputManager::Instance()) input->ScaleGestureManager(gesture);
}

// These three end here without effect; in particular, no swipe reaches
// InputManager::SwipeGestureManager through this class.
void InputRoot::DoubleTapGestureCallback(engine::GestureRecognizer&) {}
void InputRoot::SwipeGestureCallBack(engine::GestureRecognizer&) {}
void InputRoot::LongPressGestureCallBack(engine::GestureRecognizer&) {}
