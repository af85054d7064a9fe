#pragma once

#include "engine/layout/ILayoutController.h"
#include "engine/object/Component.h"
#include "engine/ui/DrivenRectTransformTracker.h"

namespace engine {

// Sizes its own rect to the min or preferred size of the layout elements on its object (a
// layout group's content, a text's estimate), per axis.
class ContentSizeFitter : public Component, public ILayoutSelfController {
public:
    enum class FitMode { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };

    bool WantsFrameHooks() const override { return false; }
    void OnEnable() override;
    void OnDisable() override;

    FitMode horizontalFit() const { return fit_[0]; }
    FitMode verticalFit() const { return fit_[1]; }
    void SetHorizontalFit(FitMode mode);
    void SetVerticalFit(FitMode mode);

    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;

private:
    void SetDirty();
    void FitAlongAxis(int axis);

    FitMode fit_[2] = {FitMode::Unconstrained, FitMode::Unconstrained};
    DrivenRectTransformTracker tracker_;
};

}  // namespace engine
