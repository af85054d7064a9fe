/*
 * Exercises LZMA compression of byte buffers into a 13-byte head (a properties byte, a 4-byte
 * dictionary size, an 8-byte length) followed by the stream. Inputs are generated in memory and
 * compressed, then either decompressed and compared, or altered so that the decoder has to refuse
 * them. liblzma's own .lzma reader and writer are run against the same format. The last test
 * repeats the round trip through streams and files.
 */
#include <gtest/gtest.h>

#include <lzma.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "engine/system/FileIO.h"
#include "engine/system/Random.h"
#include "startup/LZMA4.h"
#include "support/GameFixture.h"
#include "support/TempFolder.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Text(std::string_view s) { return Bytes(s.begin(), s.end()); }

// Seeding first makes the bytes repeatable. It also resets the generator state that other users of
// engine::Random share. Each output byte is the top byte of one draw.
Bytes PseudoRandom(std::size_t n, std::int32_t seed) {
    engine::Random::InitState(seed);
    Bytes out(n);
    for (auto& b : out) b = static_cast<std::uint8_t>(engine::Random::NextUInt() >> 24);
    return out;
}

// JSON-like rows: what the table package really holds.
Bytes Compressible(std::size_t n) {
    std::string s;
    for (int i = 0; s.size() < n; ++i) {
        s += "{\"id\":\"" + std::to_string(i) + "\",\"name\":\"Chair\",\"cost\":\"" + std::to_string(i * 37 % 1000) +
             "\"},";
    }
    // The last row usually overshoots n and is cut here, so the size is exact but the text need
    // not be whole JSON.
    s.resize(n);
    return Text(s);
}

