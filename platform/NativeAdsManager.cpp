/*
 * Plays each advert format as a small state machine: bridge calls start it, After timers move it
 * on, and messages to the receiver report the steps. A full-screen advert goes from Idle through
 * Loading, Ready and Showing back to Idle. The banner stays Ready once loaded; its visibility is a
 * flag, with a show counter that outdates display timers still pending. StartAdLoad needs a
 * successful Initialize first, whereas ShowBanner loads without one. Delays are read when a timer
 * is set, other settings when its step runs.
 */
#include "platform/NativeAdsManager.h"

#include <charconv>

#include <nlohmann/json.hpp>

#include "engine/native/NativeBridge.h"
#include "engine/system/Log.h"
#include "engine/system/Random.h"

namespace platform {

using engine::NativeBridge;
using engine::NativeStandIn;
using engine::NativeValue;
using engine::NativeType;
using engine::Log;
using engine::Random;

namespace {

// Without a format or precision, to_chars writes the shortest text that reads back as the same
// double, in no locale: 10.0 gives "10" and 0.01 gives "0.01". No decimal comma can therefore
// split the revenue text.
std::string NumberText(double value) {
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

NativeValue Nothing() { return {}; }

}  // namespace

NativeAdsManager::NativeAdsManager() : NativeStandIn(kClassName) {
    settings_.rewarded.placementId = "standin_reward";
    settings_.interstitial.placementId = "standin_inter";
    settings_.banner.placementId = "standin_banner";
    settings_.interstitial.showDuration = 3.0;

    using T = NativeType;
    AddMethod("StartAdLoad", {}, T::Void, [this](const auto&) { StartAdLoad(); return Nothing(); });
    AddMethod("OnShowBanner", {T::Bool}, T::Void, [this](const auto& args) {
        ShowBanner(std::get<bool>(args[0]));
        return Nothing();
    });
    AddMethod("OnHideBanner", {}, T::Void, [this](const auto&) { HideBanner(); return Nothing(); });
    AddMethod("IsInterstialAdReady", {}, T::Bool, [this](const auto&) { return NativeValue(interstitialReady()); });
    AddMethod("OnShowInterstitalAd", {}, T::Void, [this](const auto&) { Show(Kind::Interstitial); return Nothing(); });
    AddMethod("IsRewardedAdReady", {}, T::Bool, [this](const auto&) { return NativeValue(rewardedReady()); });
    AddMethod("OnShowRewardedAd", {}, T::Void, [this](const auto&) { Show(Kind::Rewarded); return Nothing(); });
    // Formats the game never shows: recorded only.
    for (const char* name : {"OnShowMrec", "OnHideMrec", "OnShowNativeAd", "OnHideNativeAd", "ShowMediationDebugger",
                             "OnShowAppOpen"}) {
        AddMethod(name, {}, T::Void, nullptr);
    }
}

void NativeAdsManager::OnLoaded() {
    // No timer is set here, so initialized_ stays false and StartAdLoad keeps refusing until
    // Initialize is called by hand.
    if (settings_.init == InitResult::Silent) return;
    const bool succeed = settings_.init == InitResult::Succeed;
    // The result is captured by value: changing the init setting during the delay does not alter
    // the answer under way.
    After(settings_.initDelay, [this, succeed] { Initialize(succeed); });
}

void NativeAdsManager::Initialize(bool succeed) {
    // Set before the message goes out, so a receiver that calls StartAdLoad from within
    // "INIT_SUCCEED" gets past its check.
    initialized_ = succeed;
    SendCallback(succeed ? "INIT_SUCCEED" : "INIT_FAIL");
}

void NativeAdsManager::SendCallback(const std::string& event) const {
    NativeBridge::SendMessageToEngine(settings_.receiver, "Callback", event);
}

void NativeAdsManager::SendImpression(const std::string& json) const {
    NativeBridge::SendMessageToEngine(settings_.receiver, "ImpressionCallback", json);
}

void NativeAdsManager::SendRevenue(const std::string& text) const {
    NativeBridge::SendMessageToEngine(settings_.receiver, "OnAdRevenuePaid", text);
}

std::string NativeAdsManager::ImpressionJson(const std::string& adtype, const Unit& unit) const {
    // Every member is text, as the native layer reports them.
    nlohmann::json report = {{"adtype", adtype},
                             {"networkName", unit.networkName},
                             {"placementId", unit.placementId},
                             {"ecpm", NumberText(unit.ecpm)},
                             {"scenes", settings_.scenes}};
    // An indent of -1 keeps the report on one line, and the replace handler turns invalid UTF-8
    // into the replacement character where dump would otherwise throw.
    return report.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The default rewarded unit with ecpm 10 gives "reward,0.01,StandIn,standin_reward". Fields are
// not escaped, so adtype must hold no comma if the revenue is to stay second.
std::string NativeAdsManager::RevenueText(const std::string& adtype, const Unit& unit) {
    // Comma-separated; the revenue of the impression is the second field.
    return adtype + "," + NumberText(unit.ecpm / 1000.0) + "," + unit.networkName + "," + unit.placementId;
}

NativeAdsManager::Unit& NativeAdsManager::UnitOf(Kind kind) {
    switch (kind) {
        case Kind::Rewarded: return settings_.rewarded;
        case Kind::Interstitial: return settings_.interstitial;
        case Kind::Banner: break;
    }
    return settings_.banner;
}

NativeAdsManager::State& NativeAdsManager::StateOf(Kind kind) {
    switch (kind) {
        case Kind::Rewarded: return rewarded_;
        case Kind::Interstitial: return interstitial_;
        case Kind::Banner: break;
    }
    return banner_;
}

const char* NativeAdsManager::AdType(Kind kind) {
    switch (kind) {
        case Kind::Rewarded: return "reward";
        case Kind::Interstitial: return "inter";
        case Kind::Banner: break;
    }
    return "banner";
}

const char* NativeAdsManager::EventPrefix(Kind kind) {
    switch (kind) {
        case Kind::Rewarded: return "REWARD";
        case Kind::Interstitial: return "INTERSTITIAL";
        case Kind::Banner: break;
    }
    return "BANNER";
}

void NativeAdsManager::StartAdLoad() {
    // A refused call is not remembered: a later successful initialisation loads nothing until
    // StartAdLoad is called again.
    if (!initialized_) {
        Log::Warning("Advert stand-in: StartAdLoad before a successful initialisation; nothing loads");
        return;
    }
    Load(Kind::Rewarded);
    Load(Kind::Interstitial);
}

void NativeAdsManager::Load(Kind kind) {
    State& state = StateOf(kind);
    // Starting from Idle alone keeps one finish timer per kind, and makes a retry that comes due
    // after another call began a load do nothing.
    if (state != State::Idle) return;
    state = State::Loading;
    After(UnitOf(kind).loadDelay, [this, kind] { FinishLoad(kind); });
}

bool NativeAdsManager::Fills(const Unit& unit) const {
    switch (unit.fill) {
        case Fill::Always: return true;
        case Fill::Never: return false;
        case Fill::Random: break;
    }
    // A chance of 1 or more fills without a draw, leaving the random sequence where it was. With
    // 0.25, a draw of 0.2 fills and a draw of 0.25 does not.
    if (unit.fillChance >= 1.0f) return true;
    return Random::value() < unit.fillChance;
}

void NativeAdsManager::FinishLoad(Kind kind) {
    State& state = StateOf(kind);
    if (state != State::Loading) return;
    const Unit& unit = UnitOf(kind);
    if (Fills(unit)) {
        state = State::Ready;
        if (kind == Kind::Banner) {
            SendCallback("BANNER_LOADED");
            // Read after the callback, so a receiver that hides the banner there gets no display
            // timer. The id is the latest show's, so two ShowBanner calls during one load lead to
            // a single display.
            if (bannerVisible_) {
                const std::uint64_t id = bannerShowId_;
                After(unit.displayDelay, [this, id] { BannerDisplayed(id); });
            }
        }
        return;
    }
    state = State::Idle;
    if (kind == Kind::Banner) {
        // A banner hidden during its load fails silently and without a retry; the next ShowBanner
        // loads again from Idle.
        if (!bannerVisible_) return;
        SendCallback("BANNER_DISPLAYFAILED");
    }
    if (unit.retryDelay <= 0.0) return;
    After(unit.retryDelay, [this, kind] {
        // A banner hidden meanwhile is not wanted any more.
        if (kind != Kind::Banner || bannerVisible_) Load(kind);
    });
}

void NativeAdsManager::Show(Kind kind) {
    State& state = StateOf(kind);
    // Neither refusal changes the state, and a show with nothing loaded does not start a load
    // either.
    if (state != State::Ready || (kind != Kind::Banner && settings_.displayFails)) {
        SendCallback(std::string(EventPrefix(kind)) + "_DISPLAYFAILED");
        return;
    }
    // Set before displayDelay has passed, so a second show within the delay is refused and the
    // ready query answers false at once.
    state = State::Showing;
    const Unit& unit = UnitOf(kind);
    After(unit.displayDelay, [this, kind] { Displayed(kind); });
    // Both timers count from the show call: a displayDelay of 0.5 and a showDuration of 3 display
    // at 0.5 s and end at 3.5 s.
    After(unit.displayDelay + unit.showDuration, [this, kind] { Ended(kind); });
}

void NativeAdsManager::Displayed(Kind kind) {
    const Unit& unit = UnitOf(kind);
    SendCallback(std::string(EventPrefix(kind)) + "_DISPLAYED");
    SendImpression(ImpressionJson(AdType(kind), unit));
    SendRevenue(RevenueText(AdType(kind), unit));
}

void NativeAdsManager::Ended(Kind kind) {
    if (kind == Kind::Rewarded) {
        if (settings_.rewardEnd == RewardEnd::Rewarded) {
            SendCallback("REWARD_REWARDED");
            if (settings_.duplicateReward) SendCallback("REWARD_REWARDED");
            SendCallback("REWARD_CLOSE");
        } else {
            SendCallback("REWARD_INTERRUPT");
        }
    } else {
        SendCallback("INTERSTITIAL_CLOSE");
    }
    // Goes Idle after the closing messages, so a show made from within them is still refused. It
    // must precede Load, which ignores any state but Idle.
    StateOf(kind) = State::Idle;
    if (settings_.reloadAfterShow) Load(kind);
}

void NativeAdsManager::ShowBanner(bool top) {
    bannerVisible_ = true;
    bannerTop_ = top;
    // A new id drops an earlier display still pending: with a loaded banner and a displayDelay of
    // 2, shows at 0 s and 1 s display once, at 3 s.
    const std::uint64_t id = ++bannerShowId_;
    if (banner_ == State::Ready) {
        After(settings_.banner.displayDelay, [this, id] { BannerDisplayed(id); });
    } else {
        Load(Kind::Banner);  // displayed once loaded; nothing more while a load runs
    }
}

void NativeAdsManager::HideBanner() {
    bannerVisible_ = false;
    // Outdates a pending display even if the banner is shown again before it comes due. The loaded
    // state is kept, so that next show needs no new load.
    ++bannerShowId_;
}

void NativeAdsManager::BannerDisplayed(std::uint64_t showId) {
    // Hidden or shown again since: that show's display is the one that counts.
    if (showId != bannerShowId_ || !bannerVisible_) return;
    // The banner is not used up by this, so each later show that gets here reports another
    // impression and revenue.
    SendCallback("BANNER_DISPLAYED");
    SendImpression(ImpressionJson(AdType(Kind::Banner), settings_.banner));
    SendRevenue(RevenueText(AdType(Kind::Banner), settings_.banner));
}

}  // namespace platform
