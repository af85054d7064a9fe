/*
 * Resolves which canvas governs an object, and fits a canvas's rect to the screen. Of() walks up
 * the parents to the nearest live canvas; isRootCanvas, rootCanvas and effectiveSortingOrder build
 * on it and so pass over disabled canvases, while isTopmost does its own walk and counts those
 * too. Changes are reported to UiChanges as order or geometry, and the setters report only when
 * the value differs. DriveRootRect writes the rect's fields from the screen size and
 * scaleFactor().
 */
#include "engine/ui/Canvas.h"

#include <cmath>

#include "engine/object/EnumNames.h"
#include "engine/object/SceneObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/system/Log.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UiChanges.h"

namespace engine {

namespace {

const bool names = EnumNames<Canvas::RenderMode>::Set({{"ScreenSpaceOverlay", Canvas::RenderMode::ScreenSpaceOverlay},
                                                       {"ScreenSpaceCamera", Canvas::RenderMode::ScreenSpaceCamera},
                                                       {"WorldSpace", Canvas::RenderMode::WorldSpace}});

// Testing names first makes sure the enum's names are set before the type with its renderMode
// property is registered.
const bool registered =
    names && TypeRegistry::Register<Canvas>("Canvas")
                 .Property<Canvas::RenderMode>("renderMode", &Canvas::renderMode, &Canvas::SetRenderMode)
                 .Property<bool>("overrideSorting", &Canvas::overrideSorting, &Canvas::SetOverrideSorting)
                 .Property<int>("sortingOrder", &Canvas::sortingOrder, &Canvas::SetSortingOrder)
                 .Done();

bool Live(const Canvas* c) { return c && c->enabled() && c->gameObject() && c->gameObject()->activeInHierarchy(); }

}  // namespace

void Canvas::Awake() {
    RectTransform* rt = RectTransform::Require(gameObject());
    rt->driver_ = this;
    UiChanges::GeometryChanged();
}

void Canvas::OnEnable() {
    UiChanges::OrderChanged();
    UiChanges::GeometryChanged();
    // The transform need not be a RectTransform, in which case there is no rect to bring up to
    // date.
    if (auto* rt = dynamic_cast<RectTransform*>(transform())) rt->ForceUpdate();
}

void Canvas::OnDisable() {
    UiChanges::OrderChanged();
    UiChanges::GeometryChanged();
}

void Canvas::SetRenderMode(RenderMode mode) {
    if (mode != renderMode_) UiChanges::GeometryChanged();
    renderMode_ = mode;
}

void Canvas::SetOverrideSorting(bool value) {
    if (value != overrideSorting_) UiChanges::OrderChanged();
    overrideSorting_ = value;
}

void Canvas::SetSortingOrder(int value) {
    if (value != sortingOrder_) UiChanges::OrderChanged();
    sortingOrder_ = value;
}

// The object itself is searched first, so a canvas looking for the one above it must pass its
// owner's parent.
Canvas* Canvas::Of(const SceneObject* object) {
    // Asked for every graphic a pointer ray reaches and every root rect sync: no lists built.
    for (const SceneObject* o = object; o; o = o->parent())
        for (const auto& component : o->components())
            if (auto* c = ComponentCast<Canvas>(component.get()); c && !component->IsDestroying() && Live(c)) return c;
    return nullptr;
}

bool Canvas::isRootCanvas() const {
    const SceneObject* owner = gameObject();
    // Of(nullptr) finds nothing, so a canvas on an object without a parent is a root.
    return !owner || !Of(owner->parent());
}

bool Canvas::isTopmost() const {
    const SceneObject* owner = gameObject();
    for (const SceneObject* o = owner ? owner->parent() : nullptr; o; o = o->parent())
        if (o->GetComponent<Canvas>()) return false;
    return true;
}

Canvas* Canvas::rootCanvas() {
    Canvas* c = this;
    while (c->gameObject() && c->gameObject()->parent()) {
        // The search restarts at the parent of the canvas just found. Starting at its own object
        // would return the same live canvas again and the loop would never end.
        Canvas* up = Of(c->gameObject()->parent());
        if (!up) break;
        c = up;
    }
    return c;
}

int Canvas::effectiveSortingOrder() const {
    // The order comes from the nearest canvas upwards that is a root or sorts on its own. A plain
    // canvas with order 9, inside an overriding one with order 5, under a root with order 0, draws
    // with 5.
    if (overrideSorting_ || isRootCanvas()) return sortingOrder_;
    const Canvas* up = Of(gameObject()->parent());
    return up ? up->effectiveSortingOrder() : sortingOrder_;
}

float Canvas::scaleFactor() const {
    if (const SceneObject* owner = gameObject()) {
        // The first enabled scaler wins over scaleFactor_, so a value set by SetScaleFactor has no
        // effect here until the scaler is disabled or gone.
        for (const auto& component : owner->components())
            if (auto* s = ComponentCast<CanvasScaler>(component.get()); s && !component->IsDestroying() && s->enabled())
                return s->scaleFactor();
    }
    return scaleFactor_;
}

void Canvas::SetScaleFactor(float value) {
    // Written as a negated comparison so that NaN is refused too. A stored zero would make
    // DriveRootRect divide by zero.
    if (!(value > 0.0f) || !std::isfinite(value)) {
        Log::Error("Canvas.scaleFactor: refused a non-positive scale", this);
        return;
    }
    if (value != scaleFactor_) UiChanges::GeometryChanged();
    scaleFactor_ = value;
}

void Canvas::DriveRootRect(RectTransform& rt) const {
    if (renderMode_ == RenderMode::WorldSpace) return;
    const float scale = scaleFactor();
    const float w = static_cast<float>(Screen::width());
    const float h = static_cast<float>(Screen::height());
    // A 1920 x 1080 screen at scale 2 gives a rect of 960 x 540, which the local scale of 2 below
    // brings back to 1920 x 1080.
    const glm::vec2 size(w / scale, h / scale);
    // Written directly: the rect API would sync again and come back here.
    rt.anchorMin_ = glm::vec2(0.0f);
    rt.anchorMax_ = glm::vec2(0.0f);
    rt.pivot_ = glm::vec2(0.5f);
    if (rt.sizeDelta_ != size) UiChanges::GeometryChanged();
    rt.sizeDelta_ = size;
    if (rt.localScale() != glm::vec3(scale)) rt.SetLocalScale(glm::vec3(scale));
    // With the pivot in the middle, this puts the lower left corner at the origin: in the example
    // above, 960 - 480 * 2 = 0 across.
    const glm::vec3 centre(w * 0.5f, h * 0.5f, 0.0f);
    if (rt.localPosition() != centre) rt.SetLocalPosition(centre);
    if (rt.localRotation() != glm::quat(1.0f, 0.0f, 0.0f, 0.0f)) rt.SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

}  // namespace engine
