#pragma once

#include <concepts>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "core/DateTime.h"

namespace engine {
class SceneObject;
class Text;
}  // namespace engine

// Loosely typed values the converters take: texts (table cells, headers) and JSON members.
// A JSON null or a null C string is the "no value" case.
template <typename T>
concept LooseValue = std::same_as<std::remove_cvref_t<T>, nlohmann::json> ||
                     std::same_as<std::remove_cvref_t<T>, std::string> ||
                     std::same_as<std::remove_cvref_t<T>, std::string_view> ||
                     std::same_as<std::decay_t<T>, const char*> || std::same_as<std::decay_t<T>, char*> ||
                     std::same_as<std::remove_cvref_t<T>, std::nullptr_t>;

// Why a file read gave nothing. A missing file is a normal first start; a file that is there
// but could not be read must never be taken for one (it would be replaced by fresh data).
enum class FileReadStatus { Ok, Missing, Failed };

template <typename T>
struct FileRead {
    FileReadStatus status = FileReadStatus::Missing;
    T data{};
    std::string error;  // why it failed, empty otherwise

    bool ok() const { return status == FileReadStatus::Ok; }
    bool missing() const { return status == FileReadStatus::Missing; }
    bool failed() const { return status == FileReadStatus::Failed; }
};

// Small shared operations: converters with fixed fallbacks (they never throw), the modified
// Base64 of the game server, MD5 text, record ids and dates, file helpers that take paths with
// or without "file://". Numbers are read and written without locale.
class CFunc {
public:
    static constexpr std::string_view filelink = "file://";

    // ---- Converters ----

    // The text form of a value; empty for no value. Numbers print like the game server expects
    // them: integers in plain digits, floats in their shortest round-trip form ("12.5", "1E+20").
    template <LooseValue T>
    static std::string ObjToStr(const T& obj) {
        return TextForm(obj).value_or(std::string());
    }
    template <typename T>
        requires std::is_arithmetic_v<T>
    static std::string ObjToStr(T obj) {
        if constexpr (std::is_same_v<T, bool>) {
            return obj ? "true" : "false";
        } else if constexpr (std::is_floating_point_v<T>) {
            return NumberText(obj);
        } else {
            return std::to_string(obj);
        }
    }

    // Integers: optional sign, decimal digits, surrounding white space; 0 when there is no value,
    // the text is not an integer (12.5 is not) or the number does not fit.
    template <LooseValue T>
    static int ObjToInt16(const T& obj) {
        auto text = TextForm(obj);
        return text ? ParseInt16(*text).value_or(0) : 0;
    }
    template <LooseValue T>
    static int ObjToInt32(const T& obj) {
        auto text = TextForm(obj);
        return text ? ParseInt32(*text).value_or(0) : 0;
    }
    // Rounded to the nearest integer, halves to the even one; 0 out of range or for NaN.
    static int ObjToInt32(double obj);
    template <LooseValue T>
    static std::int64_t ObjToInt64(const T& obj) {
        auto text = TextForm(obj);
        return text ? ParseInt64(*text).value_or(0) : 0;
    }
    template <LooseValue T>
    static double ObjToDouble(const T& obj) {
        auto text = TextForm(obj);
        return text ? ParseDouble(*text).value_or(0.0) : 0.0;
    }
    template <LooseValue T>
    static float ObjToFloat(const T& obj) {
        auto text = TextForm(obj);
        return text ? ParseFloat(*text).value_or(0.0f) : 0.0f;
    }
    // A date as DateTime::Parse reads it; the game clock (gameClock) when there is no value or
    // it does not parse.
    template <LooseValue T>
    static DateTime ObjToDateTime(const T& obj) {
        return DateTimeOrClock(TextForm(obj));
    }
    // value * t in single precision, rounded down, then as ObjToInt32(double).
    static int FloatToInt100(float value, float t);

    // The game clock the date converters fall back on. Fun binds Fun::GetServerDate at start-up,
    // so that this class needs nothing of Fun; the device's local time while it is unbound.
    static inline DateTime (*gameClock)() = nullptr;

    // The parsers behind the converters, for callers that must tell a bad value from 0.
    static std::optional<int> ParseInt16(std::string_view text);
    static std::optional<int> ParseInt32(std::string_view text);
    static std::optional<std::int64_t> ParseInt64(std::string_view text);
    static std::optional<double> ParseDouble(std::string_view text);
    static std::optional<float> ParseFloat(std::string_view text);
    // 1 to 8 hexadecimal digits, with or without "0x".
    static std::optional<std::uint32_t> ParseHex(std::string_view text);
    // Shortest text that reads back to the same number: plain digits for exponents from -5 to 14,
    // otherwise "1.5E+20" / "1E-07". NaN and infinities as "NaN", "Infinity", "-Infinity".
    static std::string NumberText(double value);
    static std::string NumberText(float value);
    // The text with every invalid UTF-8 sequence replaced by U+FFFD.
    static std::string ToValidUtf8(std::string_view text);

    // ---- Encoders ----

    // Standard Base64 of the bytes with "/" -> "|", "+" -> "_", "=" -> "@".
    static std::string EncodeBase64(std::string_view source);
    static std::string EncodeBase64(std::span<const std::uint8_t> bytes);
    // Reverses EncodeBase64 (plain Base64 is read too). Empty when the text is not Base64, so a
    // damaged text is never taken for decoded data; the failure is logged. Invalid UTF-8 in the
    // decoded bytes becomes U+FFFD.
    static std::optional<std::string> DecodeBase64(std::string_view result);
    static std::optional<std::vector<std::uint8_t>> DecodeBase64Bytes(std::string_view result);
    // MD5 of the bytes as 32 lower-case hexadecimal digits.
    static std::string CommonMD5(std::string_view str);
    // Percent-encoding of RFC 3986: letters, digits and "-_~." stay, every other byte of the
    // UTF-8 text becomes "%" and two upper-case hexadecimal digits.
    static std::string WSQUrlEncode(std::string_view text);

