/*
 * Collects debug lines, screen texts and icons during a frame and publishes them when it ends. The
 * static calls append to pending lists on the running engine's one DebugDraw system, which
 * Instance() adds on first use. OnFrameEnd then replaces the shown lists that the accessors
 * return, adding the timed lines that have not expired.
 */
#include "engine/render/DebugDraw.h"

#include <algorithm>
#include <cmath>

#include "engine/frame/Engine.h"
#include "engine/frame/Time.h"

namespace engine {

DebugDraw* DebugDraw::Instance() {
    Engine* engine = Engine::Get();
    if (!engine) return nullptr;
    if (auto* d = engine->GetSystem<DebugDraw>()) return d;
    return engine->AddSystem<DebugDraw>();
}

// Never adds the system, so a mere read leaves the engine as it was.
DebugDraw* DebugDraw::Find() {
    Engine* engine = Engine::Get();
    return engine ? engine->GetSystem<DebugDraw>() : nullptr;
}

void DebugDraw::DrawLine(const glm::vec3& start, const glm::vec3& end, const glm::vec4& color, float duration) {
    DebugDraw* d = Instance();
    if (!d) return;
    if (std::isfinite(duration) && duration > 0.0f)
        d->timed_.push_back({start, end, color, Time::unscaledTime() + duration});
    else
        d->drawing_.push_back({start, end, color, 0.0f});
}

void DebugDraw::DrawRay(const glm::vec3& start, const glm::vec3& direction, const glm::vec4& color, float duration) {
    DrawLine(start, start + direction, color, duration);
}

void DebugDraw::Text(std::string text, const glm::vec2& screenPoint, const glm::vec4& color) {
    if (DebugDraw* d = Instance()) d->labelling_.push_back({std::move(text), screenPoint, color});
}

void DebugDraw::DrawIcon(const glm::vec3& center, std::string name) {
    if (DebugDraw* d = Instance()) d->drawingIcons_.push_back({center, std::move(name)});
}

void DebugDraw::OnFrameEnd() {
    const float now = Time::unscaledTime();
    shownLines_ = std::move(drawing_);
    // A moved-from vector has unspecified contents; clear() guarantees that the next frame starts
    // empty.
    drawing_.clear();
    // Kept through the frame that ends at its time.
    std::erase_if(timed_, [now](const Line& l) { return l.until < now; });
    // Has to follow the move above, which replaces the whole list. A line drawn at 10 s for 2 s
    // has until = 12: a frame ending at 12.0 still shows it, one ending at 12.1 does not.
    shownLines_.insert(shownLines_.end(), timed_.begin(), timed_.end());
    shownLabels_ = std::move(labelling_);
    labelling_.clear();
    shownIcons_ = std::move(drawingIcons_);
    drawingIcons_.clear();
}

}  // namespace engine
