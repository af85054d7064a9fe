/*
 * Decides which fingers the gesture recognisers get to see and passes them on once a frame.
 * ProcessTouches turns the frame's touches into entries of tracked_, asking IsBlocked at the
 * touch-down, then runs the recognisers over that one list. Since a finger already tracked is not
 * tested again, changing the deny rules or the capture filter affects later touch-downs alone.
 */
#include "engine/input/GestureService.h"

#include <algorithm>

#include "engine/frame/Engine.h"
#include "engine/frame/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/object/Component.h"
#include "engine/object/SceneObject.h"
#include "engine/ui/EventSystem.h"

namespace engine {

namespace {

// Walks up to the root, putting each parent's name in front: a button in a panel in a canvas gives
// "canvas/panel/button". Null gives an empty string.
std::string PathOf(const SceneObject* o) {
    std::string path;
    for (; o; o = o->parent()) path = path.empty() ? o->name() : o->name() + "/" + path;
    return path;
}

}  // namespace

GestureService* GestureService::Find() {
    Engine* e = Engine::Get();
    return e ? e->GetSystem<GestureService>() : nullptr;
}

GestureService* GestureService::Instance() {
    Engine* e = Engine::Get();
    if (!e) return nullptr;
    InputSystem::Instance();
    if (auto* s = e->GetSystem<GestureService>()) return s;
    return e->AddSystem<GestureService>();
}

void GestureService::AddGesture(std::shared_ptr<GestureRecognizer> gesture) {
    if (!gesture) return;
    // A recogniser listed twice would be processed twice in a frame.
    for (auto& g : gestures_)
        if (g == gesture) return;
    gestures_.push_back(std::move(gesture));
}

void GestureService::RemoveGesture(const GestureRecognizer* gesture) {
    std::erase_if(gestures_, [gesture](const auto& g) { return g.get() == gesture; });
}

void GestureService::AddDenyPassThrough(std::string name, std::function<bool(const Component&)> test) {
    // Replaces a rule of the same name, and must run before the name is moved from.
    RemoveDenyPassThrough(name);
    deny_.push_back({std::move(name), std::move(test)});
}

void GestureService::RemoveDenyPassThrough(const std::string& name) {
    std::erase_if(deny_, [&name](const DenyRule& r) { return r.name == name; });
}

bool GestureService::IsBlocked(const glm::vec2& p, std::string* by) const {
    if (captureFilter_ && !captureFilter_(p)) {
        if (by) *by = "the capture filter";
        return true;
    }
    if (deny_.empty()) return false;
    EventSystem* es = EventSystem::current();
    if (!es) return false;
    // Goes through the whole hit list, so a denied element lying under another one still blocks.
    for (const RaycastResult& hit : es->RaycastAll(p)) {
        const SceneObject* o = hit.gameObject.Get();
        if (!o) continue;
        for (const auto& c : o->components()) {
            if (!c || c->IsDestroying()) continue;
            for (const DenyRule& rule : deny_) {
                if (rule.test(*c)) {
                    if (by) *by = PathOf(o) + " (" + rule.name + ")";
                    return true;
                }
            }
        }
    }
    return false;
}

void GestureService::ProcessTouches(const std::vector<Touch>& touches) {
    const float now = Time::unscaledTime();
    // Ended fingers stay through the frame in which they end, so that recognisers see the end, and
    // go here. Doing it first keeps a reused id from matching its old entry.
    std::erase_if(tracked_, [](const GestureTouch& t) { return t.ended; });
    for (const Touch& t : touches) {
        auto it = std::find_if(tracked_.begin(), tracked_.end(),
                               [&t](const GestureTouch& g) { return g.id == t.fingerId; });
        if (t.phase == TouchPhase::Began) {
            if (IsBlocked(t.position)) continue;
            GestureTouch g;
            g.id = t.fingerId;
            g.start = g.previous = g.position = t.position;
            g.startTime = now;
            tracked_.push_back(g);
            continue;
        }
        // A finger blocked at its touch-down has no entry, so the rest of its life is skipped
        // here.
        if (it == tracked_.end()) continue;
        it->previous = it->position;
        it->position = t.position;
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
            it->ended = true;
            it->canceled = t.phase == TouchPhase::Canceled;
        }
    }
    // Fingers the input no longer has.
    std::erase_if(tracked_, [&touches](const GestureTouch& g) {
        return std::none_of(touches.begin(), touches.end(), [&g](const Touch& t) { return t.fingerId == g.id; });
    });
    // A handler may add or remove recognisers; run over a copy. Taps go last, so that they know
    // whether a pan or scale took their finger this frame.
    const auto gestures = gestures_;
    for (const auto& g : gestures)
        if (!g->isDiscrete()) g->Process(tracked_, now);
    for (const auto& g : gestures)
        if (g->isDiscrete()) g->Process(tracked_, now);
}

}  // namespace engine
