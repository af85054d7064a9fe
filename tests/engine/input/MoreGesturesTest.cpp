/*
 * Feeds injected touches to tap, double-tap, long-press and swipe recognizers and compares the
 * states they pass through. Add registers a recognizer with the GestureService and writes its
 * state changes into the test's own list; the engine steps then drive it. Time limits are counted
 * in frames of 1/60 s. Distances are in units, which the fixture fixes at 100 pixels by setting
 * the screen's dpi, so the thresholds don't depend on the machine.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/input/DoubleTapGestureRecognizer.h"
#include "engine/input/GestureService.h"
#include "engine/input/Input.h"
#include "engine/input/LongPressGestureRecognizer.h"
#include "engine/input/SwipeGestureRecognizer.h"
#include "engine/input/TapGestureRecognizer.h"
#include "engine/ui/Screen.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

using State = GestureRecognizerState;

class MoreGestures : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Screen::SetDpi(100.0f);  // one unit is 100 pixels
        service = GestureService::Instance();
    }
    template <class T>
    std::shared_ptr<T> Add(std::vector<State>& log) {
        // The callback writes into the caller's list by reference, so the list must live as long
        // as the gesture can still change state. The service shares ownership of the gesture, so
        // dropping the returned pointer doesn't remove it.
        auto g = std::make_shared<T>();
        g->AddStateUpdated([&log](GestureRecognizer& r) { log.push_back(r.state()); });
        service->AddGesture(g);
        return g;
    }
    // Down in one frame, up in the next, at the same point.
    void Tap(glm::vec2 at) {
        Input::InjectTouchDown(0, at);
        engine_->Step();
        Input::InjectTouchUp(0, at);
        engine_->Step();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine_->Step();
    }
    GestureService* service = nullptr;
};

TEST_F(MoreGestures, TapWaitsForTheDoubleTapToFail) {
    std::vector<State> taps, doubles;
    auto tap = Add<TapGestureRecognizer>(taps);  // added first: order must not matter
    auto twice = Add<DoubleTapGestureRecognizer>(doubles);
    tap->RequireGestureRecognizerToFail(twice);

    // One tap: told only once the double tap gave up (0.3 s = 18 frames after the lift).
    Tap({500, 500});
    EXPECT_TRUE(taps.empty());
    // 15 frames after the lift are 0.25 s, too early for the double tap to give up. The six after
    // that pass the 18 frames of its 0.3 s limit.
    Frames(15);
    EXPECT_TRUE(taps.empty());
    Frames(6);
    EXPECT_EQ(doubles, (std::vector<State>{State::Failed}));
    EXPECT_EQ(taps, (std::vector<State>{State::Ended}));
    EXPECT_EQ(tap->focusX(), 500.0f);

    // Two quick taps: a double tap, and no single tap.
    taps.clear();
    doubles.clear();
    Tap({500, 500});
    Frames(3);
    // Five pixels away is 0.05 units, near enough to count as the same place. The focus checked
    // below stays that of the first tap.
    Tap({505, 500});
    Frames(30);
    EXPECT_EQ(doubles, (std::vector<State>{State::Ended}));
    EXPECT_EQ(taps, (std::vector<State>{State::Failed}));  // held back, then failed
    EXPECT_EQ(twice->startFocusX(), 500.0f);

    // The second tap too late: two separate first taps, no double.
    taps.clear();
    doubles.clear();
    Tap({500, 500});
    // 25 frames are more than the 18 allowed, so the double tap has already failed and the next
    // tap starts a new attempt, which fails in its turn.
    Frames(25);
    Tap({500, 500});
    Frames(30);
    EXPECT_EQ(doubles, (std::vector<State>{State::Failed, State::Failed}));
    EXPECT_EQ(taps, (std::vector<State>{State::Ended, State::Ended}));
}

TEST_F(MoreGestures, LongPressBeginsAfterItsTimeAndFailsTheTap) {
    std::vector<State> presses, taps;
    auto press = Add<LongPressGestureRecognizer>(presses);  // 0.6 s
    Add<TapGestureRecognizer>(taps);
    Input::InjectTouchDown(0, {300, 300});
    // 30 frames are 0.5 s, short of the 36 that make 0.6 s; ten more go past it.
    Frames(30);
    EXPECT_TRUE(presses.empty());
    Frames(10);
    EXPECT_EQ(presses, (std::vector<State>{State::Began}));
    Input::InjectTouchMove(0, {320, 300});
    engine_->Step();
    EXPECT_EQ(press->deltaX(), 20.0f);
    Input::InjectTouchUp(0, {320, 300});
    engine_->Step();
    EXPECT_EQ(presses, (std::vector<State>{State::Began, State::Executing, State::Ended}));
    EXPECT_EQ(taps, (std::vector<State>{State::Failed}));

    // Moving before the time: no long press.
    presses.clear();
    Input::InjectTouchDown(0, {300, 300});
    engine_->Step();
    Input::InjectTouchMove(0, {400, 300});
    // The move of 100 pixels is one full unit and fails the press at once. The finger then stays
    // down longer than 0.6 s, which shows that the press doesn't begin afterwards.
    Frames(60);
    Input::InjectTouchUp(0, {400, 300});
    engine_->Step();
    EXPECT_EQ(presses, (std::vector<State>{State::Failed}));
}

TEST_F(MoreGestures, SwipesByDirectionDistanceAndSpeed) {
    struct Case {
        const char* what;
        glm::vec2 to;
        int frames;  // between down and up
        SwipeDirection wanted;
        State result;
        SwipeDirection seen;
    };
    // The limits are 50 pixels and 300 pixels a second. "Too short" covers 30 pixels fast enough,
    // so only distance fails it. "Too slow" covers 100 pixels, far enough, but in about 2 s, some
    // 50 pixels a second. "Quick up" also drifts 10 pixels sideways, and the larger axis decides
    // the direction.
    for (const Case& c : {
             Case{"quick right", {700, 500}, 6, SwipeDirection::Any, State::Ended, SwipeDirection::Right},
             Case{"quick up", {510, 800}, 6, SwipeDirection::Up, State::Ended, SwipeDirection::Up},
             Case{"left, but up wanted", {300, 500}, 6, SwipeDirection::Up, State::Failed, SwipeDirection::Left},
             Case{"too short", {530, 500}, 2, SwipeDirection::Any, State::Failed, SwipeDirection::Any},
             Case{"too slow", {600, 500}, 120, SwipeDirection::Any, State::Failed, SwipeDirection::Any},
         }) {
        std::vector<State> log;
        auto swipe = Add<SwipeGestureRecognizer>(log);  // 0.5 units, 3 units/s
        swipe->direction = c.wanted;
        Input::InjectTouchDown(0, {500, 500});
        engine_->Step();
        Input::InjectTouchMove(0, c.to);
        Frames(c.frames);
        Input::InjectTouchUp(0, c.to);
        engine_->Step();
        EXPECT_EQ(log, (std::vector<State>{c.result})) << c.what;
        // A swipe that failed only for its direction still tells which way it went, here left. The
        // rows that are too short or too slow leave the direction unchecked.
        if (c.result == State::Ended || c.seen != SwipeDirection::Any) {
            EXPECT_EQ(swipe->endDirection(), c.seen) << c.what;
        }
        // The list dies at the end of this pass while the service would keep the gesture, so it
        // must be removed before the next row's touches. The extra step also clears the ended
        // touch.
        service->RemoveGesture(swipe.get());
        engine_->Step();
    }
}

}  // namespace
