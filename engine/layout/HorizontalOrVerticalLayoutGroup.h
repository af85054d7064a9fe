#pragma once

#include "engine/layout/LayoutGroup.h"

namespace engine {

// Lays children out in a row or a column. Along the main axis children follow each other with
// `spacing` between them; with control of child size on, each gets its min-to-preferred size
// (lerped by the space there is) plus a share of the surplus by flexibility; with force expand
// a child counts as flexible 1 at least. Across the axis each child fills or is aligned.
// Without size control a child keeps its own size and only moves.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing() const { return spacing_; }
    void SetSpacing(float v);
    bool childForceExpandWidth() const { return forceExpand_[0]; }
    bool childForceExpandHeight() const { return forceExpand_[1]; }
    void SetChildForceExpandWidth(bool v);
    void SetChildForceExpandHeight(bool v);
    bool childControlWidth() const { return controlSize_[0]; }
    bool childControlHeight() const { return controlSize_[1]; }
    void SetChildControlWidth(bool v);
    void SetChildControlHeight(bool v);
    bool childScaleWidth() const { return useScale_[0]; }
    bool childScaleHeight() const { return useScale_[1]; }
    void SetChildScaleWidth(bool v);
    void SetChildScaleHeight(bool v);

protected:
    void CalcAlongAxis(int axis, bool isVertical);
    void SetChildrenAlongAxis(int axis, bool isVertical);

private:
    void GetChildSizes(RectTransform* child, int axis, float& min, float& preferred, float& flexible) const;

    float spacing_ = 0.0f;
    bool forceExpand_[2] = {true, true};
    bool controlSize_[2] = {false, false};
    bool useScale_[2] = {false, false};
};

}  // namespace engine
