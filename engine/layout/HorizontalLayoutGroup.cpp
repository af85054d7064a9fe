/*
 * Registers the row layout and runs its base's shared row-or-column code with isVertical false,
 * which makes axis 0 the main axis and axis 1 the cross axis.
 */
#include "engine/layout/HorizontalLayoutGroup.h"

#include "engine/object/TypeRegistry.h"

namespace engine {

namespace {

const bool registered = TypeRegistry::Register<HorizontalLayoutGroup>("HorizontalLayoutGroup")
                            .Base<HorizontalOrVerticalLayoutGroup>()
                            .Done();

}  // namespace

void HorizontalLayoutGroup::CalculateLayoutInputHorizontal() {
    // Must come first: it refills the child list that CalcAlongAxis and the later passes read.
    LayoutGroup::CalculateLayoutInputHorizontal();
    CalcAlongAxis(0, false);
}

void HorizontalLayoutGroup::CalculateLayoutInputVertical() { CalcAlongAxis(1, false); }
void HorizontalLayoutGroup::SetLayoutHorizontal() { SetChildrenAlongAxis(0, false); }
void HorizontalLayoutGroup::SetLayoutVertical() { SetChildrenAlongAxis(1, false); }

}  // namespace engine
