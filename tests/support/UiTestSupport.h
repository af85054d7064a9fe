#pragma once

#include <string>

#include <glm/glm.hpp>

#include "engine/object/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

// Small builders for UI trees in tests.
namespace uitest {

// A root canvas (scale 1 unless a reference resolution is given).
inline engine::SceneObject* MakeCanvas(const std::string& name, glm::vec2 reference = glm::vec2(0.0f),
                                       float match = 0.0f) {
    auto* go = engine::SceneObject::Create(name);
    go->AddComponent<engine::Canvas>();
    if (reference.x > 0.0f) {
        auto* scaler = go->AddComponent<engine::CanvasScaler>();
        scaler->SetReferenceResolution(reference);
        scaler->SetMatchWidthOrHeight(match);
    }
    return go;
}

// A UI node: centre anchors and pivot, the given size and offset.
inline engine::SceneObject* MakeNode(const std::string& name, engine::SceneObject* parent, glm::vec2 size,
                                     glm::vec2 anchored = glm::vec2(0.0f)) {
    auto* go = engine::SceneObject::Create(name, parent);
    auto* rt = engine::RectTransform::Require(go);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(anchored);
    return go;
}

// A node stretched over its whole parent.
inline engine::SceneObject* MakeFullScreen(const std::string& name, engine::SceneObject* parent) {
    auto* go = engine::SceneObject::Create(name, parent);
    auto* rt = engine::RectTransform::Require(go);
    rt->SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    rt->SetSizeDelta({0.0f, 0.0f});
    rt->SetAnchoredPosition({0.0f, 0.0f});
    return go;
}

inline engine::Image* AddImage(engine::SceneObject* go) { return go->AddComponent<engine::Image>(); }

inline engine::RectTransform* RT(engine::SceneObject* go) { return engine::RectTransform::Require(go); }

// Screen point at the centre of a node (overlay canvases: world units are pixels).
inline glm::vec2 Centre(engine::SceneObject* go) { return glm::vec2(RT(go)->worldCenter()); }

}  // namespace uitest
