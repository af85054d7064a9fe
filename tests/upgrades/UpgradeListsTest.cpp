// The three upgrade lists on the first restaurant's bundled tables: what each lists, in which
// order, where the red point goes, and the texts of the cells and the tab bar's totals.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/BuffDataBase.h"
#include "data/Common.h"
#include "data/GameData.h"
#include "data/LocalText.h"
#include "data/UpDataBase.h"
#include "engine/object/SceneObject.h"
#include "engine/system/StoredSettings.h"
#include "services/MyAds.h"
#include "support/RestaurantFixture.h"
#include "upgrades/CardEffects.h"
#include "upgrades/CurSelectFur.h"
#include "upgrades/FoodItemOSA.h"
#include "upgrades/FoodItemViewsHolder.h"
#include "upgrades/FoodOSA.h"
#include "upgrades/FurnitureCellViewsHolder.h"
#include "upgrades/FurnitureItemOSA.h"
#include "upgrades/FurnitureItemViewsHolder.h"
#include "upgrades/FurnitureOSA.h"
#include "upgrades/ItemUpPageOSA.h"
#include "upgrades/ItemUpTableOSA.h"
#include "upgrades/NpcItemOSA.h"
#include "upgrades/UIItemUpgrate.h"

namespace {

// Fills the save with drawn cards, placed pieces and levels, opens the upgrade screen on a tab and
// reads back what its lists, cells and tab bar show. SetUp opens a restaurant with five placed
// pieces and one dish and marks the card guides as done. Draw creates the level 1 records that
// SetLevel later changes, so it comes first for furniture. The screen is a registered object
// shared by the helpers, and a list already open shows a changed record or sum only after its
// Refresh.
class UpgradeListsTest : public RestaurantFixture {
protected:
    void SetUp() override {
        RestaurantFixture::SetUp();
        ASSERT_TRUE(OpenRestaurant({1, 2, 3, 4, 5}, {EFoodType::Insalata}));
        for (const char* key : {"FirstCardGuide", "SecondCardGuide", "ThirdCardGuide"})
            engine::StoredSettings::SetInt(key, 1);
    }
    // Cards taken as the draw takes them (records at level 1).
    static void Draw(const std::vector<std::string>& ids) {
        std::vector<Card> cards;
        // Each id must name an existing card, as the result is dereferenced without a check.
        for (const std::string& id : ids) cards.push_back(*Common::GetCardById(id));
        CardEffects::Take(cards);
    }
    // Both ends are included: Ids(1, 4) gives "1" to "4", and a start above the end gives an empty
    // list.
    static std::vector<std::string> Ids(int from, int to) {
        std::vector<std::string> ids;
        for (int id = from; id <= to; ++id) ids.push_back(std::to_string(id));
        return ids;
    }
    // Records the purchase and the unlock in the first scene but takes no card, so a piece can be
    // placed without having been drawn.
    void Place(const std::string& id) {
        Economy()->SavePurchasedFurniture(std::stoi(id));
        Economy()->SaveUnlockFurniture("scene1", std::stoi(id));
    }
    // Changes the live record in place and saves nothing. The record must exist already, from Draw
    // for furniture or from the restaurant's opening for the free dish.
    static void SetLevel(const std::string& name, int level) {
        auto record = UpDataBase::GetUpData(name);
        ASSERT_TRUE(record) << name;
        record->_level = level;
    }
    // Tab 0 is furniture, 1 the dishes and 2 the staff. The index travels in a std::any and must
    // be an int there. A tab that does not exist leads to the first one, so the caller cannot
    // assume the page it asked for.
    static UIItemUpgrate* Open(int tab) {
        UIItemUpgrate* screen = UIItemUpgrate::Registered();
        screen->OnOpen(std::any(tab));
        return screen;
    }
    static FurnitureOSA* Furniture() { return UIItemUpgrate::Registered()->_pageOSA->furnitureOSA.Get(); }
    // Keeps the order of the list's data, so a comparison with it checks the sorting as well as
    // the content.
    static std::vector<std::string> Listed() {
        std::vector<std::string> names;
        for (const Card& card : Furniture()->Data) names.push_back(card.name);
        return names;
    }
    // The first furniture card of a card level.
    static std::string FurnitureOfLevel(const std::string& level) {
        // Takes the first match in table order; an empty string means that no card has this level,
        // which the caller has to rule out before using it as an id.
        for (const Card& card : Common::GetSceneFurList())
            if (card.LEVEL == level) return card.id;
        return "";
    }
    // Null stands for a missing node as well as for a node without this component. The path ends
    // in the card's name, because cells are named after their cards.
    template <class Cell>
    static Cell* CellNamed(const std::string& path) {
        engine::SceneObject* node = engine::SceneObject::Find(path);
        return node ? node->GetComponent<Cell>() : nullptr;
    }
};

// One row of the listing test. The expected length follows from it: the five pieces placed by
// SetUp, plus one when listed is true.
struct ListingCase {
    const char* name;
    int drawn;                // cards 1..drawn taken
    const char* placedLevel;  // one more furniture of this card level placed; null: none
    bool listed;              // that piece is listed
};

class FurnitureListing : public UpgradeListsTest, public ::testing::WithParamInterface<ListingCase> {};

TEST_P(FurnitureListing, PlacedFurnitureOfTheLevelsReachedIsListed) {
    const ListingCase& c = GetParam();
    // With four cards drawn the list still holds five names: the starting pieces are listed
    // because they are placed, while the draw decides whether the next card level counts as
    // reached.
    Draw(Ids(1, c.drawn));
    std::string extra;
    if (c.placedLevel) {
        extra = FurnitureOfLevel(c.placedLevel);
        ASSERT_FALSE(extra.empty());
        Place(extra);
    }
    Open(0);
    const std::vector<std::string> names = Listed();
    // The bound keeps the copy inside a list shorter than five, so such a list fails the
    // comparison instead of being read past its end.
    const std::vector<std::string> first(names.begin(), names.begin() + std::min<std::size_t>(5, names.size()));
    EXPECT_EQ(first, (std::vector<std::string>{"Zhuozi1", "Yizi1", "Yizi2", "Caiban", "Shouyintai"}));
    if (c.placedLevel) {
        const std::string name = Common::GetCardById(extra)->name;
        EXPECT_EQ(std::find(names.begin(), names.end(), name) != names.end(), c.listed) << name;
    }
    // The exact length rules out any further piece slipping into the list unnoticed.
    EXPECT_EQ(names.size(), 5u + (c.listed ? 1u : 0u));
}

// The first two rows differ only in the fifth card: without it the extra level 1 piece stays out
// and five names remain, with it there are six. The third row skips a level, and its piece stays
// out even though it is placed.
const ListingCase kListings[] = {
    {"FirstLevelIncomplete", 4, "1", false},
    {"FirstLevelCompleteListsTheNext", 5, "1", true},
    {"TwoLevelsAboveIsNotListed", 5, "2", false},
    {"NothingExtra", 5, nullptr, false},
};
// Uses the row's name as the test's suffix, so names must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, FurnitureListing, ::testing::ValuesIn(kListings),
                         [](const ::testing::TestParamInfo<ListingCase>& i) { return std::string(i.param.name); });

