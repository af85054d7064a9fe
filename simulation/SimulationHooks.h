#pragma once

#include <functional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "core/Delegate.h"
#include "data/EFoodType.h"
#include "simulation/EGender.h"

class Station;
namespace engine {
class RectTransform;
}

// The calls the restaurant makes to the screens and the services above it (the HUD, the
// tutorial overlay, the cooking list, the card draw, analytics, adverts). They cannot be
// included from here, so the root object binds each hook at program start (gameRoot::BindHooks);
// the calls stay synchronous and in the order the restaurant makes them. An unbound hook does
// what a missing screen would: nothing, or false / none.
struct SimulationHooks {
    static SimulationHooks& Get();

    // ---- HUD (UIGame) ----
    // The HUD's scene object is active.
    std::function<bool()> hudActive;
    // Opens the HUD (OnOpen with no argument).
    Delegate<> openHud;
    Delegate<> hideHud;
    Delegate<float> refreshLevelProgress;
    Delegate<EFoodType, float, bool> refreshPreIncomeInfo;
    Delegate<> playMoneyTextEffect;
    // The money fly effect; the action runs when it lands (may be empty).
    Delegate<std::function<void()>> playMoneyEffect;
    Delegate<> refreshRedPoint;
    // The HUD's hint of delivery boxes standing.
    Delegate<> checkBoxHint;
    Delegate<> playIncomePctTextEffect;
    // The HUD shows or hides its upgrade and map buttons (and places hired staff not yet there).
    Delegate<> checkBtnActive;
    // The HUD's furniture-upgrade button: shown or hidden; null without a HUD, for the mask.
    Delegate<bool> setFurBtnActive;
    std::function<engine::RectTransform*()> furBtn;
    Delegate<bool> highlightShopBtn;
    Delegate<> clearGuestSprite;
    Delegate<bool, EGender> refreshChefServerCount;
    Delegate<bool, EGender> refreshWaiterServerCount;
    Delegate<bool, EGender> refreshCashierServerCount;
    Delegate<bool> setBtnInter;
    // The HUD's level-progress panel, for the tutorial's mask; null without a HUD.
    std::function<engine::RectTransform*()> levelProgressPanel;

    // ---- Tutorial overlay (UIGuide) ----
    // ShowDialogue(local position, text key, action on next, forced).
    Delegate<glm::vec3, int, std::function<void()>, bool> showDialogue;
    Delegate<> hideGuide;
    std::function<bool()> guideActive;
    // OpenGuideMask(shape: 0 none, 1 rectangle, 2 circle, target).
    Delegate<int, engine::RectTransform*> openGuideMask;
    Delegate<bool> setFingerGuide;
    // The pointing-finger hint is shown.
    std::function<bool()> fingerShown;

    // ---- Tutorial floor path (RenderTitlePath) ----
    // Redraws the path along the world points; an empty list clears it.
    Delegate<std::vector<glm::vec3>> updateTitlePath;
    // The path renderer's outline highlight switched on or off.
    Delegate<bool> titlePathHighlight;
    // The highlight refreshed after a redraw.
    Delegate<> refreshTitlePathHighlight;

    // ---- Cooking list (UICooking) ----
    Delegate<> openCooking;
    Delegate<> cookingShowFoodRequest;
    Delegate<Station*, float> cookingShowProgress;
    Delegate<> hideCooking;
    std::function<bool()> cookingActive;
    std::function<engine::RectTransform*()> cookingGuideFood;

    // ---- Other screens ----
    std::function<bool()> drawCardActive;
    // Opens the card draw with the score it consumes.
    Delegate<int> openDrawCard;
    Delegate<int> delayOpenDrawCard;
    std::function<bool()> loadingActive;
    std::function<bool()> unlockSceneActive;
    Delegate<std::string> openUnlockScene;
    // The staff hire panel (UINpcOrCook): shown; opened with how it was opened ("1": by a staff
    // member waiting to be hired).
    std::function<bool()> npcOrCookActive;
    Delegate<std::string> openNpcOrCook;
    // The shop and furniture-interaction panels are shown.
    std::function<bool()> shopActive;
    std::function<bool()> interactActive;
    // The in-scene reward pop-up with a boxed EExtraReward value.
    Delegate<int> openExtraReward;

    // ---- Scene switches ----
    // The loading screen of a switch: opened, its bar set (0..1), hidden.
    Delegate<> openLoading;
    Delegate<float> refreshLoadingProgress;
    Delegate<> hideLoading;
    // The street HUD (UIOutScene).
    Delegate<> openOutSceneHud;
    Delegate<> hideOutSceneHud;
    // The restaurant map is hidden and the upgrade lists drop the old restaurant's data.
    Delegate<> hideSceneSelect;
    Delegate<> clearPreSceneData;
    // The unlock screen's flag of a restaurant just bought; cleared once its first entry is told.
    std::function<bool()> firstUnlockPending;
    Delegate<> clearFirstUnlock;
    Delegate<> firstEnterScene;

    // ---- HUD buff panels (the timed income buff) ----
    // ShowTVBuffPanel(seconds left, end action); ShowIncomeProgressPanel(fraction, seconds, end).
    Delegate<float, std::function<void()>> showTVBuffPanel;
    Delegate<float, float, std::function<void()>> showIncomeProgressPanel;
    Delegate<> closeTVBuffPanel;
    Delegate<> closeIncomeProgressPanel;
    Delegate<> refreshIncomeBuff;

    // ---- Start-up (scene bundles) ----
    // Loads the restaurant's scene bundle (scene name, bundle key) into the running game; the
    // action runs once the scene is in.
    Delegate<std::string, std::string, std::function<void()>> loadSceneBundle;
    // The same with an action for a bundle that cannot be had or whose scene does not load.
    Delegate<std::string, std::string, std::function<void()>, std::function<void()>> loadSceneBundleOrFail;
    // Fetches a bundle by its full path into the download cache without loading it; the action
    // runs when it has arrived (not when it failed).
    Delegate<std::string, std::function<void()>> preloadBundle;

    // ---- Services (analytics, adverts, developer list) ----
    Delegate<std::string> completeGuide;
    Delegate<> setUserProperties;
    Delegate<> enterGame;
    Delegate<std::string> showSceneReward;
    Delegate<> adsInit;
    Delegate<> showBannerAds;
    Delegate<> whiteListCheck;
};
