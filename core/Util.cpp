/*
 * Static helpers that keep no state of their own between calls and work on scene objects, JSON
 * values, text, colours and files. Int and Long share one path: IntegerOf picks a case by JSON
 * type and range, and an empty result turns into a warning and 0. Reading, hashing and replacing
 * files is handed to CFunc and engine::FileIO, while appending and emptying a folder use the
 * standard library here. TweenNumber keeps its progress in a block shared with its timer callback,
 * so the count goes on after the call has returned.
 */
#include "core/Util.h"

#include <array>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <system_error>

#include "core/CFunc.h"
#include "core/TimerMgr.h"
#include "engine/frame/DeviceClock.h"
#include "engine/system/Application.h"
#include "engine/system/AsciiText.h"
#include "engine/system/BoundedJson.h"
#include "engine/system/FileIO.h"

namespace {

namespace fs = std::filesystem;

// Gives a view into the caller's text, so the result must not outlive that text. The range from
// tab to carriage return also covers line feed, vertical tab and form feed. Testing for empty
// first lets all-blank text shrink to nothing without reading past it.
std::string_view Trimmed(std::string_view s) {
    auto space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (!s.empty() && space(s.front())) s.remove_prefix(1);
    while (!s.empty() && space(s.back())) s.remove_suffix(1);
    return s;
}

void NotConverted(const char* what, const nlohmann::json& o) {
    engine::Log::Warning(std::string("Util.") + what + ": can't convert " + engine::BoundedJson::Describe(o));
}

// Halves to even, as the platform rounds a double to an integer.
std::optional<std::int64_t> RoundToEven(double v, double lo, double hi) {
    // NaN and infinity have no integer value, and casting them would be undefined.
    if (!std::isfinite(v)) return std::nullopt;
    const double r = std::nearbyint(v);
    // Tested after rounding but before the cast, which is undefined out of range. With the limits
    // of Int, 2147483647.4 passes as 2147483647, while 2147483647.5 goes to the even 2147483648
    // and is refused.
    if (r < lo || r > hi) return std::nullopt;
    return static_cast<std::int64_t>(r);
}

// An empty result means the value does not convert or is out of range. Null is a valid 0, so it
// causes no warning. lo and hi bound the JSON numbers; for text, wide chooses the 64-bit parser
// over the 32-bit one.
std::optional<std::int64_t> IntegerOf(const nlohmann::json& o, double lo, double hi, bool wide) {
    if (o.is_null()) return 0;
    if (o.is_boolean()) return o.get<bool>() ? 1 : 0;
    if (o.is_number_integer()) {
        // is_number_integer is true for unsigned values as well, so they are split off first: read
        // as signed, a value of 2^63 or more would turn negative.
        if (o.is_number_unsigned()) {
            const auto u = o.get<std::uint64_t>();
            if (static_cast<double>(u) > hi) return std::nullopt;
            return static_cast<std::int64_t>(u);
        }
        const auto i = o.get<std::int64_t>();
        if (static_cast<double>(i) < lo || static_cast<double>(i) > hi) return std::nullopt;
        return i;
    }
    if (o.is_number_float()) return RoundToEven(o.get<double>(), lo, hi);
    if (o.is_string()) {
        const auto& text = o.get_ref<const std::string&>();
        if (wide) {
            if (auto v = CFunc::ParseInt64(text)) return *v;
        } else if (auto v = CFunc::ParseInt32(text)) {
            return *v;
        }
    }
    return std::nullopt;
}

constexpr std::array<const char*, 10> kDigits = {"零", "一", "二", "三", "四", "五", "六", "七", "八", "九"};
// Indexed by a digit's distance from the right end of its group of four; kGroups is indexed by the
// number of groups still to follow.
constexpr std::array<const char*, 4> kPlaces = {"", "十", "百", "千"};
constexpr std::array<const char*, 4> kGroups = {"", "万", "亿", "万亿"};

bool EndsWith(const std::string& s, std::string_view tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

// ---- Hierarchy ----

std::vector<engine::Transform*> Util::GetFirstChild(const engine::Transform* transform) {
    std::vector<engine::Transform*> out;
    if (!transform) return out;
    const int n = transform->childCount();
    out.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) out.push_back(transform->GetChild(i));
    return out;
}

std::vector<engine::Transform*> Util::GetAllChild(const engine::Transform* transform) {
    std::vector<engine::Transform*> out = GetFirstChild(transform);
    const std::size_t direct = out.size();
    // Runs over the count taken beforehand, because out grows inside the loop and the recursive
    // call has already walked what it adds. Indexing stays valid when insert reallocates. With A
    // holding A1, followed by B, the result is A, B, A1.
    for (std::size_t i = 0; i < direct; ++i) {
        const auto below = GetAllChild(out[i]);
        out.insert(out.end(), below.begin(), below.end());
    }
    return out;
}

void Util::V3ToZero(engine::Transform* transform) {
    if (!transform) return;
    transform->SetLocalPosition(glm::vec3(0.0f));
    transform->SetLocalEulerAngles(glm::vec3(0.0f));
}

engine::SceneObject* Util::Child(const engine::SceneObject* go, std::string_view subnode) {
    return go ? go->FindChild(subnode) : nullptr;
}

engine::SceneObject* Util::Child(const engine::Transform* go, std::string_view subnode) {
    return go ? Child(go->gameObject(), subnode) : nullptr;
}

engine::SceneObject* Util::Peer(const engine::SceneObject* go, std::string_view subnode) {
    // A root object has no parent to search from, so it gives null like a null go.
    return go && go->parent() ? go->parent()->FindChild(subnode) : nullptr;
}

engine::SceneObject* Util::Peer(const engine::Transform* go, std::string_view subnode) {
    return go ? Peer(go->gameObject(), subnode) : nullptr;
}

void Util::ClearChild(engine::SceneObject* go) {
    if (!go) return;
    // Counting down keeps the remaining indices valid even if a child leaves the list as soon as
    // it is destroyed.
    for (int i = go->childCount() - 1; i >= 0; --i) engine::SceneObject::Destroy(go->GetChild(i));
}

// ---- Conversions ----

int Util::Int(const nlohmann::json& o) {
    constexpr double lo = std::numeric_limits<std::int32_t>::min();
    constexpr double hi = std::numeric_limits<std::int32_t>::max();
    // The limits are those of a 32-bit integer, so the narrowing cast loses nothing.
    if (auto v = IntegerOf(o, lo, hi, false)) return static_cast<int>(*v);
    NotConverted("Int", o);
    return 0;
}

std::int64_t Util::Long(const nlohmann::json& o) {
    // Doubles at the very ends of the range are refused rather than wrapped.
    constexpr double lo = -9223372036854775808.0;
    // This is 2^63 - 1024, the largest double below 2^63; the next double up no longer fits the
    // result type.
    constexpr double hi = 9223372036854774784.0;
    // A signed value fits as it is. IntegerOf would compare it as a double, where a value close to
    // 2^63 rounds up to 2^63 and would be refused.
    if (o.is_number_integer() && !o.is_number_unsigned()) return o.get<std::int64_t>();
    if (auto v = IntegerOf(o, lo, hi, true)) return *v;
    NotConverted("Long", o);
    return 0;
}

bool Util::Bool(const nlohmann::json& o) {
    if (o.is_null()) return false;
    if (o.is_boolean()) return o.get<bool>();
    if (o.is_number()) return o.get<double>() != 0.0;
    if (o.is_string()) {
        // Case and surrounding blanks don't matter, so " True " is true. Number text such as "1"
        // matches neither word and ends in the warning.
        const std::string text = engine::AsciiText::Lower(Trimmed(o.get_ref<const std::string&>()));
        if (text == "true") return true;
        if (text == "false") return false;
    }
    NotConverted("Bool", o);
    return false;
}

float Util::Float(const nlohmann::json& o) {
    float f = 0.0f;
    if (o.is_null()) {
        f = 0.0f;
    } else if (o.is_boolean()) {
        f = o.get<bool>() ? 1.0f : 0.0f;
    } else if (o.is_number()) {
        // Narrowed to single precision first, so the rounding below works on the float and not on
        // the original double.
        f = static_cast<float>(o.get<double>());
    } else if (auto parsed = o.is_string() ? CFunc::ParseFloat(o.get_ref<const std::string&>()) : std::nullopt) {
        f = *parsed;
    } else {
        NotConverted("Float", o);
        return 0.0f;
    }
    // Scaled, rounded half to even (the default rounding mode), scaled back, in double.
    const double scaled = static_cast<double>(f) * 100.0;
    // Only an infinite or NaN f returns here, since a finite float times 100 fits a double.
    // Otherwise 0.125 becomes 12.5, rounds to 12 and gives 0.12, while 0.375 becomes 37.5 and
    // gives 0.38.
    if (!std::isfinite(scaled)) return f;
    return static_cast<float>(std::nearbyint(scaled) / 100.0);
}

// ---- Random ----

int Util::Random(int min, int max) { return engine::Random::Range(min, max); }

float Util::Random(float min, float max) { return engine::Random::Range(min, max); }

std::vector<int> Util::GenerateRandom(int length, int max) {
    std::vector<int> out;
    if (length <= 0 || max <= 0) return out;
    out.reserve(static_cast<std::size_t>(length));
    // The draws are independent, so a value can appear more than once.
    for (int i = 0; i < length; ++i) out.push_back(engine::Random::Range(0, max));
    return out;
}

// ---- Text and time ----

std::int64_t Util::GetTime() {
    const auto since = engine::DeviceClock::UtcNow().time_since_epoch();
    // floor rounds down on both sides of 1970, where a plain duration_cast would round earlier
    // times up towards zero.
    return std::chrono::floor<std::chrono::milliseconds>(since).count();
}

std::string Util::DateTimeFormat(const DateTime& nDate) { return nDate.ToString("yyyy-MM-dd HH:mm:ss"); }

std::string Util::SecondFormatHMS(std::int64_t second) {
    const auto n = [](std::int64_t v) { return std::to_string(v); };
    // Negative input ends here too and keeps its sign: -5 gives "-5秒".
    if (second < 60) return n(second) + "秒";
    // Each unit is taken from what the larger ones leave. 90061 is 1 day with 3661 left, which is
    // 1 hour with 61 left, then 1 minute and 1 second. Zeros below the largest unit are still
    // written: 3600 gives "1时0分0秒".
    const std::int64_t days = second / 86400;
    const std::int64_t hours = second % 86400 / 3600;
    const std::int64_t minutes = second % 3600 / 60;
    const std::int64_t seconds = second % 60;
    if (second < 3600) return n(minutes) + "分" + n(seconds) + "秒";
    if (second < 86400) return n(hours) + "时" + n(minutes) + "分" + n(seconds) + "秒";
    return n(days) + "天" + n(hours) + "时" + n(minutes) + "分" + n(seconds) + "秒";
}

// Cuts the decimal digits into groups of four from the right, reads each group with the place
// words, then adds the group word. The upper limit keeps the number at 16 digits, which is four
// groups, as many as kGroups has entries.
std::string Util::ToChinese(std::int64_t num) {
    if (num < 0 || num >= 10'000'000'000'000'000LL) {
        engine::Log::Error("Util.ToChinese: out of range " + std::to_string(num));
        return "";
    }
    const std::string digits = std::to_string(num);
    const std::size_t groupCount = (digits.size() + 3) / 4;
    // Only the leading group can be short: 12345 has 5 digits in 2 groups, so the first is 5 - 4 =
    // 1 digit long.
    const std::size_t firstLength = digits.size() - (groupCount - 1) * 4;
    std::string text;
    std::size_t pos = 0;
    for (std::size_t g = 0; g < groupCount; ++g) {
        const std::size_t length = g == 0 ? firstLength : 4;
        const std::string_view group(digits.data() + pos, length);
        pos += length;
        for (std::size_t i = 0; i < length; ++i) {
            const int d = group[i] - '0';
            const std::size_t place = length - 1 - i;
            if (d >= 2) {
                text += kDigits[static_cast<std::size_t>(d)];
                text += kPlaces[place];
            } else if (d == 1) {
                // A one in the tens place is a bare 十 at the very start or after 零, and 一十
                // elsewhere: 15 gives 十五 and 1012 gives 一千零十二, but 110 gives 一百一十.
                if (place == 1 && (text.empty() || EndsWith(text, "零"))) {
                    text += "十";
                } else {
                    text += "一";
                    text += kPlaces[place];
                }
            } else if (i + 1 < length && group[i + 1] != '0' && !EndsWith(text, "零")) {
                // A run of zeros is written once, at its last zero and only before a non-zero
                // digit of the same group. So 1001 gives 一千零一, and the trailing zeros of 1100 add
                // nothing.
                text += "零";
            }
        }
        const bool zeroGroup = group.find_first_not_of('0') == std::string_view::npos;
        // A later group of zeros drops its word, so 100000000 gives 一亿 without a 万. The first
        // group is zero only for num 0, where its word is empty and the result stays "".
        if (g == 0 || !zeroGroup) text += kGroups[groupCount - 1 - g];
    }
    return text;
}

bool Util::IsHandset(std::string_view str_handset) {
    // ^1[3456789]\d{9}$
    if (str_handset.size() != 11 || str_handset[0] != '1') return false;
    if (str_handset[1] < '3' || str_handset[1] > '9') return false;
    return std::all_of(str_handset.begin() + 2, str_handset.end(), [](char c) { return c >= '0' && c <= '9'; });
}

float Util::MaxAbs(std::span<const float> list) {
    if (list.empty()) {
        engine::Log::Error("Util.MaxAbs: empty list");
        return 0.0f;
    }
    const auto [lo, hi] = std::minmax_element(list.begin(), list.end());
    // Only the minimum needs its sign removed, as no other element below zero is further from it.
    // {-5, 3} gives max(3, 5) = 5.
    return std::max(*hi, std::fabs(*lo));
}

int Util::ColorToInt(const glm::u8vec4& color) { return (color.r << 16) | (color.g << 8) | color.b; }

int Util::ColorToInt(const glm::vec4& color) {
    const auto byte = [](float c) {
        // clamp lets NaN through, and casting NaN to a byte is undefined, so it is made 0
        // beforehand.
        const float clamped = std::isnan(c) ? 0.0f : std::clamp(c, 0.0f, 1.0f);
        return static_cast<std::uint8_t>(std::nearbyint(clamped * 255.0f));  // halves to even
    };
    // For (1, 0.5, 0) the green channel is 127.5, which rounds to 128, and the result is 0xFF8000.
    return ColorToInt(glm::u8vec4(byte(color.r), byte(color.g), byte(color.b), byte(color.a)));
}

glm::vec4 Util::ToColor(std::string_view colorStr) {
    if (colorStr.empty()) return glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
    // Tested up front so that StrToColor is only given text that parses as hexadecimal.
    if (!CFunc::ParseHex(colorStr)) {
        engine::Log::Error("Util.ToColor: not a hexadecimal colour: " + std::string(colorStr));
        return glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
    }
    return CFunc::StrToColor(colorStr, 1.0f);
}

std::string Util::ToAdaptPlatform(std::string_view path) {
    // The prefix is looked for anywhere in the path, so a path with something ahead of it is left
    // alone too.
    if (path.find(CFunc::filelink) != std::string_view::npos) return std::string(path);
    return std::string(CFunc::filelink) + std::string(path);
}

// ---- Hashes and files ----

std::string Util::md5(std::string_view source) { return CFunc::CommonMD5(source); }

std::optional<std::string> Util::md5file(std::string_view file) {
    const auto read = engine::FileIO::ReadBytes(fs::path(std::string(file)));
    if (!read.IsOk()) {
        engine::Log::Error("md5file() fail, error:" + (read.error.empty() ? std::string("missing file") : read.error));
        return std::nullopt;
    }
    // Views the loaded bytes without copying them, so it is valid only while read exists.
    const std::string_view bytes(reinterpret_cast<const char*>(read.value.data()), read.value.size());
    return CFunc::CommonMD5(bytes);
}

std::string Util::GetFileText(std::string_view path) {
    auto read = CFunc::StreamReader(path);
    if (read.missing()) engine::Log::Error("Util.GetFileText: no file " + std::string(path));
    return read.ok() ? std::move(read.data) : std::string();
}

bool Util::WriteToFile(std::string_view filePath, std::string_view content) {
    const fs::path path(CFunc::ReplaceFileStart(filePath));
    std::string error;
    // A bare file name has no parent path, and then there is no folder to make.
    if (path.has_parent_path() && !engine::FileIO::CreateDirectories(path.parent_path(), &error)) {
        engine::Log::Error("Util.WriteToFile: " + path.string() + " " + error);
        return false;
    }
    // Binary mode keeps the line breaks exactly as given.
    std::ofstream out(path, std::ios::binary | std::ios::app);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    out.put('\n');
    out.flush();
    // One test covers every step: after a failed open or write the stream stays failed and ignores
    // further output, and the flush brings out errors in buffered data before success is reported.
    if (!out) {
        engine::Log::Error("Util.WriteToFile: can't write " + path.string());
        return false;
    }
    return true;
}

bool Util::WriteToFileCover(std::string_view filePath, std::string_view content) {
    return CFunc::StreamWriter(filePath, content);
}

void Util::WriteToFileAsync(std::string_view filePath, std::string_view content,
                            const std::function<void()>& finishCallback) {
    // Written at once: the files are small and the callback then runs on the main thread, in order.
    if (WriteToFileCover(filePath, content) && finishCallback)
        engine::Component::Guard("Util.WriteToFileAsync callback", nullptr, finishCallback);
}

bool Util::DeleteFolder(std::string_view path) {
    const fs::path folder(CFunc::ReplaceFileStart(path));
    std::error_code ec;
    // Nothing to empty counts as success. That includes a missing folder and a path that names a
    // file, which is left in place.
    if (!fs::is_directory(folder, ec)) return true;
    bool ok = true;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path entry = it->path();
        std::error_code entryError;
        // A link to a folder is not entered: the link itself is removed and the contents of its
        // target stay.
        if (it->is_directory(entryError) && !it->is_symlink(entryError)) {
            // The recursive call only empties the subfolder; the remove below then deletes it. It
            // stands left of && so that it still runs after an earlier failure.
            ok = DeleteFolder(entry.string()) && ok;
        } else {
            // A read-only file is made writable first.
            fs::permissions(entry, fs::perms::owner_write, fs::perm_options::add, entryError);
            entryError.clear();
        }
        // remove also returns false, but without an error, when the entry is already gone, and
        // that is no failure.
        if (!fs::remove(entry, entryError) && entryError) {
            engine::Log::Error("Util.DeleteFolder: can't delete " + entry.string() + ": " + entryError.message());
            ok = false;
        }
    }
    // A listing error ends the loop early, so entries may remain that were never tried.
    if (ec) {
        engine::Log::Error("Util.DeleteFolder: can't list " + folder.string() + ": " + ec.message());
        ok = false;
    }
    return ok;
}

