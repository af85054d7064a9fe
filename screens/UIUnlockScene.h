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
#include "simulation/ports/UnlockScenePort.h"

// The offer of a locked restaurant at its street door: its picture, name and price and one payment
// button, by money when the money covers the price, else by one coupon when the player has any,
// else an advert button (which asks for no advert). Paying unlocks the restaurant and walks in.
//
// In the street no restaurant is loaded, so the money is that of the restaurant the player has
// just walked out of, which also pays. The purchase is the RestaurantUnlock action: paid, unlocked
// and the level score of the restaurant left reset, saved once before the screen closes and the
// new restaurant loads. Name and price are worked out afresh at every opening: the configured
// prices of the second to fourth restaurants, else the restaurant table's; a restaurant with
// neither shows no payment button.
class UIUnlockScene : public BaseUI, public UnlockScenePort {
public:
    engine::Handle<engine::Button> _getBtn;
    engine::Handle<engine::Button> _refuseBtn;
    engine::Handle<engine::Image> _sceneImage;
    engine::Handle<engine::Text> _sceneNameText;
    engine::Handle<engine::Text> _sceneShellPrice;
    engine::Handle<engine::Text> _moneyText;
    engine::Handle<engine::RectTransform> _adsBtn;
    engine::Handle<engine::RectTransform> _moneyBtn;
    engine::Handle<engine::RectTransform> _couponBtn;
    int _unlockPrice = 0;
    std::string _sceneName;
    // Set by a successful unlock; read and cleared once the restaurant is set up.
    bool _isFirstUnlock = false;

    // Binds the unlock-screen port; loaded inactive with the boot scene, so also once loaded.
    void Awake() override;
    void OnAfterLoad() override;
    void OnDestroy() override;
    void OnInit() override;
    // The argument is the locked restaurant's scene name.
    void OnShow(const std::any& tuple) override;
    void OnHide() override;
    void UnlockNewScene();
    void UnlockSuccess();
    void Refuse() { OnHide(); }
    // The name key and price of a restaurant: the configured ones, else the restaurant table's;
    // no value when neither knows it.
    struct Offer {
        int nameKey = 0;
        int price = 0;
    };
    static std::optional<Offer> OfferOf(const std::string& sceneName);
    // The port's view: shown, opened for a restaurant, the flag of a restaurant just bought.
    bool Active() const override { return gameObject()->activeSelf(); }
    void Open(const std::string& sceneName) override { OnOpen(sceneName); }
    bool FirstUnlockPending() const override { return _isFirstUnlock; }
    void ClearFirstUnlock() override { _isFirstUnlock = false; }

    // The restaurant whose money is shown and paid.
    static std::string PayingScene();
    // Taps on the advert variant with no advert to show.
    int adsRefused = 0;

private:
    // Set by the first payment; the button does nothing more until the screen hides.
    bool paying_ = false;
};
