/*
 * Turns the press of one pointer into a direction of length 0 to 1, moves a knob to match and
 * tells a callback. OnPointerDown claims the pointer, and drags only update the axis and the knob.
 * Update reports once per frame while the stick is held, and Release sends a final zero. Distances
 * are measured in the local space of the stick's rectangle.
 */
#include "engine/input/Joystick.h"

#include <cmath>

#include "engine/object/SceneObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/system/Log.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace engine {

namespace {

// Runs during static initialization; the bool only gives the chain a place to run. The first three
// values go through their setters and so meet the checks there.
const bool registered = TypeRegistry::Register<Joystick>("Joystick")
                            .Property<float>("radius", &Joystick::radius, &Joystick::SetRadius)
                            .Property<float>("deadZone", &Joystick::deadZone, &Joystick::SetDeadZone)
                            .Property<bool>("followTouch", &Joystick::followTouch, &Joystick::SetFollowTouch)
                            .Field("knob", &Joystick::knob)
                            .Message("Reset", &Joystick::Reset)
                            .Done();

}  // namespace

void Joystick::SetRadius(float r) {
    // NaN needs the isfinite test, since it would pass r <= 0. Deflection divides by the radius,
    // so a bad value is refused and the old one stays.
    if (!std::isfinite(r) || r <= 0.0f) {
        Log::Error("Joystick.radius: refused a radius that is not positive", this);
        return;
    }
    radius_ = r;
}

void Joystick::SetDeadZone(float d) {
    if (!std::isfinite(d) || d < 0.0f || d >= 1.0f) {
        Log::Error("Joystick.deadZone: refused a dead zone outside [0, 1)", this);
        return;
    }
    deadZone_ = d;
}

glm::vec2 Joystick::LocalPoint(const glm::vec2& sp) const {
    glm::vec2 local(0.0f);
    auto* rt = dynamic_cast<const RectTransform*>(transform());
    if (rt) RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, sp, nullptr, local);
    return local;
}

// With followTouch the stick centres on the point where it was pressed, but only while held.
// Otherwise the centre is that of the rectangle.
glm::vec2 Joystick::LocalCentre() const {
    if (held_ && followTouch_) return pressLocal_;
    auto* rt = dynamic_cast<const RectTransform*>(transform());
    return rt ? rt->rect().center() : glm::vec2(0.0f);
}

glm::vec2 Joystick::ScreenCentre() const {
    return glm::vec2(transform()->TransformPoint(glm::vec3(LocalCentre(), 0.0f)));
}

// The way back from Deflection: gives the screen point to touch for a wanted direction. Longer
// directions are cut to length 1, so (3, 4) becomes (0.6, 0.8), and shorter ones are kept.
glm::vec2 Joystick::ScreenPointFor(const glm::vec2& direction) const {
    const float len = glm::length(direction);
    const glm::vec2 unit = len > 1.0f ? direction / len : direction;
    return glm::vec2(transform()->TransformPoint(glm::vec3(LocalCentre() + unit * radius_, 0.0f)));
}

// With radius 100 and dead zone 0.2, an offset of (30, 40) gives (0.3, 0.4), (0, 15) gives zero
// and (0, 250) gives (0, 1). Values past the dead zone are not rescaled, so the length jumps from
// 0 to 0.2 at its edge.
glm::vec2 Joystick::Deflection(const glm::vec2& sp) const {
    glm::vec2 v = (LocalPoint(sp) - LocalCentre()) / radius_;
    const float len = glm::length(v);
    if (len > 1.0f) v /= len;
    if (len < deadZone_) v = glm::vec2(0.0f);
    return v;
}

void Joystick::Track(const glm::vec2& sp) {
    axis_ = Deflection(sp);
    PlaceKnob();
}

// Placed by the axis and not by the finger, so the knob stays within the radius and rests at the
// centre inside the dead zone.
void Joystick::PlaceKnob() {
    if (RectTransform* k = knob.Get()) k->SetLocalPosition(glm::vec3(LocalCentre() + axis_ * radius_, 0.0f));
}

void Joystick::Report() {
    if (!callback_) return;
    const glm::vec2 amount = axis_;
    // Copy: the callback may replace itself.
    const ExecuteCallback callback = callback_;
    Guard("joystick callback", this, [&] { callback(this, amount); });
}

void Joystick::Release() {
    // Cleared first: LocalCentre then gives the resting centre for the knob, and a Reset from
    // within the callback doesn't report a second time.
    held_ = false;
    axis_ = glm::vec2(0.0f);
    PlaceKnob();
    Report();
}

// A held stick reports the zero, while one that is not held is centred silently.
void Joystick::Reset() {
    if (held_) {
        Release();
        return;
    }
    axis_ = glm::vec2(0.0f);
    PlaceKnob();
}

// Reports every frame while held, even if the finger rests, so a listener can move something
// steadily.
void Joystick::Update() {
    if (!held_) return;
    EventSystem* es = EventSystem::Find();
    const PointerEventData* pointer = es ? es->GetPointer(pointerId_) : nullptr;
    if (!pointer || !pointer->pressed) {
        // The finger went away without an up reaching the stick.
        Release();
        return;
    }
    Track(pointer->position);
    Report();
}

void Joystick::OnDisable() {
    // Going down with its object (a scene switch, the engine's end): the listener may be gone
    // already, so the hold ends without a report.
    if (IsDestroying() || (gameObject() && gameObject()->IsDestroying())) {
        // Sets the fields directly, since Release would also move the knob and call the listener.
        held_ = false;
        axis_ = glm::vec2(0.0f);
        return;
    }
    Reset();
}

// The first pointer owns the stick until it is released, and others are ignored. The press point
// and held_ must be set before Track, which reads both through LocalCentre. Nothing is reported
// until Update, so a press that ends before then reports only the zero.
void Joystick::OnPointerDown(PointerEventData& e) {
    if (held_) return;
    pressLocal_ = LocalPoint(e.position);
    held_ = true;
    pointerId_ = e.pointerId;
    Track(e.position);
}

void Joystick::OnPointerUp(PointerEventData& e) {
    if (held_ && e.pointerId == pointerId_) Release();
}

// Nothing to do: the hold starts with the press and ends with the release, not with the drag.
void Joystick::OnBeginDrag(PointerEventData&) {}

void Joystick::OnDrag(PointerEventData& e) {
    if (held_ && e.pointerId == pointerId_) Track(e.position);
}

void Joystick::OnEndDrag(PointerEventData&) {}

}  // namespace engine
