/*
 * Runs the state machine that gesture recognizers share. Process() takes the frame's touches,
 * leaves out ignored fingers, settles a held tap and calls OnProcess(), which moves the gesture on
 * through SetState(). SetState() turns a blocked Began into Failed, holds back a discrete Ended
 * while a required recognizer is undecided, counts recognitions and tells the handlers. Once no
 * finger is down, Process() ends a gesture still executing and returns the state to Possible.
 */
#include "engine/input/GestureRecognizer.h"

#include <algorithm>

#include "engine/input/GestureService.h"
#include "engine/object/Component.h"
#include "engine/ui/Screen.h"

namespace engine {

namespace {

int NextRecognizerId() {
    static int next = 0;
    return ++next;
}

}  // namespace

GestureRecognizer::GestureRecognizer() : id_(NextRecognizerId()) {}

int GestureRecognizer::AddStateUpdated(StateUpdated handler) {
    const int hid = nextHandlerId_++;
    handlers_.push_back({hid, std::move(handler)});
    return hid;
}

void GestureRecognizer::RemoveStateUpdated(int handlerId) {
    std::erase_if(handlers_, [handlerId](const Handler& h) { return h.id == handlerId; });
}

// The permission is stored on both sides, so either recognizer can be the one that asks. It is
// kept by id, so a destroyed recognizer leaves a stale number behind and not a dangling pointer.
void GestureRecognizer::AllowSimultaneousExecution(GestureRecognizer& other) {
    if (&other == this) return;
    if (!AllowsSimultaneousExecution(other)) simultaneous_.push_back(other.id_);
    if (!other.AllowsSimultaneousExecution(*this)) other.simultaneous_.push_back(id_);
}

void GestureRecognizer::DisallowSimultaneousExecution(GestureRecognizer& other) {
    std::erase(simultaneous_, other.id_);
    std::erase(other.simultaneous_, id_);
}

bool GestureRecognizer::AllowsSimultaneousExecution(const GestureRecognizer& other) const {
    return std::find(simultaneous_.begin(), simultaneous_.end(), other.id_) != simultaneous_.end();
}

float GestureRecognizer::UnitsToPixels(float units) {
    const float dpi = Screen::dpi();
    // With a dpi of 160, 0.25 units become 40 pixels; a screen that reports no dpi gets the
    // fallback.
    return units * (dpi > 0.0f ? dpi : kFallbackDpi);
}

glm::vec2 GestureRecognizer::Centre(const std::vector<GestureTouch>& touches) {
    // Avoids dividing by a count of zero.
    if (touches.empty()) return glm::vec2(0.0f);
    glm::vec2 sum(0.0f);
    for (const auto& t : touches) sum += t.position;
    return sum / static_cast<float>(touches.size());
}

std::vector<GestureTouch> GestureRecognizer::LiveTouches() const {
    std::vector<GestureTouch> live;
    for (const auto& t : touches_)
        if (!t.ended) live.push_back(t);
    return live;
}

bool GestureRecognizer::IsBlockedByOther() const {
    GestureService* service = GestureService::Find();
    if (!service) return false;
    for (const auto& g : service->gestures())
        if (g.get() != this && g->isExecuting() && !AllowsSimultaneousExecution(*g)) return true;
    return false;
}

void GestureRecognizer::RequireGestureRecognizerToFail(const std::shared_ptr<GestureRecognizer>& other) {
    if (!other || other.get() == this) return;
    // Locking a weak pointer to compare means the requirement doesn't keep the other recognizer
    // alive. A duplicate is dropped.
    for (const auto& w : required_)
        if (w.lock() == other) return;
    required_.push_back(other);
}

// Settles a held tap. It fails if a required recognizer has recognised something since the hold
// began, say a count of 4 then and 5 now; it stays held while one is undecided, and otherwise
// ends. A required recognizer that no longer exists has no say.
void GestureRecognizer::CheckHeld() {
    bool undecided = false;
    for (std::size_t i = 0; i < required_.size(); ++i) {
        auto other = required_[i].lock();
        if (!other) continue;
        if (other->recognisedCount() > heldCounts_[i]) {
            // The other one won: this press was part of it.
            held_ = false;
            SetState(GestureRecognizerState::Failed);
            return;
        }
        undecided = undecided || other->isUndecided();
    }
    if (undecided) return;
    held_ = false;
    // Puts back the positions saved when the tap was held, so handlers see where it happened and
    // not where later touches moved the focus.
    focus_ = heldFocus_;
    startFocus_ = heldStart_;
    // Makes SetState() skip its hold test, so this Ended reaches the handlers.
    releasing_ = true;
    SetState(GestureRecognizerState::Ended);
    releasing_ = false;
}

bool GestureRecognizer::SetState(GestureRecognizerState s) {
    if (s == GestureRecognizerState::Began && IsBlockedByOther()) s = GestureRecognizerState::Failed;
    if (s == GestureRecognizerState::Ended && isDiscrete() && !releasing_ && !required_.empty()) {
        // Dropping expired entries first keeps heldCounts_ in step with required_ and makes the
        // lock() calls below return live recognizers.
        std::erase_if(required_, [](const auto& w) { return w.expired(); });
        const bool wait = std::any_of(required_.begin(), required_.end(), [](const auto& w) {
            auto other = w.lock();
            return other && other->isUndecided();
        });
        if (wait) {
            // state_ stays as it was and no handler is told; CheckHeld() delivers the result in a
            // later Process().
            held_ = true;
            heldFocus_ = focus_;
            heldStart_ = startFocus_;
            heldCounts_.clear();
            for (const auto& w : required_) heldCounts_.push_back(w.lock()->recognisedCount());
            return true;
        }
    }
    // Compared before state_ changes, so repeating the same state adds nothing. Discrete gestures
    // count at Ended, others at Began.
    if (s != state_ && (s == GestureRecognizerState::Began ||
                        (s == GestureRecognizerState::Ended && isDiscrete())))
        ++recognisedCount_;
    // A failure is told once; Possible is never told.
    if (s == state_ && (s == GestureRecognizerState::Failed || s == GestureRecognizerState::Possible))
        return s != GestureRecognizerState::Failed;
    state_ = s;
    if (s == GestureRecognizerState::Began) {
        if (GestureService* service = GestureService::Find()) {
            // A copy, so the loop isn't upset if a recognizer's reaction changes the service's
            // list.
            const auto others = service->gestures();
            for (const auto& g : others)
                if (g.get() != this && !AllowsSimultaneousExecution(*g)) g->OnOtherBegan(*this);
        }
    }
    if (s != GestureRecognizerState::Possible) {
        // A handler may remove itself or others; run over a copy.
        const auto handlers = handlers_;
        for (const auto& h : handlers) Component::Guard("gesture handler", nullptr, [&] { h.fn(*this); });
    }
    return s != GestureRecognizerState::Failed;
}

void GestureRecognizer::Reset() {
    // Lets handlers hear the end of a gesture that was under way, before the state is silently put
    // back.
    if (isExecuting()) SetState(GestureRecognizerState::Ended);
    // Fingers still down are ignored until they lift, so the rest of this press can't start the
    // gesture again. This must come before touches_ is cleared.
    for (const auto& t : touches_)
        if (!t.ended && std::find(ignored_.begin(), ignored_.end(), t.id) == ignored_.end()) ignored_.push_back(t.id);
    touches_.clear();
    state_ = GestureRecognizerState::Possible;
    delta_ = glm::vec2(0.0f);
    OnReset();
}

void GestureRecognizer::Process(const std::vector<GestureTouch>& touches, float now) {
    touches_.clear();
    for (const auto& t : touches) {
        auto ig = std::find(ignored_.begin(), ignored_.end(), t.id);
        if (ig == ignored_.end()) {
            touches_.push_back(t);
        } else if (t.ended) {
            // The lift itself is not passed on, but it frees the id, so a later touch that reuses
            // it counts again.
            ignored_.erase(ig);
        }
    }
    // Fingers the service no longer has (the gesture was added mid-touch, ...) are forgotten.
    std::erase_if(ignored_, [&touches](int fid) {
        return std::none_of(touches.begin(), touches.end(), [fid](const GestureTouch& t) { return t.id == fid; });
    });
    // Settled before the new touches are handled. This leaves state_ at Ended or Failed, so the
    // early return below is not taken and the state can go back to Possible.
    if (held_) CheckHeld();
    if (touches_.empty() && state_ == GestureRecognizerState::Possible && !WantsIdleProcess() && !held_) return;
    OnProcess(now);
    if (LiveTouches().empty()) {
        if (isExecuting()) SetState(GestureRecognizerState::Ended);
        // Set directly, as Possible is never told to handlers. held_ is untouched, so a held tap
        // outlives the lift that produced it.
        state_ = GestureRecognizerState::Possible;
        delta_ = glm::vec2(0.0f);
        OnReset();
    }
}

}  // namespace engine
