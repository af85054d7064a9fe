#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "core/DateTime.h"
#include "engine/object/Component.h"
#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "engine/system/Log.h"
#include "engine/system/Random.h"

// Stateless helpers: hierarchy walks, conversions, random picks, formatting and files.
// Randomness comes from the engine's one seeded generator.
class Util {
public:
    // ---- Hierarchy ----

    // The direct children in child order; empty for none or no transform.
    static std::vector<engine::Transform*> GetFirstChild(const engine::Transform* transform);
    // Every descendant once: the direct children in order, then each child's own list in turn.
    static std::vector<engine::Transform*> GetAllChild(const engine::Transform* transform);
    // Local position and local Euler angles to zero.
    static void V3ToZero(engine::Transform* transform);
    // The descendant at the relative path ("a/b"), or null.
    static engine::SceneObject* Child(const engine::SceneObject* go, std::string_view subnode);
    static engine::SceneObject* Child(const engine::Transform* go, std::string_view subnode);
    // The same, searched from go's parent (a sibling or its descendant); null for a root object.
    static engine::SceneObject* Peer(const engine::SceneObject* go, std::string_view subnode);
    static engine::SceneObject* Peer(const engine::Transform* go, std::string_view subnode);
    // Destroys every child (deferred), last child first.
    static void ClearChild(engine::SceneObject* go);

    // ---- Conversions of loosely typed values ----
    // Texts, numbers and booleans as the platform converts them; a value that does not convert
    // gives 0 / false with a warning. Dormant: nothing calls them; the game converts with
    // CFunc::ObjTo* (CFunc::Parse* where a bad value must not read as 0).

    static int Int(const nlohmann::json& o);
    static bool Bool(const nlohmann::json& o);
    static std::int64_t Long(const nlohmann::json& o);
    // Single precision, rounded to 2 decimals with halves to even.
    static float Float(const nlohmann::json& o);

    // ---- Random ----
    // Dormant: nothing calls these; game code draws from engine::Random directly.

    // [min, max)
    static int Random(int min, int max);
    // [min, max]
    static float Random(float min, float max);
    // A uniformly chosen element; the list must not be empty (an empty one logs and gives T{}).
    template <class T>
    static T RandomGet(const std::vector<T>& list);
    // `count` distinct elements drawn uniformly. Asking for as many as the list holds or more is
    // logged; the result then holds every distinct element once, in random order.
    template <class T>
    static std::vector<T> RandomGet(const std::vector<T>& list, int count);
    // `length` integers in [0, max); empty when length or max is 0 or less.
    static std::vector<int> GenerateRandom(int length, int max);

    // ---- Text and time ----

    // Milliseconds since 1970-01-01 00:00 UTC.
    static std::int64_t GetTime();
    // "yyyy-MM-dd HH:mm:ss". Dormant: the game formats dates with CFunc::DateTime2Str.
    static std::string DateTimeFormat(const DateTime& nDate);
    // "59秒", "1分1秒", "1时1分1秒", "1天1时1分1秒".
    static std::string SecondFormatHMS(std::int64_t second);
    // Chinese numerals for 0 <= num < 10^16 ("" for 0); other values log and give "".
    static std::string ToChinese(std::int64_t num);
    // An 11-digit mobile number starting with 13-19.
    static bool IsHandset(std::string_view str_handset);
    // The larger of the maximum and the absolute minimum; 0 (logged) for an empty list.
    static float MaxAbs(std::span<const float> list);
    // The path unchanged when it holds "file://", else with it in front.
    static std::string ToAdaptPlatform(std::string_view path);
    static bool IsAndroid() { return true; }

    // ---- Network ----
    // From the engine's reachability setting (engine::Application::internetReachability).
    // Dormant: nothing calls them.

    // True unless the device reports no network.
    static bool NetAvailable();
    // True on a local-area (Wi-Fi) connection.
    static bool IsWifi();

    // ---- Colours ----

    // A 32-bit colour (red, green, blue, alpha bytes) as 0xRRGGBB; alpha is dropped.
    static int ColorToInt(const glm::u8vec4& color);
    // A colour of 0..1 channels, each clamped, times 255 and rounded (halves to even) to a byte.
    static int ColorToInt(const glm::vec4& color);
    // Hexadecimal 0xRRGGBB as a colour, alpha 1; empty text is opaque black. Text that is not
    // hexadecimal is logged and gives opaque black.
    static glm::vec4 ToColor(std::string_view colorStr);

    // ---- Hashes and files ----
    // Dormant: nothing calls these. Digests are CFunc::CommonMD5 (Fun::Md5Sum gives the same
    // text); files go through CFunc::StreamReader / StreamWriter, which tell a missing file from
    // an unreadable one and write atomically.

    static std::string md5(std::string_view source);
    // Empty, with the error "md5file() fail, error:" + cause, when the file can't be read.
    static std::optional<std::string> md5file(std::string_view file);
    // The whole file as text; "" (logged) when it is missing or unreadable.
    static std::string GetFileText(std::string_view path);
    // Appends content and a line break, creating the folder and the file when missing.
    static bool WriteToFile(std::string_view filePath, std::string_view content);
    // Replaces the file's content (no line break added); the folder is made when missing.
    static bool WriteToFileCover(std::string_view filePath, std::string_view content);
    // As WriteToFileCover, then finishCallback once the file is closed; no callback on failure.
    static void WriteToFileAsync(std::string_view filePath, std::string_view content,
                                 const std::function<void()>& finishCallback);
    // Deletes everything inside the folder (read-only files too); the folder itself stays.
    // False, with a log line per failure, when something could not be deleted.
    static bool DeleteFolder(std::string_view path);

    // ---- Objects ----

    // A new instance with the members copied (shallow).
    template <class T>
    static std::unique_ptr<T> CloneObject(const T& sampleObject) {
        return std::make_unique<T>(sampleObject);
    }

    // ---- Placeholders of the loading indicator and tips ----

    static void ShowWaitLoading(const std::function<void()>& action);
    static void HideWaitLoading();
    static void ShowTips(std::string_view msgInfo);

    // ---- Number count-up ----

    // Dormant: nothing calls it; a number counting up on screen is an engine::Tweens::To tween.
    // Counts from originNum to targetNum on a timer (every 0.05 s, each call adding
    // (target - origin) / (duration * 10)); updateCb gets each value, finishCb runs once the
    // target is reached. Bound to bindObj's life. Returns the timer id.
    static int TweenNumber(float originNum, float targetNum, float duration, std::function<void(float)> updateCb,
                           std::function<void()> finishCb, engine::Component* bindObj);
};

template <class T>
T Util::RandomGet(const std::vector<T>& list) {
    if (list.empty()) {
        engine::Log::Error("Util.RandomGet: empty list");
        return T{};
    }
    return list[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(list.size())))];
}

template <class T>
std::vector<T> Util::RandomGet(const std::vector<T>& list, int count) {
    std::vector<T> result;
    if (count <= 0 || list.empty()) return result;
    if (count >= static_cast<int>(list.size())) engine::Log::Error("输入参数错误");
    std::vector<T> distinct;
    for (const T& item : list)
        if (std::find(distinct.begin(), distinct.end(), item) == distinct.end()) distinct.push_back(item);
    const std::size_t wanted = std::min(static_cast<std::size_t>(count), distinct.size());
    // Redraw whatever was taken already; capped at the distinct elements so it always ends.
    while (result.size() < wanted) {
        const T& drawn = list[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(list.size())))];
        if (std::find(result.begin(), result.end(), drawn) == result.end()) result.push_back(drawn);
    }
    return result;
}
