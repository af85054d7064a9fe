/*
 * Checks how LMonoSingleton finds, registers and recreates its one component, and that the plain
 * Singleton is built once under competing threads. A component registers itself when it wakes, and
 * the latest to wake wins. Instance() returns the registered one while it is alive, otherwise
 * searches the scenes for an active one, and only then creates an object named after the type. The
 * tests therefore differ mainly in the order in which components wake and are destroyed.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "core/LMonoSingleton.h"
#include "core/Singleton.h"
#include "engine/object/Scene.h"
#include "engine/object/SceneManager.h"
#include "engine/object/TypeRegistry.h"
#include "support/GameFixture.h"

using engine::SceneObject;

class TestManager : public LMonoSingleton<TestManager> {
public:
    int awakes = 0;
    void Awake() override {
        // The base Awake does the registering; an override that leaves it out would never be known
        // to Instance() by waking.
        LMonoSingleton::Awake();
        ++awakes;
    }
};

// Not registered: its object is named after the class.
class UnregisteredManager : public LMonoSingleton<UnregisteredManager> {};

namespace {

// Initialised before main runs the tests, so the type already has its name when the first instance
// is created.
const bool registered = engine::TypeRegistry::Register<TestManager>("TestManager").Done();

// Passing true includes inactive objects, so a hidden duplicate would be counted as well. Each
// name comparison adds 0 or 1.
int CountNamed(const std::string& name) {
    int n = 0;
    for (auto* m : engine::Engine::Get()->scenes().FindObjectsOfType<TestManager>(true))
        n += m->gameObject()->name() == name;
    return n;
}

using SingletonBase = GameFixture;

TEST_F(SingletonBase, CreatesOneObjectNamedAfterTheTypeOnFirstUse) {
    TestManager* first = TestManager::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->gameObject()->name(), "TestManager");
    EXPECT_EQ(first->awakes, 1);
    EXPECT_EQ(TestManager::Instance(), first);
    EXPECT_EQ(CountNamed("TestManager"), 1);

    ASSERT_NE(UnregisteredManager::Instance(), nullptr);
    EXPECT_EQ(UnregisteredManager::Instance()->gameObject()->name(), "UnregisteredManager");
}

TEST_F(SingletonBase, FindsAComponentPlacedInTheScene) {
    SceneObject* placed = SceneObject::Create("Managers");
    auto* manager = placed->AddComponent<TestManager>();
    // Registered by its creation step already.
    EXPECT_EQ(TestManager::Instance(), manager);
    // A second component here would mean that Instance() had created an object although one was
    // placed already.
    EXPECT_EQ(engine::Engine::Get()->scenes().FindObjectsOfType<TestManager>(true).size(), 1u);
}

TEST_F(SingletonBase, ALaterComponentTakesOverTheRegistration) {
    auto* first = SceneObject::Create("A")->AddComponent<TestManager>();
    auto* second = SceneObject::Create("B")->AddComponent<TestManager>();
    EXPECT_EQ(TestManager::Instance(), second);
    EXPECT_NE(first, second);
}

TEST_F(SingletonBase, ADestroyedInstanceCountsAsAbsent) {
    TestManager* first = TestManager::Instance();
    auto* other = SceneObject::Create("Other")->AddComponent<TestManager>();
    // Two live components now exist, with the later one registered, so destroying it shows whether
    // the search falls back to the earlier.
    EXPECT_EQ(TestManager::Instance(), other);

    // Destroy requested: gone for Instance already, though it lives to the end of the frame.
    SceneObject::Destroy(other->gameObject());
    EXPECT_EQ(TestManager::Instance(), first);

    SceneObject::DestroyImmediate(first->gameObject());
    // Ends the frame in which the other object's destruction was requested, so that only the new
    // instance is left to count.
    engine_->Step();
    TestManager* fresh = TestManager::Instance();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->gameObject()->name(), "TestManager");
    EXPECT_EQ(engine::Engine::Get()->scenes().FindObjectsOfType<TestManager>(true).size(), 1u);
}

TEST_F(SingletonBase, AnInactiveComponentIsNotFound) {
    SceneObject* hidden = SceneObject::Create("Hidden");
    hidden->SetActive(false);
    // A component added to an inactive object does not run Awake until the object is switched on.
    auto* sleeping = hidden->AddComponent<TestManager>();  // never woken, so never registered
    TestManager* found = TestManager::Instance();
    ASSERT_NE(found, nullptr);
    EXPECT_NE(found, sleeping);
    EXPECT_TRUE(found->gameObject()->activeInHierarchy());
}

TEST_F(SingletonBase, AnInstanceInAnUnloadedSceneIsFoundAgainOrRemade) {
    auto& scenes = engine_->scenes();
    engine::Scene* main = scenes.GetActiveScene();
    engine::Scene* restaurant = scenes.CreateScene("scene1");
    auto* inRestaurant = SceneObject::CreateInScene("House", *restaurant)->AddComponent<TestManager>();
    auto* inMain = SceneObject::CreateInScene("Keeper", *main)->AddComponent<TestManager>();
    // Created last and in the scene to be unloaded, so the registered instance disappears with
    // that scene and the one in the main scene has to be found by searching.
    auto* later = SceneObject::CreateInScene("House2", *restaurant)->AddComponent<TestManager>();
    EXPECT_EQ(TestManager::Instance(), later);
    (void)inRestaurant;

    ASSERT_TRUE(scenes.UnloadScene(restaurant));
    EXPECT_EQ(TestManager::Instance(), inMain);

    SceneObject::DestroyImmediate(inMain->gameObject());
    TestManager* remade = TestManager::Instance();
    ASSERT_NE(remade, nullptr);
    EXPECT_EQ(remade->gameObject()->scene(), scenes.GetActiveScene());
}

// Uses TEST without the fixture, so no engine is running and there is no scene to search or create
// in.
TEST(SingletonBaseNoEngine, InstanceWithoutAnEngineIsNull) { EXPECT_EQ(TestManager::Instance(), nullptr); }

// The sleep in the constructor keeps the first construction open for 20 ms, long enough for other
// threads to arrive in the middle of it. The constructor is private, so the friend declaration is
// what lets Singleton build it.
class SlowPlain : public Singleton<SlowPlain> {
public:
    static inline std::atomic<int> made{0};

private:
    friend class Singleton<SlowPlain>;
    SlowPlain() {
        ++made;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
};

TEST(PlainSingleton, ThreadsAskingAtOnceGetOneInstance) {
    std::atomic<bool> go{false};
    std::vector<SlowPlain*> seen(8, nullptr);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < seen.size(); ++i) {
        // The index is captured by value because the loop goes on changing it. Each thread writes
        // only its own slot of a vector sized beforehand, so the results need no lock.
        threads.emplace_back([&, i] {
            while (!go) std::this_thread::yield();
            seen[i] = &SlowPlain::Ins();
        });
    }
    // All threads spin until this point; without it the first could finish before the last has
    // started.
    go = true;
    for (auto& t : threads) t.join();
    EXPECT_EQ(SlowPlain::made.load(), 1);
    for (auto* p : seen) EXPECT_EQ(p, &SlowPlain::Ins());
}

}  // namespace
