/*
 * Keeps a list of timed calls and sends the due ones to their components by message name in Run.
 * Cancelling only marks a call; the entry is erased at the end of Run, so indices stay valid when
 * a message cancels or adds calls while the loop is going.
 */
#include "engine/frame/DelayedCalls.h"

#include <algorithm>

#include "engine/frame/Time.h"
#include "engine/object/Component.h"

namespace engine {

// A negative delay counts as zero, which makes the call due at the next Run.
void DelayedCalls::Add(Component* target, std::string method, double delay, double period) {
    if (!target) return;
    Call c;
    c.id = nextId_++;
    c.target = target;
    c.method = std::move(method);
    c.due = Time::timeAsDouble() + std::max(0.0, delay);
    c.period = period;
    calls_.push_back(std::move(c));
}

void DelayedCalls::Cancel(const Component* target, std::string_view method) {
    for (auto& c : calls_)
        if (c.target.Get() == target && c.method == method) c.cancelled = true;
}

void DelayedCalls::CancelAll(const Component* target) {
    // Calls whose component is gone are marked too, whatever target was asked for.
    for (auto& c : calls_)
        if (c.target.Get() == target || !c.target) c.cancelled = true;
}

bool DelayedCalls::IsPending(const Component* target, std::string_view method) const {
    return std::any_of(calls_.begin(), calls_.end(), [&](const Call& c) {
        return !c.cancelled && c.target.Get() == target && c.method == method;
    });
}

bool DelayedCalls::IsPending(const Component* target) const {
    return std::any_of(calls_.begin(), calls_.end(),
                       [&](const Call& c) { return !c.cancelled && c.target.Get() == target; });
}

void DelayedCalls::Run() {
    const double now = Time::timeAsDouble();
    // Calls added while running wait for the next frame.
    const std::uint64_t lastId = nextId_ - 1;
    // Walks by index and reads calls_[i] afresh after each message, as a reference or iterator
    // could dangle once the vector grows.
    for (std::size_t i = 0; i < calls_.size(); ++i) {
        if (calls_[i].id > lastId || calls_[i].cancelled || calls_[i].due > now) continue;
        // A long frame may owe a repeating call several times; cap it so a tiny period cannot stall.
        for (int fired = 0; fired < 1000; ++fired) {
            Component* target = calls_[i].target.Get();
            if (!target) {
                calls_[i].cancelled = true;
                break;
            }
            const std::string method = calls_[i].method;
            const bool repeating = calls_[i].period > 0.0;
            // The next due time builds on the last one and not on now, so the rhythm doesn't
            // drift. With due 1.0, period 0.5 and now 2.1 it fires three times, for 1.0, 1.5 and
            // 2.0, and is then due at 2.5.
            if (repeating) calls_[i].due += calls_[i].period;
            else calls_[i].cancelled = true;
            target->SendMessage(method);  // may add or cancel calls; calls_ may reallocate
            if (!repeating || calls_[i].cancelled || calls_[i].due > now) break;
        }
    }
    calls_.erase(std::remove_if(calls_.begin(), calls_.end(), [](const Call& c) { return c.cancelled; }),
                 calls_.end());
}

}  // namespace engine
