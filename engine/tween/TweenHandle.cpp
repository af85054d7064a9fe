/*
 * Forwards each call to the tween that a slot and id pair names, looking it up anew through Get().
 * When the lookup fails the call does nothing, so callers need no check of their own. Setters
 * return a copy of the handle, and a chain on a dead tween simply runs through.
 */
#include "engine/tween/TweenHandle.h"

#include "engine/tween/Tweens.h"

namespace engine {

// Id 0 belongs to an empty handle, as Tweens hands out ids from 1. Existing() is used so that
// asking about a tween never creates the manager.
Tween* TweenHandle::Get() const {
    if (id_ == 0) return nullptr;
    Tweens* tweens = Tweens::Existing();
    return tweens ? tweens->Find(slot_, id_) : nullptr;
}

bool TweenHandle::IsPlaying() const {
    const Tween* t = Get();
    return t && !t->paused();
}

TweenHandle TweenHandle::SetDelay(float seconds) const {
    if (Tween* t = Get()) {
        // Step() reads the delay only before the start, so a later one could not take effect.
        if (t->started()) Log::Warning("Tween SetDelay: the tween has already started; delay ignored");
        else t->SetDelay(seconds);
    }
    return *this;
}

TweenHandle TweenHandle::SetEase(Ease ease) const {
    if (Tween* t = Get()) t->SetEase(ease);
    return *this;
}

TweenHandle TweenHandle::SetLoops(int loops, LoopType type) const {
    if (Tween* t = Get()) t->SetLoops(loops, type);
    return *this;
}

TweenHandle TweenHandle::SetUnscaled(bool unscaled) const {
    if (Tween* t = Get()) t->SetUnscaled(unscaled);
    return *this;
}

TweenHandle TweenHandle::SetTarget(const Handle<Object>& target) const {
    if (Tween* t = Get()) t->SetTarget(target);
    return *this;
}

TweenHandle TweenHandle::OnStart(Tween::Callback fn) const {
    if (Tween* t = Get()) t->SetOnStart(std::move(fn));
    return *this;
}

TweenHandle TweenHandle::OnUpdate(Tween::Callback fn) const {
    if (Tween* t = Get()) t->SetOnUpdate(std::move(fn));
    return *this;
}

TweenHandle TweenHandle::OnComplete(Tween::Callback fn) const {
    if (Tween* t = Get()) t->SetOnComplete(std::move(fn));
    return *this;
}

TweenHandle TweenHandle::OnKill(Tween::Callback fn) const {
    if (Tween* t = Get()) t->SetOnKill(std::move(fn));
    return *this;
}

void TweenHandle::Kill(bool complete) const {
    if (Tween* t = Get()) t->Kill(complete);
}

void TweenHandle::Pause() const {
    if (Tween* t = Get()) t->SetPaused(true);
}

void TweenHandle::Play() const {
    if (Tween* t = Get()) t->SetPaused(false);
}

}  // namespace engine

