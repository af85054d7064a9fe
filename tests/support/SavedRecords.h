#pragma once

// Saves written into a data folder the way the game writes them, for runs of the built game that
// start from a saved copy instead of the content server.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "data/configJson.h"
#include "data/tbl_db.h"
#include "engine/system/FileIO.h"

namespace support {

// Writes a save the way the game does (scrambled), under <data>/gamedb.
inline void WriteSave(const std::filesystem::path& data, const std::string& type, const std::string& text) {
    const std::string saved = tbl_db::dbSavePath();
    tbl_db::dbSavePath() = (data / "gamedb").string();
    ASSERT_TRUE(engine::FileIO::CreateDirectories(data / "gamedb"));
    ASSERT_TRUE(tbl_db::save(text, type));
    tbl_db::dbSavePath() = saved;
}

// A saved configuration, so that a start with no server opens the player records.
inline void WriteConfig(const std::filesystem::path& data) {
    configJson config;
    config.state = "suc";
    config.ver = 1;
    ASSERT_NO_FATAL_FAILURE(WriteSave(data, "en_android", config.ToString()));
}

}  // namespace support
