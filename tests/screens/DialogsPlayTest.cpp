// The tutorial dialogue, its spotlight, the toasts, the yes/no dialog and the loading screen,
// played on the bundled content: the game boots to play, a screen is opened the way its callers
// open it, and its buttons are tapped by name while frames go by.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "data/Port.h"
#include "effects/GuideMask.h"
#include "engine/frame/Engine.h"
#include "engine/frame/Time.h"
#include "engine/render/Material.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "screens/UICooking.h"
#include "screens/UIFailHint.h"
#include "screens/UIGuide.h"
#include "screens/UILoading.h"
#include "screens/UIMain.h"
#include "screens/UITextHint.h"
#include "screens/UIYesNo.h"
#include "simulation/GameManager.h"
#include "simulation/PlayerMove.h"
#include "simulation/ports/GuidePort.h"
#include "startup/GPLocalizeMgr.h"
#include "support/PlayFixture.h"

namespace {

// Drives the real screens through the fixture's engine, so a tap has to travel the same path as a
// player's: hit testing, button, listener, screen state. Each test calls Boot() first, because
// main_ is null until then and the helpers dereference it. The tests then step the clock by a
// counted number of frames between taps and read the screens' own fields, so the expected
// durations hold only while a frame is 1/60 s. Whether the player may move is shared by the
// screens, which is why Walking() is checked after opening and closing them in different orders.
constexpr const char* kGuide = "UIMain/ShowLayer/UIGuide";
constexpr const char* kNext = "UIMain/ShowLayer/UIGuide/NextBtn";

// One fixture serves all the suites: the aliases below it give each screen its own suite name
// without a class of its own.
class ScreensPlay : public PlayFixture {
protected:
    // Holds ASSERT macros, which leave this function but not the test that called it. Callers
    // therefore wrap it in ASSERT_NO_FATAL_FAILURE, or a failed boot would run on into a null
    // main_.
    void Boot() {
        ASSERT_TRUE(BootToPlay());
        main_ = UIMain::inst();
        ASSERT_NE(main_, nullptr);
        // Whatever the start showed, the tests begin with the HUD alone.
        if (UIGuide* g = Guide()) g->OnHide();
        // The freeze tests compare against this starting point: a player already held here would
        // make their later checks meaningless.
        ASSERT_TRUE(Walking());
    }
    UIGuide* Guide() const { return main_->_uiGuide.Get(); }
    // Needs both the Playing state and a player allowed to move. A missing player counts as free,
    // so the game state alone then decides.
    static bool Walking() {
        const GameManager* flow = GameManager::Instance();
        const PlayerMove* player = PlayerMove::Instance();
        return flow->_gameState == EGameState::Playing && (!player || player->_canMove);
    }
    // Looks expected text up by key, so the tests follow the localization table instead of fixing
    // wording.
    static std::string Text(int key) { return GPLocalizeMgr::inst()->GetLocalizedValue(key); }
    // Real-time seconds as frames of the virtual 1/60 s clock.
    void RealSeconds(double s) { StepFrames(static_cast<int>(s * 60.0 + 0.5)); }

    // A button in the HUD's layer, below the overlay, that counts its clicks.
    engine::Button* HudButton(const char* name, glm::vec2 at, glm::vec2 size, int* clicks) {
        engine::SceneObject* hud = main_->_uiGame->gameObject();
        engine::SceneObject* o = engine::SceneObject::Create(name, hud);
        auto* rect = engine::RectTransform::Require(o);
        // Both anchors sit at the parent's centre, so the size delta is the button's full size and
        // the position is an offset from the middle of the HUD.
        rect->SetAnchors(glm::vec2(0.5f), glm::vec2(0.5f));
        rect->SetSizeDelta(size);
        rect->SetAnchoredPosition(at);
        o->AddComponent<engine::Image>();
        auto* button = o->AddComponent<engine::Button>();
        button->onClick().AddListener([clicks] { ++*clicks; });
        return button;
    }

    // The cast is not checked: the component must sit on an object with a RectTransform. Larger
    // values are higher on the screen.
    static float Y(const engine::Component* c) {
        return dynamic_cast<const engine::RectTransform*>(c->transform())->anchoredPosition().y;
    }