TEST_F(UpgradeListsTest, FurnitureAtLevelFiveComesLastAndTheCheapestEarlierCellHoldsTheRedPoint) {
    Draw(Ids(1, 5));
    SetLevel("Zhuozi1", 5);
    // Leaves exactly the price of one level 1 upgrade and no diamonds, so the red point depends on
    // money alone.
    Economy()->RefreshMoney(15 - Economy()->Money());
    Economy()->RefreshDiamond(-Economy()->_diamond);
    Open(0);
    EXPECT_EQ(Listed(), (std::vector<std::string>{"Yizi1", "Yizi2", "Caiban", "Shouyintai", "Zhuozi1"}));
    // Four cells at level 1 cost 15 each: the first of them wins the tie.
    ASSERT_TRUE(Furniture()->leastMoneyItem);
    EXPECT_EQ(Furniture()->leastMoneyItem->cardName, "Yizi1");
    EXPECT_EQ(Furniture()->_curSelectFurName, "Yizi1") << "the selection follows the red point";
    for (const char* name : {"Yizi2", "Caiban", "Shouyintai", "Zhuozi1"}) {
        auto* cell = CellNamed<FurnitureItemOSA>(std::string("PageFurniture/Grid/Content/") + name);
        ASSERT_TRUE(cell) << name;
        EXPECT_FALSE(cell->_redPointImage->gameObject()->activeSelf()) << name;
    }
    // A cheaper cell later on takes it over.
    SetLevel("Yizi1", 2);
    // SetLevel touched only the record; the list picks its cheapest cell anew here. Yizi1 at level
    // 2 no longer costs the least, so the next of the cells at 15 wins.
    Furniture()->Refresh();
    EXPECT_EQ(Furniture()->leastMoneyItem->cardName, "Yizi2");
    EXPECT_FALSE(
        CellNamed<FurnitureItemOSA>("PageFurniture/Grid/Content/Yizi1")->_redPointImage->gameObject()->activeSelf());
    // Nothing payable: no red point, the selection stays.
    Economy()->RefreshMoney(-Economy()->Money());
    Furniture()->Refresh();
    EXPECT_FALSE(Furniture()->leastMoneyItem);
    // The selection moves with a red point but is not cleared when there is none, so it keeps the
    // last cell that held it.
    EXPECT_EQ(Furniture()->_curSelectFurName, "Yizi2");
}

