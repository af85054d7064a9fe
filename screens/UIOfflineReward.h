#pragma once

#include <any>
#include <optional>
#include <string>

#include "core/BaseUI.h"
#include "engine/object/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "simulation/ports/OfflineRewardPort.h"

// What the restaurant earned while the game was closed and for how long: the earned money is
// credited as the screen opens (the login claim the offline rule worked out, saved with its end
// time), and one coupon multiplies it by the configured percentage. Without coupons the multiply
// button is an advert button, which asks for no advert.
class UIOfflineReward : public BaseUI, public OfflineRewardPort {
public:
    engine::Handle<engine::RectTransform> _hiredCatPanel;
    engine::Handle<engine::Text> _offlineCapText;
    engine::Handle<engine::Text> _singleMoneyText;
    engine::Handle<engine::Text> _multMoneyText;
    engine::Handle<engine::Text> _multMoneyHintText;
    engine::Handle<engine::Button> _adsBtn;
    engine::Handle<engine::RectTransform> _adsRec;
    engine::Handle<engine::RectTransform> _couponRec;
    engine::Handle<engine::Button> _receiveBtn;
    engine::Handle<engine::Image> _offlineTimeFillImage;
    engine::Handle<engine::Text> _offlineTimeText;
    int rewardMoney = 0;
    int minute = 0;
    int _multMoney = 0;

    // The argument "money,minutes": two integers of the int range, neither negative.
    struct Argument {
        int money = 0;
        int minutes = 0;
    };
    static std::optional<Argument> ParseArgument(const std::any& tuple);

    void Awake() override;
    void OnAfterLoad() override;
    void OnDestroy() override;
    void OnInit() override;
    // A bad argument, or one that is not the offline stretch waiting, is logged and the screen
    // does not open.
    void OnShow(const std::any& tuple) override;
    void OnHide() override;
    void ClickAdsBtn();
    void ClickReceiveBtn();
    void GetMoneySuccess(bool multMoney);
    void RefreshOfflineTimeUI();
    // The offline cap in whole hours: the configuration's maximum minutes / 60.
    static int OfflineCapHours();

    bool Active() const override { return gameObject()->activeSelf(); }
    void Open(const std::string& argument) override { OnOpen(argument); }

private:
    // Set by the first answer; the buttons do nothing more until the screen hides.
    bool answered_ = false;
};
