#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/PkgDataList.h"
#include "startup/PkgInfo.h"

// The table package container (inside the LZMA4 wrapper), all integers signed 32-bit
// little-endian, texts UTF-8 without terminators:
//   version, N, N pairs (name length, text length), then each entry's name bytes directly
//   followed by its text bytes, in the same order.
class JsonPackage {
public:
    using Entry = std::pair<std::string, std::string>;  // name, JSON text
    // Entry base name -> the highest version "verjsons" lists for it.
    using PkgVerList = std::map<std::string, int, std::less<>>;

    // Parses the container. Every length is checked against the bytes left, so a damaged
    // package gives nothing (logged, with the reason in *error) instead of a crash or a partial
    // table: negative or oversized lengths, an entry count the bytes cannot hold, a repeated
    // entry name and a name that is not UTF-8 are refused. Bytes after the last entry are
    // ignored with a warning.
    static std::optional<PkgInfo> GetJsonFromPkg(std::span<const std::uint8_t> bytes, std::string* error = nullptr);
    // LZMA4::Decompress, then GetJsonFromPkg: the package file as downloaded.
    static std::optional<PkgInfo> ReadPackage(std::span<const std::uint8_t> compressed, std::string* error = nullptr);

    // The container for the entries in the given order (for the package builder and tests).
    // Refuses a repeated name and sizes that do not fit the 32-bit lengths.
    static std::optional<std::vector<std::uint8_t>> Build(int version, const std::vector<Entry>& entries,
                                                          std::string* error = nullptr);

    // Writes the bytes atomically, creating the folder. A failure logs
    // "文件写入失败:" + path + " Error:" + the reason and returns false.
    static bool StreamWriter(std::string_view path, std::span<const std::uint8_t> data);
    // Kept for the loader's interface; it does nothing.
    static void ReadGameJsonToPkg(std::string_view path);

    // "Cards2_3" -> "Cards2"; a name without "_" is its own base.
    static std::string_view EntryBase(std::string_view name);
    // The part after the first "_" up to the next one: "Cards2_3" -> "3"; nothing without "_".
    static std::optional<std::string_view> EntrySuffix(std::string_view name);

    // Whether an entry takes part, given the versions listed so far: always for "verjsons";
    // for a base the list does not name; otherwise only when the suffix is the number listed for
    // the base (a missing or non-numeric suffix does not match).
    static bool ShouldUseEntry(std::string_view name, const PkgVerList& pkgverList);
    // The "verjsons" rule: for each listed file, key = resurl up to its first "."; a new key is
    // added with its version, a known one is raised to a higher version, never lowered.
    static void MergeVerJsons(const PkgDataList& verjsons, PkgVerList& pkgverList);
    // Parses a "verjsons" text and merges it; false (pkgverList untouched, *error set) when the
    // text is not a valid list. Not logged here: the caller reports the failing entry by name.
    static bool ApplyVerJsons(std::string_view text, PkgVerList& pkgverList, std::string* error = nullptr);
};
