/*
 * Works out how much room a row or column needs and places its children, one axis at a time.
 * CalcAlongAxis folds the children's sizes into totals kept by the base class, and
 * SetChildrenAlongAxis reads those totals back, so for a given axis it has to run second. Both get
 * child sizes from GetChildSizes and so agree on size control and force expand. The setters only
 * store a value and mark the layout dirty; children move when a pass runs.
 */
#include "engine/layout/HorizontalOrVerticalLayoutGroup.h"

#include <algorithm>

#include "engine/layout/LayoutUtility.h"
#include "engine/object/TypeRegistry.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

using Group = HorizontalOrVerticalLayoutGroup;

const bool registered =
    TypeRegistry::Register<Group>("HorizontalOrVerticalLayoutGroup")
        .Base<LayoutGroup>()
        .Property<float>("spacing", &Group::spacing, &Group::SetSpacing)
        .Property<bool>("childForceExpandWidth", &Group::childForceExpandWidth, &Group::SetChildForceExpandWidth)
        .Property<bool>("childForceExpandHeight", &Group::childForceExpandHeight, &Group::SetChildForceExpandHeight)
        .Property<bool>("childControlWidth", &Group::childControlWidth, &Group::SetChildControlWidth)
        .Property<bool>("childControlHeight", &Group::childControlHeight, &Group::SetChildControlHeight)
        .Property<bool>("childScaleWidth", &Group::childScaleWidth, &Group::SetChildScaleWidth)
        .Property<bool>("childScaleHeight", &Group::childScaleHeight, &Group::SetChildScaleHeight)
        .Done();

}  // namespace

void HorizontalOrVerticalLayoutGroup::SetSpacing(float v) {
    spacing_ = v;
    SetDirty();
}
void HorizontalOrVerticalLayoutGroup::SetChildForceExpandWidth(bool v) {
    // Index 0 is width and 1 is height, the same axis index the layout passes use.
    forceExpand_[0] = v;
    SetDirty();
}
void HorizontalOrVerticalLayoutGroup::SetChildForceExpandHeight(bool v) {
    forceExpand_[1] = v;
    SetDirty();
}
void HorizontalOrVerticalLayoutGroup::SetChildControlWidth(bool v) {
    controlSize_[0] = v;
    SetDirty();
}
void HorizontalOrVerticalLayoutGroup::SetChildControlHeight(bool v) {
    controlSize_[1] = v;
    SetDirty();
}
void HorizontalOrVerticalLayoutGroup::SetChildScaleWidth(bool v) {
    useScale_[0] = v;
    SetDirty();
}
void HorizontalOrVerticalLayoutGroup::SetChildScaleHeight(bool v) {
    useScale_[1] = v;
    SetDirty();
}

