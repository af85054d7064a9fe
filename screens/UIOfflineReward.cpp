/*
 * Credits offline earnings on opening, then lets the player take them as they are or multiply
 * them. OnShow parses the argument, has OfflineManager credit the claim and only then opens the
 * screen and holds the player. The two buttons share answered_, so one opening accepts one answer,
 * and both end in GetMoneySuccess, which reports the income, hides the screen and starts the money
 * effect. OnHide undoes the highlights and releases the player.
 */
#include "screens/UIOfflineReward.h"

#include <algorithm>
#include <vector>

#include "core/CFunc.h"
#include "core/Fun.h"
#include "data/GameData.h"
#include "data/LocalText.h"
#include "data/OfflineIncome.h"
#include "data/Port.h"
#include "data/RunState.h"
#include "data/SafeMath.h"
#include "engine/object/SceneObject.h"
#include "engine/object/TypeRegistry.h"
#include "screens/PlayerFreeze.h"
#include "screens/ScreenParts.h"
#include "screens/UIFailHint.h"
#include "screens/UIGame.h"
#include "screens/UIMain.h"
#include "services/AdsManager.h"
#include "services/TDAnalytic.h"
#include "simulation/OfflineManager.h"

namespace {
const bool registered = engine::TypeRegistry::Register<UIOfflineReward>("UIOfflineReward")
                            .Base<BaseUI>()
                            .Field("_hiredCatPanel", &UIOfflineReward::_hiredCatPanel)
                            .Field("_offlineCapText", &UIOfflineReward::_offlineCapText)
                            .Field("_singleMoneyText", &UIOfflineReward::_singleMoneyText)
                            .Field("_multMoneyText", &UIOfflineReward::_multMoneyText)
                            .Field("_multMoneyHintText", &UIOfflineReward::_multMoneyHintText)
                            .Field("_adsBtn", &UIOfflineReward::_adsBtn)
                            .Field("_adsRec", &UIOfflineReward::_adsRec)
                            .Field("_couponRec", &UIOfflineReward::_couponRec)
                            .Field("_receiveBtn", &UIOfflineReward::_receiveBtn)
                            .Field("_offlineTimeFillImage", &UIOfflineReward::_offlineTimeFillImage)
                            .Field("_offlineTimeText", &UIOfflineReward::_offlineTimeText)
                            .Message("ClickAdsBtn", &UIOfflineReward::ClickAdsBtn)
                            .Message("ClickReceiveBtn", &UIOfflineReward::ClickReceiveBtn)
                            .Done();

// Falls back to a default configuration while none is loaded, so callers need no null check. The
// reference should not be kept, since the current configuration may be replaced.
const configJson& Config() {
    static const configJson defaults;
    const configJson* config = RunState::Current().config.get();
    return config ? *config : defaults;
}
std::string Trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t");
    return std::string(text.substr(first, last - first + 1));
}
}  // namespace

// Accepts a std::string or a non-null C string holding exactly one comma; blanks and tabs around
// the numbers are ignored. "1200, 95" gives money 1200 and minutes 95, while "1200", "1,2,3" and
// "-5,10" give nothing.
std::optional<UIOfflineReward::Argument> UIOfflineReward::ParseArgument(const std::any& tuple) {
    std::string text;
    if (const auto* s = std::any_cast<std::string>(&tuple))
        text = *s;
    else if (const auto* c = std::any_cast<const char*>(&tuple); c && *c)
        text = *c;
    else
        return std::nullopt;
    const auto comma = text.find(',');
    if (comma == std::string::npos || text.find(',', comma + 1) != std::string::npos) return std::nullopt;
    const auto money = CFunc::ParseInt32(Trimmed(std::string_view(text).substr(0, comma)));
    const auto minutes = CFunc::ParseInt32(Trimmed(std::string_view(text).substr(comma + 1)));
    if (!money || !minutes || *money < 0 || *minutes < 0) return std::nullopt;
    return Argument{*money, *minutes};
}

// Negative settings count as 0 and part hours are dropped: 150 minutes give 2 hours.
int UIOfflineReward::OfflineCapHours() { return std::max(0, Config().offlineMaxMinute) / 60; }

void UIOfflineReward::Awake() {
    // Fills the registry's field only when it is empty, so a screen wired in the content keeps its
    // place.
    if (UIMain* main = GetComponentInParent<UIMain>(true); main && !main->_uiOfflineReward)
        main->_uiOfflineReward = this;
    Port<OfflineRewardPort>::Bind(*this);
}

void UIOfflineReward::OnAfterLoad() { Port<OfflineRewardPort>::Bind(*this); }

void UIOfflineReward::OnDestroy() {
    Port<OfflineRewardPort>::Unbind(*this);
    BaseUI::OnDestroy();
}

void UIOfflineReward::OnInit() {
    BaseUI::OnInit();
    // Both listeners capture a handle, so a click that arrives after the screen is destroyed is
    // ignored.
    const engine::Handle<UIOfflineReward> self(this);
    if (engine::Button* ads = _adsBtn.Get())
        ads->onClick().AddListener([self] {
            if (UIOfflineReward* screen = self.Get()) screen->ClickAdsBtn();
        });
    if (engine::Button* receive = _receiveBtn.Get())
        receive->onClick().AddListener([self] {
            if (UIOfflineReward* screen = self.Get()) screen->ClickReceiveBtn();
        });
}

