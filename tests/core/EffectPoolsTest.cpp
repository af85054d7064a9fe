/*
 * Steps a small engine by hand and checks what the effect pool service, the delayed destroyer and
 * the message box do to scene objects. The base fixture starts the service and makes a template
 * whose instance id is the pool key. Tests obtain copies through Make, hand them back with
 * PutInPools under that id, and read dictPools to see what is held. The message box fixture builds
 * on the same setup, so a finished box finds a running service to return to. Starts and updates
 * happen only inside Step and its longer forms, so checks made before a step see the state the
 * calls themselves left.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/AutoDestroy.h"
#include "core/CEffectPools.h"
#include "core/msgBoxEffect.h"
#include "engine/frame/Time.h"
#include "engine/object/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "support/GameFixture.h"

using engine::Handle;
using engine::SceneObject;

namespace {

// A scene with the pool service started and one effect template.
class EffectPools : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        pools = SceneObject::Create("EffectPools")->AddComponent<CEffectPools>();
        spark = SceneObject::CreateAsset("Spark");
        // Copies must come back under the template's id, because CreateGameObject searches the
        // pool by the template it is given.
        gid = spark->GetInstanceID();
        engine_->Step();  // the service registers when it starts
    }

    // The result may be a reused object, since the pool is asked before a new copy is made. The
    // quaternion takes w first, so this is no rotation.
    SceneObject* Make(const glm::vec3& at = glm::vec3(0.0f)) {
        return pools->CreateGameObject(spark, at, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    }

    CEffectPools* pools = nullptr;
    SceneObject* spark = nullptr;
    int gid = 0;
};

TEST_F(EffectPools, TheServiceExistsFromItsStart) {
    // Adding a second service changes nothing until the step runs its start. From then on it
    // replaces the first, and destroying it does not bring the first back, although that one still
    // exists.
    auto* later = SceneObject::Create("Other")->AddComponent<CEffectPools>();
    EXPECT_EQ(CEffectPools::Instance(), pools);
    engine_->Step();
    EXPECT_EQ(CEffectPools::Instance(), later);
    EXPECT_TRUE(CEffectPools::PoolsOpen());
    SceneObject::DestroyImmediate(later->gameObject());
    EXPECT_EQ(CEffectPools::Instance(), nullptr);
    EXPECT_FALSE(CEffectPools::PoolsOpen());  // no service counts as closed
}

TEST_F(EffectPools, HandedBackEffectsAreReusedOldestFirst) {
    SceneObject* first = Make({1, 0, 0});
    SceneObject* second = Make({2, 0, 0});
    EXPECT_EQ(first->name(), "Spark(Clone)");
    EXPECT_EQ(first->transform()->position(), glm::vec3(1, 0, 0));

    SceneObject* holder = SceneObject::Create("Holder");
    second->SetParent(holder);
    // The order of these two calls decides which object the next requests get: first, then second.
    pools->PutInPools(gid, first->transform());
    pools->PutInPools(gid, second->transform());
    EXPECT_FALSE(first->activeSelf());
    EXPECT_EQ(second->parent(), holder);  // stays where it is in the hierarchy

    const glm::quat turned = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    EXPECT_EQ(pools->CreateGameObject(spark, {5, 5, 5}, turned), first);
    EXPECT_TRUE(first->activeSelf());
    EXPECT_NEAR(first->transform()->position().x, 5.0f, 1e-5f);
    // The dot product of two unit quaternions is 1 when they hold the same rotation with the same
    // sign.
    EXPECT_NEAR(glm::dot(first->transform()->rotation(), turned), 1.0f, 1e-5f);
    EXPECT_EQ(pools->CreateGameObject(spark), second);
    EXPECT_EQ(second->transform()->position(), glm::vec3(1.0f));  // (1, 1, 1), not the origin
    // Both returned objects are in use again, so the pool is empty and a new copy has to be made.
    SceneObject* third = pools->CreateGameObject(spark);
    EXPECT_NE(third, first);
    EXPECT_NE(third, second);
}

TEST_F(EffectPools, ClosedPoolsDestroyWhatComesBackAndAlwaysMakeNewCopies) {
    SceneObject* pooled = Make();
    pools->PutInPools(gid, pooled->transform());
    // Closing leaves the object that is already pooled where it is; only new requests and returns
    // are treated differently.
    pools->_isOpen = false;
    EXPECT_NE(Make(), pooled);  // the pooled one is not taken while closed

    SceneObject* effect = Make();
    const Handle<SceneObject> handle(effect);
    pools->PutInPools(gid, effect->transform());
    engine_->Step();
    EXPECT_FALSE(handle);
    // The one entry is the object pooled before closing; the later return was destroyed instead of
    // added.
    EXPECT_EQ(pools->dictPools.at(gid).size(), 1);
}

TEST_F(EffectPools, ADestroyedPooledObjectIsDroppedAndReplaced) {
    SceneObject* effect = Make();
    pools->PutInPools(gid, effect->transform());
    // The pool still has an entry for this object, so the next request meets a dead one and must
    // pass over it.
    SceneObject::DestroyImmediate(effect);
    SceneObject* fresh = Make();
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->activeSelf());
    EXPECT_EQ(pools->dictPools.at(gid).size(), 0);
    // An emptied pool and an id that never had one both answer null.
    EXPECT_EQ(pools->GetTransFormFromPools(gid), nullptr);
    EXPECT_EQ(pools->GetTransFormFromPools(12345), nullptr);
}

TEST_F(EffectPools, TheSameObjectHandedBackTwiceIsHeldTwice) {
    SceneObject* effect = Make();
    pools->PutInPools(gid, effect->transform());
    // Returns are not checked for duplicates, so the size counts returns and not distinct objects.
    pools->PutInPools(gid, effect->transform());
    EXPECT_EQ(pools->dictPools.at(gid).size(), 2);
    pools->InitPools();
    EXPECT_TRUE(pools->dictPools.empty());
    EXPECT_FALSE(effect->IsDestroying());  // forgotten, not destroyed
}

TEST_F(EffectPools, TheIdleCountIsTakenOnceHandingBackIsQuietForASecond) {
    pools->showNumber = true;
    SceneObject* a = Make();
    SceneObject* b = Make();
    pools->PutInPools(gid, a->transform());
    engine_->RunGameSeconds(0.8);
    pools->PutInPools(gid, b->transform());  // starts the wait over
    // This is 1.7 s after the first return but only 0.9 s after the second. A count still at 0
    // shows that the second return restarted the one-second wait.
    engine_->RunGameSeconds(0.9);
    EXPECT_EQ(pools->allNumber(), 0);
    engine_->RunGameSeconds(1.0);
    EXPECT_EQ(pools->allNumber(), 2);
}

TEST_F(EffectPools, AutoDestroyEndsItsObjectAfterTheDelay) {
    SceneObject* burst = Make();
    auto* timer = burst->AddComponent<AutoDestroy>();
    EXPECT_EQ(timer->_delayTime, 3.0f);
    const Handle<SceneObject> handle(burst);
    // The two runs end at 2.9 s and 3.1 s, on either side of the default delay of 3 s.
    engine_->RunGameSeconds(2.9);
    EXPECT_TRUE(handle);
    engine_->RunGameSeconds(0.2);
    EXPECT_FALSE(handle);
}

// A message box under a canvas-less parent, with its text and image.
class MessageBox : public EffectPools {
protected:
    void SetUp() override {
        EffectPools::SetUp();
        SceneObject* go = SceneObject::Create("MsgBox");
        box = go->AddComponent<msgBoxEffect>();
        text = SceneObject::Create("Desc", go)->AddComponent<engine::Text>();
        image = SceneObject::Create("Bg", go)->AddComponent<engine::Image>();
        // The alpha of 0.2 makes it visible that msg sets full opacity while red, green and blue
        // stay as they were.
        text->SetColor({1.0f, 0.5f, 0.0f, 0.2f});
        box->desc = text;
        box->img = image;
        // The finished box is pooled under this number, which is separate from the template's id.
        box->ResGID = 77;
        // This comes last because msg writes to the text and image assigned above. No step
        // follows, so tests begin before the first update.
        box->msg("+120");
    }

    msgBoxEffect* box = nullptr;
    engine::Text* text = nullptr;
    engine::Image* image = nullptr;
};

TEST_F(MessageBox, ShowsTheTextFromTheStartPointAtFullOpacity) {
    EXPECT_EQ(text->text(), "+120");
    EXPECT_EQ(box->transform()->localPosition(), glm::vec3(0.0f, 450.0f, 0.0f));
    EXPECT_EQ(text->color(), glm::vec4(1.0f, 0.5f, 0.0f, 1.0f));
    // stat is 0 straight after msg, 1 from the first update on, and 2 once the box has finished.
    EXPECT_EQ(box->stat, 0);
}

TEST_F(MessageBox, RisesFasterAndFadesThenGoesBackToThePool) {
    std::vector<float> ys;
    float lastAlpha = 1.0f;
    // The limit of 600 frames, 10 s at 60 fps, keeps a box that never finishes from hanging the
    // test; the assertion on stat then reports it.
    while (box->stat != 2 && ys.size() < 600) {
        engine_->Step();
        ys.push_back(box->transform()->localPosition().y);
        if (box->stat == 2) break;
        if (ys.size() > 1) {  // the first update only starts the clock
            EXPECT_LT(text->color().a, lastAlpha);
        }
        EXPECT_EQ(text->color().a, image->color().a);
        EXPECT_EQ(text->color().r, 1.0f);
        lastAlpha = text->color().a;
    }
    ASSERT_EQ(box->stat, 2);
    // The next loop reads up to ys[11], so a shorter record must stop the test here.
    ASSERT_GT(ys.size(), 12u);
    for (std::size_t i = 2; i < 12; ++i) EXPECT_GT(ys[i] - ys[i - 1], ys[i - 1] - ys[i - 2]) << i;  // speeding up
    for (std::size_t i = 1; i < ys.size(); ++i) EXPECT_GE(ys[i], ys[i - 1]);
    // The target height is 450 + 150 = 600, and the box may finish slightly short of it.
    EXPECT_GT(ys.back(), 599.0f);
    EXPECT_LT(ys.size(), 180u);  // well before the factors themselves reach 1 (about 10.2 s)
    EXPECT_FALSE(box->gameObject()->activeSelf());
    EXPECT_EQ(pools->dictPools.at(77).size(), 1);

    // Reused without msg it stays finished; msg starts it again.
    box->gameObject()->SetActive(true);
    engine_->RunFrames(5);
    EXPECT_EQ(box->stat, 2);
    box->msg("+5");
    engine_->Step();
    EXPECT_EQ(box->stat, 1);
}

TEST_F(MessageBox, ThePauseHoldsItButCountsIntoItsElapsedTime) {
    // The pause is set before the first step, so it applies from the start of the run. At 0.45 s
    // the box is running but has not moved or faded.
    box->stoptime = 0.5f;
    engine_->RunGameSeconds(0.45);
    EXPECT_EQ(box->stat, 1);
    EXPECT_EQ(box->transform()->localPosition().y, 450.0f);
    EXPECT_EQ(text->color().a, 1.0f);
    while (box->transform()->localPosition().y == 450.0f) engine_->Step();
    // The first move already blends by 9.81 x 0.5 s x 0.01 of the way to the target.
    EXPECT_NEAR(box->transform()->localPosition().y - 450.0f, 150.0f * 9.81f * 0.5f * 0.01f, 0.25f);
    // 9.81 x 0.5 x 0.003 is about 0.015, so the first visible fade leaves an alpha near 0.985.
    EXPECT_NEAR(text->color().a, 1.0f - 9.81f * 0.5f * 0.003f, 0.001f);
}

TEST_F(MessageBox, WithoutAPoolServiceTheFinishedBoxIsDestroyed) {
    // With no service to take it, the finished box is destroyed instead of being deactivated and
    // kept.
    SceneObject::DestroyImmediate(pools->gameObject());
    const Handle<SceneObject> handle(box->gameObject());
    engine_->RunGameSeconds(5.0);
    EXPECT_FALSE(handle);
}

}  // namespace
