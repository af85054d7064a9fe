/*
 * Keeps a drawable element on a rect transform, reports when it is enabled or disabled, and
 * decides whether a screen point hits it. Both reports announce a changed drawing order and ask
 * for a layout pass. The hit test has two stages: IsHitBy checks the graphic's own state and rect,
 * then Raycast climbs the parents and lets groups and filters refuse the point.
 */
#include "engine/ui/Graphic.h"

#include "engine/object/SceneObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/render/MaterialField.h"
#include "engine/system/ModulePort.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ICanvasRaycastFilter.h"
#include "engine/ui/LayoutPort.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/UiChanges.h"

namespace engine {

namespace {

const bool registered = TypeRegistry::Register<Graphic>("Graphic")
                            .Property<glm::vec4>("color", &Graphic::color, &Graphic::SetColor)
                            .Property<bool>("raycastTarget", &Graphic::raycastTarget, &Graphic::SetRaycastTarget)
                            .Property<MaterialPtr>("material", &Graphic::materialPtr, &Graphic::SetMaterial)
                            .Done();

}  // namespace

RectTransform* Graphic::rectTransform() const { return RectTransform::Require(gameObject()); }

Canvas* Graphic::canvas() const { return Canvas::Of(gameObject()); }

void Graphic::Awake() { RectTransform::Require(gameObject()); }

void Graphic::OnEnable() {
    UiChanges::OrderChanged();
    SetLayoutDirty();
}
void Graphic::OnDisable() {
    UiChanges::OrderChanged();
    SetLayoutDirty();
}

void Graphic::SetLayoutDirty() {
    // Without an object, or on an inactive one, nothing is marked.
    if (gameObject() && gameObject()->activeInHierarchy())
        ModulePort<LayoutPort>::Get().MarkForRebuild(rectTransform());
}

bool Graphic::IsHitBy(const glm::vec2& sp, const CameraView* eventCamera) const {
    if (!isActiveAndEnabled() || !raycastTarget_ || !canvas()) return false;
    if (!RectTransformUtility::RectangleContainsScreenPoint(rectTransform(), sp, eventCamera)) return false;
    return Raycast(sp, eventCamera);
}

bool Graphic::Raycast(const glm::vec2& sp, const CameraView* eventCamera) const {
    bool ignoreParentGroups = false;
    for (const SceneObject* o = gameObject(); o; o = o->parent()) {
        bool keepGoing = true;
        for (auto& c : o->components()) {
            if (c->IsDestroying()) continue;
            // Ends the climb only after this object's components are done, so filters beside the
            // canvas still count, even those listed after it.
            if (auto* cv = ComponentCast<Canvas>(c.get()); cv && cv->enabled() && cv->overrideSorting())
                keepGoing = false;
            auto* filter = ComponentCast<ICanvasRaycastFilter>(c.get());
            if (!filter || !c->enabled()) continue;
            // Stays true if the guarded call ends without an answer, which lets the point through.
            bool valid = true;
            if (auto* group = ComponentCast<CanvasGroup>(c.get())) {
                // Example: a button's group accepts the point and ignores its parents; the panel's
                // group above would refuse it but is skipped, so the hit stands. Filters that
                // aren't groups are still asked.
                if (ignoreParentGroups) continue;
                ignoreParentGroups = group->ignoreParentGroups();
                valid = group->IsRaycastLocationValid(sp, eventCamera);
            } else {
                Component::Guard("IsRaycastLocationValid", c.get(),
                                 [&] { valid = filter->IsRaycastLocationValid(sp, eventCamera); });
            }
            if (!valid) return false;
        }
        if (!keepGoing) break;
    }
    return true;
}

}  // namespace engine
