#pragma once

#include <filesystem>
#include <string>

// The player's records as saved, for comparing two runs: each record type's file read the way
// the game reads it (unscrambled, or its last good copy), parsed and written with sorted
// members, one member per type ("user", "userdata"); a type with no readable file is null. The
// account's password and install id are not written (only "(set)"): one is a secret, the other
// differs between any two installs.
class RecordDump {
public:
    static std::string Text();
    // False, with the reason, when the file could not be written.
    static bool Write(const std::filesystem::path& file, std::string* error);
};
