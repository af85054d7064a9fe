#pragma once

#include "core/BaseUI.h"
#include "engine/object/Handle.h"
#include "engine/ui/Image.h"

// The loading screen: a bar the start-up routine fills from 0 to 1.
class UILoading : public BaseUI {
public:
    // The bar's filled image; may be missing (the value is still kept).
    engine::Handle<engine::Image> _progress;

    // Opening resets the bar to 0.
    void OnShow(const std::any& tuple) override;
    void OnHide() override;
    // Sets the bar's fill, clamped to 0..1.
    void RefreshProgress(float value);
    float progress() const { return progress_; }

private:
    float progress_ = 0.0f;
};
