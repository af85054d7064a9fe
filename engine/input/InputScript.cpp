/*
 * Turns the JSON text of an input script into a checked list of actions. LoadFile reads the file
 * under a size cap and passes its text to Parse, which makes one ActionReader for each entry of
 * "actions". The reader finds the entry's "do" name in the Kinds table and fills in the fields
 * that kind uses. The first problem ends the whole parse with an error text and no script, while
 * unknown members only give warnings. The time order is checked in Parse, since it needs the
 * entries that came before.
 */
#include "engine/input/InputScript.h"

#include <cmath>
#include <limits>
#include <map>
#include <set>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/system/BoundedJson.h"
#include "engine/system/FileIO.h"
#include "engine/system/Log.h"
#include "engine/system/LogText.h"
#include "engine/system/RepeatedWarnings.h"

namespace engine {

namespace {

using Kind = InputAction::Kind;
using nlohmann::json;

// The members a kind may have besides "do", "at" and "frame". The set serves only to spot unknown
// ones: whether a member is required is decided by the switch in ActionReader::Read, so touchUp
// lists "point" here although it may be left out.
struct KindInfo {
    Kind kind;
    std::set<std::string> members;
};

// Built on the first call and never changed after, so references and name pointers into it stay
// valid. A new kind needs a row here and a case in Read, in Describe and in
// InputScriptPlayer::Execute.
const std::map<std::string, KindInfo>& Kinds() {
    static const std::map<std::string, KindInfo> kinds = {
        {"tap", {Kind::Tap, {"node"}}},
        {"tapAt", {Kind::TapAt, {"point"}}},
        {"touchDown", {Kind::TouchDown, {"finger", "point"}}},
        {"touchMove", {Kind::TouchMove, {"finger", "point"}}},
        {"touchUp", {Kind::TouchUp, {"finger", "point"}}},
        {"joystick", {Kind::Joystick, {"direction", "seconds", "node"}}},
        {"pan", {Kind::Pan, {"from", "to", "seconds"}}},
        {"pinch", {Kind::Pinch, {"point", "fromDistance", "toDistance", "seconds"}}},
        {"pause", {Kind::Pause, {"paused"}}},
        {"focus", {Kind::Focus, {"focused"}}},
        {"type", {Kind::Type, {"node", "text"}}},
    };
    return kinds;
}

const char* KindName(Kind kind) {
    for (const auto& [name, info] : Kinds())
        if (info.kind == kind) return name.c_str();
    return "?";
}

// Reads one action; the first problem is kept as the member it is about and a message.
class ActionReader {
public:
    explicit ActionReader(const json& j) : j_(j) {}

    bool Has(const char* m) const { return j_.contains(m); }

    // Stores the problem and returns false, so a check can fail and leave in one statement. An
    // empty member means the action as a whole.
    bool Fail(std::string member, std::string message) {
        member_ = std::move(member);
        message_ = std::move(message);
        return false;
    }
    // "<where>.member: message", or "<where>: message" for the action as a whole.
    std::string Error(const std::string& where) const {
        return member_.empty() ? where + ": " + message_ : where + "." + member_ + ": " + message_;
    }

    // The value is written before the finite check, so out means something only when the result is
    // true. The same goes for Float and Point.
    bool Number(const char* m, double& out) {
        if (!Has(m)) return Fail(m, "missing");
        const json& v = j_.at(m);
        if (!v.is_number()) return Fail(m, "expected a number");
        out = v.get<double>();
        if (!std::isfinite(out)) return Fail(m, "expected a finite number");
        return true;
    }

    bool Float(const char* m, float& out, bool allowNegative) {
        double d = 0.0;
        if (!Number(m, d)) return false;
        // A finite double can still be too large for a float: 1e300 passes Number, so the value is
        // checked again after the narrowing.
        out = static_cast<float>(d);
        if (!std::isfinite(out)) return Fail(m, "out of range");
        if (!allowNegative && out < 0.0f) return Fail(m, "must not be negative");
        return true;
    }