// Without size control the child's sizeDelta serves as both min and preferred, so the later lerp
// between the two can't change it.
void HorizontalOrVerticalLayoutGroup::GetChildSizes(RectTransform* child, int axis, float& min, float& preferred,
                                                    float& flexible) const {
    if (!controlSize_[axis]) {
        min = child->sizeDelta()[axis];
        preferred = min;
        flexible = 0.0f;
    } else {
        min = LayoutUtility::GetMinSize(child, axis);
        preferred = LayoutUtility::GetPreferredSize(child, axis);
        flexible = LayoutUtility::GetFlexibleSize(child, axis);
    }
    // Applies to uncontrolled children too: their cell grows with the surplus while the child
    // keeps its size and is aligned inside the cell.
    if (forceExpand_[axis]) flexible = std::max(flexible, 1.0f);
}

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool isVertical) {
    const float combinedPadding = static_cast<float>(axis == 0 ? padding().horizontal() : padding().vertical());
    float totalMin = combinedPadding;
    float totalPreferred = combinedPadding;
    float totalFlexible = 0.0f;
    // True on the cross axis: a row (isVertical false) gives false for axis 0 and true for axis 1,
    // a column the reverse.
    const bool alongOtherAxis = isVertical != (axis == 1);
    const auto& children = rectChildren();
    for (RectTransform* child : children) {
        float min, preferred, flexible;
        GetChildSizes(child, axis, min, preferred, flexible);
        const float scale = useScale_[axis] ? child->localScale()[axis] : 1.0f;
        if (alongOtherAxis) {
            totalMin = std::max(min * scale + combinedPadding, totalMin);
            totalPreferred = std::max(preferred * scale + combinedPadding, totalPreferred);
            totalFlexible = std::max(flexible * scale, totalFlexible);
        } else {
            // Spacing is added after each child, the last one included. With padding 20, spacing
            // 10 and preferred sizes 50 and 30, the loop ends at 20 + 60 + 40 = 120, and the
            // correction below makes it 110.
            totalMin += min * scale + spacing_;
            totalPreferred += preferred * scale + spacing_;
            totalFlexible += flexible * scale;
        }
    }
    // An empty group had no spacing added, so its size stays at the bare padding.
    if (!alongOtherAxis && !children.empty()) {
        totalMin -= spacing_;
        totalPreferred -= spacing_;
    }
    // Keeps preferred at or above min, so the divisor of the lerp in SetChildrenAlongAxis can't be
    // negative.
    totalPreferred = std::max(totalMin, totalPreferred);
    SetLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool isVertical) {
    const float size = rectTransform()->rect().size()[axis];
    const float alignmentOnAxis = GetAlignmentOnAxis(axis);
    const bool alongOtherAxis = isVertical != (axis == 1);
    const float paddingAlong = static_cast<float>(axis == 0 ? padding().horizontal() : padding().vertical());
    // A copy, so the loops don't depend on the member list staying unchanged while children are
    // being moved.
    const auto children = rectChildren();
    if (alongOtherAxis) {
        const float innerSize = size - paddingAlong;
        for (RectTransform* child : children) {
            float min, preferred, flexible;
            GetChildSizes(child, axis, min, preferred, flexible);
            const float scale = useScale_[axis] ? child->localScale()[axis] : 1.0f;
            // A flexible child may fill the inner size, others stop at preferred. With size 120,
            // padding 20, min 20 and preferred 60, the child gets 60, or 100 if flexible. A min
            // above the inner size wins and the child overflows. Taking the max with min keeps the
            // bounds in the order std::clamp requires.
            const float required =
                std::clamp(innerSize, min, flexible > 0.0f ? std::max(min, size) : std::max(min, preferred));
            const float startOffset = GetStartOffset(axis, required * scale);
            if (controlSize_[axis]) {
                SetChildAlongAxisWithScale(child, axis, startOffset, required, scale);
            } else {
                // The room left in the cell is split by alignment: a cell of 100, a child of 60
                // and centre (0.5) give an offset of 20.
                const float offsetInCell = (required - child->sizeDelta()[axis]) * alignmentOnAxis;
                SetChildAlongAxisWithScale(child, axis, startOffset + offsetInCell, scale);
            }
        }
        return;
    }
    float pos = static_cast<float>(axis == 0 ? padding().left : padding().top);
    float itemFlexibleMultiplier = 0.0f;
    const float surplus = size - GetTotalPreferredSize(axis);
    // With no flexibility at all, the surplus shifts the whole block by alignment; the padding is
    // taken off the total because GetStartOffset adds it again. Otherwise it is shared by weight:
    // size 200, preferred 140 and total flexible 2 give 30 per unit.
    if (surplus > 0.0f) {
        if (GetTotalFlexibleSize(axis) == 0.0f)
            pos = GetStartOffset(axis, GetTotalPreferredSize(axis) - paddingAlong);
        else if (GetTotalFlexibleSize(axis) > 0.0f)
            itemFlexibleMultiplier = surplus / GetTotalFlexibleSize(axis);
    }
    // Short of the preferred total, children give up the same fraction of their min-to-preferred
    // range. Totals of 100 and 200 in a size of 150 give 0.5, so a child with 20 and 60 gets 40.
    // Below the min total the clamp holds 0 and the children overflow. Equal totals skip the
    // division by zero.
    float minMaxLerp = 0.0f;
    if (GetTotalMinSize(axis) != GetTotalPreferredSize(axis))
        minMaxLerp = std::clamp((size - GetTotalMinSize(axis)) / (GetTotalPreferredSize(axis) - GetTotalMinSize(axis)),
                                0.0f, 1.0f);
    for (RectTransform* child : children) {
        float min, preferred, flexible;
        GetChildSizes(child, axis, min, preferred, flexible);
        const float scale = useScale_[axis] ? child->localScale()[axis] : 1.0f;
        float childSize = min + (preferred - min) * minMaxLerp;
        childSize += flexible * itemFlexibleMultiplier;
        if (controlSize_[axis]) {
            SetChildAlongAxisWithScale(child, axis, pos, childSize, scale);
        } else {
            const float offsetInCell = (childSize - child->sizeDelta()[axis]) * alignmentOnAxis;
            SetChildAlongAxisWithScale(child, axis, pos + offsetInCell, scale);
        }
        // Advances by the scaled cell, not the child's own size, so an uncontrolled child with
        // force expand still takes up its share.
        pos += childSize * scale + spacing_;
    }
}

}  // namespace engine
