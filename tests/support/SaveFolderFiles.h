#pragma once

// A built game's save files read and written from a test, the way the game reads and writes
// them (scrambled), under <data folder>/gamedb.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "data/tbl_db.h"
#include "engine/system/FileIO.h"

namespace support {

inline void WriteSave(const std::filesystem::path& data, const std::string& type, const std::string& text) {
    const std::string saved = tbl_db::dbSavePath();
    tbl_db::dbSavePath() = (data / "gamedb").string();
    ASSERT_TRUE(engine::FileIO::CreateDirectories(data / "gamedb"));
    ASSERT_TRUE(tbl_db::save(text, type));
    tbl_db::dbSavePath() = saved;
}

// The text of the type's file (or of its last good copy); empty when neither reads.
inline std::string ReadSave(const std::filesystem::path& data, const std::string& type) {
    const std::string saved = tbl_db::dbSavePath();
    tbl_db::dbSavePath() = (data / "gamedb").string();
    std::string text = tbl_db::read(type);
    tbl_db::dbSavePath() = saved;
    return text;
}

}  // namespace support
