#pragma once

#include <string>

#include "data/SceneData.h"
#include "engine/object/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RecyclingListView.h"
#include "engine/ui/Text.h"

class UISceneSelect;

// One entry of the restaurant map: the restaurant's picture, name and card progress, and a button
// that unlocks it for one key while it is locked, or travels to it once it is unlocked.
class SceneItemViewHolder : public engine::RecyclingListView::ViewsHolder {
public:
    engine::Handle<engine::Image> _sceneIconImage;
    engine::Handle<engine::Image> _selectFrameImage;
    engine::Handle<engine::Text> _titleText;
    engine::Handle<engine::Button> _unlockBtn;
    engine::Handle<engine::Image> _unlockBtnBgImage;
    engine::Handle<engine::RectTransform> _btnLockRect;
    engine::Handle<engine::RectTransform> _btnUnLockRect;
    engine::Handle<engine::Text> _keyText;
    engine::Handle<engine::Image> _progressPanel;
    engine::Handle<engine::Image> _progressFillImage;
    engine::Handle<engine::Text> _progressText;
    SceneData _curSceneData;
    std::string _bindSceneName;
    // The map the entry belongs to (its counters, its button sprites, closing it).
    engine::Handle<UISceneSelect> _map;

    // What an entry shows for a restaurant, worked out from its state alone.
    struct Look {
        std::string frame;
        bool progressShown = false;
        float fill = 0.0f;
        std::string progressText;
        // The coloured button, else the grey one.
        bool colourButton = false;
        bool greyIcon = false;
    };
    // A restaurant without a card table (total 0) shows "{drawn}/0" and an empty bar.
    static Look Describe(bool unlocked, int drawn, int total, int keys);

    // Takes the views by their paths under the root and wires the button.
    void CollectViews();
    void BindSceneData(const SceneData& sceneData);
    void RefreshUI();
    void ClickUnlockBtn();
};
