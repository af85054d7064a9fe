// The loading screen while the game really starts on the bundled content: it covers the start,
// its bar only goes forward and ends full, and it goes when play begins.
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "screens/UIGame.h"
#include "screens/UILoading.h"
#include "screens/UIMain.h"
#include "startup/GPLocalizeMgr.h"
#include "startup/gameRoot.h"
#include "support/PlayFixture.h"

namespace {

using StartLoadingPlayTest = PlayFixture;

// Loads the Boot scene, steps frames until the loading screen shows, then samples the bar's fill
// in every frame where the screen is active, until gameRoot reports loadingDone. The sampling only
// counts backward moves and values out of range, so each rule is asserted once after the run. The
// last checks read the texts of the hidden screen, and so need it to be still alive.
TEST_F(StartLoadingPlayTest, TheBarGoesOnlyForwardEndsFullAndTheScreenGoesWhenPlayBegins) {
    ASSERT_NE(engine_->scenes().LoadScene("Boot"), nullptr) << ErrorText();
    UILoading* loading = nullptr;
    ASSERT_TRUE(StepUntil(
        [&] {
            const UIMain* main = UIMain::inst();
            loading = main ? main->_uiLoading.Get() : nullptr;
            return loading && loading->gameObject()->activeSelf();
        },
        60, "the loading screen shown"));
    // The sampling loop asks this handle for the screen in each frame and stops when it gives
    // null, instead of keeping the raw pointer over many frames.
    const engine::Handle<UILoading> screen(loading);

    float last = loading->_progressField->fillAmount();
    EXPECT_LT(last, 0.1f) << "it starts empty";
    int shownFrames = 0, backwards = 0, outOfRange = 0;
    float lastShown = last;
    ASSERT_TRUE(StepUntil(
        [&] {
            UILoading* l = screen.Get();
            // A destroyed screen ends the wait early; the assertion on the handle after the loop
            // then fails the test.
            if (!l) return true;
            if (l->gameObject()->activeSelf()) {
                ++shownFrames;
                const float fill = l->_progressField->fillAmount();
                // The bool adds 0 or 1. The margin of 1e-6 forgives float rounding: a step from
                // 0.5 to 0.4 counts, a drop of 0.0000001 does not.
                backwards += fill < last - 1e-6f;
                outOfRange += fill < 0.0f || fill > 1.0f;
                last = fill;
                lastShown = fill;
            }
            const gameRoot* root = gameRoot::inst();
            return root && root->loadingDone;
        },
        1200, "the end of the loading bar"));
    StepFrames(2);
    EXPECT_GT(shownFrames, 60) << "the screen covered the start";
    EXPECT_EQ(backwards, 0) << "the bar never went back";
    EXPECT_EQ(outOfRange, 0);
    EXPECT_GT(lastShown, 0.95f) << "the bar was full when the screen went";
    ASSERT_TRUE(screen.Get());
    EXPECT_FALSE(screen->gameObject()->activeSelf()) << "hidden when play began";
    EXPECT_EQ(screen->uiState, BaseUIState::HIDE);
    EXPECT_EQ(screen->_loadingText->text(), GPLocalizeMgr::inst()->GetLocalizedValue(272) + "...");
    ASSERT_EQ(screen->_tipsList.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        const std::string& tip = screen->_tipsList[static_cast<std::size_t>(i)];
        EXPECT_FALSE(tip.empty()) << "the language table was loaded before the screen read its tips";
        // The three tips are texts 274, 275 and 276, in list order.
        EXPECT_EQ(tip, GPLocalizeMgr::inst()->GetLocalizedValue(274 + i));
    }
    const UIGame* hud = UIMain::inst()->_uiGame.Get();
    ASSERT_NE(hud, nullptr);
    EXPECT_TRUE(hud->gameObject()->activeSelf()) << "the HUD took over";
}

}  // namespace
