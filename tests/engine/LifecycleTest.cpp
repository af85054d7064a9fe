/*
 * Pins down when the engine calls component hooks. A recording component appends its hooks to one
 * shared journal, and the tests compare that journal with an exact list after stepping frames,
 * switching objects on and off or destroying them. The per-frame hooks are counted rather than
 * listed, with Update also listed on request. Handles tell whether an object or component still
 * exists after a destroy.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "engine/object/TypeRegistry.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// Shared by all recorders and by the tests run in this process, so it has to be emptied before
// each test.
std::vector<std::string> journal;

class Recorder : public Component {
public:
    // A test can set this only after AddComponent has returned, so Awake and the first OnEnable of
    // an active object are still recorded under "r".
    std::string id = "r";
    void Awake() override { journal.push_back(id + ".Awake"); }
    void OnEnable() override { journal.push_back(id + ".OnEnable"); }
    void Start() override { journal.push_back(id + ".Start"); }
    void FixedUpdate() override { ++fixedCount; }
    void Update() override {
        ++updateCount;
        if (logUpdates) journal.push_back(id + ".Update");
    }
    void LateUpdate() override { ++lateCount; }
    void OnDisable() override { journal.push_back(id + ".OnDisable"); }
    void OnDestroy() override { journal.push_back(id + ".OnDestroy"); }
    void Ping() { journal.push_back(id + ".Ping"); }
    int fixedCount = 0, updateCount = 0, lateCount = 0;
    bool logUpdates = false;
};

class Thrower : public Component {
public:
    void Update() override { throw std::runtime_error("boom"); }
};

// Runs during static initialisation, before any test starts; the name given here is the one
// SendMessage looks up.
const bool registered = TypeRegistry::Register<Recorder>("Recorder").Message("Ping", &Recorder::Ping).Done();

class Lifecycle : public EngineFixture {
protected:
    // Clearing after the base set-up leaves the journal empty whatever was written before, which
    // the exact list comparisons rely on.
    void SetUp() override {
        EngineFixture::SetUp();
        journal.clear();
    }
};

TEST_F(Lifecycle, AwakeThenEnableAtAddStartBeforeFirstUpdate) {
    auto* obj = SceneObject::Create("a");
    auto* r = obj->AddComponent<Recorder>();
    r->logUpdates = true;
    EXPECT_EQ(journal, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    engine_->Step();
    EXPECT_EQ(journal, (std::vector<std::string>{"r.Awake", "r.OnEnable", "r.Start", "r.Update"}));
    engine_->Step();
    EXPECT_EQ(journal.back(), "r.Update");
    // The second step added another Update but must not repeat Start.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "r.Start"), 1);
}

TEST_F(Lifecycle, InactiveObjectDefersAwakeUntilActivated) {
    auto* obj = SceneObject::Create("a");
    obj->SetActive(false);
    auto* r = obj->AddComponent<Recorder>();
    // While the object is inactive the component exists but gets no hook at all, not even Awake;
    // activation then runs Awake and OnEnable inside the SetActive call, with no step needed.
    engine_->RunFrames(3);
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(r->updateCount, 0);
    obj->SetActive(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    engine_->Step();
    EXPECT_EQ(r->updateCount, 1);
}

TEST_F(Lifecycle, SetActiveRunsHooksThroughTheSubtree) {
    auto* parent = SceneObject::Create("p");
    auto* child = SceneObject::Create("c", parent);
    auto* rp = parent->AddComponent<Recorder>();
    rp->id = "p";
    auto* rc = child->AddComponent<Recorder>();
    rc->id = "c";
    // Drops the Awake and OnEnable entries, which were written as "r" before the ids were set.
    journal.clear();
    parent->SetActive(false);
    EXPECT_EQ(journal, (std::vector<std::string>{"p.OnDisable", "c.OnDisable"}));
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
    journal.clear();
    child->SetActive(false);  // already inactive in the hierarchy: no hooks
    EXPECT_TRUE(journal.empty());
    // The child was switched off by itself in the meantime, so switching the parent on again must
    // not enable it.
    parent->SetActive(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"p.OnEnable"}));
}

TEST_F(Lifecycle, DisabledComponentSkipsUpdateButStaysAwake) {
    auto* r = SceneObject::Create("a")->AddComponent<Recorder>();
    engine_->Step();
    r->SetEnabled(false);
    engine_->RunFrames(2);
    // The one update comes from the step before disabling; the two frames after it add none.
    EXPECT_EQ(r->updateCount, 1);
    EXPECT_EQ(journal.back(), "r.OnDisable");
    r->SetEnabled(true);
    engine_->Step();
    EXPECT_EQ(r->updateCount, 2);
}

TEST_F(Lifecycle, DeferredDestroyWaitsForFrameEndImmediateDoesNot) {
    auto* a = SceneObject::Create("a");
    a->AddComponent<Recorder>()->id = "a";
    auto* b = SceneObject::Create("b");
    b->AddComponent<Recorder>()->id = "b";
    Handle<SceneObject> ha(a), hb(b);
    journal.clear();

    // Destroy only marks the object, so its handle stays valid and no hook runs yet, whereas
    // DestroyImmediate runs both hooks before it returns.
    SceneObject::Destroy(a);
    EXPECT_TRUE(ha) << "deferred destroy keeps the object until the end of the frame";
    EXPECT_TRUE(journal.empty());
    SceneObject::DestroyImmediate(b);
    EXPECT_FALSE(hb);
    EXPECT_EQ(journal, (std::vector<std::string>{"b.OnDisable", "b.OnDestroy"}));

    engine_->Step();
    EXPECT_FALSE(ha);
    // Until the frame ends the object still takes part in it, so it also got its Start.
    EXPECT_EQ(journal,
              (std::vector<std::string>{"b.OnDisable", "b.OnDestroy", "a.Start", "a.OnDisable", "a.OnDestroy"}));
}

TEST_F(Lifecycle, DestroyHooksRunOnceAndHandlesDieWithTheSubtree) {
    auto* root = SceneObject::Create("root");
    auto* child = SceneObject::Create("child", root);
    auto* r = child->AddComponent<Recorder>();
    Handle<Recorder> hr(r);
    Handle<SceneObject> hc(child);
    journal.clear();
    // Three requests cover the same child: twice through its parent and once directly. The end of
    // the frame must still destroy it just once.
    SceneObject::Destroy(root);
    SceneObject::Destroy(root);
    SceneObject::Destroy(child);
    engine_->Step();
    EXPECT_FALSE(hr);
    EXPECT_FALSE(hc);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "r.OnDestroy"), 1);
    EXPECT_EQ(SceneObject::Find("child"), nullptr);
}

TEST_F(Lifecycle, DestroyingAComponentAloneKeepsItsObject) {
    auto* obj = SceneObject::Create("a");
    auto* r = obj->AddComponent<Recorder>();
    Handle<Recorder> hr(r);
    // Lookup by type stops finding the component straight away, although it is destroyed only at
    // the end of the frame.
    SceneObject::Destroy(r);
    EXPECT_EQ(obj->GetComponent<Recorder>(), nullptr) << "a component being destroyed is not found";
    engine_->Step();
    EXPECT_FALSE(hr);
    EXPECT_NE(obj->transform(), nullptr);
    EXPECT_TRUE(Handle<SceneObject>(obj));
}

TEST_F(Lifecycle, ExceptionInAHookIsLoggedAndTheFrameGoesOn) {
    SceneObject::Create("t")->AddComponent<Thrower>();
    auto* r = SceneObject::Create("a")->AddComponent<Recorder>();
    // The thrower was created first and throws in both frames, which gives two logged exceptions,
    // yet the recorder still gets both of its updates.
    engine_->RunFrames(2);
    EXPECT_EQ(r->updateCount, 2);
    EXPECT_EQ(CountLogs(LogType::Exception), 2);
    EXPECT_TRUE(Logged(LogType::Exception, "boom"));
}

TEST_F(Lifecycle, ComponentAddedDuringUpdateStartsNextFrame) {
    class Spawner : public Component {
    public:
        Recorder* spawned = nullptr;
        void Update() override {
            // The check keeps it to one spawn. The new recorder is awake at once but waits for the
            // next frame for its Start and first Update.
            if (!spawned) spawned = SceneObject::Create("late")->AddComponent<Recorder>();
        }
    };
    auto* s = SceneObject::Create("s")->AddComponent<Spawner>();
    engine_->Step();
    ASSERT_NE(s->spawned, nullptr);
    EXPECT_EQ(s->spawned->updateCount, 0);
    EXPECT_FALSE(s->spawned->started());
    engine_->Step();
    EXPECT_EQ(s->spawned->updateCount, 1);
}

TEST_F(Lifecycle, MessagesByNameReachRegisteredMethods) {
    auto* obj = SceneObject::Create("a");
    obj->AddComponent<Recorder>();
    // The result tells whether a registered method took the message, so an unknown name gives
    // false rather than an error.
    EXPECT_TRUE(obj->SendMessage("Ping"));
    EXPECT_FALSE(obj->SendMessage("NoSuchMethod"));
    EXPECT_EQ(journal.back(), "r.Ping");
}

}  // namespace
