/*
 * Keeps callbacks registered by components and runs them once a frame, collecting the labels and
 * buttons they report. Controls gather in showing_ while passes run and move to shown_ when the
 * round ends, so readers see a finished frame. Clicks wait in a queue until a button with the same
 * caption takes one.
 */
#include "engine/ui/DebugGui.h"

#include <algorithm>
#include <utility>

#include "engine/frame/Engine.h"

namespace engine {

DebugGui* DebugGui::Instance() {
    Engine* engine = Engine::Get();
    if (!engine) return nullptr;
    if (auto* g = engine->GetSystem<DebugGui>()) return g;
    return engine->AddSystem<DebugGui>();
}

int DebugGui::AddPass(Component* owner, std::function<void()> pass) {
    DebugGui* g = Instance();
    if (!g || !owner || !pass) return 0;
    // Counting starts at 1, which leaves 0 free to mean that nothing was registered.
    const int id = ++g->nextId_;
    g->passes_.push_back({id, Handle<Component>(owner), std::move(pass)});
    return id;
}

// Looks the system up without adding it, since a system that does not exist has no pass to remove.
void DebugGui::RemovePass(int id) {
    Engine* engine = Engine::Get();
    DebugGui* g = engine ? engine->GetSystem<DebugGui>() : nullptr;
    if (g) std::erase_if(g->passes_, [id](const Pass& p) { return p.id == id; });
}

void DebugGui::Label(std::string text) {
    if (DebugGui* g = Instance()) g->showing_.push_back({Control::Kind::Label, std::move(text)});
}

bool DebugGui::Button(std::string text) {
    DebugGui* g = Instance();
    if (!g) return false;
    auto click = std::find(g->clicks_.begin(), g->clicks_.end(), text);
    const bool pressed = click != g->clicks_.end();
    // Takes one queued click only, so two buttons sharing a caption need two clicks.
    if (pressed) g->clicks_.erase(click);
    g->showing_.push_back({Control::Kind::Button, std::move(text)});
    return pressed;
}

void DebugGui::Click(std::string caption) {
    if (DebugGui* g = Instance()) g->clicks_.push_back(std::move(caption));
}

bool DebugGui::Shows(const std::string& text) const {
    return std::any_of(shown_.begin(), shown_.end(), [&](const Control& c) { return c.text == text; });
}

void DebugGui::OnAfterLateUpdate() {
    std::erase_if(passes_, [](const Pass& p) { return !p.owner; });
    // Runs from a copy because a pass may add or remove passes, which would invalidate the loop.
    // An added pass first runs next frame; a removed one may still run in this round.
    const std::vector<Pass> passes = passes_;
    for (const Pass& p : passes) {
        Component* owner = p.owner.Get();
        if (!owner || !owner->isActiveAndEnabled()) continue;
        Component::Guard("debug interface pass", owner, p.run);
    }
    shown_ = std::move(showing_);
    showing_.clear();
    clicks_.clear();
}

}  // namespace engine
