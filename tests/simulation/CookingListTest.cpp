// The cooking list (screens/UICooking, FoodItem) on the first restaurant: its items, its button,
// its progress bar and its guide target.
#include "KitchenFixture.h"
#include "data/Port.h"
#include "engine/input/InputDriver.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "screens/FoodItem.h"
#include "simulation/ports/CookingPort.h"

namespace {

// Places orders, opens the cooking list through its port and compares the items built with those
// orders. Orders go in before Open, because the tests read the list straight after it. Item finds
// an entry by dish name and Icons counts the guests on it. Two tests go on to press a start button
// and follow the result into the cook, the trigger and the menu.
class CookingList : public KitchenFixture {
protected:
    void Open() {
        // Set by hand, since the list is opened directly through the port. The missing-row test
        // later expects it cleared, which would prove nothing had it never been set.
        trigger_->_isCooking = true;
        Port<CookingPort>::Get().Open();
        Port<CookingPort>::Get().ShowFoodRequest();
    }
    engine::SceneObject* Item(const char* dish) const { return list_->_menusPanel->gameObject()->FindChild(dish); }
    static int Icons(engine::SceneObject* item) {
        return item->GetComponent<FoodItem>()->_gendersPanel->gameObject()->childCount();
    }
};

TEST_F(CookingList, ShowsOneItemPerDishWithOneGuestIconPerOrder) {
    Order(EFoodType::Cutlet, EGender::Man);
    Order(EFoodType::Insalata, EGender::Woman);
    Order(EFoodType::Cutlet, EGender::Woman);
    Order(EFoodType::Cutlet, EGender::Man);
    Open();
    ASSERT_TRUE(Port<CookingPort>::Get().Active());
    // Four orders over two dishes give two items: Cutlet with three guests, Insalata with one.
    ASSERT_EQ(list_->_menuItemList.size(), 2u);
    EXPECT_EQ(list_->_menuItemList[0]->name(), "Cutlet");
    EXPECT_EQ(list_->_menuItemList[1]->name(), "Insalata");
    engine::SceneObject* cutlet = Item("Cutlet");
    ASSERT_NE(cutlet, nullptr);
    ASSERT_EQ(Icons(cutlet), 3);
    ASSERT_EQ(Icons(Item("Insalata")), 1);
    const FoodItem* entry = cutlet->GetComponent<FoodItem>();
    const auto* panel = entry->_gendersPanel->gameObject();
    // Icons follow the sequence of that dish's own orders: man, woman, man. The woman who ordered
    // Insalata is not among them.
    EXPECT_EQ(panel->GetChild(0)->GetComponent<engine::Image>()->sprite(), entry->_man);
    EXPECT_EQ(panel->GetChild(1)->GetComponent<engine::Image>()->sprite(), entry->_woman);
    EXPECT_EQ(entry->_foodIconImage->sprite(), "CardIcon/Item/Cutlet");
    EXPECT_EQ(entry->timeText->text(), "5");
    EXPECT_FALSE(list_->_progressBg->gameObject()->activeSelf());

    // Reopened, the list is built afresh.
    list_->OnHide();
    Open();
    EXPECT_EQ(list_->_menuItemList.size(), 2u);
    // Still three, not six: icons left over from the first opening would add up here.
    EXPECT_EQ(Icons(Item("Cutlet")), 3);
    EXPECT_EQ(Port<CookingPort>::Get().GetGuideFood(), list_->_menuItemList[0]->transform());
}

TEST_F(CookingList, TappingAnItemStartsCookingItsDishAndTheBarFillsOverTheTime) {
    Order(EFoodType::Cutlet);
    Food* salad = Order(EFoodType::Insalata);
    Open();
    engine_->Step();
    ASSERT_TRUE(engine::InputDriver::Tap("UIMain/ShowLayer/UICooking/MenusPanel/Insalata/StartBtn"));
    EXPECT_TRUE(list_->_menuItemList.empty()) << "picked: the items go";
    FoodController* cook = FoodController::Instance();
    EXPECT_TRUE(cook->IsHandCooking());
    // Insalata was ordered second, so a cook that just took the oldest order would hold the Cutlet
    // and fail here.
    EXPECT_EQ(cook->_food.Get(), salad);

    // At the chopping station the bar grows from its left end over the dish's 3 s.
    ASSERT_GE(SecondsUntil([&] { return list_->_progressBg->gameObject()->activeInHierarchy(); }, 30.0), 0.0);
    engine::RectTransform* fill = list_->_progressFill.Get();
    const float full = list_->_progressBg->rect().width;
    engine_->RunGameSeconds(1.5);
    // After 1.5 of 3 s the bar is half full; the 2% tolerance allows about 0.06 s of drift.
    EXPECT_NEAR(fill->sizeDelta().x, full / 2, full * 0.02f);
    // Position stays at half the width, so growth leaves the left end in place: a fill 100 wide
    // sits at 50, one 200 wide at 100.
    EXPECT_NEAR(fill->anchoredPosition().x, fill->sizeDelta().x / 2, 0.01f);
    EXPECT_EQ(list_->_progressIcon->sprite(), list_->_chopSprite);
    ASSERT_GE(SecondsUntil([&] { return !cook->IsHandCooking(); }, 30.0), 0.0);
    EXPECT_NEAR(fill->sizeDelta().x, full, 0.01f);
    EXPECT_FALSE(list_->gameObject()->activeSelf());
    ASSERT_TRUE(trigger_->_food);
    EXPECT_EQ(trigger_->_food->_foodType, EFoodType::Insalata);
    // Two orders less the one picked leaves the Cutlet.
    EXPECT_EQ(MenuController::Instance()->GetMenuFoodCount(), 1);
}

TEST_F(CookingList, AnItemWithoutItsDishRowStillCooksNothingAndLetsThePlayerGo) {
    Food* steak = Order(EFoodType::Steak);
    // Renamed after ordering but before opening, so the order exists while the lookup by dish name
    // finds no row.
    Dish("Steak").name = "Gone";
    Open();
    engine::SceneObject* item = Item("Steak");
    ASSERT_NE(item, nullptr);
    const FoodItem* entry = item->GetComponent<FoodItem>();
    EXPECT_EQ(entry->_foodIconImage->sprite(), "");
    EXPECT_EQ(entry->timeText->text(), "");
    entry->_startCookingBtn->Press();
    engine_->RunFrames(2);
    EXPECT_FALSE(list_->gameObject()->activeSelf()) << "the list closes instead of staying empty";
    EXPECT_FALSE(trigger_->_isCooking);
    EXPECT_EQ(GameManager::Instance()->_gameState, EGameState::Playing);
    // The failed start must not use up the order: the same steak is still first in the menu.
    EXPECT_EQ(MenuController::Instance()->GetFirstFood(), steak);
}

TEST_F(CookingList, TheGuideHasNoTargetOnAnEmptyList) {
    Open();
    EXPECT_TRUE(list_->_menuItemList.empty());
    EXPECT_EQ(Port<CookingPort>::Get().GetGuideFood(), nullptr);
    EXPECT_TRUE(Logged(engine::LogType::Error, UICooking::kEmptyGuide));
}

}  // namespace
