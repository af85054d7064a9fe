#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <vector>

// The LZMA-alone wrapper of the table package: 5 coder property bytes, the uncompressed length
// as a signed 64-bit little-endian number, then the raw LZMA stream up to the end of the input.
//
// Decompress never trusts the header: the declared length is bounded before anything is
// allocated, the decoder runs under a memory limit, and the output must be exactly the declared
// length with no bytes left over. A failure returns nothing (never a partial buffer), fills
// *error when given and is logged as an error.
class LZMA4 {
public:
    static constexpr std::size_t kHeaderSize = 13;
    // Far above any table package, low enough that a forged header cannot take the device's memory.
    static constexpr std::int64_t kMaxUncompressedLength = std::int64_t{16} << 20;
    // LZMA itself cannot do better than about 7200:1 (a run of one byte); a header claiming more
    // than this per input byte is a lie, refused before the output buffer is made.
    static constexpr std::int64_t kMaxRatio = 8192;
    // The coder's own tables and dictionary; the default preset needs about 9 MiB, the largest
    // standard preset about 65 MiB.
    static constexpr std::uint64_t kDecoderMemoryLimit = std::uint64_t{128} << 20;
    // Incompressible data grows a little; anything bigger than this cannot hold a valid package.
    static constexpr std::int64_t kMaxCompressedLength = kMaxUncompressedLength + (kMaxUncompressedLength >> 6);

    static std::optional<std::vector<std::uint8_t>> Decompress(std::span<const std::uint8_t> input,
                                                                std::string* error = nullptr);
    // Reads the stream to its end (at most kMaxCompressedLength bytes), then decodes.
    static std::optional<std::vector<std::uint8_t>> Decompress(std::istream& input, std::string* error = nullptr);
    static std::optional<std::vector<std::uint8_t>> Decompress(const std::filesystem::path& path,
                                                                std::string* error = nullptr);

    // The same wrapper with the standard encoder's default properties and the real length (the
    // game's reader needs it; liblzma's own .lzma writer leaves it unknown). No end marker is
    // written: the length says where the data ends. Inputs the reader would refuse (longer than
    // kMaxUncompressedLength) are refused here too.
    static std::optional<std::vector<std::uint8_t>> Compress(std::span<const std::uint8_t> input,
                                                              std::string* error = nullptr);
    static bool Compress(std::span<const std::uint8_t> input, std::ostream& output, std::string* error = nullptr);
    // Atomic: the file holds either its old content or the whole new package.
    static bool Compress(std::span<const std::uint8_t> input, const std::filesystem::path& path,
                         std::string* error = nullptr);
};
