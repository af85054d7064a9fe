/*
 * A collection of mostly independent helpers: numbers to and from text, UTF-8 repair, Base64 and
 * MD5, ids and dates, files, stored settings, colours and identity numbers. The text parsers
 * answer with an empty optional on bad input, and callers such as getLayerID and StrToColor choose
 * the fallback. Functions that take a file path strip the `filelink` prefix through
 * ReplaceFileStart, so prefixed and plain paths both work. Text that comes from files or Base64
 * passes through ToValidUtf8 before it is handed out. The state kept between calls is small: the
 * record counter, the random source, the optional game clock and the first tick.
 */
#include "core/CFunc.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <filesystem>
#include <iterator>
#include <limits>

#include <openssl/evp.h>

#include "engine/object/SceneObject.h"
#include "engine/system/AppPaths.h"
#include "engine/system/FileIO.h"
#include "engine/system/Log.h"
#include "engine/system/Random.h"
#include "engine/system/StoredSettings.h"
#include "engine/system/Utf8.h"
#include "engine/ui/Text.h"

namespace {

namespace fs = std::filesystem;

// The white space integer and number texts may carry around them.
bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The result is a view into the caller's text, so it must not outlive that text.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
}

// Optional sign and decimal digits, nothing else.
template <typename T>
std::optional<T> ParseInteger(std::string_view text) {
    std::string_view s = Trim(text);
    // from_chars accepts a minus but no plus, so a leading plus is dropped here. Without the
    // second test "+-5" would then be read as -5.
    if (!s.empty() && s.front() == '+') {
        s.remove_prefix(1);
        if (!s.empty() && s.front() == '-') return std::nullopt;
    }
    if (s.empty()) return std::nullopt;
    T value{};
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // Both leftovers and overflow are refused: "12a" stops before the end, and 40000 does not fit
    // an int16_t.
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return value;
}

// The same steps as ParseInteger, with an optional fraction and exponent. from_chars ignores the
// locale, so the decimal mark is a point everywhere; it also accepts "inf" and "nan".
template <typename T>
std::optional<T> ParseReal(std::string_view text) {
    std::string_view s = Trim(text);
    if (!s.empty() && s.front() == '+') {
        s.remove_prefix(1);
        if (!s.empty() && s.front() == '-') return std::nullopt;
    }
    if (s.empty()) return std::nullopt;
    T value{};
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::general);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return value;
}

// Writes the shortest digits that read back as the same value. to_chars gives the scientific form,
// which is taken apart into sign, digits and exponent and laid out again: 1234.5 arrives as
// "1.2345e+03" and becomes the digits "12345" with exponent 3.
template <typename T>
std::string NumberTextOf(T value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    // Negative zero compares equal to zero, so it is written without a sign.
    if (value == 0) return "0";
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    std::string_view s(buf, static_cast<std::size_t>(end - buf));
    std::string out;
    if (s.front() == '-') {
        out += '-';
        s.remove_prefix(1);
    }
    const std::size_t at = s.find('e');
    std::string digits;
    for (const char c : s.substr(0, at)) {
        if (c != '.') digits += c;
    }
    const char* expFirst = s.data() + at + 1;
    // from_chars would stop at the plus sign that to_chars writes before a positive exponent.
    if (*expFirst == '+') ++expFirst;
    int exponent = 0;
    std::from_chars(expFirst, s.data() + s.size(), exponent);

    // Exponents from -4 to 14 are written out in plain digits; the rest use E notation.
    if (exponent > -5 && exponent < 15) {
        if (exponent >= 0) {
            // The point belongs after exponent + 1 digits. "12345" with exponent 3 gives "1234.5";
            // 1000 has the single digit "1" and is filled up with three zeros.
            const std::size_t whole = static_cast<std::size_t>(exponent) + 1;
            if (digits.size() <= whole) {
                out += digits;
                out.append(whole - digits.size(), '0');
            } else {
                out += digits.substr(0, whole);
                out += '.';
                out += digits.substr(whole);
            }
        } else {
            out += "0.";
            // 0.00012 has the digits "12" and exponent -4, so three zeros follow the point.
            out.append(static_cast<std::size_t>(-exponent - 1), '0');
            out += digits;
        }
        return out;
    }
    out += digits[0];
    if (digits.size() > 1) {
        out += '.';
        out += digits.substr(1);
    }
    out += exponent < 0 ? "E-" : "E+";
    const int magnitude = exponent < 0 ? -exponent : exponent;
    // The exponent has at least two digits: 0.00001 becomes "1E-05" and 1e15 becomes "1E+15".
    if (magnitude < 10) out += '0';
    out += std::to_string(magnitude);
    return out;
}


