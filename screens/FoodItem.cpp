/*
 * Fills a menu entry from a food order and sends the order to cooking when its button is clicked.
 * MenuItemInit can run repeatedly on one item: each call adds a guest icon, while the dish
 * picture, button listener and pulse are replaced. Dish data comes from the current scene's table
 * through DishRow, and a click ends by clearing the menu list.
 */
#include "screens/FoodItem.h"

#include "data/Common.h"
#include "data/Port.h"
#include "data/RunState.h"
#include "engine/object/TypeRegistry.h"
#include "engine/tween/Ease.h"
#include "engine/tween/UiTweenShortcuts.h"
#include "screens/UICooking.h"
#include "screens/UIMain.h"
#include "simulation/CameraController.h"
#include "simulation/Food.h"
#include "simulation/FoodController.h"
#include "simulation/Guest.h"
#include "simulation/ports/GuidePort.h"

namespace {
// The initialiser registers the fields under these names during static initialisation.
const bool registered = engine::TypeRegistry::Register<FoodItem>("FoodItem")
                            .Field("_genderItemPrefab", &FoodItem::_genderItemPrefab)
                            .Field("_man", &FoodItem::_man)
                            .Field("_woman", &FoodItem::_woman)
                            .Field("_gendersPanel", &FoodItem::_gendersPanel)
                            .Field("_foodIconImage", &FoodItem::_foodIconImage)
                            .Field("timeText", &FoodItem::timeText)
                            .Field("_startCookingBtn", &FoodItem::_startCookingBtn)
                            .Field("_scaleRatio", &FoodItem::_scaleRatio)
                            .Field("_scaleTime", &FoodItem::_scaleTime)
                            .Done();

// Matches the enum's name against the row names, and the first match wins. Null means no tables,
// no entry for the scene or no such dish. The result points into the table itself, so it must not
// be kept beyond the table's life.
const HierarchyFoodLevel* DishRow(EFoodType food) {
    const RunState* tables = RunState::Tables();
    const SceneFoodLevel* dishes = tables ? tables->foodLevelDic.get(Common::GetCurSceneName()) : nullptr;
    if (!dishes) return nullptr;
    const std::string_view name = EFoodTypeName(food);
    for (const auto& row : dishes->foodData)
        if (row.name == name) return &row;
    return nullptr;
}
}  // namespace

void FoodItem::MenuItemInit(Food* food) {
    if (!food) return;
    if (const engine::SceneObject* prefab = _genderItemPrefab.Get()) {
        engine::RectTransform* panel = _gendersPanel.Get();
        // Without a panel the icon goes directly under this item.
        engine::SceneObject* icon =
            engine::SceneObject::Instantiate(prefab, panel ? panel->gameObject() : gameObject());
        const Guest* guest = food->_guest.Get();
        const EGender gender = guest ? guest->_gender : EGender::None;
        if (engine::Image* image = icon->GetComponent<engine::Image>()) {
            // With no guest, or a gender that is neither of these, the icon keeps the prefab's own
            // sprite.
            if (gender == EGender::Woman) image->SetSprite(_woman);
            if (gender == EGender::Man) image->SetSprite(_man);
        }
        icon->SetActive(true);
    }

    // A dish missing from the table keeps an empty icon and time; its button still cooks.
    if (const HierarchyFoodLevel* row = DishRow(food->_foodType)) {
        if (engine::Image* icon = _foodIconImage.Get()) icon->SetSprite("CardIcon/Item/" + row->icon);
        if (engine::Text* time = timeText.Get()) time->SetText(row->time);
    }

    if (engine::Button* button = _startCookingBtn.Get()) {
        // Without this, an item filled a second time would also cook its earlier order on a click.
        button->onClick().RemoveAllListeners();
        // The listener holds handles instead of raw pointers, as it may outlive both objects. A
        // click on a vanished item stops at the check inside.
        const engine::Handle<FoodItem> self(this);
        const engine::Handle<Food> order(food);
        button->onClick().AddListener([self, order] {
            if (FoodItem* item = self.Get()) item->ClickStartCooking(order.Get());
        });
    }

    // One pulse per item, however many orders it shows.
    _pulse.Kill();
    if (auto* rect = dynamic_cast<engine::RectTransform*>(transform())) {
        // Killing a pulse can leave the item mid-swing; the reset keeps the new one from starting
        // at that leftover scale.
        rect->SetLocalScale(glm::vec3(1.0f));
        _pulse = engine::UiTweenShortcuts::Scale(rect, _scaleRatio, _scaleTime)
                     .SetEase(engine::Ease::Linear)
                     .SetLoops(-1, engine::LoopType::Yoyo);
    }
}

void FoodItem::ClickStartCooking(Food* food) {
    // The guide is hidden only while the camera still marks the first guest; later clicks leave it
    // alone.
    if (CameraController* camera = CameraController::Instance(); camera && camera->_isFirstGuest)
        Port<GuidePort>::Get().Hide();
    // Cooking gets the order before the list is cleared, and no member is used after
    // ClearMenuItem, which may remove this item. Each step is skipped by itself when its object is
    // absent.
    if (FoodController* cook = FoodController::Instance()) cook->Cooking(food);
    if (UIMain* main = UIMain::inst())
        if (UICooking* list = main->_uiCooking.Get()) list->ClearMenuItem();
}
