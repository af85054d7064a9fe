#pragma once

#include "core/BaseUI.h"
#include "engine/object/Component.h"
#include "engine/object/Handle.h"
#include "engine/ui/CanvasScaler.h"
#include "screens/UICooking.h"
#include "screens/UIFailHint.h"
#include "screens/UIGame.h"
#include "screens/UIGuide.h"
#include "screens/UILoading.h"
#include "screens/UIOutScene.h"
#include "screens/UISetting.h"
#include "screens/UITextHint.h"
#include "screens/UIUnlockScene.h"
#include "screens/UIYesNo.h"
#include "services/AddictionPreventionUI.h"
#include "services/UIMainPort.h"

// The root screen registry on the "UIMain" object: one field per screen (wired in the scene
// content, never changed by code), the canvas reference size (phone or tablet) and the height of
// the device's top unsafe area in UI units. Screens are opened with OnOpen on their field and
// closed with their OnHide; the registry itself opens nothing.
class UIMain : public engine::Component, public UIMainPort {
public:
    // The registered registry; null before its creation step or once it is destroyed.
    static UIMain* inst() { return _instance.Get(); }
    static void SetInst(UIMain* main) { _instance = main; }
    // Registers itself and binds the services' port (toast and dialog).
    void Awake() override;
    void OnDestroy() override;
    // Measures the top inset.
    void Start() override;

    engine::Handle<UIGame> _uiGame;
    engine::Handle<UILoading> _uiLoading;
    // The cooking list.
    engine::Handle<UICooking> _uiCooking;
    // The upgrade screen and the restaurant map; hidden when the loading bar ends.
    engine::Handle<BaseUI> _uiItemUpgrate;
    engine::Handle<BaseUI> _uiSceneSelect;
    // The street HUD and the offer of a locked restaurant at its street door.
    engine::Handle<UIOutScene> _uiOutScene;
    engine::Handle<UIUnlockScene> _uiUnlockScene;
    // The settings pop-up (screens/UISetting; Setting() reads it as one).
    engine::Handle<BaseUI> _uiSetting;
    UISetting* Setting() const { return dynamic_cast<UISetting*>(_uiSetting.Get()); }
    // Screens whose own classes come later, or live above (the developer panel and the video
    // tool, devtools/); reached through their base.
    engine::Handle<BaseUI> _uiShop;
    engine::Handle<BaseUI> _uiHint;
    engine::Handle<BaseUI> _uiInteract;
    engine::Handle<BaseUI> _uiUpgradeHint;
    engine::Handle<BaseUI> _uiNpcOrCook;
    engine::Handle<BaseUI> _uiMenu;
    engine::Handle<BaseUI> _uiUnlockHint;
    engine::Handle<BaseUI> _uiLevelReward;
    engine::Handle<BaseUI> _uiThanksLetter;
    engine::Handle<BaseUI> _uiPassScene;
    engine::Handle<BaseUI> _uiOfflineReward;
    engine::Handle<BaseUI> _uiEditorTool;
    engine::Handle<BaseUI> _uiExtraReward;
    engine::Handle<BaseUI> _uiVideoTool;
    // The identity-check screen of the minor-protection gate.
    engine::Handle<AddictionPreventionUI> _uiAddiction;
    // The tutorial overlay, the refusal toast, the fading toast and the confirmation dialog.
    engine::Handle<UIGuide> _uiGuide;
    engine::Handle<UIFailHint> _uiFailHint;
    engine::Handle<UITextHint> uiTextHint;
    engine::Handle<UIYesNo> uiYesNo;
    // The card draw (upgrades/UIDrawCard).
    engine::Handle<BaseUI> _uiDrawCard;
    // The canvas scaler of the screens; its own object's when not set.
    engine::Handle<engine::CanvasScaler> _canvasScaler;

    static constexpr float pad_rate = 0.63f;
    static constexpr int defaultUIWidth = 1080;
    static constexpr int defaultUIHeight = 1920;
    static constexpr int padUIWidth = 1600;
    static constexpr int padUIHeight = 2844;
    // The bottom banner advert's height in UI units.
    static constexpr int bannerHeight = 168;

    // One-time canvas set-up: a screen wider than 0.63 (width/height) is a tablet, with the
    // reference resolution 1600 x 2844, else 1080 x 1920. Later calls do nothing.
    void InitUIMain();
    // The screen's width / height, stored by InitUIMain.
    float w_h_rate = 0.0f;
    bool isPad = false;
    // Height of the top unsafe area (notch, status bar) in UI units; 0 without one.
    float _offsetTop = 0.0f;
    bool uiMainInited() const { return inited_; }
    // The canvas size in UI units: 1600 wide on a tablet, else 1080, and the screen's height at
    // that width (truncated). Before InitUIMain has run they are what it will choose for the
    // screen, so nothing placed early is laid out for the wrong device.
    static int UIWidth();
    static int UIHeight();

    // ---- The minor-protection gate (services/MinorGate) on the identity-check screen ----
    // The gate's entry; nothing in the game calls it.
    void ChannelNameMgr();
    void CheckAccountUI(const std::string& channel);
    void FCMPageMgr();
    // The under-age notice: one button that saves and quits.
    void ShowFcmNew();
    void OnFcmYes(const std::any& parameter);
    // Dormant: nothing calls it.
    int CheckNetwork();

    // ---- UIMainPort ----
    void ShowHint(const std::string& text) override;
    void ShowYesNo(const std::string& title, const std::string& desc, const std::string& yes, const std::string& no,
                   Answer yesCall, std::any yesParam, Answer noCall, std::any noParam, bool closeAfterClick,
                   bool showClose) override;

    // Whether a screen of that size gets the tablet layout.
    static bool IsPadScreen(int width, int height);
    // The top inset of the current screen in the UI units of the final reference resolution,
    // so the figure does not depend on whether InitUIMain has run yet.
    float MeasureOffsetTop() const;

private:
    engine::CanvasScaler* Scaler() const;
    bool inited_ = false;
    static inline engine::Handle<UIMain> _instance;
};
