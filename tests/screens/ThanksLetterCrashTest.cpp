// The process killed at random moments while the rating letter is answered: every start after it
// finds the settings whole, and a letter whose answer came back is marked answered on disk, so
// the store is never asked a second time.
#include <gtest/gtest.h>
#include <unistd.h>

#include "PopupFixture.h"
#include "engine/system/StoredSettings.h"
#include "support/KillAtRandom.h"

namespace {

using ThanksLetterCrash = PopupFixture;

// Answers the letter again and again: each round takes the mark back and saves its number with
// it (even report), then answers with every star (odd report).
[[noreturn]] void AnswerForever(UIThanksLetter* letter, int reportFd) {
    for (int step = 0;; step += 2) {
        engine::StoredSettings::DeleteKey(UIThanksLetter::kAnsweredKey);
        engine::StoredSettings::SetInt("FirstCardGuide", 1);
        engine::StoredSettings::SetInt("Round", step / 2);
        if (!engine::StoredSettings::Save()) _exit(3);
        if (write(reportFd, &step, sizeof step) != sizeof step) _exit(5);
        letter->OnOpen();
        letter->starCount = static_cast<int>(letter->_starBtnList.size());
        letter->ClickOkBtn();
        const int answered = step + 1;
        if (write(reportFd, &answered, sizeof answered) != sizeof answered) _exit(5);
    }
}

TEST_F(ThanksLetterCrash, AnAnswerThatCameBackIsOnDiskAndTheSettingsStayWhole) {
    UIThanksLetter* letter = main_->_uiThanksLetter.Get();
    ASSERT_NE(letter, nullptr);
    ASSERT_TRUE(engine::StoredSettings::Save());
    for (int round = 0; round < 12; ++round) {
        test::KillAtRandom::Outcome outcome;
        ASSERT_NO_FATAL_FAILURE(
            test::KillAtRandom::Run([&](int fd) { AnswerForever(letter, fd); }, 20000, true, outcome));
        ASSERT_TRUE(engine::StoredSettings::Load()) << "round " << round << ": the settings file does not read";
        EXPECT_EQ(engine::StoredSettings::GetInt("FirstCardGuide"), 1) << "round " << round;
        // Answered in its round, and no later round has begun on disk: the mark must be there.
        const bool answered = outcome.lastReport >= 0 && outcome.lastReport % 2 == 1;
        if (answered && engine::StoredSettings::GetInt("Round") == outcome.lastReport / 2) {
            EXPECT_EQ(engine::StoredSettings::GetInt(UIThanksLetter::kAnsweredKey), 1)
                << "round " << round << ": answered at report " << outcome.lastReport << " but not marked";
        }
    }
}

}  // namespace
