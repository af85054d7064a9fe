#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/Delegate.h"

namespace engine {
class RectTransform;
class SceneObject;
class Transform;
}  // namespace engine

// What the card draw reaches in the screens beside its layer: the HUD's announcement views, its
// upgrade buttons, counters and data panels, and the refusal toast. The root object binds them
// at program start (gameRoot::BindHooks); unbound, a view or button is none and a call does
// nothing. Calls the restaurant also makes (red points, button check, income readout, the
// tutorial overlay) go through the restaurant's ports (HudPort, GuidePort).
struct UpgradeHooks {
    static UpgradeHooks& Get();

    // The localised text of a key; "" for a missing key.
    std::function<std::string(int)> text;

    // ---- HUD (UIGame) ----
    // Shows an announcement view (icon path, text) and returns it; none without a HUD.
    std::function<engine::SceneObject*(const std::string&, const std::string&)> showHintView;
    // Flies a shown view to a HUD element and puts it away.
    Delegate<engine::SceneObject*, engine::Transform*> recycleHintView;
    // The staff and dish upgrade buttons, the fly targets of the views; null without a HUD.
    std::function<engine::Transform*()> npcUpgradeBtn;
    std::function<engine::Transform*()> menuUpgradeBtn;
    // The map button, the spotlight's target of the map tutorial; null without a HUD.
    std::function<engine::RectTransform*()> mapBtn;
    // Shows or hides the staff upgrade button.
    Delegate<bool> setNpcUpgradeBtnActive;
    // The diamond fly effect (its action runs when it lands); the count-up comes with the
    // diamonds themselves (GameData::RefreshDiamond).
    Delegate<std::function<void()>> playDiamondEffect;
    Delegate<> refreshEatSpeedBuff;
    // The panels raised above the draw while it is open: level bar, money, diamonds, income and
    // eat speed (those there are).
    std::function<std::vector<engine::RectTransform*>()> dataViews;

    // ---- Toast (UIFailHint) ----
    // Shows the localised text of the key for its two seconds.
    Delegate<int> showFailHint;

    static std::string Text(int key);
};