// The Unicode replacement character, written where bytes are not valid UTF-8.
constexpr std::uint32_t kReplacement = 0xFFFD;

bool IsBase64Char(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

std::string ReplaceAll(std::string text, std::string_view what, std::string_view with) {
    if (what.empty()) return text;
    std::size_t at = 0;
    while ((at = text.find(what, at)) != std::string::npos) {
        text.replace(at, what.size(), with);
        // The search goes on behind the inserted text, so a replacement that contains `what` is
        // not replaced again.
        at += with.size();
    }
    return text;
}

}  // namespace

// ---- Converters ----

std::optional<std::string> CFunc::TextForm(const nlohmann::json& obj) {
    using Type = nlohmann::json::value_t;
    // Strings come back bare, without the quotes dump would add. Arrays and objects become compact
    // JSON, and the replace handler keeps dump from throwing on invalid UTF-8 inside them. Null
    // has no text form, which is different from an empty string.
    switch (obj.type()) {
        case Type::null:
        case Type::discarded: return std::nullopt;
        case Type::string: return obj.get_ref<const std::string&>();
        case Type::boolean: return obj.get<bool>() ? "true" : "false";
        case Type::number_integer: return std::to_string(obj.get<std::int64_t>());
        case Type::number_unsigned: return std::to_string(obj.get<std::uint64_t>());
        case Type::number_float: return NumberText(obj.get<double>());
        default: return obj.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
}

int CFunc::ObjToInt32(double obj) {
    if (std::isnan(obj)) return 0;
    const double rounded = std::nearbyint(obj);  // ties to even in the default rounding mode
    // Tested after rounding, because converting a double outside int's range is undefined.
    // 2147483647.4 rounds down and still converts, while 2147483647.5 rounds up out of range and
    // gives 0.
    if (rounded < static_cast<double>(INT_MIN) || rounded > static_cast<double>(INT_MAX)) return 0;
    return static_cast<int>(rounded);
}

int CFunc::FloatToInt100(float value, float t) {
    const float product = value * t;
    // floor goes towards minus infinity, so a product of -2.5 gives -3, not -2. The value is whole
    // by then, and ObjToInt32 only adds its NaN and range handling.
    return ObjToInt32(static_cast<double>(std::floor(product)));
}

std::optional<int> CFunc::ParseInt16(std::string_view text) {
    // Parsed at 16 bits and widened afterwards, so 32768 is refused.
    auto v = ParseInteger<std::int16_t>(text);
    return v ? std::optional<int>(*v) : std::nullopt;
}

std::optional<int> CFunc::ParseInt32(std::string_view text) { return ParseInteger<std::int32_t>(text); }

std::optional<std::int64_t> CFunc::ParseInt64(std::string_view text) { return ParseInteger<std::int64_t>(text); }

std::optional<double> CFunc::ParseDouble(std::string_view text) { return ParseReal<double>(text); }

std::optional<float> CFunc::ParseFloat(std::string_view text) { return ParseReal<float>(text); }

std::string CFunc::NumberText(double value) { return NumberTextOf(value); }

std::string CFunc::NumberText(float value) { return NumberTextOf(value); }

DateTime CFunc::DateTimeOrClock(const std::optional<std::string>& text) {
    if (text) {
        if (auto parsed = DateTime::Parse(*text)) return *parsed;
        // Blank text counts as no date given and falls back quietly; only text with something in
        // it is worth a warning.
        if (!Trim(*text).empty()) engine::Log::Warning("ObjToDateTime: not a date: " + *text);
    }
    // Missing, blank and unreadable dates all end here; the system time serves when no game clock
    // is set.
    return gameClock ? gameClock() : DateTime::Now();
}

// Copies well-formed UTF-8 and marks what is broken. The first byte fixes the length and the range
// of the second byte, and that range shuts out overlong forms (E0 needs at least A0, F0 at least
// 90), surrogates (ED at most 9F) and values above U+10FFFF (F4 at most 8F).
std::string CFunc::ToValidUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b < 0x80) {
            out += static_cast<char>(b);
            ++i;
            continue;
        }
        std::size_t len = 0;
        unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
        if (b >= 0xC2 && b <= 0xDF) {
            len = 2;
        } else if (b == 0xE0) {
            len = 3;
            lo = 0xA0;
        } else if ((b >= 0xE1 && b <= 0xEC) || b == 0xEE || b == 0xEF) {
            len = 3;
        } else if (b == 0xED) {
            len = 3;
            hi = 0x9F;
        } else if (b == 0xF0) {
            len = 4;
            lo = 0x90;
        } else if (b >= 0xF1 && b <= 0xF3) {
            len = 4;
        } else if (b == 0xF4) {
            len = 4;
            hi = 0x8F;
        }
        // This byte cannot begin a character: a stray continuation byte, C0, C1, or F5 and above.
        // It is replaced alone and the next byte starts afresh.
        if (len == 0) {
            engine::Utf8::Append(out, kReplacement);
            ++i;
            continue;
        }
        std::size_t j = 1;
        for (; j < len && i + j < n; ++j) {
            const auto c = static_cast<unsigned char>(text[i + j]);
            if (c < (j == 1 ? lo : 0x80) || c > (j == 1 ? hi : 0xBF)) break;
        }
        if (j == len) {
            out.append(text.substr(i, len));
        } else {
            engine::Utf8::Append(out, kReplacement);  // one mark for the broken sequence
        }
        // Moves past only the bytes that fitted, so the byte that broke the sequence is looked at
        // again: E2 82 41 gives one mark and then "A".
        i += j;
    }
    return out;
}