    // ---- Identity numbers ----

    // The 18-character resident identity number test: 1 valid, -1 not 17 digits and a digit or
    // "x" (either case), -2 a region code outside the table, -3 no real birth date (characters
    // 7-14, not compared with today), -4 a wrong check digit (ISO 7064 MOD 11-2).
    static int CheckCidInfo(std::string_view cid);

    // ---- Identifiers and dates ----

    // Local time "yyyyMMddHHmmss" followed by a counter "001" ... "991" that then starts again.
    static std::string GetRecordID();
    // The record-id counter, for tests.
    static void ResetRecordCounter() { iRDID2 = 0; }
    // An album entry's id: local time "yyyyMMddHHmmss", a random 10 to 98, "-", the account,
    // "-", the first 10 characters of the template's name (all of a shorter one). The account is
    // the login record's cid when it is positive, else its uid without "-"; one longer than 9
    // characters keeps its first 9 and its last decimal digit. The caller passes the login
    // record's cid and uid (core sits below the records). Dormant: nothing calls it.
    static std::string GetAlbumID(std::string_view TemplateName, std::int64_t cid, std::string_view uid);
    // The iWhere-th decimal digit counted from the end (1 or less: the last); 0 when too few.
    static int Get_EndNumber(std::string_view openid, int iWhere);
    // The text without every "line" and "block", as a 32-bit integer; 0 when it is not one.
    static int getLayerID(std::string_view headname);
    // "yyyy-MM-dd HH:mm:ss"
    static std::string DateTime2Str(const DateTime& dt);
    // Whole seconds from 1970-01-01 00:00 UTC, taken in the device's zone, to the time.
    static int ConvertDateTimeInt(const DateTime& time);
    // The text without any CR LF pair.
    static std::string JsonFormat(std::string_view json);

    // ---- Paths and files ----

    // Without the "file://" prefix (every occurrence, when the path starts with it).
    static std::string ReplaceFileStart(std::string_view path);
    static bool FileExists(std::string_view path);
    // Backslashes turned into "/", then the folder part.
    static std::string GetFileDirectory(std::string_view path);
    // ".txt" for "a/b.txt"; "" when the name has none.
    static std::string FileGetExtension(std::string_view path);
    // False when the source is missing or the copy failed (logged).
    static bool FileCopy(std::string_view path, std::string_view pathto);
    // True when no file is left at the path.
    static bool FileDelete(std::string_view path);

    // Writes safely: missing folders are made, the data goes to "<path>.tmp" in the same
    // folder, is flushed to disk and renamed over the target, so the target holds either its
    // old content or the new one. False on failure, which is logged as an error and leaves any
    // old file as it was. Text is written as given (UTF-8, no byte-order mark).
    static bool StreamWriter(std::string_view path, std::string_view data);
    static bool StreamWriter(std::string_view path, std::span<const std::uint8_t> data);

    // The whole file as UTF-8 text (a UTF-8 byte-order mark is dropped, a UTF-16 one converts;
    // invalid sequences become U+FFFD). Missing: no log. Failed: logged as an error.
    static FileRead<std::string> StreamReader(std::string_view path);
    // A file over maxBytes is Failed without being read.
    static FileRead<std::vector<std::uint8_t>> StreamReaderBytes(std::string_view path,
                                                                 std::uintmax_t maxBytes = UINTMAX_MAX);

    // "file://" followed by the app's data folder: the root of the download cache and the saves.
    static std::string GetLocalPath();
    // The packaged files' folder, without a prefix.
    static std::string GetLocalAssetsPath();

    // ---- Stored settings ----
    // Thin wrappers over the engine's key-value store; a missing key reads "" and 0.

    static void PPSetString(std::string_view key, std::string_view val);
    static std::string PPGetString(std::string_view key);
    static void PPSetInt(std::string_view key, int val);
    static int PPGetInt(std::string_view key);

    // ---- Scene and picture helpers ----

    // A colour from six hexadecimal digits red-green-blue ("FF8000"), each channel / 255, with
    // that alpha. Text that is not hexadecimal is logged and gives black with that alpha.
    static glm::vec4 StrToColor(std::string_view hexStr, float alpha);
    // The unwrapped width of str in the label's text settings, in the label's own units.
    static float WidthOfText(const engine::Text* text, std::string_view str);
    // Destroys every child of the object at once, first child first.
    static void ClearChildObejct(engine::SceneObject* oList);
    static bool IsIphoneXAbove() { return false; }

    // ---- Randomness ----

    // Draws from the engine's one seeded generator, so runs with the same seed repeat.
    struct RandomSource {
        // An integer in [min, max); min when max <= min.
        int Next(int min, int max) const;
    };
    static constexpr RandomSource randomn{};
    // Ticks (100 ns) of the device's local time when the class was first used.
    static std::int64_t tick();
    // An integer in [min, max). Dormant: nothing calls it; game code draws from engine::Random.
    static int myRandom(int min, int max);

private:
    static std::optional<std::string> TextForm(const nlohmann::json& obj);
    static std::optional<std::string> TextForm(std::string_view obj) { return std::string(obj); }
    static std::optional<std::string> TextForm(const std::string& obj) { return obj; }
    static std::optional<std::string> TextForm(const char* obj) {
        return obj ? std::optional<std::string>(obj) : std::nullopt;
    }
    static std::optional<std::string> TextForm(std::nullptr_t) { return std::nullopt; }
    static DateTime DateTimeOrClock(const std::optional<std::string>& text);

    static inline int iRDID2 = 0;
};
