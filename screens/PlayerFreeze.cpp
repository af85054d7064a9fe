/*
 * Ties the pan gesture to a flag on each screen: Hold sets the flag and switches the gesture off,
 * while Release clears it and switches the gesture on only when Holders finds no other open
 * screen.
 */
#include "screens/PlayerFreeze.h"

#include "core/BaseUI.h"
#include "engine/object/SceneObject.h"
#include "screens/UIMain.h"
#include "simulation/GameManager.h"

namespace {
bool OpenHolder(const BaseUI* screen) {
    // The flag alone is not enough: a screen hidden or deactivated without Release still carries
    // it.
    return screen->holdsPlayer && screen->uiState == BaseUIState::SHOW && !screen->IsDestroying() &&
           screen->gameObject()->activeInHierarchy();
}
}  // namespace

void PlayerFreeze::Hold(BaseUI& screen) {
    screen.holdsPlayer = true;
    if (GameManager* flow = GameManager::Instance()) flow->SetPanGustureState(false);
}

bool PlayerFreeze::Release(BaseUI& screen) {
    screen.holdsPlayer = false;
    if (Holders(&screen) > 0) return false;
    if (GameManager* flow = GameManager::Instance()) flow->SetPanGustureState(true);
    return true;
}

int PlayerFreeze::Holders(const BaseUI* except) {
    const UIMain* main = UIMain::inst();
    if (!main) return 0;
    int count = 0;
    for (const BaseUI* screen : main->gameObject()->GetComponentsInChildren<BaseUI>(false))
        if (screen != except && OpenHolder(screen)) ++count;
    return count;
}
