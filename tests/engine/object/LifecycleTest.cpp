/*
 * Pins down when the engine calls component hooks, and in what order, by letting small test
 * components write to a shared journal or count calls while the tests step frames by hand. Adding
 * a component runs Awake and OnEnable at once if its object is active; Start waits for a frame and
 * comes before the first Update. Further tests change the scene in the middle of a pass, through
 * spawning, destruction, late enabling and exceptions, and check that the remaining components
 * still get their calls. Handles are used to ask whether an object is gone, since raw pointers
 * can't tell.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "engine/object/TypeRegistry.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// One list for all recorders, so the order between different components can be compared. It
// outlives each test and is therefore cleared in SetUp.
std::vector<std::string> journal;

// Writes "id.Hook" for the one-time and enable hooks. Frame hooks are just counted, because their
// entries would swamp the journal; Update is also written when logUpdates is set.
class Recorder : public Component {
public:
    // Read when a hook runs. Awake and OnEnable run inside AddComponent, before a test can assign
    // a new id, so on an active object those two entries carry the default "r".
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

// Fails on every Update, to show that one broken component doesn't take the frame down.
class Thrower : public Component {
public:
    void Update() override { throw std::runtime_error("boom"); }
};

// Runs during static initialization, before any test. Creating the component by name and sending
// it "Ping" both depend on this registration.
const bool registered = TypeRegistry::Register<Recorder>("Recorder").Message("Ping", &Recorder::Ping).Done();

class Lifecycle : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        journal.clear();
    }
};

TEST_F(Lifecycle, AwakeThenEnableAtAddStartBeforeFirstUpdate) {
    auto* obj = SceneObject::Create("a");
    auto* r = obj->AddComponent<Recorder>();
    r->logUpdates = true;
    // Both hooks have finished by the time AddComponent returns, with no frame run yet.
    EXPECT_EQ(journal, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    engine_->Step();
    EXPECT_EQ(journal, (std::vector<std::string>{"r.Awake", "r.OnEnable", "r.Start", "r.Update"}));
    engine_->Step();
    EXPECT_EQ(journal.back(), "r.Update");
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "r.Start"), 1);
}

TEST_F(Lifecycle, InactiveObjectDefersAwakeUntilActivated) {
    auto* obj = SceneObject::Create("a");
    // Must come before AddComponent; on an active object Awake would already have run.
    obj->SetActive(false);
    auto* r = obj->AddComponent<Recorder>();
    engine_->RunFrames(3);
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(r->updateCount, 0);
    obj->SetActive(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    // Activation ran Awake and OnEnable right away, but the first Update still needs a frame.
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
    // Drops the Awake and OnEnable entries from setup, which carry the default id.
    journal.clear();
    parent->SetActive(false);
    // The parent's hook runs before the child's.
    EXPECT_EQ(journal, (std::vector<std::string>{"p.OnDisable", "c.OnDisable"}));
    EXPECT_FALSE(child->activeInHierarchy());
    // Deactivating the parent leaves the child's own flag alone; the child is inactive just
    // through its parent.
    EXPECT_TRUE(child->activeSelf());
    journal.clear();
    child->SetActive(false);  // already inactive in the hierarchy: no hooks
    EXPECT_TRUE(journal.empty());
    parent->SetActive(true);
    // The child's own flag was cleared meanwhile, so activating the parent no longer brings it
    // back and no "c.OnEnable" appears.
    EXPECT_EQ(journal, (std::vector<std::string>{"p.OnEnable"}));
}

TEST_F(Lifecycle, DisabledComponentSkipsUpdateButStaysAwake) {
    auto* r = SceneObject::Create("a")->AddComponent<Recorder>();
    engine_->Step();
    r->SetEnabled(false);
    engine_->RunFrames(2);
    // The single update comes from the step before disabling; the two disabled frames add nothing.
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
    // Handles turn false once their target is destroyed, so they can be tested after a and b
    // themselves must not be used.
    Handle<SceneObject> ha(a), hb(b);
    journal.clear();

    SceneObject::Destroy(a);
    EXPECT_TRUE(ha) << "deferred destroy keeps the object until the end of the frame";
    EXPECT_TRUE(journal.empty());
    SceneObject::DestroyImmediate(b);
    EXPECT_FALSE(hb);
    // DestroyImmediate has run both hooks, disable before destroy, by the time it returns.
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
    SceneObject::Destroy(root);
    // Asking again, and asking for a child already doomed through its parent, must not run the
    // hooks a second time.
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
    SceneObject::Destroy(r);
    EXPECT_EQ(obj->GetComponent<Recorder>(), nullptr) << "a component being destroyed is not found";
    engine_->Step();
    EXPECT_FALSE(hr);
    EXPECT_NE(obj->transform(), nullptr);
    // The object outlives its component: a handle made after the component is gone still finds it.
    EXPECT_TRUE(Handle<SceneObject>(obj));
}

TEST_F(Lifecycle, ExceptionInAHookIsLoggedAndTheFrameGoesOn) {
    // Created before the recorder, so the exception comes earlier in the pass than the update that
    // has to survive it.
    SceneObject::Create("t")->AddComponent<Thrower>();
    auto* r = SceneObject::Create("a")->AddComponent<Recorder>();
    engine_->RunFrames(2);
    EXPECT_EQ(r->updateCount, 2);
    // One log per throw: one thrower over two frames. The thrower isn't switched off after its
    // first failure.
    EXPECT_EQ(CountLogs(LogType::Exception), 2);
    EXPECT_TRUE(Logged(LogType::Exception, "boom"));
}

TEST_F(Lifecycle, ComponentAddedDuringUpdateStartsNextFrame) {
    class Spawner : public Component {
    public:
        Recorder* spawned = nullptr;
        void Update() override {
            // The check limits this to one spawn. The new recorder joins while the Update pass is
            // running, and that pass must neither start nor update it.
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

// Components that wait disabled are not looked at while nothing is enabled; each way of
// becoming startable must still start them in the very frame it would have.
TEST_F(Lifecycle, WaitingDisabledComponentsStartAsSoonAsTheyMay) {
    // Enables its target from inside Start, while the engine is in the middle of starting
    // components.
    class Enabler : public Component {
    public:
        Recorder* target = nullptr;
        void Start() override {
            journal.push_back("e.Start");
            if (target) target->SetEnabled(true);
        }
    };
    struct Case {
        const char* what;
        // Makes the waiting recorder startable, given it and its object's parent.
        std::function<void(Recorder&, SceneObject&)> wake;
    };
    const std::vector<Case> cases = {
        {"enabled", [](Recorder& r, SceneObject&) { r.SetEnabled(true); }},
        {"its parent activated", [](Recorder& r, SceneObject& parent) {
             // No frame runs between this and the parent going inactive, so the recorder becomes
             // enabled without getting its Start.
             r.SetEnabled(true);
             parent.SetActive(false);
             // One frame with the parent off: still waiting, and nothing new enabled since.
             Engine::Get()->Step();
             // The recorder was enabled before the previous frame, so this activation is the one
             // event that can tell the engine to look at it again.
             parent.SetActive(true);
         }},
        {"enabled by a Start that ran after it was looked at", [](Recorder& r, SceneObject&) {
             // Added after the recorder, so the same pass sees the recorder first (still off).
             SceneObject::Create("enabler")->AddComponent<Enabler>()->target = &r;
         }},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        // Each case's recorder has its own name: the earlier cases' objects stay in the scene.
        const std::string id = "w" + std::to_string(i);
        journal.clear();
        auto* parent = SceneObject::Create("parent");
        auto* child = SceneObject::Create("child");
        child->transform()->SetParent(parent->transform());
        auto* r = child->AddComponent<Recorder>();
        r->id = id;
        r->logUpdates = true;
        // Disabled before the first frame: it is awake already, but its Start stays pending.
        r->SetEnabled(false);
        // Other disabled components wait beside it, as pooled objects do.
        for (int n = 0; n < 3; ++n) SceneObject::Create("pooled")->AddComponent<Recorder>()->SetEnabled(false);
        // Lets several frames pass with the recorder waiting, so that waking it is tested from a
        // settled state and not right after it was added.
        engine_->RunFrames(3);
        ASSERT_FALSE(r->started());
        journal.clear();
        c.wake(*r, *parent);
        engine_->Step();
        EXPECT_TRUE(r->started());
        // Exactly one: zero would mean it started a frame late. In the last case the enabler's own
        // Start has to run, then the recorder's Start, then its Update, within this single step.
        EXPECT_EQ(r->updateCount, 1) << "started and updated in the first frame it could";
        const auto start = std::find(journal.begin(), journal.end(), id + ".Start");
        EXPECT_NE(start, journal.end());
        EXPECT_LT(start - journal.begin(), std::find(journal.begin(), journal.end(), id + ".Update") - journal.begin());
    }
}

// The loop visits each hook's own list: what a component overrides, and changes made during
// a pass, must still come out as before.
TEST_F(Lifecycle, HooksReachExactlyTheComponentsThatOverrideThem) {
    // Overrides a single hook, so its hook mask must hold the Start bit and nothing else.
    class OnlyStart : public Component {
    public:
        void Start() override { journal.push_back("only.Start"); }
    };
    class OnlyLate : public Component {
    public:
        int late = 0;
        void LateUpdate() override { ++late; }
    };
    class Plain : public Component {};
    auto* only = SceneObject::Create("a")->AddComponent<OnlyStart>();
    auto* late = SceneObject::Create("b")->AddComponent<OnlyLate>();
    auto* plain = SceneObject::Create("c")->AddComponent<Plain>();
    // Made by name through the registry: it overrides every hook.
    auto* byName = static_cast<Recorder*>(SceneObject::Create("d")->AddComponent("Recorder"));
    // The cast keeps a null result null, so this also catches a failed creation by name.
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(only->frameHooks(), Component::kStartHook);
    EXPECT_EQ(late->frameHooks(), Component::kLateUpdateHook);
    // With no overrides the mask is zero; none of the frame hooks has to visit this component.
    EXPECT_EQ(plain->frameHooks(), 0);
    engine_->RunFrames(3);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "only.Start"), 1);
    EXPECT_TRUE(only->started());
    EXPECT_TRUE(plain->started());  // started once though it has nothing to run
    EXPECT_EQ(late->late, 3);
    EXPECT_EQ(byName->updateCount, 3);
    EXPECT_EQ(byName->lateCount, 3);
    // Fixed steps follow their own clock and needn't match the three frames, so just their
    // presence is checked.
    EXPECT_GT(byName->fixedCount, 0);
}

TEST_F(Lifecycle, UpdatePassSurvivesComponentsAddedAndRemovedDuringIt) {
    struct Shared {
        std::vector<Recorder*> recorders;
    };
    // Added before the recorders, so its Update runs ahead of theirs and changes entries the
    // running pass hasn't reached yet.
    class Churner : public Component {
    public:
        Shared* shared = nullptr;
        int frame = 0;
        void Update() override {
            ++frame;
            journal.push_back("churn." + std::to_string(frame));
            // Read on frame 1 only: after that frame the first two pointers lead to destroyed
            // recorders.
            auto& r = shared->recorders;
            // Destroy the next one at once, the one after at frame end, and add two more.
            if (frame == 1) {
                SceneObject::DestroyImmediate(r[0]->gameObject());
                // Destroys the component and not its object, whereas the line above removes a
                // whole object.
                SceneObject::Destroy(r[1]);
                for (int i = 0; i < 2; ++i) {
                    auto* added = SceneObject::Create("added")->AddComponent<Recorder>();
                    added->id = "added" + std::to_string(i);
                    added->logUpdates = true;
                }
            }
        }
    };
    Shared shared;
    auto* churner = SceneObject::Create("churner")->AddComponent<Churner>();
    churner->shared = &shared;
    for (int i = 0; i < 3; ++i) {
        auto* r = SceneObject::Create("r")->AddComponent<Recorder>();
        r->id = "r" + std::to_string(i);
        r->logUpdates = true;
        shared.recorders.push_back(r);
    }
    // Taken while the recorder is alive, as its raw pointer can't be checked once frame 1 has
    // ended.
    Handle<Recorder> second(shared.recorders[1]);
    engine_->Step();
    journal.clear();
    // Frame 2: the first in which the added recorders may start and update.
    engine_->Step();
    journal.clear();
    EXPECT_FALSE(second);
    // Next frames: the survivor and the added ones, in the order they were added.
    // Many gone at once: their entries are dropped from the lists along the way.
    std::vector<SceneObject*> doomed;
    for (int i = 0; i < 40; ++i) doomed.push_back(SceneObject::Create("x"));
    for (auto* o : doomed) o->AddComponent<Recorder>();
    // These go before a frame has run for them, so they leave entries that were never started in
    // among the live ones.
    for (auto* o : doomed) SceneObject::DestroyImmediate(o);
    // Counts on from the two steps above, so the number matches the churner's own frame counter in
    // "churn.3" and "churn.4".
    for (int frame = 3; frame <= 4; ++frame) {
        journal.clear();
        engine_->Step();
        std::vector<std::string> updates;
        // Leaves out other hook entries. The forty recorders wouldn't show up here in any case, as
        // their logUpdates is off.
        for (auto& j : journal)
            if (j.find(".Update") != std::string::npos || j.rfind("churn", 0) == 0) updates.push_back(j);
        EXPECT_EQ(updates, (std::vector<std::string>{"churn." + std::to_string(frame), "r2.Update", "added0.Update",
                                                     "added1.Update"}));
    }
}

TEST_F(Lifecycle, ThrowingHooksEachLogOnceAndTheRestOfThePassRuns) {
    std::vector<Recorder*> recorders;
    // Throwers and recorders alternate, so a recorder follows each throw and would miss its update
    // if the pass stopped there.
    for (int i = 0; i < 3; ++i) {
        SceneObject::Create("t")->AddComponent<Thrower>();
        recorders.push_back(SceneObject::Create("a")->AddComponent<Recorder>());
    }
    engine_->RunFrames(2);
    for (auto* r : recorders) EXPECT_EQ(r->updateCount, 2);
    // Three throwers over two frames make six logs; repeated exceptions with the same text are not
    // merged.
    EXPECT_EQ(CountLogs(LogType::Exception), 6);
}

TEST_F(Lifecycle, MessagesByNameReachRegisteredMethods) {
    auto* obj = SceneObject::Create("a");
    obj->AddComponent<Recorder>();
    EXPECT_TRUE(obj->SendMessage("Ping"));
    EXPECT_FALSE(obj->SendMessage("NoSuchMethod"));
    // Still the last entry after the failed send, so an unknown name reached no method.
    EXPECT_EQ(journal.back(), "r.Ping");
}

}  // namespace
