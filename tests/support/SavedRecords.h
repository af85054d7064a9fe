#pragma once

// Saves written into a data folder the way the game writes them, for runs of the built game that
// start from a saved copy instead of the content server.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "data/configJson.h"
#include "support/SaveFolderFiles.h"

namespace support {

// A saved configuration, so that a start with no server opens the player records.
inline void WriteConfig(const std::filesystem::path& data) {
    configJson config;
    config.state = "suc";
    config.ver = 1;
    ASSERT_NO_FATAL_FAILURE(WriteSave(data, "en_android", config.ToString()));
}

}  // namespace support
