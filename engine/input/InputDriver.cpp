/*
 * Turns scripted actions into finger events spread over frames. Most calls check their arguments,
 * build a Stroke and give it to Add; Advance then sends each stroke's downs in one frame, its
 * moves in the following ones and its ups at the end. A steered stroke gets its target from a
 * callback instead of fixed end points. That callback may call back into the driver, so while
 * advancing_ is set new strokes wait in added_ and cancelled ones are just marked done. Node taps
 * and typing use no stroke and act at once.
 */
#include "engine/input/InputDriver.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include <fmt/format.h>

#include "engine/frame/Engine.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Joystick.h"
#include "engine/object/SceneObject.h"
#include "engine/system/Application.h"
#include "engine/system/Log.h"
#include "engine/system/LogText.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"

namespace engine {

namespace {

double UnscaledNow() {
    Engine* e = Engine::Get();
    return e ? e->timeState().unscaledTime : 0.0;
}

bool Finite(const glm::vec2& v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// Looks at the topmost hit alone: the node counts as covered when something else is hit first,
// even if the node is hit further down the list.
bool FirstHitInside(const glm::vec2& p, const SceneObject* node) {
    EventSystem* es = EventSystem::current();
    if (!es) return false;
    const auto hits = es->RaycastAll(p);
    const SceneObject* top = hits.empty() ? nullptr : hits.front().gameObject.Get();
    return top && top->IsChildOf(node);
}

}  // namespace

InputDriver* InputDriver::Find() {
    Engine* e = Engine::Get();
    return e ? e->GetSystem<InputDriver>() : nullptr;
}

InputDriver* InputDriver::Instance() {
    Engine* e = Engine::Get();
    if (!e) return nullptr;
    InputSystem::Instance();
    if (auto* d = e->GetSystem<InputDriver>()) return d;
    return e->AddSystem<InputDriver>();
}

bool InputDriver::Tap(std::string_view path) {
    SceneObject* node = SceneObject::Find(path);
    std::string reason;
    if (!node) {
        reason = "no active object at that path";
    } else if (EventSystem* es = EventSystem::current()) {
        // On failure, control falls through to the warning below, with the reason passed to
        // TapNode.
        if (es->TapNode(node, &reason, kNodeTapPointer)) return true;
    } else {
        reason = "no engine is running";
    }
    Log::Warning(fmt::format("InputDriver.Tap \"{}\": {}", LogText::Cut(path), reason));
    return false;
}

bool InputDriver::Type(std::string_view path, std::string_view text) {
    SceneObject* node = SceneObject::Find(path);
    InputField* field = node ? node->GetComponent<InputField>() : nullptr;
    // The order matters: the field is dereferenced only after both the node and the field are
    // known to exist.
    const char* reason = !node ? "no active object at that path"
                         : !field ? "no input field there"
                         : !field->IsInteractable() ? "the input field is not interactable"
                                                    : nullptr;
    if (reason) {
        Log::Warning(fmt::format("InputDriver.Type \"{}\": {}", LogText::Cut(path), reason));
        return false;
    }
    field->ActivateInputField();
    field->TypeText(text);
    field->DeactivateInputField();
    return true;
}

bool InputDriver::TapAt(const glm::vec2& p) {
    if (!Finite(p)) {
        Log::Warning("InputDriver.TapAt: refused a point that is not finite");
        return false;
    }
    Stroke s;
    s.what = fmt::format("tap at ({}, {})", p.x, p.y);
    // Same start and end with both durations left at 0: Advance sends the down in one frame, and a
    // move to the same point plus the up in the next.
    s.from = s.to = {p};
    return Add(std::move(s));
}

namespace {

// The joystick at the path, or the first active one; null with the reason.
Joystick* FindJoystick(std::string_view path, std::string& why) {
    Engine* e = Engine::Get();
    if (!e) {
        why = "no engine is running";
        return nullptr;
    }
    if (path.empty()) {
        Joystick* stick = e->scenes().FindObjectOfType<Joystick>();
        if (!stick) why = "no active joystick";
        return stick;
    }
    SceneObject* node = SceneObject::Find(path);
    if (!node) {
        why = fmt::format("\"{}\": no active object at that path", path);
        return nullptr;
    }
    Joystick* stick = node->GetComponent<Joystick>();
    if (!stick || !stick->isActiveAndEnabled()) {
        why = fmt::format("\"{}\": no enabled joystick there", path);
        return nullptr;
    }
    return stick;
}

}  // namespace

bool InputDriver::HoldJoystick(const glm::vec2& direction, float seconds, std::string_view path) {
    auto fail = [&](const std::string& why) {
        Log::Warning("InputDriver.HoldJoystick: " + why);
        return false;
    };
    if (!Finite(direction) || !std::isfinite(seconds) || seconds < 0.0f)
        return fail("refused a direction or a duration that is not finite, or a negative duration");
    std::string why;
    Joystick* stick = FindJoystick(path, why);
    if (!stick) return fail(why);
    const glm::vec2 centre = stick->ScreenCentre();
    const glm::vec2 target = stick->ScreenPointFor(direction);
    Stroke s;
    s.what = fmt::format("joystick ({}, {})", direction.x, direction.y);
    // Only the hold is set. moveSeconds stays 0, so the finger is at its end point from the frame
    // after the down and rests there until the hold runs out.
    s.holdSeconds = seconds;
    // A fixed stick is pressed right at the deflection if that point hits it. A stick that follows
    // the touch, or a target point that is covered or off the stick, takes the route through the
    // centre.
    if (!stick->followTouch() && FirstHitInside(target, stick->gameObject())) {
        s.from = s.to = {target};
    } else if (FirstHitInside(centre, stick->gameObject())) {
        // Down at the centre, then straight to the deflection in the next frame.
        s.from = {centre};
        s.to = {target};
    } else {
        return fail("the joystick's centre is covered or off the screen");
    }
    return Add(std::move(s));
}

bool InputDriver::SteerJoystick(SteerFunction direction, std::string_view path) {
    auto fail = [&](const std::string& why) {
        Log::Warning("InputDriver.SteerJoystick: " + why);
        return false;
    };
    if (!direction) return fail("no steering function");
    std::string why;
    Joystick* stick = FindJoystick(path, why);
    if (!stick) return fail(why);
    // Tested once, before the stroke is queued; later frames don't repeat it.
    if (!FirstHitInside(stick->ScreenCentre(), stick->gameObject()))
        return fail("the joystick's centre is covered or off the screen");
    Stroke s;
    s.what = "steered joystick";
    s.steer = std::move(direction);
    s.stick = stick;
    return Add(std::move(s));
}

// Runs one frame of a steered stroke. False tells Advance to lift the finger and finish the
// stroke; a gone or disabled joystick, an exception, an empty answer and a direction that is not
// finite all end up there. A stroke cancelled by its own function returns true instead, so that no
// up follows the cancel already sent.
bool InputDriver::SteerStep(Stroke& s) {
    Joystick* stick = s.stick.Get();
    std::optional<glm::vec2> direction;
    if (stick && stick->isActiveAndEnabled()) {
        try {
            direction = s.steer();
        } catch (const std::exception& e) {
            Log::Exception(std::string("InputDriver.SteerJoystick: the steering function threw: ") + e.what());
        } catch (...) {
            Log::Exception("InputDriver.SteerJoystick: the steering function threw");
        }
    }
    // Cancelled from inside the function: its fingers are released already.
    if (s.done) return true;
    if (direction && !Finite(*direction)) {
        Log::Warning("InputDriver.SteerJoystick: a direction that is not finite lets go");
        direction.reset();
    }
    // If this happens before the first press, fingers is still empty, so Advance lifts nothing and
    // just ends the stroke.
    if (!direction) return false;
    const glm::vec2 target = stick->ScreenPointFor(*direction);
    if (!s.started) {
        s.started = true;
        s.startTime = UnscaledNow();
        const int f = FreeFinger(s.fingers);
        s.fingers.push_back(f);
        // Straight at the deflection when the stick is fixed and the point is on it; else at the
        // centre, reaching the deflection in the next frame.
        const bool atTarget = !stick->followTouch() && FirstHitInside(target, stick->gameObject());
        Input::InjectTouchDown(f, atTarget ? target : stick->ScreenCentre());
        return true;
    }
    Input::InjectTouchMove(s.fingers.front(), target);
    return true;
}

bool InputDriver::Pan(const glm::vec2& from, const glm::vec2& to, float seconds) {
    if (!Finite(from) || !Finite(to) || !std::isfinite(seconds) || seconds < 0.0f) {
        Log::Warning("InputDriver.Pan: refused points or a duration that are not finite, or a negative duration");
        return false;
    }
    Stroke s;
    s.what = "pan";
    s.from = {from};
    s.to = {to};
    // With equal durations the finger lifts in the same frame in which it reaches the end point.
    s.moveSeconds = s.holdSeconds = seconds;
    return Add(std::move(s));
}

bool InputDriver::Pinch(const glm::vec2& c, float fromDistance, float toDistance, float seconds) {
    if (!Finite(c) || !std::isfinite(fromDistance) || !std::isfinite(toDistance) || fromDistance < 0.0f ||
        toDistance < 0.0f || !std::isfinite(seconds) || seconds < 0.0f) {
        Log::Warning("InputDriver.Pinch: refused a centre, distances or a duration that are not finite or negative");
        return false;
    }
    // Each finger takes half the distance. Around x = 500, going from 100 to 200 starts the
    // fingers at 450 and 550 and ends them at 400 and 600.
    const glm::vec2 a(fromDistance * 0.5f, 0.0f);
    const glm::vec2 b(toDistance * 0.5f, 0.0f);
    Stroke s;
    s.what = "pinch";
    s.from = {c - a, c + a};
    s.to = {c - b, c + b};
    s.moveSeconds = s.holdSeconds = seconds;
    return Add(std::move(s));
}

void InputDriver::Pause(bool paused) { Application::SimulatePause(paused); }

void InputDriver::Focus(bool focused) { Application::SimulateFocus(focused); }

bool InputDriver::busy() {
    InputDriver* d = Find();
    // added_ counts too, so a stroke started by a steering function shows as busy before it joins
    // the main list.
    return d && (!d->strokes_.empty() || !d->added_.empty());
}

void InputDriver::CancelAll() {
    InputDriver* d = Find();
    if (!d) return;
    for (Stroke& s : d->strokes_) {
        // An unstarted stroke holds no fingers, and one already done in this pass has had its
        // release sent.
        if (s.started && !s.done)
            for (int f : s.fingers) Input::InjectTouchCancel(f);
        // This mark stops the stroke when the call comes from inside Advance. Clearing strokes_
        // there would destroy the stroke SteerStep is still working on and break the loop over the
        // list.
        s.done = true;
    }
    d->added_.clear();
    // Called from a steering function, the list is dropped when Advance ends.
    if (!d->advancing_) d->strokes_.clear();
}

// Appending to strokes_ during Advance could reallocate it under the running loop, hence the
// second list. Strokes put there go down on the next Advance.
bool InputDriver::Add(Stroke stroke) {
    InputDriver* d = Instance();
    if (!d) {
        Log::Warning("InputDriver: no engine is running; " + stroke.what + " dropped");
        return false;
    }
    // A steering function may start strokes while the driver walks its list.
    (d->advancing_ ? d->added_ : d->strokes_).push_back(std::move(stroke));
    return true;
}

// Tries ids from 0 up. With finger 0 down from elsewhere and 1 held by a stroke, the answer is 2.
// Done strokes stay in strokes_ until Advance ends, so an id lifted in this pass is not handed out
// again in the same pass.
int InputDriver::FreeFinger(const std::vector<int>& alsoTaken) const {
    for (int id = 0;; ++id) {
        if (Input::IsFingerBusy(id)) continue;
        if (std::find(alsoTaken.begin(), alsoTaken.end(), id) != alsoTaken.end()) continue;
        const bool ours = std::any_of(strokes_.begin(), strokes_.end(), [id](const Stroke& s) {
            return std::find(s.fingers.begin(), s.fingers.end(), id) != s.fingers.end();
        });
        if (!ours) return id;
    }
}

void InputDriver::Advance() {
    const double now = UnscaledNow();
    advancing_ = true;
    for (Stroke& s : strokes_) {
        if (s.done) continue;
        if (s.steer) {
            if (!SteerStep(s)) {
                for (int f : s.fingers) Input::InjectTouchUp(f);
                s.done = true;
            }
            continue;
        }
        if (!s.started) {
            s.started = true;
            s.startTime = now;
            for (std::size_t i = 0; i < s.from.size(); ++i) {
                // The ids picked so far are passed in, so the second finger of a pinch can't get
                // the id of the first.
                const int f = FreeFinger(s.fingers);
                s.fingers.push_back(f);
                Input::InjectTouchDown(f, s.from[i]);
            }
            continue;
        }
        // Durations come in as float: a microsecond of slack keeps 0.1f from taking a frame more.
        const double elapsed = now - s.startTime + 1e-6;
        // Comparing first also avoids dividing by a zero duration: t is then 1 at once. A pan of 2
        // seconds looked at 0.5 seconds after its down has t at about 0.25, a quarter of the way.
        const double t = elapsed >= s.moveSeconds ? 1.0 : elapsed / s.moveSeconds;
        for (std::size_t i = 0; i < s.fingers.size(); ++i) {
            const glm::vec2 p = s.from[i] + (s.to[i] - s.from[i]) * static_cast<float>(t);
            Input::InjectTouchMove(s.fingers[i], p);
        }
        // The move above is queued before this up, so the finger lifts at its latest point. If the
        // hold outlasts the move, t stays 1 and the finger keeps being sent to its end point.
        if (elapsed >= s.holdSeconds) {
            for (int f : s.fingers) Input::InjectTouchUp(f);
            s.done = true;
        }
    }
    advancing_ = false;
    // Finished strokes are erased only now that the loop no longer refers to them; the waiting
    // ones join afterwards.
    std::erase_if(strokes_, [](const Stroke& s) { return s.done; });
    for (Stroke& s : added_) strokes_.push_back(std::move(s));
    added_.clear();
}

}  // namespace engine