void UIOfflineReward::OnShow(const std::any& tuple) {
    // Both parts are checked, and the stretch must be the one waiting, before anything is credited.
    const auto argument = ParseArgument(tuple);
    if (!argument) {
        Fun::LogError("UIOfflineReward: the argument is not \"money,minutes\" of two whole numbers; not opened");
        return;
    }
    // Checked before the claim, so opening the screen again while it is up neither credits money
    // nor resets the answer.
    if (uiState == BaseUIState::SHOW) {
        Fun::LogWarning("UIOfflineReward: already open; nothing more credited");
        return;
    }
    OfflineManager* offline = OfflineManager::Instance();
    // The money is credited here, before the base class opens the screen. A refused claim
    // therefore leaves the screen closed and the player free.
    if (!offline || !offline->CreditPendingClaim(argument->money, argument->minutes)) return;
    BaseUI::OnShow(tuple);
    // Reset at each opening; otherwise the buttons would stay dead after the first answer.
    answered_ = false;
    if (UIGame* hud = UIGame::Registered()) {
        hud->HighlightMoneyPanel(true);
        hud->SetCouponPanelState(true);
    }
    rewardMoney = argument->money;
    ScreenParts::SetText(_singleMoneyText, "+" + std::to_string(rewardMoney));
    const float percent = Config().offlineMultMoney;
    // This is the full multiplied total, including the rewardMoney already credited. Whatever pays
    // or reports the multiplication must use the difference of the two.
    _multMoney = OfflineIncome::Multiplied(rewardMoney, percent);
    ScreenParts::SetText(_multMoneyText, "+" + std::to_string(_multMoney));
    ScreenParts::SetText(_multMoneyHintText, std::to_string(SafeMath::TruncToInt(percent)) + "%");
    minute = argument->minutes;
    RefreshOfflineTimeUI();
    const GameData* economy = GameData::Instance();
    // Exactly one of the two button faces is wanted, and ClickAdsBtn later reads which one is
    // visible to choose its branch.
    const bool coupons = economy && economy->_coupon > 0;
    ScreenParts::Show(_adsRec, !coupons);
    ScreenParts::Show(_couponRec, coupons);
    // Paired with the release in OnHide; a path that closed the screen without it would leave the
    // player held.
    PlayerFreeze::Hold(*this);
}

void UIOfflineReward::RefreshOfflineTimeUI() {
    ScreenParts::Show(_hiredCatPanel, true);
    const int cap = OfflineCapHours();
    ScreenParts::SetText(_offlineCapText, LocalText::Get(249) + std::to_string(cap) + "h");
    // Whole hours and the remaining minutes: 135 becomes "2h15m". The stretch is shown in full
    // even when it exceeds the cap.
    ScreenParts::SetText(_offlineTimeText, std::to_string(minute / 60) + "h" + std::to_string(minute % 60) + "m");
    if (engine::Image* fill = _offlineTimeFillImage.Get()) {
        // A cap of 0 hours shows a full bar.
        const float ratio = cap <= 0 ? 1.0f : static_cast<float>(minute) / static_cast<float>(cap * 60);
        fill->SetFillAmount(std::clamp(ratio, 0.0f, 1.0f));
    }
}

void UIOfflineReward::ClickAdsBtn() {
    if (answered_ || uiState != BaseUIState::SHOW) return;
    // The advert branch leaves answered_ unset, so the player can still take the plain reward
    // afterwards.
    if (ScreenParts::Shown(_adsRec)) {
        AdsManager* ads = AdsManager::inst();
        if (!ads || !ads->IsRewardedAdReady()) {
            UIFailHint::Show(224);
            TDAnalytic::RewardFail("offline");
        }
        return;
    }
    if (!ScreenParts::Shown(_couponRec)) return;
    // Set before the coupon is used, so a second click in the meantime is ignored, and taken back
    // on refusal so that the player can choose again.
    answered_ = true;
    // Only the extra is passed on, as the base sum was credited on opening. With 1000 earned and a
    // total of 3000 it is 2000.
    if (!OfflineIncome::MultiplyForCoupon(_multMoney - rewardMoney)) {
        answered_ = false;
        return;
    }
    GetMoneySuccess(true);
    if (UIGame* hud = UIGame::Registered()) hud->PlayCouponTextEffect();
}

// No money is added here, because OnShow has already credited it. This records the answer, reports
// it and closes.
void UIOfflineReward::ClickReceiveBtn() {
    if (answered_ || uiState != BaseUIState::SHOW) return;
    answered_ = true;
    GetMoneySuccess(false);
}

void UIOfflineReward::GetMoneySuccess(bool multMoney) {
    // A multiplied answer reports the extra alone, a plain one the base sum.
    if (multMoney)
        TDAnalytic::GetOfflineIncome(_multMoney - rewardMoney, true, minute);
    else
        TDAnalytic::GetOfflineIncome(rewardMoney, false, minute);
    OnHide();
    if (UIGame* hud = UIGame::Registered()) {
        // The callback may run after the HUD is gone, so it holds a handle and looks the HUD up
        // again.
        const engine::Handle<UIGame> target(hud);
        hud->PlayMoneyEffect([target] {
            if (UIGame* h = target.Get()) h->PlayMoneyTextEffect();
        });
    }
}

void UIOfflineReward::OnHide() {
    // Never opened (or hidden already): it holds no one and frees no one.
    if (uiState != BaseUIState::SHOW) return;
    if (UIGame* hud = UIGame::Registered()) {
        hud->HighlightMoneyPanel(false);
        hud->HighlightCouponPanel(false);
    }
    // The state check above relies on the base class leaving SHOW here, so a second hide does not
    // release the player twice.
    BaseUI::OnHide();
    PlayerFreeze::Release(*this);
}