// ---- Encoders ----

std::string CFunc::EncodeBase64(std::string_view source) {
    std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(source.data()), source.size());
    if (bytes.size() > static_cast<std::size_t>(INT_MAX / 4 * 3)) {
        engine::Log::Error("EncodeBase64: text too long");
        return std::string(source);
    }
    return EncodeBase64(bytes);
}

std::string CFunc::EncodeBase64(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return "";
    // Keeps the input length and the encoded length, four characters for three bytes, within the
    // int that EVP_EncodeBlock works with.
    if (bytes.size() > static_cast<std::size_t>(INT_MAX / 4 * 3)) {
        engine::Log::Error("EncodeBase64: data too long");
        return "";
    }
    // Four characters for each started group of three bytes, and one more for the zero
    // EVP_EncodeBlock writes at the end. 5 bytes give 8 characters and a buffer of 9; the resize
    // below drops the zero.
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes.data(),
                                  static_cast<int>(bytes.size()));
    if (n < 0) {
        engine::Log::Error("EncodeBase64: encoder failed");
        return "";
    }
    out.resize(static_cast<std::size_t>(n));
    // The result uses '|', '_' and '@' in place of '/', '+' and '='. DecodeBase64Bytes reverses
    // this mapping, so the two must change together.
    for (char& c : out) {
        if (c == '/') {
            c = '|';
        } else if (c == '+') {
            c = '_';
        } else if (c == '=') {
            c = '@';
        }
    }
    return out;
}

