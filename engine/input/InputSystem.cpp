/*
 * Turns queued finger events into one consistent set of touches per frame and passes the changes
 * on to the UI and the gestures. Queue only appends; OnFrameStart takes the queue, and Apply
 * updates touches_ for each event and records what changed. A finger can begin or end only once
 * per frame: its later events go back to the queue for the next one, so a quick tap is still seen
 * as a down and then an up.
 */
#include "engine/input/InputSystem.h"

#include <algorithm>
#include <string>

#include "engine/frame/Engine.h"
#include "engine/input/GestureService.h"
#include "engine/input/InputDriver.h"
#include "engine/input/InputScriptPlayer.h"
#include "engine/system/Log.h"
#include "engine/ui/EventSystem.h"

namespace engine {

namespace {

// Where a canceled finger is released for the UI: on no element, so nothing is clicked.
const glm::vec2 kOffScreen(-1.0f, -1.0f);

bool Contains(const std::vector<int>& ids, int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

const char* KindName(InputSystem::EventKind kind) {
    switch (kind) {
        case InputSystem::EventKind::Down: return "down";
        case InputSystem::EventKind::Move: return "move";
        case InputSystem::EventKind::Cancel: return "cancel";
        default: return "up";
    }
}

}  // namespace

InputSystem* InputSystem::Find() {
    Engine* e = Engine::Get();
    return e ? e->GetSystem<InputSystem>() : nullptr;
}

InputSystem* InputSystem::Instance() {
    Engine* e = Engine::Get();
    if (!e) return nullptr;
    if (auto* s = e->GetSystem<InputSystem>()) return s;
    return e->AddSystem<InputSystem>();
}

// Tells the state the finger will have once the queue is applied. The touches give the starting
// state and each queued event overrides it in order, so the last one wins: a finger that is down
// with an Up waiting is free, and a further Down makes it busy again.
bool InputSystem::IsFingerBusy(int fingerId) const {
    bool busy = false;
    for (const Touch& t : touches_)
        if (t.fingerId == fingerId) busy = t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled;
    for (const Event& e : queue_)
        if (e.fingerId == fingerId) busy = e.kind == EventKind::Down || e.kind == EventKind::Move;
    return busy;
}

void InputSystem::Queue(EventKind kind, int fingerId, const glm::vec2& p) { queue_.push_back({kind, fingerId, p}); }

// The pointer goes into a vector, so it is valid only until a touch is added or erased.
Touch* InputSystem::FindTouch(int fingerId) {
    for (Touch& t : touches_)
        if (t.fingerId == fingerId) return &t;
    return nullptr;
}

// True means the event is used up, whether applied or dropped with a warning. False means it must
// wait. If Down, Move and Up arrive together, the first frame shows Began; in the next, Move and
// Up both apply and the touch is Ended, with both steps in its delta.
bool InputSystem::Apply(const Event& e, std::vector<int>& settled, std::vector<Event>& changes) {
    // Checked before anything else so a finger's events keep their order: once one has to wait,
    // the later ones of that finger wait too.
    if (Contains(settled, e.fingerId)) return false;
    Touch* t = FindTouch(e.fingerId);
    if (e.kind == EventKind::Down) {
        // Ended touches were erased at frame start and fingers that ended in this frame are
        // settled, so a touch found here is still down.
        if (t) {
            Log::Warning("Input: finger " + std::to_string(e.fingerId) +
                         " is already down; the second down is dropped");
            return true;
        }
        Touch fresh;
        fresh.fingerId = e.fingerId;
        fresh.position = e.point;
        fresh.phase = TouchPhase::Began;
        touches_.push_back(fresh);
        settled.push_back(e.fingerId);
        changes.push_back(e);
        return true;
    }
    if (!t) {
        Log::Warning("Input: finger " + std::to_string(e.fingerId) + " is not down; its " + KindName(e.kind) +
                     " is dropped");
        return true;
    }
    switch (e.kind) {
        case EventKind::Move:
            // A move to the same point leaves the phase as it is and sends nothing on. Real moves
            // add up: from x 0 to 3 to 5 in one frame gives a delta of 5 but two changes.
            if (e.point != t->position) {
                t->deltaPosition += e.point - t->position;
                t->position = e.point;
                t->phase = TouchPhase::Moved;
                changes.push_back(e);
            }
            return true;
        case EventKind::Up:
            t->deltaPosition += e.point - t->position;
            t->position = e.point;
            t->phase = TouchPhase::Ended;
            break;
        case EventKind::UpInPlace:
            t->phase = TouchPhase::Ended;
            break;
        // Only Cancel gets here, since Down has returned above.
        default:
            t->phase = TouchPhase::Canceled;
            break;
    }
    settled.push_back(e.fingerId);
    // Passes on the touch's own position, because UpInPlace and Cancel don't use the point in
    // their event.
    changes.push_back({e.kind, e.fingerId, t->position});
    return true;
}

void InputSystem::OnFrameStart() {
    if (InputScriptPlayer* player = InputScriptPlayer::Find()) player->RunDue();
    if (InputDriver* driver = InputDriver::Find()) driver->Advance();

    // Ended touches stay listed for the whole frame in which they ended. They go before new events
    // are applied, so the same finger id can come down again.
    std::erase_if(touches_, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    // Must come before the events: the deltas then cover this frame alone, and a finger without
    // events stays Stationary.
    for (Touch& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = glm::vec2(0.0f);
    }

    std::vector<int> settled;
    std::vector<Event> changes;
    std::deque<Event> waiting;
    std::deque<Event> pending;
    // Leaves queue_ empty, so events queued while this loop and the handlers run land in a
    // separate container and don't disturb the iteration.
    pending.swap(queue_);
    for (const Event& e : pending)
        if (!Apply(e, settled, changes)) waiting.push_back(e);
    // Whatever handlers inject while the frame's events go out waits behind the deferred ones.
    FeedEventSystem(changes);
    for (auto& e : queue_) waiting.push_back(e);
    queue_.swap(waiting);

    if (GestureService* gestures = GestureService::Find()) gestures->ProcessTouches(touches_);
}

void InputSystem::FeedEventSystem(const std::vector<Event>& changes) {
    if (changes.empty()) return;
    EventSystem* es = EventSystem::current();
    // Without an event system the UI misses these changes for good, but touches_ is already up to
    // date and the gestures still run.
    if (!es) return;
    for (const Event& e : changes) {
        switch (e.kind) {
            case EventKind::Down: es->PointerDown(e.fingerId, e.point); break;
            case EventKind::Move: es->PointerMove(e.fingerId, e.point); break;
            case EventKind::Cancel: es->PointerUp(e.fingerId, kOffScreen); break;
            // Up and UpInPlace look the same from here on, since Apply has filled in the point
            // where the finger lifted.
            default: es->PointerUp(e.fingerId, e.point); break;
        }
    }
}

}  // namespace engine
