#pragma once

#include <any>

#include <glm/vec3.hpp>

#include "core/BaseUI.h"
#include "engine/object/Handle.h"
#include "engine/tween/TweenHandle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "simulation/ports/ExtraRewardPort.h"

// The offer of a scene reward: the money heap standing in the restaurant, or the new-dish buff.
// Taken for one coupon (the first new-dish buff free when the configuration allows it; without
// coupons the take button is an advert button), or refused: the picture
// flies onto the reward's HUD button, which stays for a while with its bar emptying. A ready advert
// pays for the heap (the new-dish buff has no advert reward). The heap's
// close and return are delayed calls of this screen, cancelled before new ones are scheduled and
// when the restaurant is left. The buttons answer once per opening.
class UIExtraReward : public BaseUI, public ExtraRewardPort {
public:
    enum class EExtraReward { None = 0, MoneyHeap = 1, NewFood = 2 };

    engine::Handle<engine::Text> _titleText;
    engine::Handle<engine::RectTransform> _rewardPanel;
    engine::Handle<engine::RectTransform> _moneyHeapDes;
    engine::Handle<engine::RectTransform> _newFoodDes;
    engine::Handle<engine::Image> _rewardImage;
    engine::Handle<engine::Text> _rewardMoneyDescText;
    engine::Handle<engine::Text> _rewardFoodDescText;
    engine::Handle<engine::Button> _adsBtn;
    engine::Handle<engine::RectTransform> _btnAdsDes;
    engine::Handle<engine::RectTransform> _btnCouponDes;
    engine::Handle<engine::RectTransform> _btnFreeDes;
    engine::Handle<engine::Button> _refuseBtn;
    EExtraReward _curShowRewardType = EExtraReward::None;
    glm::vec3 _defaultPos{0.0f};
    // Opened from the HUD's new-dish button (set by the HUD right after opening).
    bool _isUiGameEnter = false;
    engine::Handle<engine::Transform> _targetTra;
    float _moveTime = 0.5f;
    engine::TweenHandle _foodProTweener;

    void Awake() override;
    void OnAfterLoad() override;
    void OnDestroy() override;
    void OnInit() override;
    // The argument is the kind, as an int or an EExtraReward.
    void OnShow(const std::any& tuple) override;
    void OnHide() override;
    void ClickUnlockBtn();
    void ClickRefuseBtn();
    void GetMoneySuccess();
    void GetNewFoodBuff();
    void CloseMoneyHeap();
    void OpenMoneyHeap();
    void CloseNewFood();

    bool Active() const override { return gameObject()->activeSelf(); }
    void Open(int kind) override { OnOpen(kind); }
    void ClearPending() override;

private:
    bool answered_ = false;
    void FlyToTarget();
    // The heap for a rewarded advert: granted when the advert rewards while the offer is open.
    void RequestHeapAdvert();
};
