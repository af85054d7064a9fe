#include <gtest/gtest.h>

#include "engine/Log.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Tests assert on log entries through subscribers; keep the console quiet.
    engine::Log::SetConsoleMinimum(engine::LogType::Error);
    return RUN_ALL_TESTS();
}