std::optional<std::vector<std::uint8_t>> CFunc::DecodeBase64Bytes(std::string_view result) {
    std::string text;
    text.reserve(result.size());
    for (const char c : result) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
        // Standard characters pass through unchanged, so ordinary Base64 decodes as well as the
        // swapped form.
        text += c == '|' ? '/' : c == '_' ? '+' : c == '@' ? '=' : c;
    }
    std::size_t pad = 0;
    while (pad < text.size() && text[text.size() - 1 - pad] == '=') ++pad;
    bool valid = text.size() % 4 == 0 && pad <= 2 && text.size() <= static_cast<std::size_t>(INT_MAX);
    // Only '=' signs at the very end count as padding; an earlier one fails this character test.
    for (std::size_t i = 0; valid && i < text.size() - pad; ++i) valid = IsBase64Char(text[i]);
    if (!valid) {
        engine::Log::Warning("DecodeBase64: not Base64 text (" + std::to_string(result.size()) + " characters)");
        return std::nullopt;
    }
    std::vector<std::uint8_t> out(text.size() / 4 * 3);
    // Empty text, or text of nothing but white space, is a success with no bytes, not a failure.
    if (text.empty()) return out;
    const int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                  static_cast<int>(text.size()));
    if (n < 0 || static_cast<std::size_t>(n) < pad) {
        engine::Log::Warning("DecodeBase64: decoder refused the text");
        return std::nullopt;
    }
    // EVP_DecodeBlock counts padding as zero bytes. "QQ==" decodes to 3 bytes with a pad of 2, so
    // 1 byte is kept.
    out.resize(static_cast<std::size_t>(n) - pad);
    return out;
}

std::optional<std::string> CFunc::DecodeBase64(std::string_view result) {
    auto bytes = DecodeBase64Bytes(result);
    if (!bytes) return std::nullopt;
    // Invalid UTF-8 is altered here, so binary data has to be read with DecodeBase64Bytes.
    return ToValidUtf8(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

// Gives 32 lower-case hexadecimal digits, the high half of each byte first, or an empty string
// when the digest fails.
std::string CFunc::CommonMD5(std::string_view str) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(str.data(), str.size(), digest, &length, EVP_md5(), nullptr) != 1) {
        engine::Log::Error("CommonMD5: digest failed");
        return "";
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        out += kHex[digest[i] >> 4];
        out += kHex[digest[i] & 0x0F];
    }
    return out;
}

// ---- Identifiers and dates ----

std::string CFunc::GetRecordID() {
    // The counter goes up to 991 and then starts again at 1. The padding below relies on it having
    // at most three digits, since 3 - size() is unsigned and would wrap at four. 7 becomes "007",
    // which keeps ids equally long.
    if (iRDID2 >= 991) iRDID2 = 0;
    ++iRDID2;
    std::string counter = std::to_string(iRDID2);
    counter.insert(0, 3 - counter.size(), '0');
    return DateTime::Now().ToString("yyyyMMddHHmmss") + counter;
}

std::string CFunc::GetAlbumID(std::string_view TemplateName, std::int64_t cid, std::string_view uid) {
    std::string account;
    // A positive cid wins; otherwise the uid is used with its hyphens taken out, because hyphens
    // separate the parts of the finished id.
    if (cid > 0) {
        account = std::to_string(cid);
    } else {
        for (const char c : uid)
            if (c != '-') account += c;
    }
    // A long account is cut to nine characters and gets its own last digit behind them:
    // 1234567890123 becomes 1234567893. If it holds no digit at all, 0 is added.
    if (account.size() > 9) account = account.substr(0, 9) + std::to_string(Get_EndNumber(account, 1));
    // Ten characters, not bytes: a name is never cut inside a character.
    std::size_t end = 0;
    for (int characters = 0; end < TemplateName.size(); ++end) {
        const bool starts = (static_cast<unsigned char>(TemplateName[end]) & 0xC0) != 0x80;
        // Stops on the first byte of the eleventh character, so the continuation bytes of the
        // tenth are still included. A shorter name is taken whole.
        if (starts && characters++ == 10) break;
    }
    return DateTime::Now().ToString("yyyyMMddHHmmss") + std::to_string(randomn.Next(10, 99)) + "-" + account + "-" +
           std::string(TemplateName.substr(0, end));
}

