/*
 * Supplies the vertical direction to the shared group code: each pass names its axis (0
 * horizontal, 1 vertical) and passes true for a column.
 */
#include "engine/layout/VerticalLayoutGroup.h"

#include "engine/object/TypeRegistry.h"

namespace engine {

namespace {

const bool registered =
    TypeRegistry::Register<VerticalLayoutGroup>("VerticalLayoutGroup").Base<HorizontalOrVerticalLayoutGroup>().Done();

}  // namespace

// The base step runs in this pass only, ahead of the measuring.
void VerticalLayoutGroup::CalculateLayoutInputHorizontal() {
    LayoutGroup::CalculateLayoutInputHorizontal();
    CalcAlongAxis(0, true);
}

void VerticalLayoutGroup::CalculateLayoutInputVertical() { CalcAlongAxis(1, true); }
void VerticalLayoutGroup::SetLayoutHorizontal() { SetChildrenAlongAxis(0, true); }
void VerticalLayoutGroup::SetLayoutVertical() { SetChildrenAlongAxis(1, true); }

}  // namespace engine
