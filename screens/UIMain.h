#pragma once

#include "core/BaseUI.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/object/Component.h"
#include "engine/object/Handle.h"
#include "screens/UICooking.h"
#include "screens/UIGame.h"
#include "screens/UILoading.h"

// The root screen registry on the "UIMain" object. Here the screens start-up opens and hides.
class UIMain : public engine::Component {
public:
    // The registered registry; null before its creation step or once it is destroyed.
    static UIMain* inst() { return _instance.Get(); }
    static void SetInst(UIMain* main) { _instance = main; }
    void Awake() override { _instance = this; }

    engine::Handle<UIGame> _uiGame;
    engine::Handle<UILoading> _uiLoading;
    // The cooking list.
    engine::Handle<UICooking> _uiCooking;
    // The upgrade screen and the restaurant map; hidden when the loading bar ends.
    engine::Handle<BaseUI> _uiItemUpgrate;
    engine::Handle<BaseUI> _uiSceneSelect;
    // The card draw (upgrades/UIDrawCard).
    engine::Handle<BaseUI> _uiDrawCard;
    // The canvas scaler of the screens; its own object's when not set.
    engine::Handle<engine::CanvasScaler> _canvasScaler;

    // One-time canvas set-up: a screen wider than 0.63 (width/height) is a tablet, with the
    // reference resolution 1600 x 2844, else 1080 x 1920. Later calls do nothing.
    void InitUIMain();
    bool isPad = false;
    bool uiMainInited() const { return inited_; }

private:
    bool inited_ = false;
    static inline engine::Handle<UIMain> _instance;
};
