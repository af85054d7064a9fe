#pragma once

#include <string>
#include <vector>

#include "core/BaseUI.h"
#include "engine/object/Handle.h"
#include "engine/object/SceneObject.h"
#include "engine/tween/TweenHandle.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "simulation/ports/CookingPort.h"

class Station;

// The cooking list: one item per ordered dish while the player stands at a station, then the
// progress bar of each station of the picked dish's recipe. It has no close button; hand cooking
// closes it.
class UICooking : public BaseUI, public CookingPort {
public:
    std::string _chopSprite;
    std::string _frySprite;
    std::string _ovenSprite;
    std::string _fridgeSprite;
    std::string _coffeeSprite;
    // One dish item (carries a FoodItem).
    engine::Handle<engine::SceneObject> _foodItemPrefab;
    engine::Handle<engine::RectTransform> _menusPanel;
    engine::Handle<engine::Image> _progressIcon;
    // The bar's background; its width is the full bar.
    engine::Handle<engine::RectTransform> _progressBg;
    engine::Handle<engine::RectTransform> _progressFill;
    std::vector<engine::Handle<engine::SceneObject>> _menuItemList;

    // Under the root screen registry, the list is its cooking list unless content names another.
    // Binds the cooking port; loaded inactive with the boot scene, so also once loaded.
    void OnAfterLoad() override;
    void Awake() override;
    void OnDestroy() override;
    void OnInit() override;
    void OnShow(const std::any& tuple) override;
    void OnHide() override;

    // Builds the dish items from the order book.
    void ShowFoodRequest() override;
    // The port's view: shown, opened, hidden.
    bool Active() const override { return gameObject()->activeSelf(); }
    void Open() override { OnOpen(); }
    void Hide() override { OnHide(); }
    // The first dish item (the tutorial's spotlight); null, with an error, on an empty list.
    engine::RectTransform* GetGuideFood() override;
    // The bar of one station, filling over `time` seconds.
    void ShowProgress(Station* station, float time) override;
    void ClearMenuItem();

    static constexpr const char* kEmptyGuide = "新手引导——做饭列表为空";

private:
    void StartStationEffects(Station* station);
    void StopStationEffects(Station* station);

    engine::TweenHandle _progressTween;
    engine::TweenHandle _makeFoodDelay;
    // The furniture animation of the running bar has been started.
    bool _makeFoodStarted = false;
};
