/*
 * Formats numbers and adjusts views for the upgrade screens: text for values, room for the advert
 * banner, and one-off particle effects.
 */
#include "upgrades/UpgradeUi.h"

#include <fmt/format.h>

#include "core/AutoDestroy.h"
#include "screens/UIMain.h"
#include "services/MyAds.h"

// Up to seven significant digits without trailing zeros: 2.5 stays 2.5, and 12345678 gives
// 1.234568e+07.
std::string UpgradeUi::General(float value) { return fmt::format("{:.7g}", value); }

std::string UpgradeUi::OneDecimal(float value) { return fmt::format("{:.1f}", value); }

void UpgradeUi::BannerAdaptive(engine::RectTransform* area, BannerArea& pose) {
    if (!area) return;
    // The pose is kept from the first call and each result is computed from it, so repeated calls
    // do not shrink the area further. With the banner a height of 1000 becomes 832 and y 0 becomes
    // 84.
    if (!pose.stored) {
        pose.stored = true;
        pose.defPos = area->anchoredPosition();
        pose.defSize = area->sizeDelta();
    }
    const MyAds* ads = MyAds::Existing();
    const bool banner = ads && ads->_gameOpenBanner;
    area->SetSizeDelta(banner ? pose.defSize - glm::vec2(0.0f, 168.0f) : pose.defSize);
    area->SetAnchoredPosition(banner ? pose.defPos + glm::vec2(0.0f, 84.0f) : pose.defPos);
}

void UpgradeUi::PlayCopy(const engine::Handle<engine::ParticleSystem>& effect) {
    const engine::ParticleSystem* source = effect.Get();
    UIMain* main = UIMain::inst();
    if (!source || !main) return;
    // The copy hangs under the main screen, so it does not depend on the source staying shown.
    engine::SceneObject* copy = engine::SceneObject::Instantiate(source->gameObject(), main->gameObject());
    copy->transform()->SetPosition(source->transform()->position());
    copy->SetActive(true);
    if (auto* particles = copy->GetComponent<engine::ParticleSystem>()) particles->Play();
    copy->AddComponent<AutoDestroy>();
}
