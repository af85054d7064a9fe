// Which of the HUD's upgrade buttons and map button show, by restaurant, cards, upgrade records
// and restaurants owned.
#include <gtest/gtest.h>

#include <string>

#include "HudFixture.h"
#include "engine/ui/Button.h"

namespace {

struct ButtonCase {
    const char* name;
    bool firstRestaurant;  // the current restaurant is the first one
    int cards;
    bool fur, food, npc;  // upgrade records of that kind exist
    int restaurants;      // restaurants owned
    int keys;
    // Expected: furniture, dish and staff upgrade buttons, map.
    bool furBtn, menuBtn, npcBtn, mapBtn;
};

class HudButtons : public HudFixture, public ::testing::WithParamInterface<ButtonCase> {
protected:
    static bool Shown(const engine::Handle<engine::Button>& b) { return b && b->gameObject()->activeSelf(); }
};

TEST_P(HudButtons, ShowOnlyWhereTheRestaurantAllowsThem) {
    const ButtonCase& c = GetParam();
    RunState::Current().firstSceneName = c.firstRestaurant ? "scene1" : "scene0";
    for (int id = 1; id <= c.cards; ++id) economy_->SaveUnlockCard(id);
    if (c.fur) Record("Table1", EUpDataType::Fur, 1);
    if (c.food) Record("Insalata", EUpDataType::Food, 1);
    if (c.npc) Record("Cook1", EUpDataType::Npc, 1);
    for (int i = 1; i <= c.restaurants; ++i) economy_->SaveNewScene("scene" + std::to_string(i));
    if (c.keys) economy_->RefreshSceneKey(c.keys);
    hud_->OnOpen();
    Frames(1);
    EXPECT_EQ(Shown(hud_->_furBtn), c.furBtn) << "furniture";
    EXPECT_EQ(Shown(hud_->_menuUpgradeBtn), c.menuBtn) << "dishes";
    EXPECT_EQ(Shown(hud_->_npcUpgradeBtn), c.npcBtn) << "staff";
    EXPECT_EQ(Shown(hud_->_mapBtn), c.mapBtn) << "map";
    // Asking again changes nothing.
    hud_->CheckBtnActive();
    EXPECT_EQ(Shown(hud_->_furBtn), c.furBtn);
    EXPECT_EQ(Shown(hud_->_mapBtn), c.mapBtn);
}

const ButtonCase kButtons[] = {
    // name                  first  cards fur   food   npc    rest keys  fur    menu   npc    map
    {"FirstFiveCards", true, 5, true, true, true, 1, 0, false, false, false, false},
    {"FirstSixCards", true, 6, true, true, true, 1, 0, true, true, true, false},
    {"FirstSixCardsOnlyFurniture", true, 6, true, false, false, 1, 0, true, false, false, false},
    {"FirstSixCardsNoRecords", true, 6, false, false, false, 1, 0, false, false, false, false},
    {"LaterNoCards", false, 0, false, true, false, 2, 0, false, true, false, true},
    {"LaterStaffOnly", false, 0, false, false, true, 1, 0, false, false, true, false},
    {"OneRestaurantAndAKey", false, 0, false, false, false, 1, 1, false, false, false, true},
    {"NoRestaurantYetAKey", false, 0, false, false, false, 0, 1, false, false, false, false},
    {"ThreeRestaurants", false, 0, true, true, true, 3, 0, true, true, true, true},
};
INSTANTIATE_TEST_SUITE_P(States, HudButtons, ::testing::ValuesIn(kButtons),
                         [](const ::testing::TestParamInfo<ButtonCase>& i) { return std::string(i.param.name); });

}  // namespace
