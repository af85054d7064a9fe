/*
 * Animates a hole in a dark overlay onto a target element and decides which touches the overlay
 * takes. An opening first stops the previous one, then creates a fresh Opening whose values the
 * tweens change; the last tween copies them to the material and finally sets _canInter. Identity
 * of the Opening ties callbacks to their own run, so a callback left from an earlier run has no
 * effect. Closing drops the target and hides the object.
 */
#include "effects/GuideMask.h"

#include <cmath>

#include "core/ToolClass.h"
#include "engine/object/TypeRegistry.h"
#include "engine/render/Material.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransformUtility.h"

namespace {
const bool registered = engine::TypeRegistry::Register<GuideMask>("GuideMask")
                            .Field("_target", &GuideMask::_target)
                            .Field("lerpTime", &GuideMask::lerpTime)
                            .Field("colorA", &GuideMask::colorA)
                            .Done();
}  // namespace

engine::Material* GuideMask::MaskMaterial() {
    engine::Image* overlay = GetComponent<engine::Image>();
    if (!overlay) return nullptr;
    // Created on first need and left on the image, so the opening code and the per-frame callbacks
    // write to the same material.
    if (!overlay->material()) overlay->SetMaterial(std::make_shared<engine::Material>("GuideMask"));
    return overlay->material();
}

// Finished tweens stay in the list until the next KillTweens, so each one is asked whether it is
// still active.
int GuideMask::runningTweens() const {
    int n = 0;
    for (const auto& t : tweens_) n += t.IsActive() ? 1 : 0;
    return n;
}

void GuideMask::KillTweens() {
    // An earlier opening's tweens must neither move the new hole nor unlock it on completion.
    for (const auto& t : tweens_) t.Kill();
    tweens_.clear();
    // Callbacks compare the Opening they hold with this pointer; once it is reset, one that still
    // runs finds no match and returns.
    opening_.reset();
}

// Call this before creating the new Opening, because KillTweens resets opening_. Setting _target
// here makes the touch filter use the new element before the hole has moved. The centre is
// converted relative to the overlay's own rect transform, which is passed as null if the object
// has a plain transform.
glm::vec2 GuideMask::Begin(engine::RectTransform* target, const engine::CameraView* camera) {
    KillTweens();
    gameObject()->SetActive(true);
    _target = target;
    _canInter = false;
    return ToolClass::WorldToUI(camera, target, dynamic_cast<engine::RectTransform*>(transform()));
}

// Needs opening_ to be set, and value must point into it: the setter holds only a weak pointer and
// writes through the raw one while the Opening lives. Unscaled time keeps the hole shrinking while
// the game's time scale is zero.
engine::TweenHandle GuideMask::Run(float from, float to, float* value) {
    const std::weak_ptr<Opening> owner = opening_;
    engine::TweenHandle t = engine::Tweens::Float(from, to, lerpTime, [owner, value](float v) {
                                if (!owner.expired()) *value = v;
                            })
                                .SetEase(engine::Ease::Linear)
                                .SetUnscaled()
                                .SetTarget(engine::Handle<engine::Object>(this));
    tweens_.push_back(t);
    return t;
}