// ---- Placeholders ----

void Util::ShowWaitLoading(const std::function<void()>&) { engine::Log::Warning("待补充：ShowWaitLoading"); }

void Util::HideWaitLoading() { engine::Log::Warning("待补充：HideWaitLoading"); }

void Util::ShowTips(std::string_view) {}

// ---- Number count-up ----

int Util::TweenNumber(float originNum, float targetNum, float duration, std::function<void(float)> updateCb,
                      std::function<void()> finishCb, engine::Component* bindObj) {
    struct Count {
        float value = 0.0f;
        int id = 0;
        bool done = false;
    };
    // The timer id is known only after the callback has been built, so both share this block, and
    // the callback reads the id from it later. It lives as long as the callback does.
    auto count = std::make_shared<Count>();
    count->value = originNum;
    // No duration: one call reaches the target.
    const float step = duration > 0.0f ? (targetNum - originNum) / (duration * 10.0f) : targetNum - originNum;
    count->id = TimerMgr::Ins().StartTimer(
        [count, step, targetNum, updateCb = std::move(updateCb), finishCb = std::move(finishCb)] {
            // Ignores any call that still arrives after the target was reached, so finishCb can't
            // run twice.
            if (count->done) return;
            count->value += step;
            // The id stays 0 until StartTimer returns. A call made before that can't end the
            // timer, so finishing is left to a later call.
            if (targetNum <= count->value && count->id != 0) {
                // Removes any overshoot of the last step, so the final updateCb gets exactly
                // targetNum. That call comes after finishCb.
                count->value = targetNum;
                count->done = true;
                TimerMgr::Ins().EndTimer(count->id);
                if (finishCb) finishCb();
            }
            if (updateCb) updateCb(count->value);
        },
        0.0f, -1, 0.05f, bindObj);
    return count->id;
}

bool Util::NetAvailable() {
    // Every state except NotReachable counts, so this is also true whenever IsWifi is.
    return engine::Application::internetReachability() != engine::NetworkReachability::NotReachable;
}

bool Util::IsWifi() {
    return engine::Application::internetReachability() == engine::NetworkReachability::ViaLocalAreaNetwork;
}