// Returns the iWhere-th decimal digit counted from the end, passing over other characters: "a1b2c"
// gives 2 for 1 and 1 for 2. Positions below 1 count as 1, and too few digits give 0, which looks
// the same as a real 0.
int CFunc::Get_EndNumber(std::string_view openid, int iWhere) {
    const int wanted = iWhere <= 1 ? 1 : iWhere;
    int seen = 0;
    for (std::size_t i = openid.size(); i-- > 0;) {
        const char c = openid[i];
        if (c >= '0' && c <= '9' && ++seen == wanted) return c - '0';
    }
    return 0;
}

int CFunc::getLayerID(std::string_view headname) {
    // Both words are removed wherever they stand, and the rest must be a whole number: "block7"
    // gives 7, "line7a" gives 0.
    const std::string text = ReplaceAll(ReplaceAll(std::string(headname), "line", ""), "block", "");
    return ParseInt32(text).value_or(0);
}

std::string CFunc::DateTime2Str(const DateTime& dt) { return dt.ToString("yyyy-MM-dd HH:mm:ss"); }

int CFunc::ConvertDateTimeInt(const DateTime& time) {
    const DateTime epoch = DateTime::FromUnixUtc(0).value_or(DateTime());
    // Ticks are subtracted as they are, with no time zone conversion here, and the division drops
    // the part of a second. The int result covers dates up to January 2038.
    const std::int64_t seconds = (time.Ticks() - epoch.Ticks()) / DateTime::TicksPerSecond;
    return static_cast<int>(static_cast<std::int32_t>(seconds));
}

// Only removes "\r\n" pairs; a lone "\n" and all other spacing stay.
std::string CFunc::JsonFormat(std::string_view json) { return ReplaceAll(std::string(json), "\r\n", ""); }

// ---- Paths and files ----

std::string CFunc::ReplaceFileStart(std::string_view path) {
    // A path that does not begin with the prefix is left alone even if the prefix occurs later in
    // it. One that does begin with it loses each occurrence.
    if (!path.starts_with(filelink)) return std::string(path);
    return ReplaceAll(std::string(path), filelink, "");
}

bool CFunc::FileExists(std::string_view path) {
    std::error_code ec;
    // The error code overload does not throw; a folder, a missing file or a failed lookup gives
    // false.
    return fs::is_regular_file(ReplaceFileStart(path), ec);
}

std::string CFunc::GetFileDirectory(std::string_view path) {
    std::string p = ReplaceFileStart(path);
    for (char& c : p) {
        if (c == '\\') c = '/';
    }
    const std::size_t slash = p.rfind('/');
    if (slash == std::string::npos) return "";
    std::size_t end = slash;
    while (end > 0 && p[end - 1] == '/') --end;
    // Only slashes stand before the last part: "/a" lies in the root and gives "/", while "/"
    // alone names nothing and gives "". Elsewhere doubled slashes are dropped, so "a//b" gives
    // "a".
    if (end == 0) return p.size() > slash + 1 ? "/" : "";
    return p.substr(0, end);
}

std::string CFunc::FileGetExtension(std::string_view path) {
    const std::string p = ReplaceFileStart(path);
    const std::size_t slash = p.find_last_of("/\\");
    const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = p.rfind('.');
    // The dot must lie in the last path part and have something behind it: "a.b/c" and "name."
    // give "". The result keeps its dot, as in ".txt".
    if (dot == std::string::npos || dot < start || dot + 1 == p.size()) return "";
    return p.substr(dot);
}

bool CFunc::FileCopy(std::string_view path, std::string_view pathto) {
    const std::string from = ReplaceFileStart(path);
    if (!FileExists(from)) return false;
    auto read = StreamReaderBytes(from);
    if (!read.ok()) return false;
    // The source has been read whole into memory; writing through StreamWriter gives the target
    // the same prefix handling and error log as other writes.
    return StreamWriter(pathto, std::span<const std::uint8_t>(read.data));
}

bool CFunc::FileDelete(std::string_view path) {
    const std::string p = ReplaceFileStart(path);
    // A file that was not there counts as deleted, so calling this twice is no failure.
    return ::unlink(p.c_str()) == 0 || errno == ENOENT;
}

