// The one freeze rule of the screens that take the player's input (screens/PlayerFreeze): the
// player walks again only when the last open screen that holds it lets go.
#include "core/BaseUI.h"
#include "screens/PlayerFreeze.h"
#include "screens/UIMain.h"
#include "simulation/GameManager.h"
#include "support/GameFixture.h"

namespace {

class PlayerFreezeRule : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        engine::SceneObject* root = engine::SceneObject::Create("UIMain");
        root->AddComponent<UIMain>();
        layer_ = engine::SceneObject::Create("ShowLayer", root);
        flow_ = GameManager::Instance();
        flow_->SetPanGustureState(true);
    }
    BaseUI* Screen(const char* name) {
        engine::SceneObject* o = engine::SceneObject::Create(name, layer_);
        o->SetActive(false);
        return o->AddComponent<BaseUI>();
    }
    // Opens the screen as a screen that takes the input does.
    static void Show(BaseUI* s) {
        s->OnOpen();
        PlayerFreeze::Hold(*s);
    }
    static void Hide(BaseUI* s) {
        s->OnHide();
        PlayerFreeze::Release(*s);
    }
    bool Frozen() const { return flow_->_gameState == EGameState::Pause; }

    engine::SceneObject* layer_ = nullptr;
    GameManager* flow_ = nullptr;
};

TEST_F(PlayerFreezeRule, HidingOneOfTwoHoldingScreensKeepsThePlayerFrozenUntilTheLastCloses) {
    BaseUI* cooking = Screen("Cooking");
    BaseUI* dialog = Screen("Dialog");
    Show(cooking);
    Show(dialog);
    EXPECT_EQ(PlayerFreeze::Holders(), 2);
    // Either order: the first to close leaves the player where the other holds it.
    Hide(dialog);
    EXPECT_TRUE(Frozen());
    Hide(cooking);
    EXPECT_FALSE(Frozen());

    Show(dialog);
    Show(cooking);
    Hide(cooking);
    EXPECT_TRUE(Frozen());
    Hide(dialog);
    EXPECT_FALSE(Frozen());
}

TEST_F(PlayerFreezeRule, OpenScreensThatDoNotHoldThePlayerDoNotKeepItFrozen) {
    // A toast, and a holding screen switched off by other means, count for nothing.
    BaseUI* toast = Screen("Toast");
    toast->OnOpen();
    BaseUI* gone = Screen("Gone");
    Show(gone);
    gone->gameObject()->SetActive(false);
    BaseUI* dialog = Screen("Dialog");
    Show(dialog);
    EXPECT_EQ(PlayerFreeze::Holders(), 1);
    EXPECT_TRUE(PlayerFreeze::Release(*dialog));
    EXPECT_FALSE(Frozen());
}

TEST_F(PlayerFreezeRule, ReleasingWithoutHoldingFreesOnlyWhenNoOtherScreenHolds) {
    BaseUI* cooking = Screen("Cooking");
    BaseUI* never = Screen("Never");
    Show(cooking);
    EXPECT_FALSE(PlayerFreeze::Release(*never));
    EXPECT_TRUE(Frozen());
    Hide(cooking);
    EXPECT_TRUE(PlayerFreeze::Release(*never));
    EXPECT_FALSE(Frozen());
}

}  // namespace
