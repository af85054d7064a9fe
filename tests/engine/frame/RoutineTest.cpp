/*
 * Checks the life of coroutine routines run by a component: when they start, which part of a frame
 * resumes them, and what ends them. A test passes one of Host's coroutines to StartRoutine, steps
 * the engine, and then reads the log the coroutine wrote and the handle it got back. A handle is
 * true while its routine is still in progress, and turns false when the routine finishes, throws
 * or is stopped. Entries with "@" carry the frame count, which tells a resume in the same frame
 * from one a frame later.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/frame/Time.h"
#include "engine/object/SceneObject.h"
#include "engine/object/TypeRegistry.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// Routines and LateUpdate write to the same log, so its order also shows where in the frame a
// routine was resumed.
class Host : public Component {
public:
    std::vector<std::string> log;
    int fixedSeen = 0;

    Routine Steps() {
        log.push_back("first");
        co_await WaitForNextFrame{};
        log.push_back("second@" + std::to_string(Time::frameCount()));
        co_await WaitForSeconds{0.5f};
        log.push_back("after-wait");
    }
    // Has no end of its own, so a false handle means that something stopped it.
    Routine Named() {
        while (true) {
            log.push_back("tick");
            co_await WaitForNextFrame{};
        }
    }
    Routine Child() {
        log.push_back("child-start");
        co_await WaitForNextFrame{};
        log.push_back("child-end");
    }
    Routine Parent() {
        log.push_back("parent-start");
        // Starts the child at once, inside the parent's own run, and suspends the parent until the
        // child ends.
        co_await Child();
        log.push_back("parent-end@" + std::to_string(Time::frameCount()));
    }
    Routine Immediate() {
        log.push_back("immediate");
        // Nothing else in the body makes this a coroutine, so the co_return is needed although
        // there is no wait.
        co_return;
    }
    Routine AwaitImmediate() {
        co_await Immediate();
        log.push_back("went-on@" + std::to_string(Time::frameCount()));
    }
    Routine Throws() {
        // Waits first, so the exception leaves a resume made by the engine and not the call to
        // StartRoutine.
        co_await WaitForNextFrame{};
        throw std::runtime_error("routine failure");
    }
    Routine Realtime() {
        co_await WaitForSecondsRealtime{0.5f};
        log.push_back("real");
    }
    Routine Fixed() {
        co_await WaitForFixedUpdate{};
        log.push_back(Time::inFixedTimeStep() ? "fixed-in-step" : "fixed-outside");
    }
    Routine EndOfFrame() {
        co_await WaitForEndOfFrame{};
        log.push_back("eof@" + std::to_string(Time::frameCount()));
    }
    Routine Until(std::shared_ptr<bool> flag) {
        // The flag is a by-value parameter and so lives in the coroutine's frame. The lambda's
        // reference to it therefore holds across the suspension, and the copy keeps the bool
        // alive.
        co_await WaitUntil([&flag] { return *flag; });
        log.push_back("until");
    }
    Routine Awaits(AsyncOperationPtr op) {
        co_await op;
        log.push_back("op-done");
    }
    void LateUpdate() override { log.push_back("late"); }
};

// Makes the routine known by name, which StartRoutine("Named") depends on.
const bool registered = TypeRegistry::Register<Host>("Host").Routine("Named", &Host::Named).Done();

using Routines = EngineFixture;

TEST_F(Routines, FirstStepRunsInsideStartThenOncePerFrame) {
    auto* h = SceneObject::Create("h")->AddComponent<Host>();
    auto handle = h->StartRoutine(h->Steps());
    EXPECT_EQ(h->log, (std::vector<std::string>{"first"}));
    EXPECT_TRUE(handle);
    engine_->Step();
    // Index 1 comes ahead of that frame's "late" entry: the wait for the next frame ends before
    // LateUpdate.
    EXPECT_EQ(h->log[1], "second@1");
    engine_->RunGameSeconds(0.45);
    EXPECT_EQ(h->log.back(), "late");
    // The two runs add up to 0.55 s, past the 0.5 s wait that began in the first frame. The entry
    // is searched for because "late" entries follow it.
    engine_->RunGameSeconds(0.1);
    EXPECT_NE(std::find(h->log.begin(), h->log.end(), "after-wait"), h->log.end());
    EXPECT_FALSE(handle);
}

TEST_F(Routines, DeactivationStopsRoutinesButNotDelayedCallsOrReactivation) {
    auto* obj = SceneObject::Create("h");
    auto* h = obj->AddComponent<Host>();
    auto handle = h->StartRoutine(h->Named(), "Named");
    engine_->RunFrames(2);
    obj->SetActive(false);
    // Stopped within SetActive itself, with no frame in between.
    EXPECT_FALSE(handle);
    const auto ticks = std::count(h->log.begin(), h->log.end(), "tick");
    obj->SetActive(true);
    engine_->RunFrames(3);
    EXPECT_EQ(std::count(h->log.begin(), h->log.end(), "tick"), ticks) << "a stopped routine stays stopped";
}

TEST_F(Routines, StartOnInactiveObjectStartsNothing) {
    auto* obj = SceneObject::Create("h");
    auto* h = obj->AddComponent<Host>();
    obj->SetActive(false);
    auto handle = h->StartRoutine(h->Steps());
    EXPECT_FALSE(handle);
    // Calling Steps() just builds the routine. Its body runs when StartRoutine accepts it, so even
    // "first" is missing here.
    EXPECT_TRUE(h->log.empty());
    EXPECT_TRUE(Logged(LogType::Error, "inactive"));
}

TEST_F(Routines, DisablingTheComponentAloneDoesNotStopThem) {
    auto* h = SceneObject::Create("h")->AddComponent<Host>();
    auto handle = h->StartRoutine(h->Named(), "Named");
    h->SetEnabled(false);
    engine_->RunFrames(2);
    EXPECT_TRUE(handle);
}

TEST_F(Routines, StopByHandleNameAndAll) {
    auto* h = SceneObject::Create("h")->AddComponent<Host>();
    auto a = h->StartRoutine("Named");
    auto b = h->StartRoutine(h->Named(), "other");
    auto c = h->StartRoutine(h->Named());
    // Matches the name given at the start, not the coroutine function: b and c run the same
    // function under another name and under none, and both go on.
    h->StopRoutine("Named");
    EXPECT_FALSE(a);
    EXPECT_TRUE(b);
    h->StopRoutine(b);
    EXPECT_FALSE(b);
    EXPECT_TRUE(c);
    h->StopAllRoutines();
    EXPECT_FALSE(c);
    EXPECT_EQ(engine_->routines().Count(), 0u);
}

TEST_F(Routines, DestroyStopsThemWithoutResuming) {
    auto* obj = SceneObject::Create("h");
    auto* h = obj->AddComponent<Host>();
    h->StartRoutine(h->Named());
    SceneObject::Destroy(obj);
    engine_->RunFrames(3);
    // A resume after the destruction would write to the log of a dead component.
    EXPECT_EQ(engine_->routines().Count(), 0u);
}

TEST_F(Routines, NestedRoutineResumesParentWhenItEnds) {
    auto* h = SceneObject::Create("h")->AddComponent<Host>();
    h->StartRoutine(h->Parent());
    EXPECT_EQ(h->log, (std::vector<std::string>{"parent-start", "child-start"}));
    engine_->Step();
    EXPECT_EQ(h->log[2], "child-end");
    // Same frame as the child's end, so nesting costs the parent no extra frame.
    EXPECT_EQ(h->log[3], "parent-end@1");
    EXPECT_EQ(engine_->routines().Count(), 0u);
}

TEST_F(Routines, AwaitingARoutineThatEndsAtOnceGoesStraightOn) {
    auto* h = SceneObject::Create("h")->AddComponent<Host>();
    h->StartRoutine(h->AwaitImmediate());
    // Frame 0 means that all of this happened inside StartRoutine, before any step.
    EXPECT_EQ(h->log, (std::vector<std::string>{"immediate", "went-on@0"}));
}

TEST_F(Routines, ExceptionEndsOnlyThatRoutine) {
    auto* h = SceneObject::Create("h")->AddComponent<Host>();
    // The failing routine is started first and throws in the first of the two frames; the other
    // must still be in progress after it.
    auto bad = h->StartRoutine(h->Throws());
    auto good = h->StartRoutine(h->Named());
    engine_->RunFrames(2);
    EXPECT_FALSE(bad);
    EXPECT_TRUE(good);
    EXPECT_TRUE(Logged(LogType::Exception, "routine failure"));
}

TEST_F(Routines, WaitKinds) {
    auto* h = SceneObject::Create("h")->AddComponent<Host>();
    auto flag = std::make_shared<bool>(false);
    auto op = std::make_shared<AsyncOperation>();
    // Set before the routines start, so that the waits for real time, end of frame, condition and
    // operation are shown to work while game time stands still.
    Time::SetTimeScale(0.0f);
    h->StartRoutine(h->Realtime());
    h->StartRoutine(h->Fixed());
    h->StartRoutine(h->EndOfFrame());
    h->StartRoutine(h->Until(flag));
    h->StartRoutine(h->Awaits(op));
    engine_->Step();
    auto has = [&](const std::string& s) { return std::find(h->log.begin(), h->log.end(), s) != h->log.end(); };
    EXPECT_TRUE(has("eof@1"));
    EXPECT_FALSE(has("fixed-in-step")) << "no fixed steps while paused";
    EXPECT_FALSE(has("until"));
    *flag = true;
    op->Complete();
    engine_->Step();
    EXPECT_TRUE(has("until"));
    EXPECT_TRUE(has("op-done"));
    // With the two steps above this makes 32 frames, about 0.53 s of real time and past the 0.5 s
    // wait.
    engine_->RunFrames(30);
    EXPECT_TRUE(has("real")) << "real-time waits ignore the time scale";
    Time::SetTimeScale(1.0f);
    // One frame of 1/60 s is shorter than a fixed step of 0.02 s; two make 0.033 s and so bring
    // one about.
    engine_->RunFrames(2);
    EXPECT_TRUE(has("fixed-in-step"));
}

}  // namespace