bool CFunc::StreamWriter(std::string_view path, std::string_view data) {
    return StreamWriter(path, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(data.data()),
                                                           data.size()));
}

bool CFunc::StreamWriter(std::string_view path, std::span<const std::uint8_t> data) {
    const std::string p = ReplaceFileStart(path);
    std::string error;
    if (p.empty()) error = "empty path";
    else if (engine::FileIO::WriteBytesAtomic(p, data, &error)) return true;
    engine::Log::Error("文件写入失败:" + p + " Error:" + error);
    return false;
}

namespace {

// The engine's read result in this class's terms: a missing file is no error, anything else is.
template <class T>
FileRead<T> FromEngine(engine::FileReadResult<T>&& r, const std::string& path) {
    FileRead<T> result;
    result.status = r.status == engine::FileStatus::Ok        ? FileReadStatus::Ok
                    : r.status == engine::FileStatus::Missing ? FileReadStatus::Missing
                                                              : FileReadStatus::Failed;
    result.error = std::move(r.error);
    result.data = std::move(r.value);
    if (result.failed()) engine::Log::Error("文件读取失败:" + path + " Error:" + result.error);
    return result;
}

}  // namespace

FileRead<std::string> CFunc::StreamReader(std::string_view path) {
    const std::string p = ReplaceFileStart(path);
    // The engine drops a UTF-8 byte-order mark and converts UTF-16 files.
    auto result = FromEngine(engine::FileIO::ReadText(p), p);
    // The file's bytes may still be invalid UTF-8, so they are repaired before callers see the
    // text.
    if (result.ok()) result.data = ToValidUtf8(result.data);
    return result;
}

FileRead<std::vector<std::uint8_t>> CFunc::StreamReaderBytes(std::string_view path, std::uintmax_t maxBytes) {
    const std::string p = ReplaceFileStart(path);
    return FromEngine(engine::FileIO::ReadBytes(p, maxBytes), p);
}

// The result carries the `filelink` prefix, which GetLocalAssetsPath does not add. Pass it through
// ReplaceFileStart before using it with plain file calls.
std::string CFunc::GetLocalPath() { return std::string(filelink) + engine::AppPaths::DataFolder().string(); }

std::string CFunc::GetLocalAssetsPath() { return engine::AppPaths::PackagedFolder().string(); }

// ---- Stored settings ----

void CFunc::PPSetString(std::string_view key, std::string_view val) { engine::StoredSettings::SetString(key, val); }

std::string CFunc::PPGetString(std::string_view key) { return engine::StoredSettings::GetString(key, ""); }

void CFunc::PPSetInt(std::string_view key, int val) { engine::StoredSettings::SetInt(key, val); }

int CFunc::PPGetInt(std::string_view key) { return engine::StoredSettings::GetInt(key, 0); }

// ---- Scene and picture helpers ----

std::optional<std::uint32_t> CFunc::ParseHex(std::string_view text) {
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) text.remove_prefix(2);
    // Eight hexadecimal digits are what 32 bits hold. A bare "0x" keeps its prefix above and then
    // fails, because parsing stops at the x.
    if (text.empty() || text.size() > 8) return std::nullopt;
    std::uint32_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

glm::vec4 CFunc::StrToColor(std::string_view hexStr, float alpha) {
    const auto value = ParseHex(hexStr);
    if (!value) {
        engine::Log::Error("StrToColor: not a hexadecimal colour: " + std::string(hexStr));
        // Unreadable text gives black with the requested alpha, so the caller still has a colour
        // to use.
        return glm::vec4(0.0f, 0.0f, 0.0f, alpha);
    }
    // Reads the low 24 bits as red, green and blue: "FF8000" gives 1, 128/255 and 0. With eight
    // digits the top byte is ignored, since alpha comes from the argument.
    const auto channel = [&](int shift) { return static_cast<float>((*value >> shift) & 0xFFu) / 255.0f; };
    return glm::vec4(channel(16), channel(8), channel(0), alpha);
}

