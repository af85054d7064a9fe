/*
 * Drives the tap, pan and scale recognisers with injected touches and checks the states and values
 * they report. Injected events take effect in the next engine step, where the gesture service
 * feeds them to the recognisers added to it; each state change or movement reported there is
 * copied into a test's log. Thresholds are set in units and compared in pixels, so the fixture
 * fixes the screen density first. Recognisers compete for the same fingers: unless two are allowed
 * to run together, the one that begins makes the other fail.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/input/GestureService.h"
#include "engine/input/Input.h"
#include "engine/input/PanGestureRecognizer.h"
#include "engine/input/ScaleGestureRecognizer.h"
#include "engine/input/TapGestureRecognizer.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "support/EngineFixture.h"
#include "support/UiTestSupport.h"

using namespace engine;
using namespace uitest;

namespace {

using State = GestureRecognizerState;

// Every report of a recogniser, with what it carried.
struct Report {
    State state;
    glm::vec2 focus;
    glm::vec2 startFocus;
    glm::vec2 delta;
    // Stays 1 in the reports of recognisers other than the scale one.
    float scale = 1.0f;
};

class Gestures : public EngineFixture {
protected:
    // The base set-up comes first because the service is fetched from the engine it makes ready.
    void SetUp() override {
        EngineFixture::SetUp();
        Screen::SetDpi(100.0f);  // one unit is 100 pixels
        service = GestureService::Instance();
    }

    // Creates a recogniser, hooks it to the log and hands it to the service. The callback holds a
    // reference, so the log must outlive every report. The order of the calls counts too: it
    // decides which recogniser begins when two could in the same frame.
    template <class T>
    std::shared_ptr<T> Add(std::vector<Report>& log) {
        auto g = std::make_shared<T>();
        g->AddStateUpdated([&log](GestureRecognizer& r) {
            Report rep{r.state(), {r.focusX(), r.focusY()}, {r.startFocusX(), r.startFocusY()},
                       {r.deltaX(), r.deltaY()}};
            // The callback receives the base type, which has no scale multiplier, hence the cast.
            if (auto* s = dynamic_cast<ScaleGestureRecognizer*>(&r)) rep.scale = s->scaleMultiplier();
            log.push_back(rep);
        });
        service->AddGesture(g);
        return g;
    }

    static int Count(const std::vector<Report>& log, State s) {
        int n = 0;
        for (auto& r : log) n += r.state == s ? 1 : 0;
        return n;
    }

    // Not owned; fetched again for each test in SetUp.
    GestureService* service = nullptr;
};

TEST_F(Gestures, ATapIsRecognisedAndADragOrALongPressIsNot) {
    std::vector<Report> taps;
    auto tap = Add<TapGestureRecognizer>(taps);  // 0.25 units (25 px), 0.5 s

    Input::InjectTouchDown(0, {500, 500});
    engine_->Step();
    // Lifts 10 px from the start, inside the 25 px allowed.
    Input::InjectTouchUp(0, {510, 500});
    engine_->Step();
    ASSERT_EQ(taps.size(), 1u);
    EXPECT_EQ(taps[0].state, State::Ended);
    EXPECT_EQ(taps[0].focus, glm::vec2(510, 500)) << "the focus is where the finger lifted";
    EXPECT_EQ(taps[0].startFocus, glm::vec2(500, 500));
    engine_->Step();
    // Ended lasts for one frame, then the recogniser is ready for another touch.
    EXPECT_EQ(tap->state(), State::Possible);

    taps.clear();
    Input::InjectTouchDown(0, {500, 500});
    engine_->Step();
    // 30 px away, past the 25 px limit. The tap fails here for good, so the return to the start
    // before lifting doesn't rescue it.
    Input::InjectTouchMove(0, {530, 500});
    engine_->Step();
    Input::InjectTouchUp(0, {500, 500});
    engine_->Step();
    EXPECT_EQ(Count(taps, State::Ended), 0) << "a drag past the threshold is no tap, even back home";
    EXPECT_EQ(Count(taps, State::Failed), 1);

    taps.clear();
    Input::InjectTouchDown(0, {500, 500});
    // 32 frames at 60 per second are about 0.53 s, against a limit of 0.5 s.
    engine_->RunFrames(32);  // over half a second
    Input::InjectTouchUp(0);
    engine_->RunFrames(2);
    EXPECT_EQ(Count(taps, State::Ended), 0) << "a long press is no tap";

    taps.clear();
    Input::InjectTouchDown(0, {500, 500});
    Input::InjectTouchDown(1, {700, 500});
    Input::InjectTouchUp(0);
    Input::InjectTouchUp(1);
    engine_->RunFrames(3);
    EXPECT_EQ(Count(taps, State::Ended), 0) << "two fingers are no tap";
}

TEST_F(Gestures, PanBeginsAtItsThresholdAndReportsMovement) {
    std::vector<Report> pans;
    auto pan = Add<PanGestureRecognizer>(pans);
    pan->SetThresholdUnits(0.2f);  // 20 px

    Input::InjectTouchDown(0, {100, 100});
    engine_->Step();
    Input::InjectTouchMove(0, {115, 100});
    engine_->Step();
    EXPECT_TRUE(pans.empty()) << "15 px is below the threshold";
    // 12 px across and 16 px up give sqrt(144 + 256) = 20, so reaching the threshold exactly is
    // enough.
    Input::InjectTouchMove(0, {112, 116});  // 20 px from the start
    engine_->Step();
    ASSERT_EQ(pans.size(), 1u);
    EXPECT_EQ(pans[0].state, State::Began);
    EXPECT_EQ(pans[0].startFocus, glm::vec2(100, 100));
    // Measured from the finger's last position, (115, 100), and not from the start, which would
    // give (12, 16).
    EXPECT_EQ(pans[0].delta, glm::vec2(-3, 16));

    engine_->Step();
    EXPECT_EQ(pans.size(), 1u) << "no report while the finger rests";
    Input::InjectTouchMove(0, {142, 116});
    engine_->Step();
    ASSERT_EQ(pans.size(), 2u);
    EXPECT_EQ(pans[1].state, State::Executing);
    EXPECT_EQ(pans[1].delta, glm::vec2(30, 0));
    EXPECT_EQ(pans[1].focus, glm::vec2(142, 116));

    Input::InjectTouchUp(0);
    engine_->Step();
    ASSERT_EQ(pans.size(), 3u);
    EXPECT_EQ(pans[2].state, State::Ended);
    engine_->Step();
    EXPECT_EQ(pan->state(), State::Possible);
}

TEST_F(Gestures, PanTouchLimitsAndTheTapItOverrides) {
    std::vector<Report> pans, taps;
    auto tap = Add<TapGestureRecognizer>(taps);  // added first: the order must not matter
    auto pan = Add<PanGestureRecognizer>(pans);
    pan->SetThresholdUnits(0.01f);  // 1 px
    // Exactly one finger; the last part of this test depends on the upper limit.
    pan->SetNumberOfTouches(1, 1);

    // A small drift starts the pan; the tap under it fails although it stayed within its threshold.
    Input::InjectTouchDown(0, {300, 300});
    engine_->Step();
    // 3 px is enough for the pan but well inside the tap's 25 px, so the tap can fail here just
    // because the pan began.
    Input::InjectTouchMove(0, {303, 300});
    engine_->Step();
    Input::InjectTouchUp(0);
    engine_->Step();
    EXPECT_EQ(Count(pans, State::Began), 1);
    EXPECT_EQ(Count(taps, State::Ended), 0);

    // Also when the pan begins and ends in the frame the finger lifts.
    pans.clear();
    Input::InjectTouchDown(0, {300, 300});
    engine_->Step();
    // The pan's begin and end and the tap's decision all fall into one step. The tap was added
    // first, yet it must not end before the pan has had its chance.
    Input::InjectTouchUp(0, {303, 300});
    engine_->Step();
    EXPECT_EQ(Count(pans, State::Began), 1);
    EXPECT_EQ(Count(pans, State::Ended), 1);
    // The tap log was not cleared since the first part, so this zero covers both.
    EXPECT_EQ(Count(taps, State::Ended), 0);

    // Allowed to run together, both report.
    pans.clear();
    taps.clear();
    // Set on one side, it holds for both: the next line asks the other recogniser.
    tap->AllowSimultaneousExecution(*pan);
    EXPECT_TRUE(pan->AllowsSimultaneousExecution(*tap));
    Input::InjectTouchDown(0, {300, 300});
    engine_->Step();
    Input::InjectTouchMove(0, {303, 300});
    engine_->Step();
    Input::InjectTouchUp(0);
    engine_->Step();
    EXPECT_EQ(Count(pans, State::Began), 1);
    EXPECT_EQ(Count(taps, State::Ended), 1);

    // A second finger is more than the pan takes: it ends.
    pans.clear();
    Input::InjectTouchDown(0, {300, 300});
    engine_->Step();
    Input::InjectTouchMove(0, {320, 300});
    engine_->Step();
    // The pan ends with both fingers still down. The first finger's later move of 20 px is far
    // over the threshold and would start a new pan if those fingers were taken again.
    Input::InjectTouchDown(1, {600, 300});
    engine_->Step();
    Input::InjectTouchMove(0, {340, 300});
    engine_->Step();
    EXPECT_EQ(Count(pans, State::Began), 1);
    EXPECT_EQ(Count(pans, State::Ended), 1);
    EXPECT_EQ(pans.back().state, State::Ended) << "no reports after the end while the fingers stay";
}

TEST_F(Gestures, ScaleBeginsAtItsThresholdAndMultipliesUp) {
    std::vector<Report> scales;
    auto scale = Add<ScaleGestureRecognizer>(scales);  // 0.15 units: 15 px

    Input::InjectTouchDown(0, {400, 500});
    Input::InjectTouchDown(1, {600, 500});
    engine_->Step();
    Input::InjectTouchMove(1, {610, 500});
    engine_->Step();
    EXPECT_TRUE(scales.empty()) << "10 px of change is below the threshold";
    // The fingers are now 220 px apart, 20 px more than the 200 px at the start and past the
    // threshold of 15.
    Input::InjectTouchMove(0, {390, 500});
    engine_->Step();  // 220 apart
    ASSERT_EQ(scales.size(), 1u);
    EXPECT_EQ(scales[0].state, State::Began);
    // The first multiplier is taken against the distance at touch-down, so the 10 px moved before
    // the threshold was reached are not lost.
    EXPECT_FLOAT_EQ(scales[0].scale, 220.0f / 200.0f);
    EXPECT_EQ(scales[0].focus, glm::vec2(500, 500));

    Input::InjectTouchMove(0, {280, 500});
    Input::InjectTouchMove(1, {720, 500});
    engine_->Step();  // 440 apart
    ASSERT_EQ(scales.size(), 2u);
    EXPECT_EQ(scales[1].state, State::Executing);
    // Later multipliers are taken against the previous report, 440 / 220, while the total is taken
    // against the start, 440 / 200.
    EXPECT_FLOAT_EQ(scales[1].scale, 2.0f);
    EXPECT_FLOAT_EQ(scale->totalScale(), 2.2f);

    Input::InjectTouchUp(1);
    engine_->Step();
    ASSERT_EQ(scales.size(), 3u);
    EXPECT_EQ(scales[2].state, State::Ended);
    // A neutral factor at the end lets a handler multiply up every report: 1.1 * 2 * 1 = 2.2, the
    // same as the total.
    EXPECT_FLOAT_EQ(scales[2].scale, 1.0f);

    // One finger alone never scales.
    scales.clear();
    // Lifts the finger left over from the pinch, so that the next touch is a new one.
    Input::InjectTouchUp(0);
    engine_->Step();
    Input::InjectTouchDown(0, {100, 100});
    engine_->Step();
    Input::InjectTouchMove(0, {400, 100});
    engine_->Step();
    EXPECT_TRUE(scales.empty());
}

TEST_F(Gestures, PanAndScaleRunTogetherOnlyWhenAllowed) {
    for (bool allowed : {false, true}) {
        SCOPED_TRACE(allowed ? "allowed" : "not allowed");
        std::vector<Report> pans, scales;
        auto pan = Add<PanGestureRecognizer>(pans);  // 1 to 2 fingers
        auto scale = Add<ScaleGestureRecognizer>(scales);
        // The sole difference between the two passes.
        if (allowed) pan->AllowSimultaneousExecution(*scale);

        Input::InjectTouchDown(0, {400, 500});
        Input::InjectTouchDown(1, {600, 500});
        engine_->Step();
        // Apart and upwards: 100 px wider, the centre 100 px higher.
        Input::InjectTouchMove(0, {350, 600});
        // Both thresholds are crossed within this one step, so the order in which the recognisers
        // were added settles which begins.
        Input::InjectTouchMove(1, {650, 600});
        engine_->Step();
        EXPECT_EQ(Count(pans, State::Began), 1) << "the pan was added first and begins";
        EXPECT_EQ(Count(scales, State::Began), allowed ? 1 : 0);
        EXPECT_EQ(Count(scales, State::Failed), allowed ? 0 : 1);

        Input::InjectTouchUp(0);
        Input::InjectTouchUp(1);
        engine_->RunFrames(2);
        // Both logs go out of scope with this pass. A recogniser left in the service would report
        // into a dead log and compete with the ones of the next pass.
        service->RemoveGesture(pan.get());
        service->RemoveGesture(scale.get());
    }
}

TEST_F(Gestures, TouchesStartingOverDenyingUiAreIgnored) {
    auto* canvas = MakeCanvas("UIMain");
    auto* image = MakeNode("Panel", canvas, {200, 200}, {-300, 0});
    AddImage(image);
    auto* label = MakeNode("Label", canvas, {200, 200}, {0, 0});
    label->AddComponent<Text>()->SetText("hi");
    auto* picture = MakeNode("Picture", canvas, {200, 200}, {300, 0});
    picture->AddComponent<RawImage>();
    // Blocking goes by component type. The raw image gets no such entry and serves as the
    // counter-check.
    service->AddComponentTypeToDenyPassThrough<Image>("Image");
    service->AddComponentTypeToDenyPassThrough<Text>("Text");

    std::vector<Report> taps;
    Add<TapGestureRecognizer>(taps);
    // Down and up are injected together; the two frames let the tap finish and return to Possible
    // before the next call. True means exactly one recognised tap.
    auto tapAt = [&](glm::vec2 p) {
        taps.clear();
        Input::InjectTouchDown(0, p);
        Input::InjectTouchUp(0);
        engine_->RunFrames(2);
        return Count(taps, State::Ended) == 1;
    };
    EXPECT_FALSE(tapAt(Centre(image)));
    EXPECT_FALSE(tapAt(Centre(label)));
    EXPECT_TRUE(tapAt(Centre(picture))) << "a raw image is not in the deny list";
    EXPECT_TRUE(tapAt({100, 1800})) << "no UI there";

    std::string by;
    // The optional second argument receives the hierarchy path of the blocking object, with the
    // component type in brackets.
    EXPECT_TRUE(service->IsBlocked(Centre(image), &by));
    EXPECT_EQ(by, "UIMain/Panel (Image)");

    // A touch that started over the UI stays ignored when it slides off it.
    std::vector<Report> pans;
    Add<PanGestureRecognizer>(pans);
    Input::InjectTouchDown(0, Centre(image));
    engine_->Step();
    Input::InjectTouchMove(0, {100, 1800});
    engine_->Step();
    // A 100 px move clear of the UI, enough to begin a pan for a touch that started there.
    // Blocking is decided once, where the finger went down.
    Input::InjectTouchMove(0, {200, 1800});
    engine_->Step();
    Input::InjectTouchUp(0);
    engine_->Step();
    EXPECT_TRUE(pans.empty());

    // The capture filter has the last word.
    service->SetCaptureFilter([](const glm::vec2& p) { return p.y < 1000.0f; });
    // The filter returns false for this point and the touch is ignored, though the same tap passed
    // above. A result of true lets the recognisers have it.
    EXPECT_FALSE(tapAt({100, 1800}));
    EXPECT_TRUE(tapAt({100, 200}));
}

TEST_F(Gestures, ResetLeavesTheFingersDownAlone) {
    std::vector<Report> pans;
    auto pan = Add<PanGestureRecognizer>(pans);
    Input::InjectTouchDown(0, {100, 100});
    engine_->Step();
    Input::InjectTouchMove(0, {200, 100});
    engine_->Step();
    ASSERT_EQ(pan->state(), State::Began);
    pan->Reset();
    // Reported from within Reset itself, without waiting for a step, so a handler always sees the
    // end of a pan that had begun.
    EXPECT_EQ(pans.back().state, State::Ended);
    const std::size_t reports = pans.size();
    Input::InjectTouchMove(0, {300, 100});
    engine_->Step();
    EXPECT_EQ(pans.size(), reports) << "the finger that was down at the reset is not taken again";
    Input::InjectTouchUp(0);
    engine_->Step();
    // The same touch id as before. The lift in between is what makes it a new finger.
    Input::InjectTouchDown(0, {100, 100});
    engine_->Step();
    Input::InjectTouchMove(0, {200, 100});
    engine_->Step();
    EXPECT_EQ(pans.back().state, State::Began) << "a new finger is";
}

TEST_F(Gestures, ThrowingHandlersAndBadSettings) {
    auto tap = std::make_shared<TapGestureRecognizer>();
    int after = 0;
    tap->AddStateUpdated([](GestureRecognizer&) { throw std::runtime_error("handler broke"); });
    tap->AddStateUpdated([&after](GestureRecognizer&) { ++after; });
    service->AddGesture(tap);
    Input::InjectTouchDown(0, {10, 10});
    Input::InjectTouchUp(0);
    engine_->RunFrames(2);
    // The second handler still got the tap's report, so an exception is caught around each handler
    // and not around the whole list.
    EXPECT_EQ(after, 1);
    EXPECT_TRUE(Logged(LogType::Exception, "handler broke"));

    tap->SetThresholdSeconds(-1.0f);
    // A refused value leaves the old one in place, here the default of 0.5 s.
    EXPECT_EQ(tap->thresholdSeconds(), 0.5f);
    PanGestureRecognizer pan;
    // A minimum above the maximum is refused, and the default maximum of 2 stays. The recogniser
    // needs no service for its settings to be checked.
    pan.SetNumberOfTouches(2, 1);
    EXPECT_EQ(pan.maximumNumberOfTouches(), 2);
    // One error for each refused setting; the handler's exception is logged under its own type and
    // doesn't count.
    EXPECT_EQ(CountLogs(LogType::Error), 2);

    Screen::SetDpi(0.0f);
    // 0.5 units * 160 = 80 px.
    EXPECT_FLOAT_EQ(GestureRecognizer::UnitsToPixels(0.5f), 80.0f) << "unknown density: 160 dpi";
}

}  // namespace