void GuideMask::OpenRectAreaGuide(engine::RectTransform* target, const engine::CameraView* camera) {
    // A null target counts as a close, so target can be dereferenced below.
    if (!target) {
        CloseGuideMask();
        return;
    }
    const glm::vec2 centre = Begin(target, camera);
    const glm::vec2 ref = referenceSize;
    opening_ = std::make_shared<Opening>();
    Opening& o = *opening_;
    o.sizeX = ref.x;
    o.sizeY = ref.y;
    Run(0.0f, centre.x, &o.x);
    Run(0.0f, centre.y, &o.y);
    const engine::Rect r = target->rect();
    engine::Material* material = MaskMaterial();
    if (material) {
        // The start values are written at once, so the material does not show the previous hole
        // until the first tween update.
        material->SetVector("_Center", glm::vec4(0.0f));
        material->SetFloat("_SliderX", ref.x);
        material->SetFloat("_SliderY", ref.y);
    }
    // The sliders are half extents. For a 200 x 100 element and the default reference size, sizeX
    // runs from 1080 to 100 and sizeY from 1920 to 50; halfway through they are 590 and 985.
    Run(ref.x, r.width * 0.5f, &o.sizeX);
    // The callbacks share ownership of the values but reach the component through a handle, since
    // it may be destroyed while the tween runs.
    const std::shared_ptr<Opening> mine = opening_;
    const engine::Handle<GuideMask> self(this);
    // The last tween made carries the writes, so each frame it sees all four values.
    Run(ref.y, r.height * 0.5f, &o.sizeY)
        .OnUpdate([self, mine] {
            GuideMask* mask = self.Get();
            if (!mask || mask->opening_ != mine) return;
            if (engine::Material* m = mask->MaskMaterial()) {
                m->SetVector("_Center", glm::vec4(mine->x, mine->y, 0.0f, 0.0f));
                m->SetFloat("_SliderX", mine->sizeX);
                m->SetFloat("_SliderY", mine->sizeY);
            }
        })
        .OnComplete([self, mine] {
            if (GuideMask* mask = self.Get(); mask && mask->opening_ == mine) mask->_canInter = true;
        });
    if (material) material->SetColor("_Color", glm::vec4(0.0f, 0.0f, 0.0f, colorA));
}

void GuideMask::OpenCircleAreaGuide(engine::RectTransform* target, const engine::CameraView* camera) {
    if (!target) {
        CloseGuideMask();
        return;
    }
    const glm::vec2 centre = Begin(target, camera);
    const glm::vec2 ref = referenceSize;
    opening_ = std::make_shared<Opening>();
    Opening& o = *opening_;
    o.radius = ref.x;
    Run(0.0f, centre.x, &o.x);
    Run(0.0f, centre.y, &o.y);
    const engine::Rect r = target->rect();
    engine::Material* material = MaskMaterial();
    if (material) {
        material->SetVector("_Center", glm::vec4(0.0f));
        material->SetFloat("_Radius", ref.x);
    }
    // Half the diagonal is the smallest circle around the element's corners, and the factor adds a
    // tenth as margin. A 300 x 400 element has a diagonal of 500, so the radius ends at 250 * 1.1
    // = 275.
    const float radius = std::sqrt(r.width * r.width + r.height * r.height) * 0.5f * 1.1f;
    const std::shared_ptr<Opening> mine = opening_;
    const engine::Handle<GuideMask> self(this);
    // The radius tween is made after both centre tweens, so its update writes a matching centre
    // and radius.
    Run(ref.x, radius, &o.radius)
        .OnUpdate([self, mine] {
            GuideMask* mask = self.Get();
            if (!mask || mask->opening_ != mine) return;
            if (engine::Material* m = mask->MaskMaterial()) {
                m->SetVector("_Center", glm::vec4(mine->x, mine->y, 0.0f, 0.0f));
                m->SetFloat("_Radius", mine->radius);
            }
        })
        .OnComplete([self, mine] {
            if (GuideMask* mask = self.Get(); mask && mask->opening_ == mine) mask->_canInter = true;
        });
    if (material) material->SetColor("_Color", glm::vec4(0.0f, 0.0f, 0.0f, colorA));
}

// Also works when nothing is open. With the target reset, the filter would take any touch it is
// still asked about.
void GuideMask::CloseGuideMask() {
    KillTweens();
    _canInter = false;
    _target.Reset();
    gameObject()->SetActive(false);
}

// The containment test is negated because true means the overlay keeps the touch: a point inside
// the target gives false and passes through.
bool GuideMask::IsRaycastLocationValid(const glm::vec2& screenPoint, const engine::CameraView* eventCamera) {
    const engine::RectTransform* target = _target.Get();
    // From the moment a target is set, shrinking or not, only touches inside it pass.
    _rayResist = !target || !engine::RectTransformUtility::RectangleContainsScreenPoint(target, screenPoint, eventCamera);
    return _rayResist;
}