// Overwrites the length at offsets 5 to 12 in place, low byte first, so wrapped must already hold
// the full head. A length of -5 becomes FB followed by seven FF bytes.
void SetDeclared(Bytes& wrapped, std::int64_t length) {
    auto v = static_cast<std::uint64_t>(length);
    for (int i = 0; i < 8; ++i) wrapped[5 + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

Bytes MustCompress(const Bytes& input) {
    auto out = LZMA4::Compress(std::span<const std::uint8_t>(input));
    EXPECT_TRUE(out.has_value());
    return out.value_or(Bytes{});
}

class LZMA4Test : public GameFixture {
protected:
    // The decoder must refuse: nothing returned, the reason given and logged.
    void ExpectRefused(const Bytes& wrapped, const std::string& fragment) {
        std::string error;
        auto out = LZMA4::Decompress(std::span<const std::uint8_t>(wrapped), &error);
        EXPECT_FALSE(out.has_value());
        // An empty fragment is found in any text. Callers pass it when the refusal is certain but
        // the stage of decoding that notices the damage is not.
        EXPECT_NE(error.find(fragment), std::string::npos) << "error was: " << error;
        EXPECT_TRUE(Logged(engine::LogType::Error, error)) << "not logged: " << error;
    }
};

TEST_F(LZMA4Test, RoundTripsEmptySmallRandomAndCompressibleInputs) {
    struct Case {
        const char* name;
        Bytes input;
    };
    const std::vector<Case> cases{
        {"empty", {}},
        {"one byte", {0x42}},
        {"small text", Text("{\"state\":\"suc\",\"名字\":\"桌子\"}")},
        {"1 MiB pseudo-random", PseudoRandom(1 << 20, 7)},
        {"1 MiB compressible", Compressible(1 << 20)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes wrapped = MustCompress(c.input);
        std::string error;
        auto out = LZMA4::Decompress(std::span<const std::uint8_t>(wrapped), &error);
        ASSERT_TRUE(out.has_value()) << error;
        EXPECT_EQ(*out, c.input);
    }
    EXPECT_EQ(CountLogs(engine::LogType::Error), 0);
    // A round trip would also succeed if the data were merely stored. The bound of 1048576 / 20 =
    // 52428 bytes shows that it really shrinks.
    EXPECT_LT(MustCompress(Compressible(1 << 20)).size(), std::size_t{1 << 20} / 20);
}

// Standard LZMA-alone head with the real length in bytes 5-12, readable by any .lzma reader.
TEST_F(LZMA4Test, WrapperHoldsDefaultPropertiesAndTheRealLength) {
    const Bytes input = Compressible(300000);
    const Bytes wrapped = MustCompress(input);
    ASSERT_GE(wrapped.size(), LZMA4::kHeaderSize);
    // lc 3, lp 0, pb 2 -> 0x5D; dictionary 8 MiB, little-endian.
    EXPECT_EQ(wrapped[0], 0x5D);
    EXPECT_EQ(Bytes(wrapped.begin() + 1, wrapped.begin() + 5), (Bytes{0x00, 0x00, 0x80, 0x00}));
    std::uint64_t length = 0;
    // Goes from the high byte down, shifting the earlier bytes up each time. 300000 is 0x0493E0,
    // so the field holds E0 93 04 and five zero bytes.
    for (int i = 7; i >= 0; --i) length = (length << 8) | wrapped[5 + static_cast<std::size_t>(i)];
    EXPECT_EQ(length, input.size());

    // liblzma's own .lzma reader accepts it as it is.
    lzma_stream strm = LZMA_STREAM_INIT;
    // UINT64_MAX lifts liblzma's memory limit, so the dictionary size in the head cannot cause a
    // refusal here.
    ASSERT_EQ(lzma_alone_decoder(&strm, UINT64_MAX), LZMA_OK);
    // The 16 spare bytes let output beyond the real length show up in total_out instead of
    // stopping at a full buffer.
    Bytes out(input.size() + 16);
    strm.next_in = wrapped.data();
    strm.avail_in = wrapped.size();
    strm.next_out = out.data();
    strm.avail_out = out.size();
    EXPECT_EQ(lzma_code(&strm, LZMA_FINISH), LZMA_STREAM_END);
    EXPECT_EQ(strm.total_out, input.size());
    EXPECT_EQ(strm.avail_in, 0u);
    lzma_end(&strm);
    out.resize(input.size());
    EXPECT_EQ(out, input);
}

// Other writers: liblzma's .lzma writer leaves the length unknown and ends with an end marker.
// With the length patched in (what older package tools did) it is read; left unknown it is refused.
TEST_F(LZMA4Test, ReadsStreamsWithAnEndMarkerOnlyWhenTheLengthIsKnown) {
    const Bytes input = Compressible(50000);
    lzma_options_lzma options;
    ASSERT_FALSE(lzma_lzma_preset(&options, LZMA_PRESET_DEFAULT));
    lzma_stream strm = LZMA_STREAM_INIT;
    ASSERT_EQ(lzma_alone_encoder(&strm, &options), LZMA_OK);
    // The spare 1024 bytes leave room for the head and the end marker, so a single lzma_code call
    // can finish the stream.
    Bytes alone(input.size() + 1024);
    strm.next_in = input.data();
    strm.avail_in = input.size();
    strm.next_out = alone.data();
    strm.avail_out = alone.size();
    ASSERT_EQ(lzma_code(&strm, LZMA_FINISH), LZMA_STREAM_END);
    alone.resize(strm.total_out);
    lzma_end(&strm);

    // liblzma marks an unknown length with eight FF bytes, which is -1 when read as signed. It
    // gets a message of its own, apart from the "negative" one that -5 gets below.
    ExpectRefused(alone, "unknown");
    SetDeclared(alone, static_cast<std::int64_t>(input.size()));
    auto out = LZMA4::Decompress(std::span<const std::uint8_t>(alone));
    ASSERT_TRUE(out.has_value());
    EXPECT_EQ(*out, input);
}

TEST_F(LZMA4Test, FewerThanThirteenBytesIsNotAValidStream) {
    // 12 is the longest input that is still too short for the head. The fill byte 0x5D is a valid
    // properties byte, so only the size can be the reason.
    for (std::size_t n : {0, 1, 5, 12}) {
        SCOPED_TRACE(n);
        ExpectRefused(Bytes(n, 0x5D), "Input stream is not valid");
    }
}

TEST_F(LZMA4Test, RefusesTruncatedAndCorruptPackages) {
    const Bytes input = Compressible(200000);
    const Bytes wrapped = MustCompress(input);

    // The cuts run from the bare head to a single missing byte; even that one must not pass as a
    // complete stream.
    for (std::size_t keep : {LZMA4::kHeaderSize, LZMA4::kHeaderSize + 4, wrapped.size() / 2, wrapped.size() - 1}) {
        SCOPED_TRACE("truncated to " + std::to_string(keep));
        ExpectRefused(Bytes(wrapped.begin(), wrapped.begin() + static_cast<std::ptrdiff_t>(keep)), "");
    }

    Bytes corrupt = wrapped;
    // Offsets 40 to 59 lie behind the head, which stays valid. The .lzma format has no checksum,
    // so the damage must surface while decoding.
    for (std::size_t i = 40; i < 60; ++i) corrupt[i] ^= 0x5A;
    ExpectRefused(corrupt, "");

    Bytes badProperties = wrapped;
    // The byte encodes (pb * 5 + lp) * 9 + lc. With the largest values 4, 4 and 8 that is 224, so
    // 225 is the first invalid one.
    badProperties[0] = 225;  // lc/lp/pb out of range
    ExpectRefused(badProperties, "properties");
}

TEST_F(LZMA4Test, RefusesDeclaredLengthsThatCannotBeTrue) {
    const Bytes input = Compressible(20000);
    const Bytes wrapped = MustCompress(input);
    struct Case {
        const char* name;
        std::int64_t declared;
        const char* fragment;
    };
    // The first four lengths are refused with a specific message. The last two are off by one and
    // look plausible, so they can only be caught by decoding: the stream ends too early or still
    // holds data. A length of exactly the wrapped size times kMaxRatio is already too much.
    const std::vector<Case> cases{
        {"past the cap", std::int64_t{1} << 40, "larger than the limit"},
        {"just past the cap", LZMA4::kMaxUncompressedLength + 1, "larger than the limit"},
        {"impossible ratio", static_cast<std::int64_t>(wrapped.size()) * LZMA4::kMaxRatio, "cannot come from"},
        {"negative", -5, "negative"},
        {"one more than the stream holds", static_cast<std::int64_t>(input.size()) + 1, ""},
        {"one less than the stream holds", static_cast<std::int64_t>(input.size()) - 1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes patched = wrapped;
        SetDeclared(patched, c.declared);
        ExpectRefused(patched, c.fragment);
    }
}

TEST_F(LZMA4Test, RefusesTrailingBytesAndHugeDictionaries) {
    const Bytes input = Text("the table package");
    Bytes wrapped = MustCompress(input);
    Bytes trailing = wrapped;
    trailing.push_back(0);
    ExpectRefused(trailing, "trailing");

    // A header asking for a 4 GiB dictionary must not make the decoder allocate it.
    Bytes huge = wrapped;
    // Only the dictionary size at offsets 1 to 4 changes. Properties and length stay true, so the
    // refusal can only come from the memory needed.
    std::memset(huge.data() + 1, 0xFF, 4);
    ExpectRefused(huge, "memory");
}

TEST_F(LZMA4Test, StreamAndFileForms) {
    TempFolder tmp;
    const Bytes input = Compressible(70000);

    std::ostringstream sink;
    ASSERT_TRUE(LZMA4::Compress(std::span<const std::uint8_t>(input), sink));
    std::istringstream source(sink.str());
    auto fromStream = LZMA4::Decompress(source);
    ASSERT_TRUE(fromStream.has_value());
    EXPECT_EQ(*fromStream, input);

    const auto path = tmp / "res" / "pkg" / "1" / "pkg.data";
    ASSERT_TRUE(LZMA4::Compress(std::span<const std::uint8_t>(input), path));
    // No temporary file may be left beside the finished one.
    EXPECT_FALSE(engine::FileIO::Exists(engine::FileIO::AtomicTempPath(path)));
    auto fromFile = LZMA4::Decompress(path);
    ASSERT_TRUE(fromFile.has_value());
    EXPECT_EQ(*fromFile, input);
    // Stream and file forms must produce identical bytes, not just data that decodes to the same
    // input.
    const std::string streamed = sink.str();
    EXPECT_EQ(engine::FileIO::ReadBytes(path).value, Bytes(streamed.begin(), streamed.end()));

    std::string error;
    EXPECT_FALSE(LZMA4::Decompress(tmp / "missing.data", &error).has_value());
    EXPECT_NE(error.find("missing.data"), std::string::npos);
    EXPECT_TRUE(Logged(engine::LogType::Error, "missing.data"));

    // Three bytes are shorter than the head. error still holds the text about missing.data, so the
    // exact comparison also shows that a new failure replaces it.
    std::istringstream shortStream("abc");
    EXPECT_FALSE(LZMA4::Decompress(shortStream, &error).has_value());
    EXPECT_EQ(error, "Input stream is not valid");
}

}  // namespace
