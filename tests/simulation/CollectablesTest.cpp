// The collectables nothing in the restaurant places yet: the coupon pickup (breathing, standing
// time, the reward saved once) and the stack of bills (stacking by a dish's price, collecting).
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PlayerRig.h"
#include "core/ObjectPool.h"
#include "core/PrefabContainer.h"
#include "data/LocalText.h"
#include "data/RunState.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/HighlightEffect.h"
#include "simulation/Coupon.h"
#include "simulation/Money.h"
#include "simulation/MoneyHeap.h"
#include "simulation/ports/UnlockHintPort.h"
#include "startup/XMLRoot.h"
#include "support/BundledScene1.h"
#include "support/DataFixture.h"
#include "support/ScopedPort.h"

namespace {

// Stands in for the hint window and joins the arguments of a call into one string. The "|target"
// ending appears only when a world transform was passed.
struct HintSpy : UnlockHintPort {
    std::vector<std::string> shown;
    void ShowUnlcokHint(const std::string& title, const std::string& desc, const std::string& icon,
                        engine::Transform* worldTra) override {
        shown.push_back(title + "|" + desc + "|" + icon + (worldTra ? "|target" : ""));
    }
};

// Loads the food table and a restaurant, builds a player rig and lets game time run while the
// player stands at a coupon or a heap collects its bills. Coupons are copied through the object
// pool, and their reward is checked both in GameData and in the store after a restart.
class Collectables : public DataFixture {
protected:
    void SetUp() override {
        DataFixture::SetUp();
        XMLRoot* loader = root_->AddComponent<XMLRoot>()->OnInit();
        // The named routine is stopped so that the test supplies its table itself, from the file
        // read below.
        loader->StopRoutine("LoadBaseRes");
        tables_->config = std::make_shared<configJson>();
        ASSERT_TRUE(loader->LoadFoodLevelJsonConfig(
            bundled::ReadFile(bundled::ContentDir() / "tables/1" / "FoodLevel_1.json")));
        MakeStore().initDB();
        EnterRestaurant("scene1");
        GameData::Instance()->Init();
        rig.Build(*engine_);
        prefabs_ = PrefabContainer::Instance();
    }

    // A coupon taken from the pool, as a restaurant would place one, away from the player.
    Coupon* PlaceCoupon(glm::vec3 at) {
        engine::SceneObject* tmpl = engine::SceneObject::CreateAsset("Coupon");
        auto* box = tmpl->AddComponent<engine::BoxCollider>();
        box->SetIsTrigger(true);
        box->SetSize({1.0f, 1.0f, 1.0f});
        // Half the box height, so that the trigger stands on the floor from y 0 to 1. It reaches
        // 0.5 to each side, which leaves a player at the origin well outside a coupon at (5, 0,
        // 5).
        box->SetCenter({0.0f, 0.5f, 0.0f});
        tmpl->AddComponent<engine::HighlightEffect>();
        tmpl->AddComponent<Coupon>();
        prefabs_->_prefabDic.Set(EPrefabType::Coupon, tmpl);
        engine::SceneObject* copy = ObjectPool::Instance()->TakeOut(tmpl);
        // Detached from its parent first, so that the position set next is relative to the world.
        copy->transform()->SetParent(nullptr, true);
        copy->transform()->SetPosition(at);
        Coupon* coupon = copy->GetComponent<Coupon>();
        // The highlight must be the copy's own; the template's would light up an object that is
        // not in the scene.
        coupon->_highEffect = copy->GetComponent<engine::HighlightEffect>();
        return coupon;
    }
    // Steps whole frames until the game clock reaches the end, so it may run over by part of a
    // frame.
    void Seconds(float seconds) {
        const float end = engine::Time::time() + seconds;
        while (engine::Time::time() < end) engine_->Step();
    }
    void PlayerAt(glm::vec3 at) { rig.player->transform()->SetPosition(at); }
    // Reads the count back from the store after a restart, which makes it the last step of a test.
    // It gives -1 when no player data was loaded, to tell that apart from a saved 0.
    int SavedCoupons() {
        Restart();
        MakeStore().initDB();
        return UserData::inst() ? UserData::inst()->coupon() : -1;
    }

