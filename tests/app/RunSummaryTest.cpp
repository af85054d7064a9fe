#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/run/RunSummary.h"
#include "engine/system/Log.h"

namespace {

// The summary counts the game's own event lines, by restaurant where one is named.
TEST(RunSummary, CountsTheGamesEventLinesByRestaurant) {
    RunSummary summary;
    for (const char* line : {"Guest served: Insalata in scene1", "Guest paid: 12 for Insalata in scene1",
                             "Guest served: Coffee in scene2", "Guest served: Insalata in scene1",
                             "Card taken: 1001 \"Table\" in scene1", "Screen opened: UIDrawCard",
                             "Screen opened: UIGame", "Screen closed: UIDrawCard",
                             // Not events: other lines, and the same words further in.
                             "Print: Guest served: nothing", "Guest paid nothing", "Screen opened:"})
        summary.Hear(line);
    ASSERT_EQ(summary.restaurants().size(), 2u);
    EXPECT_EQ(summary.restaurants()[0].scene, "scene1");
    EXPECT_EQ(summary.restaurants()[0].served, 2);
    EXPECT_EQ(summary.restaurants()[0].paid, 1);
    EXPECT_EQ(summary.restaurants()[1].scene, "scene2");
    EXPECT_EQ(summary.restaurants()[1].served, 1);
    EXPECT_EQ(summary.restaurants()[1].paid, 0);
    EXPECT_EQ(summary.cardsTaken(), 1);
    EXPECT_EQ(summary.screensOpened(), 2);
}

// Only plain log lines count: a warning that quotes an event line is not one.
TEST(RunSummary, HearsTheLogFromItsMaking) {
    engine::Log::Info("Guest paid: 5 for Insalata in scene1");  // before: not heard
    {
        RunSummary summary;
        engine::Log::Info("Guest paid: 5 for Insalata in scene1");
        engine::Log::Warning("Guest paid: 5 for Insalata in scene1");
        engine::Log::Info("Screen opened: UIGame");
        ASSERT_EQ(summary.restaurants().size(), 1u);
        EXPECT_EQ(summary.restaurants()[0].paid, 1);
        EXPECT_EQ(summary.screensOpened(), 1);
    }
    // Gone with the summary: logging on is safe.
    engine::Log::Info("Screen opened: UIGame");
}

}  // namespace