float CFunc::WidthOfText(const engine::Text* text, std::string_view str) {
    if (!text) {
        engine::Log::Error("WidthOfText: no label");
        return 0.0f;
    }
    // The label's estimate is in its own units already: no pixel scale to divide out.
    return text->PreferredWidthOf(str);
}

void CFunc::ClearChildObejct(engine::SceneObject* oList) {
    if (!oList) return;
    while (oList->childCount() > 0) {
        const int before = oList->childCount();
        // The loop reads childCount again each round, so the child has to be gone at once, not at
        // some later point.
        engine::SceneObject::DestroyImmediate(oList->GetChild(0));
        // Without this check a child that stays would keep the loop running forever.
        if (oList->childCount() >= before) {
            engine::Log::Error("ClearChildObejct: a child of " + oList->name() + " could not be destroyed");
            return;
        }
    }
}

std::string CFunc::WSQUrlEncode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // Made unsigned first: a char of 0x80 or above may be negative, and its shifted value
        // would then be no index into kHex.
        const auto byte = static_cast<unsigned char>(c);
        const bool unreserved = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '_' || c == '~' || c == '.';
        if (unreserved) {
            out.push_back(c);
        } else {
            // Works byte by byte, so a space becomes "%20" and a two-byte character such as é
            // becomes "%C3%A9".
            out.push_back('%');
            out.push_back(kHex[byte >> 4]);
            out.push_back(kHex[byte & 0x0F]);
        }
    }
    return out;
}

// ---- Identity numbers ----

int CFunc::CheckCidInfo(std::string_view cid) {
    // Two-digit region codes of the first level.
    static constexpr int kRegions[] = {11, 12, 13, 14, 15, 21, 22, 23, 31, 32, 33, 34, 35, 36, 37, 41, 42, 43,
                                       44, 45, 46, 50, 51, 52, 53, 54, 61, 62, 63, 64, 65, 71, 81, 82, 91};
    // The first test that fails decides the result: -1 for wrong length or characters, -2 for an
    // unknown region, -3 for an impossible date, -4 for a wrong check digit, and 1 when all pass.
    if (cid.size() != 18) return -1;
    int values[18];
    for (std::size_t i = 0; i < 18; ++i) {
        const char c = cid[i];
        if (c >= '0' && c <= '9') {
            values[i] = c - '0';
        } else if (i == 17 && (c == 'x' || c == 'X')) {
            // X stands for the value 10 and is allowed only as the last character, the check
            // digit.
            values[i] = 10;
        } else {
            return -1;
        }
    }
    const int region = values[0] * 10 + values[1];
    if (std::find(std::begin(kRegions), std::end(kRegions), region) == std::end(kRegions)) return -2;
    auto number = [&](std::size_t from, std::size_t count) {
        int n = 0;
        for (std::size_t i = from; i < from + count; ++i) n = n * 10 + values[i];
        return n;
    };
    // Characters 6 to 13, counted from 0, hold year, month and day; 19900230 fails because
    // February has no 30th.
    if (!DateTime::FromParts(number(6, 4), number(10, 2), number(12, 2))) return -3;
    // Weights 2^k mod 11 for the exponents 17 down to 0.
    int sum = 0;
    // The last character has weight 1 and the weight doubles modulo 11 going left: 1, 2, 4, 8, 5,
    // 10 and so on.
    int weight = 1;
    for (int i = 17; i >= 0; --i) {
        sum += weight * values[i];
        weight = weight * 2 % 11;
    }
    // The check digit brings the sum to remainder 1. If the first seventeen digits leave 0, it
    // must be 1; if they leave 2, it must be X, as 2 + 10 = 12.
    return sum % 11 == 1 ? 1 : -4;
}

// ---- Randomness ----

int CFunc::RandomSource::Next(int min, int max) const { return engine::Random::Range(min, max); }

std::int64_t CFunc::tick() {
    // Set once, on the first call; later calls return that same moment and not the current time.
    static const std::int64_t first = DateTime::Now().Ticks();
    return first;
}

// Draws from the same source as GetAlbumID, with the bounds passed on unchanged to Random::Range.
int CFunc::myRandom(int min, int max) { return randomn.Next(min, max); }
