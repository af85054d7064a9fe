/*
 * Packs and unpacks byte blocks in the LZMA-alone layout through liblzma: 5 bytes of coder
 * properties, the uncompressed length in 8 little-endian bytes, then the compressed stream. The
 * stream and file forms of Decompress gather the input and pass it to the span form, which does
 * the decoding; the other Compress forms take the span form's result and write it out. Decoding
 * accepts a block only when the stream ends at the declared length and at the last input byte.
 * Failures are logged and also put in *error when the caller gives one.
 */
#include "startup/LZMA4.h"

#include <lzma.h>

#include <istream>
#include <ostream>
#include <system_error>

#include "core/Fun.h"
#include "engine/system/FileIO.h"

namespace {

std::optional<std::vector<std::uint8_t>> DecodeFailure(std::string* error, const std::string& why) {
    Fun::LogError("LZMA4 decompress failed: " + why);
    if (error) *error = why;
    return std::nullopt;
}

bool EncodeFailure(std::string* error, const std::string& why) {
    Fun::LogError("LZMA4 compress failed: " + why);
    if (error) *error = why;
    return false;
}

std::string LzmaError(lzma_ret ret) {
    switch (ret) {
        case LZMA_MEM_ERROR: return "out of memory";
        case LZMA_MEMLIMIT_ERROR: return "the coder needs more memory than the limit allows";
        case LZMA_FORMAT_ERROR: return "not an LZMA-alone header";
        case LZMA_OPTIONS_ERROR: return "unsupported coder properties";
        case LZMA_DATA_ERROR: return "corrupt LZMA stream";
        case LZMA_BUF_ERROR: return "the LZMA stream ends too early";
        case LZMA_PROG_ERROR: return "liblzma reported a programming error";
        default: return "liblzma error " + std::to_string(static_cast<int>(ret));
    }
}

// Ends the coder on every path out of a function.
struct StreamGuard {
    lzma_stream stream = LZMA_STREAM_INIT;
    StreamGuard() = default;
    StreamGuard(const StreamGuard&) = delete;
    StreamGuard& operator=(const StreamGuard&) = delete;
    ~StreamGuard() { lzma_end(&stream); }
};

// Starts at the highest byte and shifts each one up as the next comes in: 10 27 followed by six
// zero bytes gives 0x2710 = 10000.
std::int64_t ReadInt64Le(const std::uint8_t* p) {
    std::uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
    return static_cast<std::int64_t>(v);
}

void WriteInt64Le(std::uint8_t* p, std::int64_t value) {
    auto v = static_cast<std::uint64_t>(value);
    for (int i = 0; i < 8; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

}  // namespace

std::optional<std::vector<std::uint8_t>> LZMA4::Decompress(std::span<const std::uint8_t> input,
                                                            std::string* error) {
    if (input.size() < kHeaderSize) return DecodeFailure(error, "Input stream is not valid");
    if (input.size() > static_cast<std::uint64_t>(kMaxCompressedLength)) {
        return DecodeFailure(error, "input of " + std::to_string(input.size()) + " bytes is larger than the limit");
    }
    // lc < 9, lp < 5, pb < 5, packed as (pb * 5 + lp) * 9 + lc.
    if (input[0] >= 9 * 5 * 5) return DecodeFailure(error, "invalid coder properties byte " + std::to_string(input[0]));

    // The length follows the properties byte and the 4-byte dictionary size, hence offset 5.
    const std::int64_t declared = ReadInt64Le(input.data() + 5);
    if (declared < 0) {
        // -1 is the format's "unknown length"; the reader needs the real one.
        return DecodeFailure(error, "uncompressed length is unknown or negative (" + std::to_string(declared) + ")");
    }
    if (declared > kMaxUncompressedLength) {
        return DecodeFailure(error, "declared length " + std::to_string(declared) + " is larger than the limit of " +
                                        std::to_string(kMaxUncompressedLength));
    }
    const auto payload = static_cast<std::int64_t>(input.size() - kHeaderSize);
    // Checked before the output is allocated, so a few input bytes cannot claim a huge buffer.
    // With no payload at all only a declared length of 0 passes.
    if (declared > payload * kMaxRatio) {
        return DecodeFailure(error, "declared length " + std::to_string(declared) + " cannot come from " +
                                        std::to_string(payload) + " bytes of LZMA data");
    }

    StreamGuard guard;
    lzma_stream& strm = guard.stream;
    // The memory limit is not tested here: the decoder learns the dictionary size when lzma_code
    // reads the header, so that error shows up after the loop.
    lzma_ret ret = lzma_alone_decoder(&strm, kDecoderMemoryLimit);
    if (ret != LZMA_OK) return DecodeFailure(error, LzmaError(ret));

    // One spare byte: liblzma makes no progress at all with no room for output, which would
    // leave an empty package undecodable. The declared length still ends the stream.
    std::vector<std::uint8_t> output(static_cast<std::size_t>(declared) + 1);
    // The decoder parses the header itself, so the input starts at byte 0 and not behind the
    // header.
    strm.next_in = input.data();
    strm.avail_in = input.size();
    strm.next_out = output.data();
    strm.avail_out = output.size();
    // LZMA_OK means progress was made; with no progress possible liblzma answers LZMA_BUF_ERROR.
    do {
        // LZMA_FINISH says that the whole input is already there, so the loop has nothing to
        // refill.
        ret = lzma_code(&strm, LZMA_FINISH);
    } while (ret == LZMA_OK);

    // LZMA_BUF_ERROR can mean a lack of input or of output room; with no input left it is reported
    // as a cut stream, otherwise by the general message below.
    if (ret == LZMA_BUF_ERROR && strm.avail_in == 0) {
        return DecodeFailure(error, "truncated: the stream ends after " + std::to_string(strm.total_out) + " of " +
                                        std::to_string(declared) + " bytes");
    }
    if (ret != LZMA_STREAM_END) {
        if (ret == LZMA_MEMLIMIT_ERROR) {
            // After this error lzma_memusage tells how much memory the decoder would have needed.
            return DecodeFailure(error, LzmaError(ret) + " (" + std::to_string(lzma_memusage(&strm)) + " > " +
                                            std::to_string(kDecoderMemoryLimit) + " bytes)");
        }
        return DecodeFailure(error, LzmaError(ret) + " after " + std::to_string(strm.total_out) + " of " +
                                        std::to_string(declared) + " bytes");
    }
    if (strm.total_out != static_cast<std::uint64_t>(declared)) {
        return DecodeFailure(error, "decoded " + std::to_string(strm.total_out) + " bytes, the header declares " +
                                        std::to_string(declared));
    }
    // liblzma stops at the end of the stream and leaves further bytes unread, so they have to be
    // looked for here.
    if (strm.avail_in != 0) {
        return DecodeFailure(error, std::to_string(strm.avail_in) + " bytes of trailing data after the LZMA stream");
    }
    // total_out equals the declared length by now, so this removes just the spare byte.
    output.resize(static_cast<std::size_t>(declared));
    return output;
}

std::optional<std::vector<std::uint8_t>> LZMA4::Decompress(std::istream& input, std::string* error) {
    std::vector<std::uint8_t> bytes;
    char chunk[64 * 1024];
    // A short last read sets the fail state but still delivers gcount bytes, which are appended
    // before the loop ends. An input of exactly 64 KiB takes a second pass that adds nothing.
    while (input) {
        input.read(chunk, sizeof chunk);
        const auto got = static_cast<std::size_t>(input.gcount());
        // Tested before the insert, so the collected bytes never exceed the limit.
        if (bytes.size() + got > static_cast<std::uint64_t>(kMaxCompressedLength)) {
            return DecodeFailure(error, "input stream is larger than the limit of " +
                                            std::to_string(kMaxCompressedLength) + " bytes");
        }
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    // Reaching the end also sets failbit, so only badbit tells a real read error apart.
    if (input.bad()) return DecodeFailure(error, "reading the input stream failed");
    return Decompress(std::span<const std::uint8_t>(bytes), error);
}

std::optional<std::vector<std::uint8_t>> LZMA4::Decompress(const std::filesystem::path& path, std::string* error) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    // When the size cannot be read, the check is skipped and ReadBytes is left to report the
    // reason.
    if (!ec && size > static_cast<std::uint64_t>(kMaxCompressedLength)) {
        return DecodeFailure(error, path.string() + " is larger than the limit of " +
                                        std::to_string(kMaxCompressedLength) + " bytes");
    }
    auto read = engine::FileIO::ReadBytes(path);
    if (!read) {
        return DecodeFailure(error, "cannot read " + path.string() + ": " +
                                        (read.error.empty() ? std::string("missing") : read.error));
    }
    return Decompress(std::span<const std::uint8_t>(read.value), error);
}

std::optional<std::vector<std::uint8_t>> LZMA4::Compress(std::span<const std::uint8_t> input, std::string* error) {
    if (input.size() > static_cast<std::uint64_t>(kMaxUncompressedLength)) {
        EncodeFailure(error, "input of " + std::to_string(input.size()) + " bytes is larger than the reader accepts");
        return std::nullopt;
    }
    lzma_options_lzma options;
    // lzma_lzma_preset returns true on failure, unlike the calls that return LZMA_OK.
    if (lzma_lzma_preset(&options, LZMA_PRESET_DEFAULT)) {
        EncodeFailure(error, "the default preset is not supported");
        return std::nullopt;
    }
    // Plain LZMA1 properties for the header; the stream itself through LZMA1EXT so that no end
    // marker is written (ext_flags 0).
    options.ext_flags = 0;
    lzma_filter header_filter{LZMA_FILTER_LZMA1, &options};
    std::vector<std::uint8_t> output(kHeaderSize);
    std::uint32_t props_size = 0;
    // The properties must fill exactly 5 bytes, because the length is written at offset 5 right
    // behind them.
    if (lzma_properties_size(&props_size, &header_filter) != LZMA_OK || props_size != 5 ||
        lzma_properties_encode(&header_filter, output.data()) != LZMA_OK) {
        EncodeFailure(error, "cannot encode the coder properties");
        return std::nullopt;
    }
    // With no end marker in the stream, this length is what tells a decoder where the data ends.
    // Decompress also refuses an unknown length, so the real one is needed.
    WriteInt64Le(output.data() + 5, static_cast<std::int64_t>(input.size()));

    // The LZMA_VLI_UNKNOWN entry ends the filter list.
    const lzma_filter filters[] = {{LZMA_FILTER_LZMA1EXT, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
    StreamGuard guard;
    lzma_stream& strm = guard.stream;
    lzma_ret ret = lzma_raw_encoder(&strm, filters);
    if (ret != LZMA_OK) {
        EncodeFailure(error, LzmaError(ret));
        return std::nullopt;
    }
    // A first guess that the loop can enlarge: for 1 MiB of input it leaves 524288 + 65536 =
    // 589824 bytes behind the header. The fixed part gives small inputs room even if they do not
    // shrink.
    output.resize(kHeaderSize + input.size() / 2 + 64 * 1024);
    strm.next_in = input.data();
    strm.avail_in = input.size();
    strm.next_out = output.data() + kHeaderSize;
    strm.avail_out = output.size() - kHeaderSize;
    while (true) {
        ret = lzma_code(&strm, LZMA_FINISH);
        if (ret == LZMA_STREAM_END) break;
        if (ret != LZMA_OK) {
            EncodeFailure(error, LzmaError(ret));
            return std::nullopt;
        }
        // A full buffer grows by half, from 100000 to 150000 bytes for example, which leaves 50000
        // free. next_out has to be set again because resize may move the data.
        if (strm.avail_out == 0) {
            const std::size_t used = output.size();
            output.resize(used + used / 2);
            strm.next_out = output.data() + used;
            strm.avail_out = output.size() - used;
        }
    }
    // total_out counts the compressed stream alone, so the header size is added before the unused
    // tail is cut off.
    output.resize(kHeaderSize + strm.total_out);
    return output;
}

bool LZMA4::Compress(std::span<const std::uint8_t> input, std::ostream& output, std::string* error) {
    auto bytes = Compress(input, error);
    if (!bytes) return false;
    output.write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
    // Flushed before the state is tested, so that an error in writing buffered bytes is noticed
    // too.
    output.flush();
    if (!output) return EncodeFailure(error, "writing the output stream failed");
    return true;
}

bool LZMA4::Compress(std::span<const std::uint8_t> input, const std::filesystem::path& path, std::string* error) {
    auto bytes = Compress(input, error);
    if (!bytes) return false;
    std::string why;
    // The file is written only after compression has succeeded, so a failed compression does not
    // touch the path.
    if (!engine::FileIO::WriteBytesAtomic(path, *bytes, &why)) {
        return EncodeFailure(error, "cannot write " + path.string() + ": " + why);
    }
    return true;
}
