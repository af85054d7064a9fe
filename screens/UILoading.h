#pragma once

#include <string>
#include <vector>

#include "core/BaseUI.h"
#include "engine/animation/SkeletonAnimation.h"
#include "engine/object/Handle.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "simulation/ports/LoadingPort.h"

// The loading screen: an animated character, a loading line, a tip line, a bar the start-up
// routine and the restaurant switch fill from 0 to 1, and three background strips that scroll
// sideways on the fixed step.
class UILoading : public BaseUI, public LoadingPort {
public:
    engine::Handle<engine::SkeletonAnimation> _spine;
    // The bar's filled image; may be missing (the value is still kept).
    engine::Handle<engine::Image> _progressField;
    engine::Handle<engine::Text> _tipsText;
    engine::Handle<engine::Text> _loadingText;
    // Filled at the first opening.
    std::vector<std::string> _tipsList;
    engine::Handle<engine::RawImage> _horizontal_1;
    engine::Handle<engine::RawImage> _horizontal_2;
    engine::Handle<engine::RawImage> _horizontal_3;
    float _randomTime = 3.0f;
    int _lastIndex = 0;
    int _randomIndex = 0;
    std::vector<int> _randomIndexList;
    // Texture widths the strips move per fixed step.
    float scrollOffset = 0.002f;

    // Binds the loading port; loaded inactive with the boot scene, so also once loaded.
    void Awake() override;
    void OnAfterLoad() override;
    void OnDestroy() override;
    void OnInit() override;
    // Opening resets the bar to 0 and starts the character's loop.
    void OnShow(const std::any& tuple) override;
    void OnHide() override;
    void FixedUpdate() override;
    // Sets the bar's fill, clamped to 0..1; a value that is not a number is refused.
    void RefreshProgress(float value) override;
    // The port's view: shown, opened, hidden.
    bool Active() const override { return gameObject()->activeSelf(); }
    void Open() override { OnOpen(); }
    void Hide() override { OnHide(); }
    float progress() const { return progress_; }
    // A random tip, never the one shown last while there are two or more.
    void PlayTips();

private:
    float progress_ = 0.0f;
};
