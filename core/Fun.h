#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec4.hpp>
#include <nlohmann/json.hpp>

#include "core/CFunc.h"
#include "core/DateTime.h"
#include "engine/system/Log.h"

// Shared static operations: logging, big numbers held as mantissa and power of ten, the game
// clock, and small text and file-name helpers.
class Fun {
public:
    // ---- Logging ----
    // Every call writes, in every build: there is no level or switch. Messages are any text,
    // JSON value or number, written in their ordinary text form.

    // Info entry "Print:" + message.
    template <typename T>
    static void Log(const T& _msg, const engine::Object* obj = nullptr) {
        LogText(engine::LogType::Log, "Print:" + CFunc::ObjToStr(_msg), obj);
    }
    // Error entry with the message unchanged. Errors also reach the native layer through the
    // root object's log hook.
    template <typename T>
    static void LogError(const T& _msg, const engine::Object* obj = nullptr) {
        LogText(engine::LogType::Error, CFunc::ObjToStr(_msg), obj);
    }
    template <typename T>
    static void LogWarning(const T& _msg, const engine::Object* obj = nullptr) {
        LogText(engine::LogType::Warning, CFunc::ObjToStr(_msg), obj);
    }

    // ---- Big numbers ----
    // A value m * 10^e. Normal form: 1 <= |m| < 10, and zero is (0, 0) so that an exponent left
    // on a zero can never make it look larger than a real amount. All results are single precision.
    // The operations taking out-parameters return 1 when done, 0 when refused (value unchanged).

    static int checkE(float nowm, int nowe, float& m, int& e);
    // Refuses a negative addend; adding zero keeps the value.
    static int addE(float nowm, int nowe, float addm, int adde, float& m, int& e);
    // 1 when the amount can be taken away without going below zero.
    static int canSub(float nowm, int nowe, float subm, int sube);
    // Refuses a negative amount and one larger than the value: the value never goes below zero.
    static int subE(float nowm, int nowe, float addm, int adde, float& m, int& e);
    static int multiplyE(float nowm, int nowe, float addm, int adde, float& m, int& e);
    static int divideE(float nowm, int nowe, float addm, int adde, float& m, int& e);
    // Up to e = 2 the plain number rounded down; beyond, four significant digits and the unit
    // of its group of three places ("12.35k").
    static std::string moneyToABC(float m, int e);

    // Unit suffixes by group of three decimal places: "", "k", "m", "b", "t", "aa" ... "zz".
    static const std::vector<std::string>& bigUnit();

    // ---- Game clock ----
    // The date the rules use: the configuration loader's anchor date (the server's "Date" of the
    // configuration reply, else the loader's construction time) plus the scaled game time since
    // the reply. The device's local time when there is no loader or the date would leave the range.
    static DateTime GetServerDate();
    // The tick clock of FunManager; the device's local time when there is no FunManager.
    static DateTime Now();
    static DateTime NowKb();

    // ---- Time, text and files ----

    // Whole seconds of dt since 0001-01-01, divided by size (a day number for 86400). 0 for size 0.
    static int TimeCycle(const DateTime& dt, int size);
    // The date dt * size seconds after 0001-01-01; 0001-01-01 itself when out of range.
    static DateTime TimeCycleBack(int dt, int size);
    // "hh:mm:ss"; hours are not capped at 24.
    static std::string showHMS(int sec);
    // MD5 of the UTF-8 bytes as 32 lower-case hexadecimal digits.
    static std::string Md5Sum(std::string_view input);
    // The part between the last "/" and the last "." ("a/b/c.txt" gives "c"); the whole last
    // part when it has no ".".
    static std::string GetFileName(std::string_view path);
    // Display length: 1 per character of one UTF-8 byte, 2 per other UTF-16 unit.
    static int TextLength(std::string_view Text);
    // "GIF" for data starting with the bytes of "GI", else "".
    static std::string GetPicType(std::span<const std::uint8_t> bs);

    // Word filter, not in use: nothing is ever found and texts stay as they are.
    static inline std::vector<std::string> szBadChar;
    static int HaveShieldTxt(std::string_view content, int startidx);
    static std::string GetShieldTxt(std::string_view content, std::string_view rstr);

    // A reversible byte scrambler: jiad scrambles, jied undoes it.
    static std::uint8_t jiad(std::uint8_t b);
    static std::uint8_t jied(std::uint8_t b);
    static std::vector<std::uint8_t>& dllJia(std::vector<std::uint8_t>& bytes);
    static std::vector<std::uint8_t>& dllJie(std::vector<std::uint8_t>& bytes);

    // ---- Colours ----
    // Red, green, blue and the given alpha; the random ones draw from the engine's generator.
    // Dormant: nothing calls them.

    // One channel (drawn red, green or blue) at a random value in [colorMin, colorMax], the other
    // two at the bounds: in red-green-blue order min then max, or max then min, by a coin toss.
    // Draws the value, then the channel, then the coin.
    static glm::vec4 GetRandomColor(float alpha, float colorMin, float colorMax);
    // A starting point on GetLineColor's wheel: a value in [0, 6 * (colorMax - colorMin)].
    static float GetLineColorSeed(float colorMin, float colorMax);
    // A colour wheel between the bounds, continuous in colorSeed + step: six segments of width
    // colorMax - colorMin, each moving one channel between the bounds. Any seed wraps onto the
    // wheel; equal bounds give that grey.
    static glm::vec4 GetLineColor(float colorSeed, float alpha, float step, float colorMin, float colorMax);

    // ---- Objects ----

    // Dormant: nothing calls it. A copy that shares nothing with the original, made by writing
    // the value to JSON and reading it back (the type's to_json / from_json); a failure of either
    // throws to the caller. For the game's records use FromText(record.ToString()).
    template <class T>
    static T DeepCopy(const T& RealObject) {
        const nlohmann::json stream = RealObject;
        return stream.get<T>();
    }

private:
    static void LogText(engine::LogType type, const std::string& text, const engine::Object* obj);
};
