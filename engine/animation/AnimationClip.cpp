/*
 * Finds which timeline events a moving playhead crosses, and builds clips from JSON. CollectEvents
 * places each event inside the clip and then repeats it by wrap mode, with AddPeriodic working out
 * the repeats on the unwrapped time axis, and finally sorts what it added. The results point into
 * the clip's own events vector, so they must be used before that vector changes. FromJson rejects
 * a clip without a name or with a negative length, but drops single bad events and keeps the rest.
 */
#include "engine/animation/AnimationClip.h"

#include <algorithm>
#include <cmath>

#include "engine/content/AssetJsonReader.h"
#include "engine/system/Log.h"

namespace engine {

namespace {

// Adds every point offset + k * period (k >= 0) that lies in the crossed range.
void AddPeriodic(double offset, double period, double from, double to, bool includeFrom, const AnimationEvent* e,
                 std::vector<AnimationClip::Firing>& out, std::size_t cap) {
    // Starts at the last repeat at or before the range instead of counting up from 0. With offset
    // 0.25, period 1 and range (2.5, 3.5], k starts at 2: 2.25 is passed over, 3.25 is added and
    // 4.25 ends the loop.
    double k = std::floor((from - offset) / period);
    // A range that begins before the offset would give a negative k, a repeat before the clip
    // started.
    if (k < 0.0) k = 0.0;
    // The point is computed anew from k, so rounding errors do not add up over many loops.
    for (double at = offset + k * period; at <= to && out.size() < cap; at = offset + (++k) * period) {
        if (at > from || (includeFrom && at == from)) out.push_back({at, e});
    }
}

}  // namespace

void AnimationClip::CollectEvents(double from, double to, bool includeFrom, WrapMode mode,
                                  std::vector<Firing>& out) const {
    if (events.empty() || to < from || (to == from && !includeFrom)) return;
    const std::size_t first = out.size();
    // The cap counts from what out already holds, so a caller's earlier entries do not use up this
    // call's share.
    const std::size_t cap = first + kMaxFiringsPerStep;
    // length is a public field and may be negative; clamp below needs an upper bound that is not
    // under 0.
    const double len = std::max(0.0f, length);
    const bool periodic = IsLooping(mode) && len > 0.0;
    for (const AnimationEvent& e : events) {
        // Events placed before the start or past the end are moved to the nearest end, so they
        // still fire.
        const double t = std::clamp(static_cast<double>(e.SecondsIn(length)), 0.0, len);
        if (!periodic) {
            if (t <= to && (t > from || (includeFrom && t >= from)) && out.size() < cap) out.push_back({t, &e});
        } else if (mode == WrapMode::Loop) {
            AddPeriodic(t, len, from, to, includeFrom, &e, out, cap);
        } else {
            // Ping-pong: forward passes at t, backward passes at 2*len - t, over a period of 2*len.
            AddPeriodic(t, 2.0 * len, from, to, includeFrom, &e, out, cap);
            // With length 1 and t 0.25 the points are 0.25, 1.75, 2.25, 3.75. An event at either
            // end is met once per period, so a backward entry for it would fire it twice.
            if (t > 0.0 && t < len) AddPeriodic(2.0 * len - t, 2.0 * len, from, to, includeFrom, &e, out, cap);
        }
    }
    if (out.size() >= cap)
        Log::Warning("AnimationClip \"" + name + "\": too many events in one step; some were skipped");
    // At a loop boundary the end of the finished loop comes before the start of the next one.
    auto isEnd = [len](const Firing& f) {
        // In a looping clip of length 1, an event at 1 and an event at 0 both land on playhead
        // time 1, and this test puts the first of them ahead.
        return static_cast<double>(f.event->SecondsIn(static_cast<float>(len))) >= len;
    };
    // Only the entries added by this call are sorted; being stable, the sort leaves remaining ties
    // in the order of the events vector.
    std::stable_sort(out.begin() + static_cast<std::ptrdiff_t>(first), out.end(),
                     [&](const Firing& a, const Firing& b) {
                         if (a.at != b.at) return a.at < b.at;
                         return isEnd(a) && !isEnd(b);
                     });
}

std::optional<WrapMode> AnimationClip::ParseWrapMode(std::string_view text) {
    if (text == "default") return WrapMode::Default;
    if (text == "once") return WrapMode::Once;
    if (text == "loop") return WrapMode::Loop;
    if (text == "pingPong") return WrapMode::PingPong;
    if (text == "clampForever") return WrapMode::ClampForever;
    return std::nullopt;
}

std::optional<AnimationClip> AnimationClip::FromJson(const nlohmann::json& json, std::string_view context) {
    AssetJsonReader r(json, std::string(context.empty() ? "AnimationClip" : context));
    if (!r.IsObject()) return std::nullopt;
    AnimationClip clip;
    clip.name = r.String("name");
    if (clip.name.empty()) {
        r.Error("a clip needs a \"name\"");
        return std::nullopt;
    }
    // A second reader on the same object, so that later messages carry the clip's name.
    AssetJsonReader named(json, r.context() + " \"" + clip.name + "\"");
    clip.length = named.Float("length", 0.0f);
    if (clip.length < 0.0f) {
        named.Error("negative length");
        return std::nullopt;
    }
    // Without "loop" or "wrapMode" the clip is Once, not Default, so the playing component's own
    // mode does not apply to it.
    clip.wrapMode = named.Bool("loop", false) ? WrapMode::Loop : WrapMode::Once;
    // "wrapMode" wins over "loop"; an unknown value is reported and leaves the mode that "loop"
    // gave.
    if (named.Has("wrapMode")) {
        const std::string text = named.String("wrapMode", "once");
        if (auto mode = ParseWrapMode(text))
            clip.wrapMode = *mode;
        else
            named.Error("unknown wrapMode \"" + text + "\"");
    }
    if (const nlohmann::json* events = named.Array("events")) {
        // An event that fails to parse is left out without failing the clip.
        for (const nlohmann::json& ej : *events)
            if (auto e = AnimationEvent::FromJson(ej, named.context())) clip.events.push_back(std::move(*e));
    }
    return clip;
}

}  // namespace engine