// Each page of the carousel is its kind's view, holding the grid on its root, and each grid's
// cells are its kind's cell holders.
TEST_F(UpgradeListsTest, EachPageAndCellIsHeldByItsKindsView) {
    Draw(Ids(1, 5));
    UIItemUpgrate* screen = Open(0);
    ItemUpPageOSA* pages = screen->_pageOSA.Get();
    // Pages are found by index, furniture at 0 and dishes at 1, and only while visible. The cast
    // gives null for a missing holder as well as for one of another kind.
    auto* page = dynamic_cast<FurnitureItemViewsHolder*>(pages->_list->GetItemViewsHolderIfVisible(0));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->pageType, EUpgratePageType::Furniture);
    EXPECT_EQ(page->furnitureOSA.Get(), pages->furnitureOSA.Get());
    auto* cell = dynamic_cast<FurnitureCellViewsHolder*>(Furniture()->_list->GetItemViewsHolderIfVisible(0));
    ASSERT_NE(cell, nullptr);
    ASSERT_NE(cell->furItem(), nullptr);
    // A card shown through the holder lands in its cell.
    const std::optional<Card> card = Common::GetCardById("3");
    ASSERT_TRUE(card);
    cell->RefreshData(*card);
    EXPECT_EQ(cell->furItem()->cardName, card->name);
    // The dish page has to be brought into view first, or its holder could not be asked for.
    ASSERT_TRUE(Tap("TabFood"));
    auto* food = dynamic_cast<FoodItemViewsHolder*>(pages->_list->GetItemViewsHolderIfVisible(1));
    ASSERT_NE(food, nullptr);
    EXPECT_EQ(food->foodOSA.Get(), pages->foodOSA.Get());
}

TEST_F(UpgradeListsTest, TheTabBarTotalsFollowThePage) {
    Draw(Ids(1, 5));
    UIItemUpgrate* screen = Open(0);
    ItemUpTableOSA* bar = screen->_tableOSA.Get();
    // Five placed pieces at level 1, 10 per mille each.
    EXPECT_EQ(bar->_totalIncomeText->text(), "+5.0%");
    // Counts what is unlocked against the whole furniture table, whose size is read from the data
    // rather than written here.
    EXPECT_EQ(bar->_curUnlockCount->text(), "5");
    EXPECT_EQ(bar->_totalUnlockCount->text(), "/" + std::to_string(Common::GetSceneFurList().size()));
    EXPECT_TRUE(bar->_incomeRect->activeSelf());
    ASSERT_TRUE(Tap("TabFood"));
    EXPECT_FALSE(bar->_incomeRect->activeSelf());
    EXPECT_EQ(bar->_curUnlockCount->text(), "1") << "the free dish's record";
    // The scene's dish list leaves out the free dish, so one is added to match the count on the
    // left, which includes it.
    EXPECT_EQ(bar->_totalUnlockCount->text(), "/" + std::to_string(Common::GetSceneFoodList().size() + 1));
    EXPECT_EQ(bar->TabCount(), 2) << "no staff yet";
}

