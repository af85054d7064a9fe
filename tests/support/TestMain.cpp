#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/system/Log.h"
#include "platform/Platform.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // The app's identity, folder name and native stand-ins, as the executable has them.
    platform::Platform::Install();
    setenv("RESTAURANT_SOURCE_DIR", RESTAURANT_TEST_SOURCE_DIR, 0);
    setenv("RESTAURANT_BINARY_DIR", RESTAURANT_TEST_BINARY_DIR, 0);
    // Tests assert on log entries through subscribers; keep the console quiet.
    engine::Log::SetConsoleMinimum(engine::LogType::Error);
    return RUN_ALL_TESTS();
}
