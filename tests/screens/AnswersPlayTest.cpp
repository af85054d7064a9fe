// Answers given by tapping, after a real start on the bundled content: the yes/no dialog's two
// answers, and the tutorial dialogue's action, which is reachable 1.6 s of real time after the
// call (icon 0.3 s, box 0.3 s, text 1 s) whatever the game clock does.
#include <gtest/gtest.h>

#include <any>
#include <string>

#include "engine/frame/Time.h"
#include "engine/ui/Button.h"
#include "screens/UIGuide.h"
#include "screens/UIMain.h"
#include "screens/UIYesNo.h"
#include "support/PlayFixture.h"

namespace {

constexpr const char* kNext = "UIMain/ShowLayer/UIGuide/NextBtn";

class Answers : public PlayFixture {
protected:
    void Boot() {
        ASSERT_TRUE(BootToPlay());
        main_ = UIMain::inst();
        ASSERT_NE(main_, nullptr);
        if (UIGuide* g = main_->_uiGuide.Get()) g->OnHide();
    }
    void RealSeconds(double s) { StepFrames(static_cast<int>(s * 60.0 + 0.5)); }
    UIMain* main_ = nullptr;
};

using YesNoAnswerPlayTest = Answers;
using DialogueActionPlayTest = Answers;

struct AnswerCase {
    const char* name;
    const char* button;  // under UIMain/ShowLayer/UIYesNo/Bg/
    int yes, no;         // callbacks run
    int parameter;       // what the callback that ran was handed
};

class YesNoAnswers : public YesNoAnswerPlayTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(YesNoAnswers, EachAnswerRunsItsOwnActionOnceAndCloses) {
    const AnswerCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Boot());
    UIYesNo* dialog = main_->uiYesNo.Get();
    ASSERT_NE(dialog, nullptr);
    int yes = 0, no = 0, got = 0;
    dialog->OnOpen();
    dialog->ShowYesNo(
        "Title", "Text", "Yes", "No",
        [&](const std::any& p) {
            ++yes;
            got = std::any_cast<int>(p);
        },
        11,
        [&](const std::any& p) {
            ++no;
            got = std::any_cast<int>(p);
        },
        22, true, true);
    const std::string path = std::string("UIMain/ShowLayer/UIYesNo/Bg/") + c.button;
    ASSERT_TRUE(Tap(path));
    EXPECT_EQ(yes, c.yes);
    EXPECT_EQ(no, c.no);
    EXPECT_EQ(got, c.parameter);
    EXPECT_FALSE(dialog->gameObject()->activeSelf());
    EXPECT_EQ(dialog->uiState, BaseUIState::HIDE);
    EXPECT_EQ(dialog->nClickType, 0);
    // Closed, the dialog takes no second answer, however many frames go by.
    StepFrames(5);
    EXPECT_FALSE(Tap(path));
    EXPECT_EQ(yes, c.yes);
    EXPECT_EQ(no, c.no);

    // Shown again without actions: the old ones are not run.
    dialog->OnOpen();
    dialog->ShowYesNo("Title", "Text", "Yes", "No", {}, {}, {}, {}, true, true);
    ASSERT_TRUE(Tap(path));
    EXPECT_EQ(yes, c.yes);
    EXPECT_EQ(no, c.no);
    EXPECT_FALSE(dialog->gameObject()->activeSelf());
}

const AnswerCase kAnswers[] = {
    {"Yes", "BtnYes", 1, 0, 11},
    {"No", "BtnNo", 0, 1, 22},
    {"Close", "BtnClose", 0, 0, 0},
};
INSTANTIATE_TEST_SUITE_P(Buttons, YesNoAnswers, ::testing::ValuesIn(kAnswers),
                         [](const ::testing::TestParamInfo<AnswerCase>& i) { return std::string(i.param.name); });

class DialogueAction : public DialogueActionPlayTest, public ::testing::WithParamInterface<float> {};

TEST_P(DialogueAction, ReachableOnePointSixRealSecondsAfterTheCallAndOncePerTap) {
    ASSERT_NO_FATAL_FAILURE(Boot());
    UIGuide* guide = main_->_uiGuide.Get();
    ASSERT_NE(guide, nullptr);
    engine::Time::SetTimeScale(GetParam());
    int actions = 0;
    guide->ShowDialogue(glm::vec3(0), 401, [&] { ++actions; }, true);
    RealSeconds(1.5);
    EXPECT_TRUE(Tap(kNext)) << "the button is there and swallows the tap";
    EXPECT_EQ(actions, 0) << "not yet reachable at 1.5 s";
    RealSeconds(0.15);
    EXPECT_EQ(guide->actionListeners(), 1);
    for (int tap = 1; tap <= 3; ++tap) {
        ASSERT_TRUE(Tap(kNext));
        EXPECT_EQ(actions, tap) << "one run per tap";
        StepFrames(1);
    }
    guide->OnHide();
    EXPECT_FALSE(Tap(kNext));
    EXPECT_EQ(actions, 3);
    engine::Time::SetTimeScale(1.0f);
}

INSTANTIATE_TEST_SUITE_P(TimeScales, DialogueAction, ::testing::Values(1.0f, 0.0f, 2.0f));

}  // namespace
