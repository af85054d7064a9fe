#include <gtest/gtest.h>

#include "engine/system/Log.h"

// The engine's tests run on the engine alone: no platform identity, no game.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Tests assert on log entries through subscribers; keep the console quiet.
    engine::Log::SetConsoleMinimum(engine::LogType::Error);
    return RUN_ALL_TESTS();
}