    UIMain* main_ = nullptr;
};

using GuideDialoguePlayTest = ScreensPlay;
using SpotlightPlayTest = ScreensPlay;
using ToastPlayTest = ScreensPlay;
using YesNoPlayTest = ScreensPlay;
using LoadingScreenPlayTest = ScreensPlay;

TEST_F(GuideDialoguePlayTest, TheDialogueTypesOutThenEachTapAdvancesOnce) {
    ASSERT_NO_FATAL_FAILURE(Boot());
    UIGuide* guide = Guide();
    // Separate counters show which of the two actions a tap reached, which a single total could
    // not.
    int firstActions = 0, secondActions = 0;
    // The opening pair: the first dialogue's action shows the second.
    std::function<void()> second = [&] { ++secondActions; };
    // Shows the next dialogue from inside the click being handled, so the action is replaced while
    // it is still running. It captures second by reference, which must therefore be declared
    // first.
    std::function<void()> first = [&] {
        ++firstActions;
        guide->ShowDialogue(glm::vec3(0, -40, 0), 102, second, true);
    };
    guide->ShowDialogue(glm::vec3(0, -40, 0), 101, first, true);
    ASSERT_NE(Find(kGuide), nullptr);
    EXPECT_FALSE(Walking()) << "a forced dialogue freezes the player";
    // No frame has been stepped yet, so these are the values ShowDialogue sets at once: the
    // position without its z, the icon at scale zero and the text empty.
    EXPECT_EQ(guide->_frame->anchoredPosition(), glm::vec2(0.0f, -40.0f));
    EXPECT_EQ(guide->_roleIconImage->transform()->localScale(), glm::vec3(0.0f));
    EXPECT_EQ(guide->_dialogueText->text(), "");

    // Before the text is out a tap does nothing.
    RealSeconds(1.0);
    // Tap reports that the button took the touch, not that anything came of it. With an action
    // pending the button blocks what lies behind it even before its listener is attached.
    EXPECT_TRUE(Tap(kNext));
    EXPECT_EQ(firstActions, 0);
    EXPECT_NE(guide->_dialogueText->text(), Text(101));
    // Allows 120 more frames, two seconds, on top of the one already spent.
    ASSERT_TRUE(StepUntil([&] { return guide->_dialogueText->text() == Text(101); }, 120, "dialogue 101 typed out"));
    EXPECT_EQ(guide->_roleIconImage->transform()->localScale(), glm::vec3(1.0f));
    // Three frames of slack, since the listener may be attached slightly after the last character
    // appears.
    RealSeconds(0.05);
    ASSERT_EQ(guide->actionListeners(), 1);

    // One tap, one step: 101's action runs once and 102 starts from the beginning.
    ASSERT_TRUE(Tap(kNext));
    EXPECT_EQ(firstActions, 1);
    EXPECT_EQ(secondActions, 0);
    EXPECT_EQ(guide->_dialogueText->text(), "");
    // The old listener has to go as soon as 102 is shown. If it stayed, the next tap would run
    // 101's action again and restart 102.
    EXPECT_EQ(guide->actionListeners(), 0);
    EXPECT_TRUE(Tap(kNext));
    EXPECT_EQ(firstActions, 1) << "the replaced action is gone";
    EXPECT_EQ(secondActions, 0) << "the new one is not reachable yet";
    RealSeconds(1.7);
    EXPECT_EQ(guide->_dialogueText->text(), Text(102));
    ASSERT_TRUE(Tap(kNext));
    EXPECT_EQ(secondActions, 1);
    EXPECT_EQ(firstActions, 1);

    guide->OnHide();
    EXPECT_FALSE(Find(kGuide));
    EXPECT_TRUE(Walking());
}

// Both showings carry the same action, so a listener left over from the first would show up as two
// counts for one tap.
TEST_F(GuideDialoguePlayTest, ADialogueShownOverARunningOneRunsItsActionOncePerTap) {
    ASSERT_NO_FATAL_FAILURE(Boot());
    UIGuide* guide = Guide();
    int actions = 0;
    auto act = [&] { ++actions; };
    guide->ShowDialogue(glm::vec3(0), 401, act, true);
    // Thirty frames leave dialogue 401 unfinished, with its tweens still due to complete unless
    // the second showing cancels them.
    RealSeconds(0.5);
    // Replaced mid-way (the simulation shows the next step before the first has finished).
    guide->ShowDialogue(glm::vec3(0, 300, 0), 1024, act, true);
    RealSeconds(2.0);
    EXPECT_EQ(guide->actionListeners(), 1);
    ASSERT_TRUE(Tap(kNext));
    EXPECT_EQ(actions, 1);
    ASSERT_TRUE(Tap(kNext));
    EXPECT_EQ(actions, 2) << "the listener stays until the caller ends the dialogue";
    guide->OnHide();
    // Hiding has to stop both tweens as well, so that nothing goes on animating a closed dialogue.
    EXPECT_FALSE(guide->iconTweener.IsActive());
    EXPECT_FALSE(guide->textTween.IsActive());
}

// An empty action is what makes the difference here: the dialogue is forced, as in the tests
// above, yet its next button must not catch the tap.
TEST_F(GuideDialoguePlayTest, WithoutAnActionTapsGoThroughToWhatLiesBehind) {
    ASSERT_NO_FATAL_FAILURE(Boot());
    int clicks = 0;
    // Spans y 250 to 350, away from the dialogue frame placed at 600, so the next button is what
    // could get in the way.
    HudButton("Behind", glm::vec2(0.0f, 300.0f), glm::vec2(200.0f, 100.0f), &clicks);
    Guide()->ShowDialogue(glm::vec3(0, 600, 0), 401, {}, true);
    RealSeconds(2.0);
    EXPECT_FALSE(Tap(kNext)) << "the next button lets taps through";
    ASSERT_TRUE(Tap("UIMain/ShowLayer/UIGame/Behind"));
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(Guide()->gameObject()->activeSelf()) << "only its caller ends it";
}

TEST_F(GuideDialoguePlayTest, DialoguesKeepTheirPaceWhileTheGameClockStands) {
    ASSERT_NO_FATAL_FAILURE(Boot());
    UIGuide* guide = Guide();
    // Scaled time stops here, while RealSeconds still steps whole frames, so a tween running on
    // game time would never finish typing.
    engine::Time::SetTimeScale(0.0f);
    int actions = 0;
    guide->ShowDialogue(glm::vec3(0), 1001, [&] { ++actions; }, true);
    RealSeconds(1.7);
    EXPECT_EQ(guide->_dialogueText->text(), Text(1001));
    ASSERT_TRUE(Tap(kNext));
    EXPECT_EQ(actions, 1);
    engine::Time::SetTimeScale(1.0f);
}

// The player is held by whichever open screen asks for it, so closing one must look at what
// remains open rather than simply release him. The cases cover both closing orders.
TEST_F(GuideDialoguePlayTest, TheFreezeRuleHoldsAcrossTheDialogueAndTheCookingList) {
    ASSERT_NO_FATAL_FAILURE(Boot());
    UIGuide* guide = Guide();
    UICooking* cooking = main_->_uiCooking.Get();
    ASSERT_NE(cooking, nullptr);

    // Not forced, with only the HUD open: the player walks on.
    guide->ShowDialogue(glm::vec3(0), 403, {}, false);
    EXPECT_TRUE(Walking());
    guide->OnHide();

    // Not forced over the cooking list: the list still holds the player.
    cooking->OnOpen();
    guide->ShowDialogue(glm::vec3(0), 409, {}, false);
    EXPECT_FALSE(Walking());
    guide->OnHide();
    EXPECT_FALSE(Walking()) << "the cooking list is still open";
    cooking->OnHide();
    EXPECT_TRUE(Walking());

    // Forced, and the list closes first: the dialogue still holds the player.
    guide->ShowDialogue(glm::vec3(0), 401, {}, true);
    // Opening and closing the list over the dialogue is the risky order: the list's own close must
    // not undo the dialogue's hold.
    cooking->OnOpen();
    cooking->OnHide();
    EXPECT_FALSE(Walking()) << "the forced dialogue is still open";
    guide->OnHide();
    EXPECT_TRUE(Walking());
}

TEST_F(GuideDialoguePlayTest, TheFingerHintShowsAloneAndTheFirstWalkHidesIt) {
    ASSERT_NO_FATAL_FAILURE(Boot());
    Port<GuidePort>::Get().SetFingerGuide(true);
    UIGuide* guide = Guide();
    EXPECT_TRUE(Port<GuidePort>::Get().FingerShown());
    EXPECT_TRUE(guide->gameObject()->activeSelf());
    // The hint shares the guide's object with the dialogue, so the dialogue's frame and next
    // button have to be switched off separately.
    EXPECT_FALSE(guide->_frame->gameObject()->activeSelf());
    EXPECT_FALSE(guide->_nextBtn->gameObject()->activeSelf());
    EXPECT_EQ(guide->_fingerText->text(), Text(1036));
    // The object is active although the screen's state is not SHOW, so activeSelf alone does not
    // tell whether a dialogue is open.
    EXPECT_NE(guide->uiState, BaseUIState::SHOW) << "the hint does not open the screen";
    EXPECT_TRUE(Walking()) << "and does not hold the player";
    // Pushes the stick fully up for half a second. The hint goes because the player walks, not
    // after a time.
    ASSERT_TRUE(HoldJoystick(glm::vec2(0.0f, 1.0f), 0.5f));
    ASSERT_TRUE(StepUntil([&] { return !Port<GuidePort>::Get().FingerShown(); }, 120, "the finger hint gone"));
    EXPECT_FALSE(guide->gameObject()->activeSelf());

    // A dialogue shown while the hint is up brings its frame back and puts the hint away.
    Port<GuidePort>::Get().SetFingerGuide(true);
    Port<GuidePort>::Get().ShowDialogue(glm::vec3(0, 600, 0), 401, {}, true);
    // Checked through the hierarchy because the walk switched off the guide's object itself: the
    // frame's own flag would not prove that it is visible.
    EXPECT_TRUE(guide->_frame->gameObject()->activeInHierarchy());
    EXPECT_TRUE(guide->_nextBtn->gameObject()->activeInHierarchy());
    EXPECT_FALSE(Port<GuidePort>::Get().FingerShown());
    Port<GuidePort>::Get().Hide();
}

// The two buttons lie far apart, at y 450 to 550 and y -350 to -250, so a hole around the first
// cannot reach the second.
TEST_F(SpotlightPlayTest, OnlyTapsInsideTheSpotlitButtonPassAlsoWhileTheHoleShrinks) {
    ASSERT_NO_FATAL_FAILURE(Boot());
    int inside = 0, outside = 0;
    engine::Button* target = HudButton("Target", glm::vec2(0.0f, 500.0f), glm::vec2(200.0f, 100.0f), &inside);
    HudButton("Elsewhere", glm::vec2(0.0f, -300.0f), glm::vec2(200.0f, 100.0f), &outside);
    UIGuide* guide = Guide();
    // Shown without an action so that the next button lets taps through, leaving the mask alone to
    // decide which ones pass.
    guide->ShowDialogue(glm::vec3(0, 200, 0), 1024, {}, true);
    // The port takes the shape as a plain int, hence the cast. The screen's own method takes the
    // enum.
    Port<GuidePort>::Get().OpenGuideMask(static_cast<int>(EMaskShape::Rectangle),
                                         dynamic_cast<engine::RectTransform*>(target->transform()));
    auto* mask = dynamic_cast<GuideMask*>(guide->_rectMask.Get());
    ASSERT_NE(mask, nullptr);
    EXPECT_TRUE(mask->gameObject()->activeInHierarchy());

    // Shrinking.
    RealSeconds(0.1);
    // Confirms that the tap falls within the shrinking phase: _canInter is still false, yet the
    // target must already accept taps.
    ASSERT_FALSE(mask->_canInter);
    EXPECT_FALSE(Tap("UIMain/ShowLayer/UIGame/Elsewhere"));
    EXPECT_TRUE(Tap("UIMain/ShowLayer/UIGame/Target"));
    // Shrunk.
    RealSeconds(0.6);
    ASSERT_TRUE(mask->_canInter);
    EXPECT_FALSE(Tap("UIMain/ShowLayer/UIGame/Elsewhere"));
    EXPECT_TRUE(Tap("UIMain/ShowLayer/UIGame/Target"));
    // One tap from each phase.
    EXPECT_EQ(inside, 2);
    EXPECT_EQ(outside, 0);

    // Ending the dialogue closes the spotlight, and the HUD takes every tap again.
    guide->OnHide();
    EXPECT_FALSE(mask->gameObject()->activeSelf());
    EXPECT_TRUE(Tap("UIMain/ShowLayer/UIGame/Elsewhere"));
    EXPECT_EQ(outside, 1);
}

TEST_F(SpotlightPlayTest, TheCircleSpotlightOnADishAndNoneChangesNothing) {
    ASSERT_NO_FATAL_FAILURE(Boot());
    int clicks = 0;
    engine::Button* dish = HudButton("Dish", glm::vec2(-200.0f, 0.0f), glm::vec2(160.0f, 160.0f), &clicks);
    UIGuide* guide = Guide();
    guide->ShowDialogue(glm::vec3(0, 300, 0), 409, {}, true);
    // With no mask opened yet, None must leave _curMask empty even though a valid target is
    // passed.
    guide->OpenGuideMask(EMaskShape::None, dynamic_cast<engine::RectTransform*>(dish->transform()));
    EXPECT_FALSE(guide->_curMask);
    guide->OpenGuideMask(EMaskShape::Circle, dynamic_cast<engine::RectTransform*>(dish->transform()));
    EXPECT_EQ(guide->_curMask, guide->_circleMask);
    RealSeconds(0.6);
    auto* circle = dynamic_cast<GuideMask*>(guide->_circleMask.Get());
    // The radius is 0.55 times the target's diagonal: for 160 by 160 the diagonal is about 226.27,
    // giving about 124.45. That exceeds half the diagonal, about 113.14, so the circle takes in
    // the corners.
    EXPECT_NEAR(circle->MaskMaterial()->GetFloat("_Radius"), std::sqrt(2.0f * 160.0f * 160.0f) * 0.55f, 0.01f);
    ASSERT_TRUE(Tap("UIMain/ShowLayer/UIGame/Dish"));
    EXPECT_EQ(clicks, 1);
    // None with a null target must neither touch the target nor forget the open circle, which
    // OnHide still has to close.
    guide->OpenGuideMask(EMaskShape::None, nullptr);
    EXPECT_EQ(guide->_curMask, guide->_circleMask);
    guide->OnHide();
    EXPECT_FALSE(circle->gameObject()->activeSelf());
}

TEST_F(ToastPlayTest, ARefusalToastStaysTwoSecondsFromItsLatestText) {
    ASSERT_NO_FATAL_FAILURE(Boot());
    UIFailHint* toast = main_->_uiFailHint.Get();
    ASSERT_NE(toast, nullptr);
    toast->OnOpen(Text(224));
    EXPECT_TRUE(toast->gameObject()->activeSelf());
    EXPECT_EQ(toast->_hintText->text(), Text(224));
    StepSeconds(1.0);
    // OnOpen accepts arguments of different types and checks for a string, so the literal is
    // wrapped to arrive as std::string rather than as a character pointer.
    toast->OnOpen(std::string("没有钱"));
    EXPECT_EQ(toast->_hintText->text(), "没有钱");
    // Now 2.5 s after the first text but 1.5 s after the second. The next 0.6 s brings the second
    // to 2.1 s, just past its limit.
    StepSeconds(1.5);
    EXPECT_TRUE(toast->gameObject()->activeSelf()) << "2 s from the second text, not the first";
    StepSeconds(0.6);
    EXPECT_FALSE(toast->gameObject()->activeSelf());
    EXPECT_EQ(toast->uiState, BaseUIState::HIDE);

    // Not a text: refused with an error, nothing shown.
    const int errors = Errors();
    toast->OnOpen(42);
    EXPECT_EQ(Errors(), errors + 1);
    EXPECT_FALSE(toast->gameObject()->activeSelf());
    // The game clock stands: the toast waits with it.
    toast->OnOpen(Text(1035));
    engine::Time::SetTimeScale(0.0f);
    // Longer than the toast's two seconds, so a timer on real time would have closed it.
    RealSeconds(3.0);
    EXPECT_TRUE(toast->gameObject()->activeSelf());
    engine::Time::SetTimeScale(1.0f);
    StepSeconds(2.1);
    EXPECT_FALSE(toast->gameObject()->activeSelf());
}

TEST_F(ToastPlayTest, AToastDoesNotKeepThePlayerFrozen) {
    ASSERT_NO_FATAL_FAILURE(Boot());
    UICooking* cooking = main_->_uiCooking.Get();
    cooking->OnOpen();
    main_->_uiFailHint->OnOpen(Text(224));
    // No time has passed, so the toast is still up when the list closes. It must not be counted
    // among the screens that hold the player.
    cooking->OnHide();
    EXPECT_TRUE(Walking());
}

// Follows tipState through its cycle: 1 fading in, 2 holding, 3 fading out and back to 0 once
// hidden. What a new message does depends on the state it meets.
TEST_F(ToastPlayTest, TheFadingToastFadesInHoldsAndFadesOut) {
    ASSERT_NO_FATAL_FAILURE(Boot());
    UITextHint* hint = main_->uiTextHint.Get();
    ASSERT_NE(hint, nullptr);
    engine::CanvasGroup* group = hint->cvsGroup.Get();
    hint->ShowHint("first", "");
    EXPECT_EQ(hint->tipState, 1);
    EXPECT_TRUE(hint->centerHint->gameObject()->activeSelf());
    EXPECT_FALSE(hint->topHint->gameObject()->activeSelf());
    EXPECT_FALSE(hint->kjHint->gameObject()->activeSelf());
    StepSeconds(0.15);
    // While it fades in only the text changes.
    hint->ShowHint("second", "");
    EXPECT_EQ(hint->centerTxt->text(), "second");
    // Still 1: the message joins the running fade instead of restarting it.
    EXPECT_EQ(hint->tipState, 1);
    ASSERT_TRUE(StepUntil([&] { return hint->tipState == 2; }, 60, "faded in"));
    EXPECT_FLOAT_EQ(group->alpha(), 1.0f);
    StepSeconds(1.9);
    // The hold lasts at least these 1.9 s, and the 30 frames allowed next cap it at about 2.4 s.
    EXPECT_EQ(hint->tipState, 2);
    ASSERT_TRUE(StepUntil([&] { return hint->tipState == 3; }, 30, "fading out"));
    StepSeconds(0.1);
    EXPECT_LT(group->alpha(), 1.0f);
    // A message during the fade-out: full alpha again and a fresh hold.
    hint->ShowHint("third", "");
    EXPECT_FLOAT_EQ(group->alpha(), 1.0f);
    // A fade-out left running would have lowered the alpha or hidden the toast within this second.
    StepSeconds(1.0);
    EXPECT_TRUE(hint->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(group->alpha(), 1.0f);
    ASSERT_TRUE(StepUntil([&] { return !hint->gameObject()->activeSelf(); }, 120, "faded out"));
    EXPECT_EQ(hint->tipState, 0);
}

// An empty label removes its button, and the last argument decides on the close button, so this
// call leaves only No.
TEST_F(YesNoPlayTest, TheOneButtonNoticeRunsItsCallbackWithItsParameterAndCloses) {
    ASSERT_NO_FATAL_FAILURE(Boot());
    UIYesNo* dialog = main_->uiYesNo.Get();
    ASSERT_NE(dialog, nullptr);
    dialog->OnOpen();
    // OnOpen puts default labels on both buttons, which ShowYesNo then replaces.
    EXPECT_EQ(dialog->txtYes->text(), Text(1011));
    EXPECT_EQ(dialog->txtNo->text(), Text(1012));
    int got = 0;
    // The 7 travels as std::any and comes back through any_cast<int>, which throws if the stored
    // type differs, so the parameter must keep its exact type.
    dialog->ShowYesNo("Notice", "You cannot play now.", "", "Quit", {}, {},
                      [&](const std::any& p) { got = std::any_cast<int>(p); }, 7, true, false);
    EXPECT_FALSE(dialog->btnYes->gameObject()->activeSelf());
    EXPECT_FALSE(dialog->btnClose->gameObject()->activeSelf());
    ASSERT_TRUE(dialog->btnNo->gameObject()->activeSelf());
    // Text heights depend on font and wording, so the layout is checked against measured values.
    // With a title of 40 and a text of 60, the title sits at -72, the text at -138, the button at
    // -270, and the background is 426 high.
    const float title = dialog->txtTitle->preferredHeight();
    const float desc = dialog->txtDesc->preferredHeight();
    EXPECT_FLOAT_EQ(Y(dialog->txtTitle.Get()), -72.0f);
    EXPECT_FLOAT_EQ(Y(dialog->txtDesc.Get()), -72.0f - title - 26.0f);
    EXPECT_FLOAT_EQ(Y(dialog->btnNo.Get()), -72.0f - title - 26.0f - desc - 72.0f);
    EXPECT_FLOAT_EQ(dialog->bgImg->rectTransform()->rect().height, 72.0f + title + 26.0f + desc + 72.0f + 156.0f);

    ASSERT_TRUE(Tap("UIMain/ShowLayer/UIYesNo/Bg/BtnNo"));
    EXPECT_EQ(got, 7);
    EXPECT_FALSE(dialog->gameObject()->activeSelf());
    // The recorded press is cleared once handled, so it cannot run again at a later close.
    EXPECT_EQ(dialog->nClickType, 0);
}

TEST_F(YesNoPlayTest, RecordedAnswersCloseButtonAndASecondShowing) {
    ASSERT_NO_FATAL_FAILURE(Boot());
    UIYesNo* dialog = main_->uiYesNo.Get();
    int yes = 0, no = 0, oldYes = 0;
    dialog->OnOpen();
    dialog->ShowYesNo("", "", "OK", "", [&](const std::any&) { ++oldYes; }, {}, {}, {}, true, false);
    // With title and text empty, their heights and gaps drop out, leaving 72 + 108 = 180.
    EXPECT_FLOAT_EQ(dialog->bgImg->rectTransform()->rect().height, 72.0f + 108.0f);

    // Shown again: the earlier callback does not survive, and with close-after-click off a press
    // is only recorded.
    dialog->ShowYesNo("Title", "Text", "Yes", "No", [&](const std::any&) { ++yes; }, {},
                      [&](const std::any&) { ++no; }, {}, false, true);
    EXPECT_TRUE(dialog->btnYes->gameObject()->activeSelf());
    EXPECT_TRUE(dialog->btnNo->gameObject()->activeSelf());
    EXPECT_GT(Y(dialog->btnNo.Get()), Y(dialog->btnYes.Get())) << "no stands above yes";
    ASSERT_TRUE(Tap("UIMain/ShowLayer/UIYesNo/Bg/BtnYes"));
    EXPECT_EQ(yes, 0);
    // 1 stands for a recorded Yes, kept until OnAfterBack or Close acts on it.
    EXPECT_EQ(dialog->nClickType, 1);
    EXPECT_TRUE(dialog->gameObject()->activeSelf());
    // Runs the recorded callback but leaves the dialog open, unlike Close below, which runs it and
    // hides the dialog.
    dialog->OnAfterBack();
    EXPECT_EQ(yes, 1);
    EXPECT_TRUE(dialog->gameObject()->activeSelf());
    ASSERT_TRUE(Tap("UIMain/ShowLayer/UIYesNo/Bg/BtnNo"));
    dialog->Close();
    EXPECT_EQ(no, 1);
    EXPECT_FALSE(dialog->gameObject()->activeSelf());

    // The close button never runs a callback.
    dialog->OnOpen();
    dialog->ShowYesNo("Title", "", "Yes", "No", [&](const std::any&) { ++yes; }, {},
                      [&](const std::any&) { ++no; }, {}, true, true);
    ASSERT_TRUE(Tap("UIMain/ShowLayer/UIYesNo/Bg/BtnClose"));
    EXPECT_FALSE(dialog->gameObject()->activeSelf());
    // Still 1 although Close ran after OnAfterBack: the Yes already delivered was not delivered
    // twice.
    EXPECT_EQ(yes, 1);
    EXPECT_EQ(no, 1);
    EXPECT_EQ(oldYes, 0);

    // Fills in a preset title and text by number, with no call to ShowYesNo.
    dialog->InitYN(2);
    EXPECT_EQ(dialog->txtTitle->text(), Text(1009));
    EXPECT_EQ(dialog->txtDesc->text(), Text(1015));
}

TEST_F(LoadingScreenPlayTest, OpeningResetsTheBarTheStripsScrollAndTipsNeverRepeat) {
    ASSERT_NO_FATAL_FAILURE(Boot());
    UILoading* loading = main_->_uiLoading.Get();
    ASSERT_NE(loading, nullptr);
    EXPECT_FALSE(loading->gameObject()->activeSelf()) << "the boot hid it";
    EXPECT_EQ(loading->_loadingText->text(), Text(272) + "...");
    ASSERT_EQ(loading->_tipsList.size(), 3u);
    EXPECT_EQ(loading->_tipsList[0], Text(274));

    loading->OnOpen();
    EXPECT_EQ(loading->_progressField->fillAmount(), 0.0f);
    // Moves the bar off zero first, or the reset on reopening would prove nothing.
    loading->RefreshProgress(0.37f);
    EXPECT_FLOAT_EQ(loading->_progressField->fillAmount(), 0.37f);
    loading->OnHide();
    loading->OnOpen();
    EXPECT_EQ(loading->_progressField->fillAmount(), 0.0f) << "reopening resets the bar";
    EXPECT_EQ(loading->_tipsList.size(), 3u) << "the tips are read once";

    const float x1 = loading->_horizontal_1->uvRect().x, x2 = loading->_horizontal_2->uvRect().x;
    // The strips move per fixed step, not per frame, so the steps actually taken are counted.
    // Fifty steps, for example, would shift a strip by 0.1.
    const std::int64_t before = engine_->fixedStepCount();
    StepSeconds(1.0);
    const auto steps = static_cast<float>(engine_->fixedStepCount() - before);
    ASSERT_GT(steps, 0.0f);
    EXPECT_NEAR(loading->_horizontal_1->uvRect().x, x1 - 0.002f * steps, 1e-4f);
    EXPECT_NEAR(loading->_horizontal_2->uvRect().x, x2 + 0.002f * steps, 1e-4f);
    // The third strip moves with the first, the second against them.
    EXPECT_NEAR(loading->_horizontal_3->uvRect().x, loading->_horizontal_1->uvRect().x, 1e-4f);

    // Starts empty, so the first call must already show some text.
    std::string last;
    std::set<std::string> seen;
    for (int i = 0; i < 30; ++i) {
        loading->PlayTips();
        const std::string shown = loading->_tipsText->text();
        EXPECT_NE(shown, last) << "call " << i;
        last = shown;
        seen.insert(shown);
    }
    // Avoiding repeats could be met by alternating between two tips, so all three must also have
    // appeared.
    EXPECT_EQ(seen.size(), 3u);
    // rfind with position 0 matches only at the start, making this a prefix test: the tip follows
    // a fixed heading and a space.
    EXPECT_EQ(last.rfind(Text(273) + " ", 0), 0u);

    const int errors = Errors();
    // Comparisons with NaN are false, so a plain range check can let it through. It must raise one
    // error and leave the bar at the zero set by reopening.
    loading->RefreshProgress(std::nanf(""));
    EXPECT_EQ(Errors(), errors + 1);
    EXPECT_EQ(loading->_progressField->fillAmount(), 0.0f);
    loading->OnHide();
}

}  // namespace