    bool Point(const char* m, glm::vec2& out) {
        if (!Has(m)) return Fail(m, "missing");
        const json& v = j_.at(m);
        // The order matters: the array and size tests must pass before v[0] and v[1] are looked
        // at. Negative coordinates are accepted.
        if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
            return Fail(m, "expected [x, y] numbers");
        out = glm::vec2(static_cast<float>(v[0].get<double>()), static_cast<float>(v[1].get<double>()));
        if (!std::isfinite(out.x) || !std::isfinite(out.y)) return Fail(m, "expected finite numbers");
        return true;
    }

    bool Text(const char* m, std::string& out) {
        if (!Has(m)) return Fail(m, "missing");
        const json& v = j_.at(m);
        if (!v.is_string()) return Fail(m, "expected a string");
        out = v.get<std::string>();
        // Because an empty string is refused, an empty InputAction::node on a joystick can only
        // mean that the script gave none.
        if (out.empty()) return Fail(m, "must not be empty");
        return true;
    }

    bool Bool(const char* m, bool& out) {
        if (!Has(m)) return Fail(m, "missing");
        const json& v = j_.at(m);
        if (!v.is_boolean()) return Fail(m, "expected true or false");
        out = v.get<bool>();
        return true;
    }

    bool Finger(int& out) {
        if (!Has("finger")) return Fail("finger", "missing");
        const json& v = j_.at("finger");
        // A number written with a fraction, such as 1.0, is not an integer to the JSON library and
        // is refused here.
        if (!v.is_number_integer()) return Fail("finger", "expected a whole number");
        // The library keeps integers as signed or unsigned, so each is compared in its own type
        // before the cast to int. Read as signed, 18446744073709551615 would turn into -1. The
        // limits are inclusive: 1000 passes, 1001 and -1 do not.
        if (v.is_number_unsigned() ? v.get<std::uint64_t>() > 1000u : (v.get<std::int64_t>() < 0 ||
                                                                         v.get<std::int64_t>() > 1000))
            return Fail("finger", "expected 0 to 1000");
        out = v.get<int>();
        return true;
    }

    // Sets exactly one of a.at and a.frame. Parse and InputScriptPlayer::RunDue rely on this: when
    // at is empty they read frame without a test.
    bool When(InputAction& a) {
        const bool hasAt = Has("at");
        const bool hasFrame = Has("frame");
        // Equal flags mean both or neither, and the message tells the two apart.
        if (hasAt == hasFrame) return Fail("", hasAt ? "has both \"at\" and \"frame\"" : "needs \"at\" or \"frame\"");
        if (hasAt) {
            double t = 0.0;
            if (!Number("at", t)) return false;
            if (t < 0.0) return Fail("at", "must not be negative");
            a.at = t;
            return true;
        }
        const json& v = j_.at("frame");
        if (!v.is_number_integer()) return Fail("frame", "expected a whole number");
        // An unsigned value above the signed maximum would wrap to a negative number in the
        // conversion below and get the wrong message.
        if (v.is_number_unsigned() && v.get<std::uint64_t>() > static_cast<std::uint64_t>(
                                                                   std::numeric_limits<std::int64_t>::max()))
            return Fail("frame", "out of range");
        const std::int64_t f = v.get<std::int64_t>();
        if (f < 1) return Fail("frame", "must be 1 or more (the first frame is 1)");
        a.frame = f;
        return true;
    }

