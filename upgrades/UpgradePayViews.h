#pragma once

#include <functional>
#include <string>

#include "data/SceneCard.h"
#include "data/UpgradePay.h"
#include "engine/object/Component.h"
#include "engine/object/Handle.h"
#include "engine/object/SceneObject.h"
#include "engine/ui/Text.h"
#include "services/ERewardAdsCallBack.h"

// The pay button of an upgradable item (the furniture panel, a dish cell, a staff cell): five
// views of which one or none shows, by the pay rule, and what a press on it does.
class UpgradePayViews : public engine::Component {
public:
    engine::Handle<engine::SceneObject> _moneyRect;
    engine::Handle<engine::SceneObject> _diamondRect;
    engine::Handle<engine::SceneObject> _adsRect;
    engine::Handle<engine::SceneObject> _nomoneyRect;
    engine::Handle<engine::SceneObject> _maxRect;
    engine::Handle<engine::Text> moneyText;
    engine::Handle<engine::Text> nomoneyText;
    engine::Handle<engine::Text> diamondText;

    enum class Pressed { Nothing, Levelled, AdvertAsked, Toast, Changed };

    static constexpr const char* kNoMoney = "没有钱";

    // The offer for the record over its rows, shown; a fault is logged once per binding.
    const UpgradePay::Quote& ShowFor(const UpDataBase& record, const std::string& scene);
    void Show(const UpgradePay::Quote& quote);
    const UpgradePay::Quote& quote() const { return quote_; }
    // A press on the record of that name (the current restaurant's): pays, asks for the advert
    // of the kind (granted once it pays off: onGranted runs after the level is stored), shows a
    // toast, or shows the new offer when the shown one no longer stands.
    Pressed Press(const std::string& name, ERewardAdsCallBack kind, const Card& card,
                  const std::function<void()>& onGranted);

    // Rewarded adverts are switched on by the advert rules.
    static bool AdvertsAllowed();

private:
    UpgradePay::Quote quote_;
};
