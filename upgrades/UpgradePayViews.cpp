/*
 * Turns an upgrade record into an offer, shows it on the pay button and carries out a press.
 * ShowFor asks UpgradePay::Rule for a quote and Show keeps it in quote_, which Press hands to
 * UpgradePurchase::Buy to be checked against the present state, so an offer has to be shown before
 * a press. Money and diamonds are settled within Buy; an advert is settled later, when its reward
 * handler calls UpgradePurchase::Grant.
 */
#include "upgrades/UpgradePayViews.h"

#include "core/Fun.h"
#include "data/UpgradeLevels.h"
#include "engine/object/TypeRegistry.h"
#include "screens/UIFailHint.h"
#include "screens/UIMain.h"
#include "services/AdsManager.h"
#include "services/MyAds.h"
#include "upgrades/UpgradePurchase.h"
#include "upgrades/UpgradeUi.h"

namespace {
const bool registered = engine::TypeRegistry::Register<UpgradePayViews>("UpgradePayViews")
                            .Field("_moneyRect", &UpgradePayViews::_moneyRect)
                            .Field("_diamondRect", &UpgradePayViews::_diamondRect)
                            .Field("_adsRect", &UpgradePayViews::_adsRect)
                            .Field("_nomoneyRect", &UpgradePayViews::_nomoneyRect)
                            .Field("_maxRect", &UpgradePayViews::_maxRect)
                            .Field("moneyText", &UpgradePayViews::moneyText)
                            .Field("nomoneyText", &UpgradePayViews::nomoneyText)
                            .Field("diamondText", &UpgradePayViews::diamondText)
                            .Done();

void Toast(const std::string& text) {
    UIMain* main = UIMain::inst();
    if (BaseUI* hint = main ? main->_uiFailHint.Get() : nullptr) hint->OnOpen(text);
}
}  // namespace

bool UpgradePayViews::AdvertsAllowed() {
    const MyAds* ads = MyAds::Existing();
    return ads && ads->_showRewardAds && ads->_showAds;
}

const UpgradePay::Quote& UpgradePayViews::ShowFor(const UpDataBase& record, const std::string& scene) {
    std::string why;
    const auto rows = UpgradeLevels::Of(record, scene, &why);
    // Missing rows are passed on as null rather than stopping here, so the rule decides and the
    // button is still updated.
    UpgradePay::Quote quote = UpgradePay::Rule(record, rows ? &*rows : nullptr, UpgradePay::Current(AdvertsAllowed()));
    if (quote.state == UpgradePay::State::Hidden)
        Fun::LogWarning("Upgrade \"" + record._name + "\" offers nothing: " + (why.empty() ? quote.fault : why));
    Show(quote);
    // The member is returned, not the local quote, so the reference outlives this call but changes
    // with the next Show.
    return quote_;
}

void UpgradePayViews::Show(const UpgradePay::Quote& quote) {
    quote_ = quote;
    using State = UpgradePay::State;
    // One state is compared against each view, so two can't show together, and Hidden matches
    // none, which leaves the button empty.
    UpgradeUi::Show(_moneyRect, quote.state == State::Money);
    UpgradeUi::Show(_diamondRect, quote.state == State::Diamond);
    UpgradeUi::Show(_adsRect, quote.state == State::Advert);
    UpgradeUi::Show(_nomoneyRect, quote.state == State::NoMoney);
    UpgradeUi::Show(_maxRect, quote.state == State::Max);
    UpgradeUi::SetText(moneyText, quote.costText);
    UpgradeUi::SetText(nomoneyText, quote.costText);
    UpgradeUi::SetText(diamondText, quote.diamondPrice ? std::to_string(*quote.diamondPrice) : std::string());
}

UpgradePayViews::Pressed UpgradePayViews::Press(const std::string& name, ERewardAdsCallBack kind, const Card& card,
                                                const std::function<void()>& onGranted) {
    const UpgradePurchase::Result result = UpgradePurchase::Buy(name, quote_, AdvertsAllowed());
    // Comes before the outcome: a stale offer is replaced on the button, and the player has to
    // press again to accept the new one.
    if (result.press.recomputed) {
        Show(result.press.quote);
        return Pressed::Changed;
    }
    switch (result.press.outcome) {
        case UpgradePay::Outcome::PayMoney:
        // Levelled says the level was bought; a failed write does not change the answer.
        case UpgradePay::Outcome::PayDiamond: return result.levelled ? Pressed::Levelled : Pressed::Nothing;
        case UpgradePay::Outcome::Advert: {
            AdsManager* bridge = AdsManager::Ensure();
            MyAds* ads = MyAds::Instance();
            if (!bridge || !ads || !bridge->IsRewardedAdReady()) {
                UIFailHint::Show(224);
                return Pressed::Toast;
            }
            const std::shared_ptr<UpDataBase> record = UpDataBase::GetUpData(name);
            if (!record) return Pressed::Nothing;
            // What the reward is for is fixed now; the cell may show another item by then.
            const UpgradePurchase::Request request = UpgradePurchase::RequestFor(*record, result.press.quote);
            // Both captures are copies and this component is not among them, so the handler itself
            // does not depend on the cell. onGranted runs only if Grant accepts, and the handler
            // is in place before the advert is asked for.
            ads->SetRewardHandler(kind, [request, onGranted] {
                if (UpgradePurchase::Grant(request) && onGranted) onGranted();
            });
            ads->OnShowRewardAds(kind, &card);
            return Pressed::AdvertAsked;
        }
        case UpgradePay::Outcome::MaxToast: UIFailHint::Show(236); return Pressed::Toast;
        case UpgradePay::Outcome::NoMoneyToast: Toast(kNoMoney); return Pressed::Toast;
        case UpgradePay::Outcome::Nothing: break;
    }
    return Pressed::Nothing;
}
