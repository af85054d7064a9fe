#pragma once

#include <any>
#include <string>
#include <string_view>
#include <vector>

#include "core/BaseUI.h"
#include "data/SceneCard.h"
#include "engine/object/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "upgrades/CardEffects.h"

// The developer test panel, opened from the settings screen's revealed tool button: grants
// cards (a number of undrawn ones in table order, or one by id) through the card draw's own
// CardEffects, money, diamonds and coupons (DeveloperGrant), changes the walking and the game
// speed, switches the tutorial and the adverts (until the next start), and puts a button on the
// HUD that fills the level score to the current target. Captions are fixed, not localised.
// Nothing is granted while no restaurant is loaded.
class UIEditorTool : public BaseUI {
public:
    engine::Handle<engine::Button> _addSpeedBtn;
    engine::Handle<engine::Button> _cutSpeedBtn;
    engine::Handle<engine::Button> _addGameSpeedBtn;
    engine::Handle<engine::Button> _cutGameSpeedBtn;
    engine::Handle<engine::Button> _addCardBtn;
    engine::Handle<engine::Button> _addMoneyBtn;
    engine::Handle<engine::Button> _addDiamondBtn;
    engine::Handle<engine::Button> _addCouponBtn;
    engine::Handle<engine::Button> closeBtn;
    engine::Handle<engine::Button> _cardBtn;
    engine::Handle<engine::Button> _noviceBtn;
    engine::Handle<engine::Text> _noviceText;
    engine::Handle<engine::Button> _adsBtn;
    engine::Handle<engine::Text> _adsText;
    engine::Handle<engine::Text> _curCardTotalNumText;
    engine::Handle<engine::Text> _curCardNumText;
    engine::Handle<engine::Text> _inputCardText;
    engine::Handle<engine::Text> _moneyText;
    engine::Handle<engine::Text> _diamondText;
    engine::Handle<engine::Text> _couponText;
    engine::Handle<engine::Text> _needCardText;
    engine::Handle<engine::Button> _needCardBtn;
    std::vector<Card> totalLockCardList;
    std::vector<Card> needRandomList;

    static constexpr const char* kAdsOnCaption = "关闭广告";
    static constexpr const char* kAdsOffCaption = "打开广告";
    static constexpr const char* kNoviceOnCaption = "关闭新手引导";
    static constexpr const char* kNoviceOffCaption = "打开新手引导";
    static constexpr const char* kNoSuchCard = "卡池里没有这张卡";
    static constexpr const char* kCardDrawn = "这张卡已经被抽取";

    // A card grant: checked (a restaurant loaded, the typed number or id), then taken through
    // CardEffects and saved once; the screen shows the outcomes and the toast.
    struct CardGrant {
        std::vector<CardEffects::Outcome> outcomes;
        // The refusal toast, "" for none.
        std::string toast;
    };
    // The first min(n, undrawn) undrawn cards of the current restaurant, in table order.
    static CardGrant GrantUndrawn(std::string_view typedCount);
    // The card whose id text is exactly the typed one, when it is not drawn yet.
    static CardGrant GrantById(std::string_view typedId);
    // The current restaurant's cards whose id is not among its drawn ones, in table order.
    static std::vector<Card> UndrawnCards();

    void Awake() override;
    void OnInit() override;
    void OnShow(const std::any& tuple) override;

    void ClickAddMoney();
    void ClickAddCoupon();
    void ClickAddDiamond();
    void AddCard();
    void ClickNeedCardBtn();
    void AddSpeed();
    void CutSpeed();
    void AddGameSpeed();
    void CutGameSpeed();
    void ClickDrawCardBtn();
    void ClickNoviceBtn();
    void ClickAdsBtn();
    void ClickCloseBtn() { OnHide(); }

private:
    void RefreshCounts();
    void ShowGrant(const CardGrant& grant);
    static std::string Typed(const engine::Handle<engine::Text>& text);
};