    // Checks run from the general to the special: the entry must be an object before members can
    // be looked up, and the kind must be known before its members can be judged. On false the
    // action may be half filled and must be dropped.
    bool Read(InputAction& a) {
        if (!j_.is_object()) return Fail("", "expected an object");
        if (!When(a)) return false;
        std::string what;
        if (!Has("do")) return Fail("do", "missing");
        if (!j_.at("do").is_string()) return Fail("do", "expected a string");
        what = j_.at("do").get<std::string>();
        auto it = Kinds().find(what);
        if (it == Kinds().end()) {
            std::string known;
            // The map is sorted, so the known names come out in alphabetical order.
            for (const auto& [name, info] : Kinds()) known += (known.empty() ? "" : ", ") + name;
            return Fail("do", "unknown action \"" + LogText::Cut(what) + "\" (known: " + known + ")");
        }
        a.kind = it->second.kind;
        // Collects members that the kind doesn't use. A "tap" with a "point" gets "point" listed
        // here, and the tap still goes by its node.
        for (const auto& [member, value] : j_.items()) {
            if (member == "do" || member == "at" || member == "frame" || it->second.members.count(member)) continue;
            unknown.push_back(member);
        }
        switch (a.kind) {
            case Kind::Tap: return Text("node", a.node);
            case Kind::TapAt: return Point("point", a.point);
            case Kind::TouchDown:
            // The && chains stop at the first member that fails, so the message kept is about that
            // one and no later check overwrites it.
            case Kind::TouchMove: return Finger(a.finger) && Point("point", a.point);
            case Kind::TouchUp:
                if (!Finger(a.finger)) return false;
                // Without a point the finger lifts where it is. A point that is present but
                // malformed is still an error, not a lift in place.
                a.inPlace = !Has("point");
                return a.inPlace || Point("point", a.point);
            case Kind::Joystick:
                // The node may be absent, but if it is there it has to be a valid string.
                if (Has("node") && !Text("node", a.node)) return false;
                return Point("direction", a.direction) && Float("seconds", a.seconds, false);
            case Kind::Pan:
                return Point("from", a.from) && Point("to", a.to) && Float("seconds", a.seconds, false);
            case Kind::Pinch:
                return Point("point", a.point) && Float("fromDistance", a.fromDistance, false) &&
                       Float("toDistance", a.toDistance, false) && Float("seconds", a.seconds, false);
            case Kind::Pause: return Bool("paused", a.value);
            case Kind::Focus: return Bool("focused", a.value);
            case Kind::Type: return Text("node", a.node) && Text("text", a.text);
        }
        // Reached only when a kind has a row in the table but no case above.
        return Fail("do", "unhandled action");
    }

