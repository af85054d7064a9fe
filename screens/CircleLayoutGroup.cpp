/*
 * Places children on a circle from a start angle and a per-child step, then reports the bounds
 * they fill as layout sizes. OnEnable and the layout passes all lead to CalculateRadial, which has
 * the base collect the children and picks a mode. The mode method works out just the two angles,
 * in radians, and SetLayout does the placing. Each pass redoes the whole placement.
 */
#include "screens/CircleLayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/object/EnumNames.h"
#include "engine/object/SceneObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/ui/RectTransform.h"

namespace {
// This constant and the next exist for their initialisers, which register the enum names and the
// fields during static initialisation.
const bool named = engine::EnumNames<CircleLayoutGroup::LayoutMode>::Set(
    {{"Hypodispersion", CircleLayoutGroup::LayoutMode::Hypodispersion}, {"Sector", CircleLayoutGroup::LayoutMode::Sector}});

const bool registered = engine::TypeRegistry::Register<CircleLayoutGroup>("CircleLayoutGroup")
                            .Base<engine::LayoutGroup>()
                            .Field("mode", &CircleLayoutGroup::mode)
                            .Field("radius", &CircleLayoutGroup::radius)
                            .Field("initAngle", &CircleLayoutGroup::initAngle)
                            .Field("keepRadLen", &CircleLayoutGroup::keepRadLen)
                            .Field("keepRadLenVal", &CircleLayoutGroup::keepRadLenVal)
                            .Field("sectorAngle", &CircleLayoutGroup::sectorAngle)
                            .Field("sectorAlignCenter", &CircleLayoutGroup::sectorAlignCenter)
                            .Field("sectorClockwise", &CircleLayoutGroup::sectorClockwise)
                            .Done();

// A radius that gives no circle (0, negative or not a number) places every child at the centre.
bool NoCircle(float r) { return !(r > 0.0f) || !std::isfinite(r); }
}  // namespace

void CircleLayoutGroup::OnEnable() {
    engine::LayoutGroup::OnEnable();
    CalculateRadial();
}

void CircleLayoutGroup::CalculateLayoutInputHorizontal() { CalculateRadial(); }
void CircleLayoutGroup::CalculateLayoutInputVertical() { CalculateRadial(); }
void CircleLayoutGroup::SetLayoutHorizontal() { CalculateRadial(); }
void CircleLayoutGroup::SetLayoutVertical() { CalculateRadial(); }

void CircleLayoutGroup::CalculateRadial() {
    // The base collects the laid-out children and clears the driven-property record.
    engine::LayoutGroup::CalculateLayoutInputHorizontal();
    if (gameObject()->childCount() == 0) return;
    if (mode == LayoutMode::Sector) {
        Sector();
    } else if (mode == LayoutMode::Hypodispersion) {
        Hypodispersion();
    }
}

void CircleLayoutGroup::Hypodispersion() {
    const int n = static_cast<int>(rectChildren().size());
    // The collected list can be empty though the object has children, and the step below divides
    // by its size.
    if (n == 0) return;
    // Dividing by n, not n - 1, keeps the last child off the first: 4 children from 90 degrees
    // stand at 90, 180, 270 and 360.
    SetLayout(initAngle * kDegToRad, 6.2831855f / static_cast<float>(n));
}

void CircleLayoutGroup::Sector() {
    const int n = static_cast<int>(rectChildren().size());
    if (n == 0) return;
    float start = initAngle * kDegToRad;
    const float s = sectorAngle * kDegToRad;
    float step = 0.0f;
    if (keepRadLen) {
        // Arc length over radius is the angle in radians: 50 on a radius of 100 gives 0.5. Without
        // a circle the step is 0, which avoids dividing by zero.
        step = NoCircle(radius) ? 0.0f : keepRadLenVal / radius;
        // Without centring, sectorAngle plays no part here: the first child sits at initAngle and
        // the others follow by the step.
        if (sectorAlignCenter) {
            start = sectorClockwise ? start + s / 2.0f : start - s / 2.0f;
            if (n >= 2) {
                // Moves back half the row's span so its middle meets the arc's middle. For 3
                // children, a step of 0.5, a 90 degree sector and initAngle 0, clockwise, the
                // angles are about 0.285, 0.785 and 1.285.
                const float half = static_cast<float>(n - 1) * step / 2.0f;
                start = sectorClockwise ? start - half : start + half;
            }
        }
    } else if (sectorAlignCenter) {
        // n children leave n + 1 equal gaps, so both ends of the arc stay empty: 2 children in 90
        // degrees stand at 30 and 60.
        step = s / static_cast<float>(n + 1);
        start = sectorClockwise ? start + step : start - step;
    } else {
        // Here the ends are occupied: 3 children over 90 degrees stand at 0, 45 and 90. A single
        // child stays at the start, avoiding a division by zero.
        step = n == 1 ? 0.0f : s / static_cast<float>(n - 1);
    }
    // The step's sign must agree with the direction in which start was shifted above.
    SetLayout(start, sectorClockwise ? step : -step);
}

void CircleLayoutGroup::SetLayout(float initRad, float perRad) {
    const bool centre = NoCircle(radius);
    const float r = centre ? 0.0f : radius;
    float minX = 0.0f, maxX = 0.0f, minY = 0.0f, maxY = 0.0f;
    bool any = false;
    const std::vector<engine::RectTransform*> children = rectChildren();
    for (std::size_t i = 0; i < children.size(); ++i) {
        engine::RectTransform* child = children[i];
        tracker().Add(this, child,
                      engine::DrivenTransformProperties::AnchoredPosition | engine::DrivenTransformProperties::Anchors |
                          engine::DrivenTransformProperties::Pivot);
        // Read before the anchors change, because a stretched child's size depends on them; the
        // width and height are then set back on the new anchors.
        const engine::Rect rect = child->rect();
        const float w = rect.width, h = rect.height;
        child->SetPivot(glm::vec2(0.5f));
        child->SetAnchors(glm::vec2(0.5f), glm::vec2(0.5f));
        child->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, w);
        child->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, h);
        const float angle = initRad + static_cast<float>(i) * perRad;
        const glm::vec3 at(centre ? 0.0f : r * std::cos(angle), centre ? 0.0f : r * std::sin(angle),
                           child->localPosition().z);
        child->SetLocalPosition(at);
        const glm::vec3 scale = child->localScale();
        // Half extents include the child's scale but not its rotation.
        const float hw = w * scale.x / 2.0f, hh = h * scale.y / 2.0f;
        // The first child seeds the bounds, so the circle's centre is not counted in unless a
        // child reaches it.
        if (!any) {
            minX = at.x - hw, maxX = at.x + hw, minY = at.y - hh, maxY = at.y + hh;
            any = true;
        } else {
            minX = std::min(minX, at.x - hw), maxX = std::max(maxX, at.x + hw);
            minY = std::min(minY, at.y - hh), maxY = std::max(maxY, at.y + hh);
        }
    }
    // With radius 100 and unscaled children 20 wide at 0 and 180 degrees, the extent is 110 -
    // (-110) = 220.
    SetLayoutInputForAxis(r, maxX - minX, 0.0f, 0);
    SetLayoutInputForAxis(r, maxY - minY, 0.0f, 1);
}