    PlayerRig rig;
    PrefabContainer* prefabs_ = nullptr;
    HintSpy hint_;
    // Declared after hint_, so it is destroyed first and the port does not outlive the spy it
    // refers to.
    test::ScopedPort<UnlockHintPort> hintPort_{hint_};
};

TEST_F(Collectables, StandingAtABreathingCouponCollectsOneSavedCouponAndPutsItBack) {
    Coupon* coupon = PlaceCoupon({5.0f, 0.0f, 5.0f});
    // Breathing has to be started for the coupon to be collectable; the next test leaves this call
    // out.
    coupon->PlayCouponBreath();
    EXPECT_TRUE(coupon->_highEffect->highlighted());
    Seconds(0.25f);
    EXPECT_GT(coupon->_highEffect->innerGlow(), 0.0f);
    EXPECT_GT(coupon->transform()->localScale().x, 1.0f);

    // Half the standing time, a step out: nothing yet, and the count starts again from 0.
    PlayerAt({5.0f, 0.0f, 5.0f});
    Seconds(0.5f);
    EXPECT_TRUE(coupon->_isProgress);
    PlayerAt({0.0f, 0.0f, 0.0f});
    Seconds(0.1f);
    EXPECT_FALSE(coupon->_isProgress);
    EXPECT_EQ(GameData::Instance()->_coupon, 0);
    PlayerAt({5.0f, 0.0f, 5.0f});
    // If the first half second still counted, this one would complete the standing time and grant
    // the coupon. The fill below 0.8 shows a count that began again.
    Seconds(0.5f);
    EXPECT_EQ(GameData::Instance()->_coupon, 0);
    EXPECT_LT(rig.progress->fillAmount(), 0.8f);
    Seconds(0.5f);

    EXPECT_EQ(GameData::Instance()->_coupon, 1);
    // The text ends after the icon, so the hint is shown without a world target.
    EXPECT_EQ(hint_.shown, std::vector<std::string>{LocalText::Get(281) + "|" + LocalText::Get(282) + "|NewUnlockIcon/coupon"});
    EXPECT_FALSE(rig.progress->gameObject()->activeSelf());
    EXPECT_FALSE(coupon->_highEffect->highlighted());
    EXPECT_FALSE(coupon->gameObject()->activeSelf());  // back in the pool
    // The player is still standing on the spot, where a further contact could grant a second
    // coupon.
    Seconds(0.5f);
    EXPECT_EQ(GameData::Instance()->_coupon, 1);  // one reward, not one per contact
    EXPECT_EQ(SavedCoupons(), 1);
}

TEST_F(Collectables, ACouponThatIsNotBreathingGrantsNothing) {
    Coupon* coupon = PlaceCoupon({5.0f, 0.0f, 5.0f});
    PlayerAt({5.0f, 0.0f, 5.0f});
    // Longer than the full standing time, so a breathing coupon would have been collected by now.
    Seconds(1.5f);
    EXPECT_EQ(GameData::Instance()->_coupon, 0);
    EXPECT_TRUE(hint_.shown.empty());
    EXPECT_TRUE(coupon->gameObject()->activeSelf());
}

TEST_F(Collectables, BillsStackByTheDishPriceAndAreCollectedWithoutPaying) {
    engine::SceneObject* bill = engine::SceneObject::CreateAsset("Money");
    // The height is the step between bills: the bill at index i lies at i * 0.05, which gives 0.05
    // and 0.10 for the second and third.
    bill->AddComponent<Money>()->_height = 0.05f;
    prefabs_->_prefabDic.Set(EPrefabType::Money, bill);
    MoneyHeap* heap = engine::SceneObject::Create("Heap")->AddComponent<MoneyHeap>();
    heap->transform()->SetPosition({1.0f, 0.0f, 2.0f});

    heap->CollectMoney();  // an empty heap: nothing
    EXPECT_EQ(heap->_curMoney, 0);

    heap->AddFoodMoney(EFoodType::Insalata);
    heap->AddFoodMoney(EFoodType::Insalata);
    // Takes an amount instead of a dish and still adds a single bill, so the heap holds three.
    heap->CreateMoneyHeap(7);
    ASSERT_EQ(heap->_moneyList.size(), 3u);
    const int price = Common::GetFoodPrice(EFoodType::Insalata);
    EXPECT_GT(price, 0);
    EXPECT_EQ(heap->_moneyList[0]->_money, price);
    EXPECT_FLOAT_EQ(heap->_moneyList[1]->transform()->localPosition().y, 0.05f);
    EXPECT_FLOAT_EQ(heap->_moneyList[2]->transform()->localPosition().y, 0.10f);

    // Taken before collecting, to show that the sum of 2 * price + 7 goes into the heap's own
    // _curMoney and the player's money stays the same.
    const int money = GameData::Instance()->Money();
    heap->CollectMoney();
    EXPECT_EQ(heap->_curMoney, 2 * price + 7);
    EXPECT_TRUE(heap->_moneyList.empty());
    EXPECT_EQ(GameData::Instance()->Money(), money);
    // Destroyed objects may last until the frame ends, so one step passes before looking for
    // leftover bills, inactive ones included.
    engine_->Step();
    EXPECT_EQ(heap->GetComponentInChildren<Money>(true), nullptr);

    heap->CreateMoneyHeap(3);
    heap->ClearMoneyHeap();
    EXPECT_TRUE(heap->_moneyList.empty());
}

}  // namespace
