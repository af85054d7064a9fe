#pragma once

#include "engine/object/Component.h"
#include "engine/object/Handle.h"
#include "engine/ui/RectTransform.h"

// The in-game HUD. Here only the counting effects the economy starts; each call counts, and the
// texts they count come with the HUD itself.
class UIGame : public engine::Component {
public:
    // Counts the money text to the current restaurant's money.
    void PlayMoneyTextEffect() { ++moneyEffects; }
    // Counts the diamond text to the diamonds.
    void PlayDiamondTextEffect() { ++diamondEffects; }
    // Counts the income-bonus text to the total income percentage.
    void PlayIncomePctTextEffect() { ++incomePctEffects; }

    // The HUD's bottom and middle panels; the cooking list hides them while it is open.
    engine::Handle<engine::RectTransform> _bottomPanel;
    engine::Handle<engine::RectTransform> _middlePanel;

    int moneyEffects = 0;
    int diamondEffects = 0;
    int incomePctEffects = 0;
};
