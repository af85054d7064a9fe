#pragma once

#include <any>
#include <string>

#include "core/BaseUI.h"
#include "engine/object/Handle.h"
#include "engine/object/SceneObject.h"
#include "engine/tween/TweenHandle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "services/ERewardAdsCallBack.h"
#include "simulation/ports/ItemUpgratePort.h"

class ItemUpPageOSA;
class ItemUpTableOSA;

// The upgrade screen: a tab bar over a carousel of three pages (furniture, dishes and, once the
// restaurant has staff, staff), each a recycling grid. Opened by the HUD's three upgrade buttons
// with the tab's index; holds the player while open.
class UIItemUpgrate : public BaseUI, public ItemUpgratePort {
public:
    engine::Handle<ItemUpTableOSA> _tableOSA;
    engine::Handle<ItemUpPageOSA> _pageOSA;
    engine::Handle<engine::Button> closeBtn;
    engine::Handle<engine::SceneObject> _hintPanel;
    engine::Handle<engine::Text> _hintText;
    // The selected tab; -1 until the first opening.
    int curIndex = -1;
    // This screen opened the tutorial dialogue.
    bool openGuide = false;

    // The registry's upgrade screen, when it is this kind.
    static UIItemUpgrate* Registered();

    void Awake() override;
    // Loaded inactive with the boot scene: binds its port once loaded.
    void OnAfterLoad() override;
    void OnDestroy() override;
    void OnInit() override;
    // The argument is the tab index (int); a tab that does not exist opens the first.
    void OnShow(const std::any& tuple) override;
    void OnHide() override;

    void ShowHintPanel(const std::string& txt);
    void HideHint();
    // The staff tab and page, once the tutorial's second draw gave staff.
    void AddNpcData();
    // The grids forget the restaurant being left.
    void ClearPreSceneData() override;
    // After a level of `name` bought by an advert of that kind: the page's effect, grid and
    // totals, the HUD.
    void RefreshAfterAdvert(ERewardAdsCallBack kind, const std::string& name);

    static constexpr float kHintSeconds = 2.0f;

private:
    engine::TweenHandle hideHint_;
};
