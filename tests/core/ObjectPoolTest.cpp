/*
 * Checks how ObjectPool lends copies of templates and takes them back, and how PrefabContainer
 * finds those templates. TakeOut hands out an idle copy from the template's list or makes a new
 * one; PutIn deactivates a copy and moves it back under the pool. A copy goes home only if its
 * name leads to a template and that template's list holds it. The pool's start step, which runs
 * with the next frame, removes children that are not its own copies. The last test builds both
 * objects from scene text instead of the fixture.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/ObjectPool.h"
#include "core/PrefabContainer.h"
#include "engine/content/ContentLoader.h"
#include "engine/object/Scene.h"
#include "engine/object/SceneObject.h"
#include "support/GameFixture.h"

using engine::Handle;
using engine::SceneObject;

namespace {

// Templates registered in the scene's container, and the pool, as a restaurant scene has them.
class Pool : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        man = Register(EPrefabType::Guest_Man, "Guest_Man");
        steak = Register(EPrefabType::Food_Steak, "Food_Steak");
        pool = ObjectPool::Instance();
    }

    // The Hat child lets a test see that a copy brings the template's children along. Setting a
    // key that is in use replaces its template, so a second template needs a key of its own.
    SceneObject* Register(EPrefabType key, const std::string& name) {
        SceneObject* prefab = SceneObject::CreateAsset(name);
        SceneObject::CreateAsset("Hat")->SetParent(prefab);
        PrefabContainer::Instance()->_prefabDic.Set(key, prefab);
        return prefab;
    }

    // `at` throws if nothing was taken out for this template yet, so call it after a TakeOut. The
    // returned reference is the pool's own list, which lets a test compare its address.
    const ObjectPool::CopyList& Copies(const SceneObject* prefab) {
        return pool->_objectPoolDic.at(prefab->GetInstanceID());
    }

    SceneObject* man = nullptr;
    SceneObject* steak = nullptr;
    ObjectPool* pool = nullptr;
};

TEST_F(Pool, ACopyPutBackIsHandedOutAgain) {
    SceneObject* guest = pool->TakeOut(man);
    ASSERT_NE(guest, nullptr);
    EXPECT_EQ(guest->name(), "Guest_Man(Clone)");
    EXPECT_TRUE(guest->activeInHierarchy());
    EXPECT_EQ(guest->parent(), pool->gameObject());
    EXPECT_NE(guest->FindChild("Hat"), nullptr);
    // False because this copy had to be made; after the second TakeOut below, which reuses an idle
    // copy, it is true.
    EXPECT_FALSE(pool->_hasExtra);
    EXPECT_EQ(pool->_tempObj.Get(), guest);

    // The caller moves it into the dining room; putting it back brings it home, inactive.
    SceneObject* room = SceneObject::Create("DiningRoom");
    // Moved away first, since otherwise the parent check after PutIn would hold without PutIn
    // doing anything.
    guest->SetParent(room);
    pool->PutIn(guest);
    EXPECT_FALSE(guest->activeSelf());
    EXPECT_EQ(guest->parent(), pool->gameObject());

    EXPECT_EQ(pool->TakeOut(man), guest);
    EXPECT_TRUE(guest->activeSelf());
    EXPECT_TRUE(pool->_hasExtra);
    EXPECT_EQ(pool->_curPoolList, &Copies(man));
    EXPECT_EQ(Copies(man).size(), 1u);
    EXPECT_EQ(CountLogs(engine::LogType::Log), 0);
}

TEST_F(Pool, CopiesInUseMakeMoreAndEachTemplateHasItsOwnList) {
    SceneObject* first = pool->TakeOut(man);
    SceneObject* second = pool->TakeOut(man);
    SceneObject* dish = pool->TakeOut(steak);
    EXPECT_NE(first, second);
    EXPECT_EQ(second->parent(), pool->gameObject());
    EXPECT_EQ(Copies(man).size(), 2u);
    EXPECT_EQ(Copies(steak).size(), 1u);
    EXPECT_EQ(dish->name(), "Food_Steak(Clone)");

    // Put back in reverse order, so that the order of return and the order of making would give
    // different answers.
    pool->PutIn(second);
    pool->PutIn(first);
    EXPECT_EQ(pool->TakeOut(man), first);  // the first idle copy in making order
}

TEST_F(Pool, ADestroyedCopyIsSkippedAndReplaced) {
    SceneObject* guest = pool->TakeOut(man);
    pool->PutIn(guest);
    // Destroy only marks the object until the frame ends. It is still in the list and inactive, so
    // TakeOut has to notice the mark or it would hand out an object about to vanish.
    SceneObject::Destroy(guest);  // someone else's doing; still there until the frame ends
    SceneObject* replacement = pool->TakeOut(man);
    EXPECT_NE(replacement, guest);
    // Completes the destruction, so the list now holds a dead entry ahead of the replacement and
    // the last TakeOut has to get past it.
    engine_->Step();
    EXPECT_EQ(Copies(man).size(), 2u);  // the dead entry stays and is skipped
    pool->PutIn(replacement);
    EXPECT_EQ(pool->TakeOut(man), replacement);
}

TEST_F(Pool, CopiesItCannotTellApartAreRefusedWithARedLog) {
    SceneObject* guest = pool->TakeOut(man);
    // The first three names are not a template name plus "(Clone)". The last one is, but it points
    // to the steak, whose copies do not include this guest.
    for (const char* name : {"Guest_Man", "Guest_Man(Clone)x", "Clone)", "Food_Steak(Clone)"}) {
        guest->SetName(name);
        // Clears the earlier failures, so the Logged check can match only the current name.
        logs_.clear();
        pool->PutIn(guest);
        // A refused object is left as it was, still active.
        EXPECT_TRUE(guest->activeSelf()) << name;
        EXPECT_TRUE(Logged(engine::LogType::Log, std::string("放入对象池失败——") + name)) << name;
    }
    // Made elsewhere from a registered template: not the pool's.
    SceneObject* stranger = SceneObject::Instantiate(man);
    pool->PutIn(stranger);
    EXPECT_TRUE(stranger->activeSelf());
    EXPECT_NE(stranger->parent(), pool->gameObject());
    EXPECT_TRUE(Logged(engine::LogType::Log, "<color=#FF0000>放入对象池失败——Guest_Man(Clone)"));
}

TEST_F(Pool, TwoTemplatesOfOneNameGoBackByTheFirstOnly) {
    // Registered under another key, so both templates stay in the container with equal names. The
    // copy's name leads to the first of them, whose list does not hold it, and PutIn refuses.
    SceneObject* twin = Register(EPrefabType::Guest_Woman, "Guest_Man");
    SceneObject* copy = pool->TakeOut(twin);
    ASSERT_NE(copy, nullptr);
    pool->PutIn(copy);
    EXPECT_TRUE(copy->activeSelf());
    EXPECT_TRUE(Logged(engine::LogType::Log, "放入对象池失败——Guest_Man(Clone)"));
}

TEST_F(Pool, AnUnregisteredTemplateGetsNoCopy) {
    SceneObject* loose = SceneObject::CreateAsset("Loose");
    EXPECT_EQ(pool->TakeOut(loose), nullptr);
    EXPECT_EQ(pool->TakeOut(nullptr), nullptr);
    EXPECT_TRUE(Logged(engine::LogType::Error, "Loose is not a registered template"));
    // A refused TakeOut must not leave an empty list behind.
    EXPECT_TRUE(pool->_objectPoolDic.empty());
    pool->PutIn(nullptr);
    // One error for each bad call: the loose template, the null template and the null copy.
    EXPECT_EQ(CountLogs(engine::LogType::Error), 3);
}

TEST_F(Pool, StartingClearsWhatWasLeftButKeepsCopiesAlreadyHandedOut) {
    // The pool was made this frame; its start step comes with the next one. Copies taken out
    // (or put back) before then are the pool's and must live on.
    SceneObject* leftover = SceneObject::Create("EditorLeftover", pool->gameObject());
    SceneObject* inUse = pool->TakeOut(man);
    SceneObject* idle = pool->TakeOut(steak);
    pool->PutIn(idle);
    // Handles turn false once their object is destroyed; the raw pointers would dangle after the
    // step and could not be tested.
    const Handle<SceneObject> leftoverHandle(leftover), inUseHandle(inUse), idleHandle(idle);

    engine_->Step();
    EXPECT_FALSE(leftoverHandle);
    ASSERT_TRUE(inUseHandle);
    ASSERT_TRUE(idleHandle);
    EXPECT_TRUE(inUse->activeSelf());
    // Surviving is not enough: the idle copy must still be in its list and be the one handed out.
    EXPECT_EQ(pool->TakeOut(steak), idle);
}

TEST_F(Pool, DishKeysAreFoundByName) {
    struct Case {
        const char* name;
        int key;
    };
    const Case cases[] = {{"Food_Steak", 10}, {"Food_coffee_8", 44}, {"Food_sweetfood10", 46},
                          {"Food_japanese_12", 58}, {"Coupon", 27}};
    for (const auto& c : cases) {
        EPrefabType key = EPrefabType::None;
        EXPECT_TRUE(PrefabContainer::TryParse(c.name, key)) << c.name;
        EXPECT_EQ(static_cast<int>(key), c.key) << c.name;
        EXPECT_EQ(PrefabContainer::NameOf(key), c.name);
    }
    // Starts at a value other than None, to show that a failed parse leaves the caller's variable
    // untouched.
    EPrefabType key = EPrefabType::Cat;
    EXPECT_FALSE(PrefabContainer::TryParse("Food_Pizza", key));
    EXPECT_EQ(key, EPrefabType::Cat);
}

TEST_F(Pool, ContainerLookUpByKey) {
    EXPECT_EQ(PrefabContainer::Instance()->GetPrefab(EPrefabType::Guest_Man), man);
    EXPECT_EQ(PrefabContainer::Instance()->GetPrefab(EPrefabType::Pet_Cat_1), nullptr);
    // The miss is reported with both the number and the name of the key.
    EXPECT_TRUE(Logged(engine::LogType::Error, "no template for key 24 Pet_Cat_1"));
}

// The registry and the pool as a scene file sets them up: keys by name or number, templates by
// path, and an object the editor left under the pool.
TEST(PoolScene, TheSceneFillsTheRegistryInListOrderAndThePoolStartsEmpty) {
    engine::Engine engine;
    const std::map<std::string, std::string> files = {
        {"prefabs/Guest_Man.json", R"({"root": {"name": "Guest_Man"}})"},
        {"prefabs/Guest_Woman.json", R"({"root": {"name": "Guest_Woman"}})"},
        {"prefabs/Old.json", R"({"root": {"name": "Old"}})"},
    };
    auto& loader = engine::ContentLoader::Of(engine);
    // The reader holds `files` by reference, so the map must live as long as the loader may read.
    // It replaces disk access: a path missing from the map fails with an error text.
    loader.SetFileReader([&](const std::string& path, std::string& text, std::string& error) {
        auto it = files.find(path);
        if (it == files.end()) {
            error = "no such file";
            return false;
        }
        text = it->second;
        return true;
    });
    const char* scene = R"json({"objects": [
        {"name": "PrefabContainer", "components": [{"type": "PrefabContainer", "fields": {"_prefabDic": {
            "keys": ["Guest_Man", 3, "Guest_Man"],
            "values": [{"template": "prefabs/Old.json"}, {"template": "prefabs/Guest_Woman.json"},
                       {"template": "prefabs/Guest_Man.json"}]}}}]},
        {"name": "ObjectPool", "components": [{"type": "ObjectPool"}],
         "children": [{"name": "Guest_Man(Clone)"}]}
    ]})json";
    engine::Scene* restaurant = engine.scenes().CreateScene("Restaurant1");
    ASSERT_TRUE(loader.LoadSceneFromText(scene, "scene", *restaurant));

    PrefabContainer* container = PrefabContainer::Instance();
    // Three keys make two entries. Guest_Man first gets Old.json, 3 is Guest_Woman, and the
    // repeated Guest_Man replaces the value without moving the entry.
    ASSERT_EQ(container->_prefabDic.size(), 2u);
    EXPECT_EQ(container->_prefabDic.entries()[0].first, EPrefabType::Guest_Man);  // first place kept
    EXPECT_EQ(container->GetPrefab(EPrefabType::Guest_Man)->name(), "Guest_Man");  // later value wins
    EXPECT_EQ(container->GetPrefab(EPrefabType::Guest_Woman)->name(), "Guest_Woman");

    ObjectPool* pool = ObjectPool::Instance();
    // Loading alone does not clear the pool. The leftover bears a copy's name but is in no list,
    // so the start step in the next frame removes it.
    ASSERT_EQ(pool->gameObject()->childCount(), 1);
    const Handle<SceneObject> left(pool->gameObject()->GetChild(0));
    engine.Step();
    EXPECT_FALSE(left);
    EXPECT_EQ(pool->gameObject()->childCount(), 0);
}

}  // namespace