    std::vector<std::string> unknown;

private:
    // A reference, not a copy: the JSON element must outlive the reader.
    const json& j_;
    std::string member_;
    std::string message_;
};

// Durations are floats: formatted as floats, 0.2 reads "0.2" and not the double it widens to.
std::string Num(float v) { return fmt::format("{}", v); }

}  // namespace

std::string InputAction::Describe() const {
    switch (kind) {
        case Kind::Tap: return fmt::format("tap \"{}\"", LogText::Cut(node));
        case Kind::TapAt: return fmt::format("tapAt ({}, {})", point.x, point.y);
        case Kind::TouchDown:
        case Kind::TouchMove: return fmt::format("{} finger {} ({}, {})", KindName(kind), finger, point.x, point.y);
        case Kind::TouchUp:
            if (inPlace) return fmt::format("touchUp finger {}", finger);
            return fmt::format("touchUp finger {} ({}, {})", finger, point.x, point.y);
        case Kind::Joystick:
            // The node is shown only if the script gave one: joystick "Stick" (0, 1) for 1.5 s, or
            // joystick (0, 1) for 1.5 s.
            return fmt::format("joystick{} ({}, {}) for {} s", node.empty() ? "" : " \"" + LogText::Cut(node) + "\"",
                               direction.x, direction.y, Num(seconds));
        case Kind::Pan:
            return fmt::format("pan ({}, {}) -> ({}, {}) in {} s", from.x, from.y, to.x, to.y, Num(seconds));
        case Kind::Pinch:
            return fmt::format("pinch at ({}, {}) {} -> {} in {} s", point.x, point.y, fromDistance, toDistance,
                               Num(seconds));
        case Kind::Pause: return value ? "pause" : "resume";
        case Kind::Focus: return value ? "focus" : "lose focus";
        // The size is in bytes, not characters: "Li Lei" counts 6, and a character outside ASCII
        // counts more than one in UTF-8.
        case Kind::Type: return fmt::format("type {} bytes into \"{}\"", text.size(), LogText::Cut(node));
    }
    return "?";
}

// The source is only a name, put in front of each message and kept in the script. The error is
// written only when the result is empty.
std::optional<InputScript> InputScript::Parse(std::string_view text, const std::string& source, std::string& error) {
    std::string why;
    auto parsed = BoundedJson::Parse<json>(text, &why);
    if (!parsed) {
        error = source + ": not valid JSON: " + why;
        return std::nullopt;
    }
    // Owns the whole tree that list and the readers refer to, so it has to live until the loop is
    // done.
    const json root = std::move(*parsed);
    if (!root.is_object()) {
        error = source + ": expected an object with \"actions\"";
        return std::nullopt;
    }
    // A script of a hundred thousand unknown members gives a few lines and a count.
    RepeatedWarnings warnings(source);
    // This runs before "actions" is checked, so a script that misspells the name gets a warning
    // showing the wrong one as well as the error.
    for (const auto& [member, value] : root.items())
        if (member != "actions")
            warnings.Warn("unknown member", source + ": unknown member \"" + LogText::Cut(member) + "\" ignored");
    if (!root.contains("actions") || !root.at("actions").is_array()) {
        error = source + ": actions: expected a list";
        return std::nullopt;
    }
    InputScript script;
    script.source_ = source;
    // The two clocks are followed apart and never compared with each other. With frame 120, at
    // 1.5, frame 100, the third action fails because 100 < 120, and the "at" between them plays no
    // part. Equal values pass, so several actions can share a moment.
    std::optional<double> lastAt;
    std::optional<std::int64_t> lastFrame;
    std::size_t lastAtIndex = 0;
    std::size_t lastFrameIndex = 0;
    const json& list = root.at("actions");
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string where = source + ": actions[" + std::to_string(i) + "]";
        // A new action for each entry, so fields its kind doesn't read keep their defaults and
        // nothing carries over from the entry before.
        InputAction a;
        ActionReader reader(list[i]);
        if (!reader.Read(a)) {
            error = reader.Error(where);
            return std::nullopt;
        }
        for (const auto& m : reader.unknown)
            warnings.Warn("unknown member",
                          where + "." + LogText::Cut(m) + ": unknown member for \"" + KindName(a.kind) + "\", ignored");
        if (a.at) {
            if (lastAt && *a.at < *lastAt) {
                error = where + ".at: earlier than actions[" + std::to_string(lastAtIndex) + "] (" + Num(*a.at) +
                        " < " + Num(*lastAt) + ")";
                return std::nullopt;
            }
            lastAt = a.at;
            lastAtIndex = i;
        } else {
            if (lastFrame && *a.frame < *lastFrame) {
                error = where + ".frame: earlier than actions[" + std::to_string(lastFrameIndex) + "] (" +
                        std::to_string(*a.frame) + " < " + std::to_string(*lastFrame) + ")";
                return std::nullopt;
            }
            lastFrame = a.frame;
            lastFrameIndex = i;
        }
        // Moved last, after the checks above have read it. An empty list is valid and gives a
        // script with no actions.
        script.actions_.push_back(std::move(a));
    }
    return script;
}

// The path also serves as the source name, so parse errors and warnings start with it. A missing
// file gets its own message, apart from other read failures.
std::optional<InputScript> InputScript::LoadFile(const std::string& path, std::string& error) {
    auto read = FileIO::ReadText(path, kMaxFileBytes);
    if (!read) {
        error = path + ": " + (read.IsMissing() ? "no such file" : "can't be read: " + read.error);
        return std::nullopt;
    }
    return Parse(read.value, path, error);
}

}  // namespace engine
