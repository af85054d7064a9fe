/*
 * Runs animators inside a stepped engine and checks state machines, clip events, fades,
 * parameters, layers and controllers read from JSON. Most tests share one controller, the carrying
 * flow, and an object that holds both the animator and a component receiving its messages. A test
 * sets parameters or plays a state, steps frames of 1/60 s, and then reads the animator's state or
 * the calls the receiver noted. Transitions are decided in the animation step, after the updates,
 * so a changed parameter shows its effect only after a step, while Play acts at once.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/StateMachineBehaviour.h"
#include "engine/frame/Time.h"
#include "engine/object/SceneObject.h"
#include "engine/object/TypeRegistry.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// Receives the animator's messages on the same object.
class AnimReceiver : public Component {
public:
    std::vector<std::string> calls;
    // Frame number of each FinishCarryBox, which lets a test check the exact frame and not just
    // the number of calls.
    std::vector<std::int64_t> carryFrames;
    std::vector<int> ikLayers;
    std::string playOnHit;  // state to play from inside the "Hit" event
    bool destroyOnHit = false;
    // State to play from the next Update; empty means none.
    std::string playInUpdate;

    void Update() override {
        if (playInUpdate.empty()) return;
        GetComponent<Animator>()->Play(playInUpdate, 0, 0.0f);
        // Without clearing, the state would be restarted at 0 in each frame.
        playInUpdate.clear();
    }
    void FinishCarryBox() {
        calls.push_back("FinishCarryBox");
        carryFrames.push_back(Time::frameCount());
    }
    void Hit(int n) {
        calls.push_back("Hit " + std::to_string(n));
        if (!playOnHit.empty()) GetComponent<Animator>()->Play(playOnHit, 0, 0.0f);
        // Destroys this component as well, so it has to stay the last statement: no member may be
        // touched after it.
        if (destroyOnHit) SceneObject::DestroyImmediate(gameObject());
    }
    void Say(const std::string& s) { calls.push_back("Say " + s); }
    void OnAnimatorIK(int layer) { ikLayers.push_back(layer); }
};

// Clip events and the IK message reach the receiver by name, so these names must match the
// function names given to the clips.
const bool registered = TypeRegistry::Register<AnimReceiver>("AnimReceiver")
                            .Message("FinishCarryBox", &AnimReceiver::FinishCarryBox)
                            .Message("Hit", &AnimReceiver::Hit)
                            .Message("Say", &AnimReceiver::Say)
                            .Message("OnAnimatorIK", &AnimReceiver::OnAnimatorIK)
                            .Done();

// Records enter/exit of the state it sits on.
class Journal : public StateMachineBehaviour {
public:
    // Keeps a reference, so that several entries on different states write into one vector, in the
    // order in which the hooks run.
    explicit Journal(std::vector<std::string>& out) : out_(out) {}
    void OnStateEnter(Animator&, const AnimatorStateInfo& s, int) override { out_.push_back("enter " + s.name); }
    void OnStateExit(Animator&, const AnimatorStateInfo& s, int) override { out_.push_back("exit " + s.name); }

private:
    std::vector<std::string>& out_;
};

// Switches the animator off when its state is left.
class SwitchOffOnExit : public StateMachineBehaviour {
public:
    // The switch-off comes from inside a hook, in the middle of the transition that leaves the
    // state.
    void OnStateExit(Animator& animator, const AnimatorStateInfo&, int) override { animator.SetEnabled(false); }
};

// The player's carrying flow: lifting a box ends with FinishCarryBox, then the carry pose holds.
std::shared_ptr<AnimatorController> CarryController() {
    auto c = std::make_shared<AnimatorController>("player");
    c->AddBool("IsCarry");
    c->AddBool("IsWalking");
    c->AddTrigger("Wave");
    // The last argument asks for the IK pass on this layer, so OnAnimatorIK is sent for layer 0 in
    // each frame.
    c->AddLayer("Base", 1.0f, true);
    // The first state added is the one the layer starts in.
    c->AddState(0, "idle", AnimationClip("Idle", 2.0f, WrapMode::Loop));
    AnimationClip lift("Lift", 1.0f, WrapMode::Once);
    // Set at the very end of the 1 s clip, which plays once and then holds, so it must fire once
    // per play and not again during the hold.
    lift.AddEvent({1.0f, "FinishCarryBox"});
    c->AddState(0, "lift", lift);
    c->AddState(0, "carry", AnimationClip("Carry", 1.5f, WrapMode::Loop));
    AnimationClip walk("Walk", 1.0f, WrapMode::Loop);
    walk.AddEvent({0.0f, "Say", std::string("step")});
    c->AddState(0, "walk", walk);
    c->AddState(0, "wave", AnimationClip("Wave", 0.5f, WrapMode::Once));
    c->AddTransition(0, "idle", "lift").If("IsCarry");
    // Has no condition: reaching the end of the lift is enough, and the fade then takes 0.1 s.
    c->AddTransition(0, "lift", "carry").ExitTime(1.0f).Duration(0.1f, true);
    c->AddTransition(0, "carry", "idle").IfNot("IsCarry").Duration(0.25f);
    // The fourth transition of the layer, index 3. The test of kept lookups fetches it by that
    // index, so a new transition has to be added after it.
    c->AddTransition(0, "idle", "walk").If("IsWalking").Duration(0.5f, true);
    c->AddTransition(0, "walk", "idle").IfNot("IsWalking");
    c->AddTransition(0, "idle", "wave").If("Wave");
    c->AddTransition(0, "wave", "idle").ExitTime(1.0f);
    // Checked here so that a mistake in the shared flow shows up in each test that uses it, not as
    // a puzzling wrong state later.
    EXPECT_TRUE(c->Validate());
    return c;
}

class AnimatorTest : public EngineFixture {
protected:
    // The base has to run first, since objects are created in its engine. One test calls this
    // again for a new engine, so the three pointers must be set here each time.
    void SetUp() override {
        EngineFixture::SetUp();
        object_ = SceneObject::Create("player");
        receiver_ = object_->AddComponent<AnimReceiver>();
        animator_ = object_->AddComponent<Animator>();
    }
    SceneObject* object_ = nullptr;
    AnimReceiver* receiver_ = nullptr;
    Animator* animator_ = nullptr;
};

TEST_F(AnimatorTest, LiftEndsWithExactlyOneFinishCarryBoxPerPlay) {
    animator_->SetController(CarryController());
    // Setting the controller enters the first state straight away, without a step.
    EXPECT_EQ(animator_->GetCurrentStateName(), "idle");
    animator_->SetBool("IsCarry", true);
    engine_->Step();  // the transition starts the lift in this frame's animation step
    // Read after the step, so this is the number of the frame in which the lift was entered; its
    // clip time is still 0 there.
    const std::int64_t liftStart = Time::frameCount();
    EXPECT_TRUE(animator_->IsInState("lift"));

    engine_->RunFrames(59);
    // After 59 frames the clip is at 59/60 s, just short of the event.
    EXPECT_TRUE(receiver_->carryFrames.empty());
    engine_->Step();  // 60 frames of 1/60 s: the 1 s clip reaches its end
    ASSERT_EQ(receiver_->carryFrames.size(), 1u);
    EXPECT_EQ(receiver_->carryFrames[0], liftStart + 60);
    // Reaching the end both fires the event and starts the fade to carry, within the same step.
    EXPECT_TRUE(animator_->IsInTransition(0));
    EXPECT_EQ(animator_->GetNextAnimatorStateInfo(0).name, "carry");

    engine_->RunFrames(120);  // the held end of a clip that does not loop fires nothing more
    EXPECT_EQ(receiver_->carryFrames.size(), 1u);
    EXPECT_TRUE(animator_->IsInState("carry"));

    animator_->SetBool("IsCarry", false);
    engine_->RunFrames(30);
    EXPECT_TRUE(animator_->IsInState("idle"));
    animator_->SetBool("IsCarry", true);
    // One frame enters the lift, 60 play it to its end and four are to spare, so the second play
    // adds its one event.
    engine_->RunFrames(65);
    EXPECT_EQ(receiver_->carryFrames.size(), 2u);
}

TEST_F(AnimatorTest, EventsOnALoopingClipFireEveryLoopIncludingTheOneAtItsEnd) {
    auto c = std::make_shared<AnimatorController>();
    c->AddLayer("Base");
    AnimationClip chop("Chop", 1.0f, WrapMode::Loop);
    chop.AddEvent({0.0f, "Say", std::string("start")});
    chop.AddEvent({0.5f, "Hit", 7, true});
    chop.AddEvent({1.0f, "FinishCarryBox"});
    c->AddState(0, "chop", chop);
    animator_->SetController(c);
    engine_->RunFrames(180);  // 3 s
    int starts = 0, hits = 0, ends = 0;
    for (const auto& call : receiver_->calls) {
        // A comparison counts as 0 or 1, so each sum is the number of matching calls.
        starts += call == "Say start";
        hits += call == "Hit 7";
        ends += call == "FinishCarryBox";
    }
    // The start event fires on entry and again with each new loop; the end event with each loop's end.
    EXPECT_EQ(starts, 4);
    // In 180 frames the clip ends at frames 60, 120 and 180. Each end also begins a new loop, so
    // "start" comes three times plus once on entry, while the other two come three times.
    EXPECT_EQ(hits, 3);
    EXPECT_EQ(ends, 3);
    // At the seam the end event of the old loop goes out before the start event of the new one.
    const std::vector<std::string> firstLoop(receiver_->calls.begin(), receiver_->calls.begin() + 4);
    EXPECT_EQ(firstLoop, (std::vector<std::string>{"Say start", "Hit 7", "FinishCarryBox", "Say start"}));
}

TEST_F(AnimatorTest, AStatePlayedDuringTheUpdatesStartsCountingNextFrame) {
    animator_->SetController(CarryController());
    // Walk leaves for idle as soon as this is false, so it must be set for the state to last.
    animator_->SetBool("IsWalking", true);
    receiver_->playInUpdate = "walk";
    engine_->Step();
    EXPECT_TRUE(animator_->IsInState("walk"));
    // Play ran in Update, before the animation step of the same frame, and that step must not
    // advance the new state; the first 1/60 s is counted in the next frame.
    EXPECT_FLOAT_EQ(animator_->GetCurrentNormalizedTime(), 0.0f);
    engine_->Step();
    EXPECT_NEAR(animator_->GetCurrentNormalizedTime(), 1.0f / 60.0f, 1e-6f);
    engine_->Step();
    EXPECT_EQ(receiver_->calls, (std::vector<std::string>{"Say step"}));  // the event at 0 fired once
}

struct ConditionCase {
    const char* name;
    AnimatorParameterType type;
    AnimatorConditionMode mode;
    // Matters only for the numeric modes; the bool and trigger rows carry 0 here.
    float threshold;
    float value;  // set through the matching setter
    bool fires;
};

// GoogleTest finds this overload through the argument's type and prints the case by name instead
// of as raw bytes.
void PrintTo(const ConditionCase& c, std::ostream* os) { *os << c.name; }

class AnimatorConditions : public EngineFixture, public ::testing::WithParamInterface<ConditionCase> {};

TEST_P(AnimatorConditions, TransitionFollowsItsCondition) {
    const ConditionCase& k = GetParam();
    auto c = std::make_shared<AnimatorController>();
    c->AddParameter("p", k.type);
    c->AddLayer("Base");
    c->AddState(0, "a", AnimationClip("A", 1.0f, WrapMode::Loop));
    c->AddState(0, "b", AnimationClip("B", 1.0f, WrapMode::Loop));
    // There is neither an exit time nor a duration, so the condition alone decides and a single
    // step completes the switch.
    c->AddTransition(0, "a", "b").When("p", k.mode, k.threshold);
    auto* animator = SceneObject::Create("o")->AddComponent<Animator>();
    animator->SetController(c);
    switch (k.type) {
        case AnimatorParameterType::Bool: animator->SetBool("p", k.value != 0.0f); break;
        case AnimatorParameterType::Int: animator->SetInteger("p", static_cast<int>(k.value)); break;
        case AnimatorParameterType::Float: animator->SetFloat("p", k.value); break;
        case AnimatorParameterType::Trigger:
            // A trigger can only be raised, so the unset case is made by not calling the setter.
            if (k.value != 0.0f) animator->SetTrigger("p");
            break;
    }
    engine_->Step();
    EXPECT_EQ(animator->IsInState("b"), k.fires);
}

using PT = AnimatorParameterType;
using CM = AnimatorConditionMode;
INSTANTIATE_TEST_SUITE_P(
    Cases, AnimatorConditions,
    ::testing::Values(ConditionCase{"BoolTrue", PT::Bool, CM::If, 0, 1, true},
                      ConditionCase{"BoolFalseBlocksIf", PT::Bool, CM::If, 0, 0, false},
                      ConditionCase{"BoolIfNot", PT::Bool, CM::IfNot, 0, 0, true},
                      ConditionCase{"TriggerSet", PT::Trigger, CM::If, 0, 1, true},
                      ConditionCase{"TriggerUnset", PT::Trigger, CM::If, 0, 0, false},
                      ConditionCase{"IntGreater", PT::Int, CM::Greater, 2, 3, true},
                      ConditionCase{"IntGreaterNotAtThreshold", PT::Int, CM::Greater, 2, 2, false},
                      ConditionCase{"IntLess", PT::Int, CM::Less, 2, 1, true},
                      ConditionCase{"IntEquals", PT::Int, CM::Equals, 2, 2, true},
                      ConditionCase{"IntNotEqual", PT::Int, CM::NotEqual, 2, 2, false},
                      ConditionCase{"FloatEqualsExactly", PT::Float, CM::Equals, -1, -1, true},
                      ConditionCase{"FloatEqualsNotClose", PT::Float, CM::Equals, 1, 0.999f, false},
                      ConditionCase{"FloatLess", PT::Float, CM::Less, 0.5f, 0.25f, true},
                      ConditionCase{"FloatNotEqual", PT::Float, CM::NotEqual, 0, 1, true}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(AnimatorTest, TriggersAreConsumedOnlyByTheTransitionThatUsesThem) {
    animator_->SetController(CarryController());
    animator_->SetBool("IsWalking", true);
    engine_->Step();
    ASSERT_TRUE(animator_->IsInTransition(0));  // idle -> walk over 0.5 s
    animator_->SetTrigger("Wave");
    // 40 frames outlast the 0.5 s fade, which is 30, so the trigger was there both during the fade
    // and in walk, a state without a transition for it.
    engine_->RunFrames(40);  // walking: nothing uses the trigger, it stays set
    EXPECT_TRUE(animator_->IsInState("walk"));
    // GetBool also reads a trigger, and reading does not consume it.
    EXPECT_TRUE(animator_->GetBool("Wave"));

    animator_->SetBool("IsWalking", false);
    // Only one transition is taken in a step here, so the way from walk through idle to wave needs
    // two.
    engine_->Step();  // walk -> idle at once
    engine_->Step();  // idle -> wave, consuming the trigger
    EXPECT_TRUE(animator_->IsInState("wave"));
    EXPECT_FALSE(animator_->GetBool("Wave"));
    // The wave lasts 0.5 s, or 30 frames; the two extra ones would show a second wave if the
    // trigger were still set.
    engine_->RunFrames(32);  // the wave plays out and returns; no second wave without a new trigger
    EXPECT_TRUE(animator_->IsInState("idle"));
    engine_->RunFrames(5);
    EXPECT_TRUE(animator_->IsInState("idle"));

    animator_->SetTrigger("Wave");
    // Takes the trigger back before a step could use it, so nothing happens.
    animator_->ResetTrigger("Wave");
    engine_->Step();
    EXPECT_TRUE(animator_->IsInState("idle"));
}

// Transitions keep the indices of their states and parameters once found: a change made
// through the controller after an animator ran, or a copy changed and swapped in, must be
// followed, while an animator on the unchanged controller keeps its own flow.
TEST_F(AnimatorTest, KeptTransitionLookupsFollowControllerChangesAndSwaps) {
    struct Case {
        const char* what;
        // Changes the controller (or a copy of it) and gives what the animator should run.
        std::function<std::shared_ptr<AnimatorController>(const std::shared_ptr<AnimatorController>&)> change;
        std::string next;  // where setting IsWalking in idle fades to ("" for nowhere)
    };
    // Index 3 is the transition from idle to walk, going by the order in which CarryController
    // adds them.
    auto walkTransition = [](AnimatorController& c) -> AnimatorTransition& { return c.layer(0)->transitions[3]; };
    const Case cases[] = {
        {"unchanged", [](const auto& c) { return c; }, "walk"},
        {"retargeted through layer()",
         [&](const auto& c) {
             // Changes the controller in place, so each animator using it must notice although its
             // pointer stays the same.
             walkTransition(*c).to = "wave";
             return c;
         },
         "wave"},
        {"moved to another source through layer()",
         [&](const auto& c) {
             // The transition no longer starts in idle, so nothing is left there that IsWalking
             // could set off.
             walkTransition(*c).from = "carry";
             return c;
         },
         ""},
        {"its condition moved to another parameter through layer()",
         [&](const auto& c) {
             // IsCarry stays false in this test, so the transition, which now waits for it, must
             // not fire.
             walkTransition(*c).conditions[0].parameter = "IsCarry";
             return c;
         },
         ""},
        {"a retargeted copy swapped in",
         [&](const auto& c) {
             // Only the copy is changed, so the second animator, still on the original, must go on
             // fading to walk.
             auto copy = std::make_shared<AnimatorController>(*c);
             walkTransition(*copy).to = "carry";
             return copy;
         },
         "carry"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Called by hand to give each case a new engine; GoogleTest's own TearDown then closes the
        // last one. Object pointers from the case before are dead after this.
        TearDown();
        SetUp();  // a new engine and animator for each case
        auto controller = CarryController();
        animator_->SetController(controller);
        auto* other = SceneObject::Create("other");
        other->AddComponent<AnimReceiver>();
        auto* bystander = other->AddComponent<Animator>();
        // Shares the very same controller object, so it shows whether a change or a swap affects
        // the right animators.
        bystander->SetController(controller);
        // Walk there and back once, so every lookup on the way is kept.
        for (Animator* a : {animator_, bystander}) a->SetBool("IsWalking", true);
        // One frame starts the fade and 30 finish it, so after 40 both animators are firmly in
        // walk.
        engine_->RunFrames(40);
        ASSERT_TRUE(animator_->IsInState("walk"));
        for (Animator* a : {animator_, bystander}) a->SetBool("IsWalking", false);
        engine_->Step();
        ASSERT_TRUE(animator_->IsInState("idle"));

        const auto changed = c.change(controller);
        // In the in-place cases this passes the same pointer again; only the last case really
        // swaps. The parameter is set after it, so the outcome does not depend on what a swap does
        // to earlier values.
        animator_->SetController(changed);
        for (Animator* a : {animator_, bystander}) a->SetBool("IsWalking", true);
        engine_->Step();
        // The fade of 0.5 s has only just begun, so idle is still current and the destination
        // shows as the next state, with an empty name if there is none.
        EXPECT_TRUE(animator_->IsInState("idle"));
        EXPECT_EQ(animator_->GetNextAnimatorStateInfo(0).name, c.next);
        // A change in place reaches the bystander as well; after a swap it keeps following the
        // original.
        EXPECT_EQ(bystander->GetNextAnimatorStateInfo(0).name, changed == controller ? c.next : "walk");
    }
}

TEST_F(AnimatorTest, CrossFadeKeepsTheSourceCurrentUntilTheFadeEnds) {
    animator_->SetController(CarryController());
    animator_->SetBool("IsWalking", true);
    engine_->Step();
    EXPECT_TRUE(animator_->IsInState("idle"));
    EXPECT_EQ(animator_->GetNextAnimatorStateInfo(0).name, "walk");
    animator_->SetBool("IsWalking", false);  // no transition is tried during a fade
    engine_->RunFrames(29);
    EXPECT_TRUE(animator_->IsInTransition(0));
    engine_->Step();  // 0.5 s
    EXPECT_FALSE(animator_->IsInTransition(0));
    EXPECT_TRUE(animator_->IsInState("walk"));
    // Walk was entered when the fade began and ran through all 30 frames of it, so it stands at
    // 0.5 of its 1 s clip.
    EXPECT_NEAR(animator_->GetCurrentNormalizedTime(), 0.5f, 1e-4f);  // the destination played meanwhile
    // IsWalking has been false since the fade began, and the first step after the fade acts on it.
    engine_->Step();
    EXPECT_TRUE(animator_->IsInState("idle"));
}

TEST_F(AnimatorTest, PlayAndCrossFadeToNamedStatesAndTimes) {
    animator_->SetController(CarryController());
    animator_->SetBool("IsWalking", true);  // keeps walk from leaving at once
    animator_->Play("walk", 0, 0.25f);
    // Play takes effect without a step, and its last argument is the normalised start time.
    EXPECT_TRUE(animator_->IsInState("walk"));
    EXPECT_FLOAT_EQ(animator_->GetCurrentNormalizedTime(), 0.25f);
    engine_->RunFrames(30);
    // 30 frames add half of the 1 s clip: 0.25 + 0.5 = 0.75.
    EXPECT_NEAR(animator_->GetCurrentNormalizedTime(), 0.75f, 1e-4f);

    animator_->Play("walk");  // already playing: goes on
    EXPECT_NEAR(animator_->GetCurrentNormalizedTime(), 0.75f, 1e-4f);
    animator_->Play(Animator::StringToHash("walk"), 0, 0.0f);  // explicit time restarts it
    EXPECT_FLOAT_EQ(animator_->GetCurrentNormalizedTime(), 0.0f);

    // Half of the 1 s walk clip: a fade of 0.5 s into carry, starting carry at 0.2 s.
    animator_->CrossFade("carry", 0.5f, 0, 0.2f / 1.5f);
    EXPECT_TRUE(animator_->IsInTransition(0));
    engine_->RunFrames(30);
    EXPECT_FALSE(animator_->IsInTransition(0));
    EXPECT_TRUE(animator_->IsInState("carry"));
    // Multiplying by the 1.5 s length turns the normalised time into seconds: a start at 0.2 s
    // plus 0.5 s of fade gives 0.7 s.
    EXPECT_NEAR(animator_->GetCurrentAnimatorStateInfo(0).normalizedTime * 1.5f, 0.7f, 1e-4f);

    animator_->CrossFadeInFixedTime("idle", 0.0f);  // zero length switches at once
    EXPECT_TRUE(animator_->IsInState("idle"));
    EXPECT_FALSE(animator_->IsInTransition(0));

    // An unknown name only logs a warning; the current state goes on.
    animator_->Play("nowhere");
    EXPECT_TRUE(Logged(LogType::Warning, "state \"nowhere\" could not be found"));
    EXPECT_TRUE(animator_->IsInState("idle"));
}

TEST_F(AnimatorTest, LayerWeightsAreKeptAndSilenceTheLayersEvents) {
    auto c = std::make_shared<AnimatorController>();
    c->AddLayer("Base");
    c->AddLayer("Seated", 0.0f);
    c->AddState(0, "idle", AnimationClip("Idle", 1.0f, WrapMode::Loop));
    AnimationClip sit("Sit", 0.5f, WrapMode::Loop);
    // At 0.25 s in a 0.5 s loop this comes up twice a second, so 60 frames at full weight give two
    // calls.
    sit.AddEvent({0.25f, "Hit", 1});
    c->AddState(1, "sitIdle", sit);
    animator_->SetController(c);
    EXPECT_EQ(animator_->layerCount(), 2);
    EXPECT_EQ(animator_->GetLayerIndex("Seated"), 1);
    EXPECT_EQ(animator_->GetLayerWeight(1), 0.0f);
    engine_->RunFrames(60);
    // The layer passed this event twice as well, but at weight 0 its events are not sent.
    EXPECT_TRUE(receiver_->calls.empty());
    EXPECT_TRUE(animator_->IsInState("sitIdle", 1));  // the layer still plays

    animator_->SetLayerWeight(1, 1.0f);
    engine_->RunFrames(60);
    EXPECT_EQ(receiver_->calls.size(), 2u);
    // Weights are limited to 1 at the top, so 3 is stored as 1.
    animator_->SetLayerWeight(1, 3.0f);
    EXPECT_EQ(animator_->GetLayerWeight(1), 1.0f);
    animator_->SetLayerWeight(5, 1.0f);
    EXPECT_TRUE(Logged(LogType::Warning, "no layer 5"));
}

TEST_F(AnimatorTest, ExitTimeBelowOneOnALoopFiresAtThatFractionOfALoop) {
    auto c = std::make_shared<AnimatorController>();
    c->AddBool("Go");
    c->AddLayer("Base");
    c->AddState(0, "a", AnimationClip("A", 1.0f, WrapMode::Loop));
    c->AddState(0, "b", AnimationClip("B", 1.0f, WrapMode::Loop));
    // Both have to hold together: Go is set and the clip passes the middle of a loop in that step.
    c->AddTransition(0, "a", "b").If("Go").ExitTime(0.5f);
    animator_->SetController(c);
    engine_->RunFrames(40);  // past 0.5 with Go unset
    animator_->SetBool("Go", true);
    // 40 + 48 = 88 frames are 1.467 loops. The middle of the first loop went by without Go, so the
    // next chance is at 1.5, which three more frames reach with 91 / 60 = 1.517.
    engine_->RunFrames(48);  // normalised 1.47: not yet at the next 0.5
    EXPECT_TRUE(animator_->IsInState("a"));
    engine_->RunFrames(3);
    EXPECT_TRUE(animator_->IsInState("b"));
}

TEST_F(AnimatorTest, IkPassIsSentForIkLayersAndGoalsAreKept) {
    animator_->SetController(CarryController());
    engine_->RunFrames(3);
    // One message a frame, each for layer 0.
    EXPECT_EQ(receiver_->ikLayers, (std::vector<int>{0, 0, 0}));
    animator_->SetIKPosition(AvatarIKGoal::RightHand, {1, 2, 3});
    animator_->SetIKPositionWeight(AvatarIKGoal::RightHand, 2.0f);
    EXPECT_EQ(animator_->GetIKPosition(AvatarIKGoal::RightHand), glm::vec3(1, 2, 3));
    // The weight of 2 is cut to 1, while the hand that was never set stays at 0.
    EXPECT_EQ(animator_->GetIKPositionWeight(AvatarIKGoal::RightHand), 1.0f);
    EXPECT_EQ(animator_->GetIKPositionWeight(AvatarIKGoal::LeftHand), 0.0f);
}

TEST_F(AnimatorTest, AnEventReceiverMayReplayOrDestroyTheAnimator) {
    auto c = std::make_shared<AnimatorController>();
    c->AddLayer("Base");
    AnimationClip clip("Hit", 0.5f, WrapMode::Once);
    // Both events lie at the same time, so they fall due in the same step, after 15 of the 20
    // frames.
    clip.AddEvent({0.25f, "Hit", 1});
    clip.AddEvent({0.25f, "Say", std::string("after")});
    c->AddState(0, "hit", clip);
    c->AddState(0, "other", AnimationClip("Other", 1.0f, WrapMode::Loop));
    animator_->SetController(c);
    receiver_->playOnHit = "other";
    engine_->RunFrames(20);
    EXPECT_TRUE(animator_->IsInState("other"));
    // Both events of the step went out, in clip order, even though the first replaced the state.
    EXPECT_EQ(receiver_->calls, (std::vector<std::string>{"Hit 1", "Say after"}));

    // A second object, because this receiver destroys its own object, with the animator on it,
    // while the animator is still sending the event. The handle is the way to ask about it
    // afterwards.
    auto* second = SceneObject::Create("second");
    auto* r2 = second->AddComponent<AnimReceiver>();
    r2->destroyOnHit = true;
    second->AddComponent<Animator>()->SetController(c);
    Handle<SceneObject> h(second);
    engine_->RunFrames(20);
    EXPECT_FALSE(h);
    // Two more frames show that the engine no longer steps the destroyed animator.
    engine_->RunFrames(2);
}

TEST_F(AnimatorTest, MissingReceiversAndParametersAreLoggedOnce) {
    auto c = CarryController();
    auto* lone = SceneObject::Create("lone")->AddComponent<Animator>();
    lone->SetController(c);
    lone->SetBool("IsCarry", true);
    // 200 frames take the animator past the end of the lift, where the event finds no receiver.
    // The single warning also shows that the IK message, sent in each of these frames, may go
    // unheard without one.
    engine_->RunFrames(200);
    EXPECT_EQ(CountLogs(LogType::Warning), 1);
    EXPECT_TRUE(Logged(LogType::Warning, "animation event \"FinishCarryBox\" has no receiver"));

    // The name is unknown, so nothing is stored, and setting it twice must warn only once.
    lone->SetBool("IsRunning", true);
    lone->SetBool("IsRunning", true);
    lone->SetFloat("IsCarry", 1.0f);
    EXPECT_FALSE(lone->GetBool("IsRunning"));
    EXPECT_TRUE(Logged(LogType::Warning, "parameter \"IsRunning\" does not exist"));
    EXPECT_TRUE(Logged(LogType::Warning, "parameter \"IsCarry\" is of another type"));
    // One for the event, one for the unknown name and one for the wrong type; reading the unknown
    // parameter adds none.
    EXPECT_EQ(CountLogs(LogType::Warning), 3);
    // The refused SetFloat left the bool as it was.
    EXPECT_TRUE(lone->GetBool("IsCarry"));
}

TEST_F(AnimatorTest, ReEnablingResetsToDefaultsUnlessStateIsKept) {
    animator_->SetController(CarryController());
    animator_->SetBool("IsWalking", true);
    engine_->RunFrames(40);
    ASSERT_TRUE(animator_->IsInState("walk"));
    // Switching the object off and on again puts the state and the parameters back to their
    // defaults before any step.
    object_->SetActive(false);
    object_->SetActive(true);
    EXPECT_TRUE(animator_->IsInState("idle"));
    EXPECT_FALSE(animator_->GetBool("IsWalking"));

    // With this set, the same walk must outlast a pause, this time made by disabling the component
    // instead of the object.
    animator_->SetKeepStateOnDisable(true);
    animator_->SetBool("IsWalking", true);
    engine_->RunFrames(40);
    animator_->SetEnabled(false);
    engine_->RunFrames(10);
    animator_->SetEnabled(true);
    EXPECT_TRUE(animator_->IsInState("walk"));
    EXPECT_TRUE(animator_->GetBool("IsWalking"));
}

TEST_F(AnimatorTest, UnscaledAnimatorsRunWhileTheGameIsPaused) {
    animator_->SetController(CarryController());
    auto* ui = SceneObject::Create("ui")->AddComponent<Animator>();
    ui->SetController(CarryController());
    ui->SetUpdateMode(Animator::UpdateMode::UnscaledTime);
    // Scaled time now stands still for the first animator, while frames still advance the one on
    // unscaled time.
    Time::SetTimeScale(0.0f);
    engine_->RunFrames(30);
    EXPECT_FLOAT_EQ(animator_->GetCurrentNormalizedTime(), 0.0f);
    // 30 frames are 0.5 s, a quarter of the 2 s idle clip.
    EXPECT_NEAR(ui->GetCurrentNormalizedTime(), 30.0f / 60.0f / 2.0f, 1e-4f);
}

TEST_F(AnimatorTest, StateBehavioursHearEnterAndExitAndMaySwitchTheAnimatorOff) {
    std::vector<std::string> journal;
    auto c = CarryController();
    auto makeEntry = [&journal] {
        AnimatorBehaviourEntry s;
        // Each call makes a new Journal, and they all write to the one vector of this test.
        s.factory = [&journal] { return std::make_shared<Journal>(journal); };
        return s;
    };
    auto* base = c->layer(0);
    // Done before SetController, because setting the controller already enters idle and its hook
    // has to be in place by then.
    for (auto& s : base->states) s.behaviours.push_back(makeEntry());
    // Wave now carries two behaviours: the journal entry from the loop above and this one.
    base->states[static_cast<std::size_t>(base->FindState("wave"))].behaviours.push_back(
        {"", {}, [] { return std::make_shared<SwitchOffOnExit>(); }});
    animator_->SetController(c);
    EXPECT_EQ(journal, (std::vector<std::string>{"enter idle"}));

    animator_->SetBool("IsWalking", true);
    engine_->Step();
    EXPECT_EQ(journal.back(), "enter walk");  // entered when the fade starts
    engine_->RunFrames(30);
    EXPECT_EQ(journal.back(), "exit idle");  // left when the fade ends
    animator_->SetBool("IsWalking", false);
    animator_->SetTrigger("Wave");
    // The first step goes from walk back to idle and the second from idle to wave, using the
    // trigger.
    engine_->RunFrames(2);
    ASSERT_TRUE(animator_->IsInState("wave"));
    engine_->RunFrames(31);
    EXPECT_FALSE(animator_->enabled());
    // The animator was switched off by the exit hook, yet the transition under way is still
    // carried through, so it rests in idle and not between states.
    EXPECT_TRUE(animator_->IsInState("idle"));
    const std::vector<std::string> tail(journal.end() - 2, journal.end());
    // Without a fade the old state is left before the new one is entered, the reverse of the order
    // seen with a fade.
    EXPECT_EQ(tail, (std::vector<std::string>{"exit wave", "enter idle"}));
}

TEST_F(AnimatorTest, ControllerFromJsonRunsTheCarryFlow) {
    // Clips can be named from the shared list or written out inside a state, as carry does. An
    // event time marked as normalised counts in clip lengths, so 1 is the end of the lift; without
    // the mark, 0.5 is in seconds and here the end of PutUp.
    const auto json = nlohmann::json::parse(R"({
        "name": "player",
        "parameters": [{"name": "IsCarry", "type": "bool"}, {"name": "IsPutUp", "type": "float", "default": 0}],
        "clips": [{"name": "Idle", "length": 2, "loop": true},
                  {"name": "Lift", "length": 1,
                   "events": [{"time": 1, "normalized": true, "function": "FinishCarryBox"}]},
                  {"name": "PutUp", "length": 0.5, "events": [{"time": 0.5, "function": "Say", "string": "up"}]}],
        "layers": [{"name": "Base", "ikPass": true, "defaultState": "idle",
            "states": [{"name": "idle", "clip": "Idle"}, {"name": "lift", "clip": "Lift"},
                       {"name": "putUp", "clip": "PutUp"},
                       {"name": "carry", "clip": {"name": "Carry", "length": 1.5, "wrapMode": "loop"}}],
            "transitions": [
                {"from": "idle", "to": "lift", "conditions": [{"parameter": "IsCarry", "mode": "if"}]},
                {"from": "lift", "to": "carry", "hasExitTime": true, "exitTime": 1,
                 "duration": 0.1, "fixedDuration": true},
                {"from": "carry", "to": "putUp",
                 "conditions": [{"parameter": "IsPutUp", "mode": "equals", "threshold": 1}]}
            ]}]
    })");
    auto c = AnimatorController::FromJson(json);
    ASSERT_TRUE(c);
    EXPECT_EQ(CountLogs(LogType::Error), 0);
    animator_->SetController(c);
    animator_->SetBool("IsCarry", true);
    // One frame to enter the lift, 60 to play it and 6 for the 0.1 s fade make 67, so 80 frames
    // end well inside carry.
    engine_->RunFrames(80);
    EXPECT_TRUE(animator_->IsInState("carry"));
    animator_->SetFloat("IsPutUp", 1.0f);
    // One frame to switch and 30 for the 0.5 s clip bring its end event within the 40.
    engine_->RunFrames(40);
    EXPECT_EQ(receiver_->calls, (std::vector<std::string>{"FinishCarryBox", "Say up"}));
}

TEST_F(AnimatorTest, BadControllerContentIsLoggedAndSkipped) {
    // Holds one mistake after another, and reading must go on past each of them so that all are
    // reported in one pass.
    const auto json = nlohmann::json::parse(R"({
        "name": "broken",
        "parameters": [{"name": "IsWalk", "type": "boolean"}, {"name": "Speed", "type": "float", "default": "fast"}],
        "layers": [{"name": "Base",
            "states": [{"name": "idle", "clip": {"name": "Idle", "length": 1}}, {"name": "run", "clip": "Missing"}],
            "transitions": [{"from": "idle", "to": "fly", "conditions": [{"parameter": "Speed", "mode": "greater"}]},
                            {"from": "idle", "to": "run", "conditions": [{"parameter": "Speed", "mode": "bigger"}]},
                            {"to": "run"}]}]
    })");
    auto c = AnimatorController::FromJson(json);
    ASSERT_TRUE(c);
    EXPECT_TRUE(Logged(LogType::Error, "unknown type \"boolean\""));
    EXPECT_TRUE(Logged(LogType::Error, "field \"default\" is not a number"));
    EXPECT_TRUE(Logged(LogType::Error, "unknown clip \"Missing\""));
    EXPECT_TRUE(Logged(LogType::Error, "unknown destination state"));
    EXPECT_TRUE(Logged(LogType::Error, "unknown mode \"bigger\""));
    EXPECT_TRUE(Logged(LogType::Error, "needs \"from\""));
    // Once its unknown mode is dropped, the transition to run has nothing left to wait for, so it
    // is reported instead of being left to fire at once.
    EXPECT_TRUE(Logged(LogType::Error, "no conditions and no exit time"));
    animator_->SetController(c);
    // Speed is raised because the transition to "fly" asks for a greater value; staying in idle
    // shows that the bad transitions are not taken.
    animator_->SetFloat("Speed", 5.0f);
    engine_->RunFrames(5);
    EXPECT_TRUE(animator_->IsInState("idle"));
    // Bad entries still give a controller, but a document that is not an object at the top gives
    // none.
    EXPECT_FALSE(AnimatorController::FromJson(nlohmann::json::array()));
}

}  // namespace