TEST_F(UpgradeListsTest, TheDishCellShowsIncomeTimeAndTheNextGainAsADifferenceOfIncomes) {
    Draw(Ids(1, 5));
    BuffDataBase::SaveBuffData(
        std::make_shared<BuffDataBase>("incomePct1", EBuffType::IncomePct, 50.0f, true, DateTime(), -1.0f));
    Open(1);
    auto* cell = CellNamed<FoodItemOSA>("PageFood/Grid/Content/Insalata");
    ASSERT_TRUE(cell);
    // Both incomes are computed with the buff saved above. The cell shows the gain as their
    // difference: incomes of 30 and 45 would give "+15", not the plain 45.
    const int now = *Common::GetFoodIncome(EFoodType::Insalata);
    const int next = *Common::GetNextLevelFoodPrice(EFoodType::Insalata, 2);
    EXPECT_EQ(cell->_curBuffText->text(), std::to_string(now));
    EXPECT_EQ(cell->_nextBuffText->text(), "+" + std::to_string(next - now));
    EXPECT_EQ(cell->_levelText->text(), "LV 1");
    SetLevel("Insalata", 20);
    // The cell found earlier is read again after this, so the refresh must fill the same cell
    // rather than build a new one.
    UIItemUpgrate::Registered()->_pageOSA->foodOSA->Refresh();
    EXPECT_EQ(cell->_levelText->text(), LocalText::Get(285));
    EXPECT_FALSE(cell->_upBtn->gameObject()->activeSelf()) << "no pay button at the top level";
}

TEST_F(UpgradeListsTest, TheStaffCellAddsTheRolesCardBuffsToItsRecord) {
    // Hired before the screen is first opened, so the staff tab is there to tap. Hiring after a
    // first opening does not add it, as the last test shows.
    ASSERT_TRUE(HireStaff("Cook1"));
    BuffDataBase::SaveBuffData(
        std::make_shared<BuffDataBase>("cookingPct1", EBuffType::CookingSpeedPct, 10.0f, true, DateTime(), -1.0f));
    Open(2);
    ASSERT_TRUE(Tap("TabNpc"));
    auto* cell = CellNamed<NpcItemOSA>("PageNpc/Grid/Content/Cook1");
    ASSERT_TRUE(cell);
    // The 15 is the 10 of the card buff plus 5 from the cook's own record.
    EXPECT_EQ(cell->_curBuffText->text(), LocalText::Get(302) + "+15%");
    EXPECT_EQ(cell->_nextBuffText->text(), "+5%") << "the next row's value as stored";
    EXPECT_EQ(cell->_levelText->text(), "LV 1");
}

TEST_F(UpgradeListsTest, OnceTheBannerWasOpenedTheGridsLeaveItRoom) {
    Open(0);
    FurnitureOSA* grid = Furniture();
    engine::RectTransform* area = grid->_bottomAdaptiveArea.Get();
    ASSERT_TRUE(area);
    // Size and position are read before the banner flag is set, as the base for the comparisons
    // below.
    const glm::vec2 size = area->sizeDelta();
    const glm::vec2 at = area->anchoredPosition();
    MyAds::Instance()->_gameOpenBanner = true;
    grid->InitData();
    // The area loses 168 in height and moves up by half of that. With a centred pivot the top edge
    // stays in place and the bottom edge rises by the full 168.
    EXPECT_FLOAT_EQ(area->sizeDelta().y, size.y - 168.0f);
    EXPECT_FLOAT_EQ(area->anchoredPosition().y, at.y + 84.0f);
    grid->InitData();
    // Had the second call started from the shrunken area, the loss would be 336.
    EXPECT_FLOAT_EQ(area->sizeDelta().y, size.y - 168.0f) << "from the first pose, not again";
    MyAds::Instance()->_gameOpenBanner = false;
    grid->InitData();
    // Clearing the flag brings the first size back, so InitData can be called again after either
    // change.
    EXPECT_FLOAT_EQ(area->sizeDelta().y, size.y);
}

TEST_F(UpgradeListsTest, AStaffTabAskedForBeforeThereIsStaffOpensTheFirstTab) {
    UIItemUpgrate* screen = Open(2);
    // The request for tab 2 is not refused: the screen opens on the first tab, with furniture and
    // dishes as its two tabs.
    EXPECT_EQ(screen->curIndex, 0);
    EXPECT_EQ(screen->_tableOSA->TabCount(), 2);
    screen->OnHide();
    // Staff hired later in the first restaurant: the tab comes only with the tutorial's draw.
    ASSERT_TRUE(HireStaff("Cook1"));
    Open(2);
    EXPECT_EQ(screen->curIndex, 0);
    screen->OnHide();
    // This call adds the tab, and the next Open can then reach index 2. Hiring alone left the
    // screen at two tabs.
    screen->AddNpcData();
    Open(2);
    EXPECT_EQ(screen->curIndex, 2);
    EXPECT_EQ(screen->_tableOSA->TabCount(), 3);
}

}  // namespace
