#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

// One timed action of an input script.
struct InputAction {
    enum class Kind { Tap, TapAt, TouchDown, TouchMove, TouchUp, Joystick, Pan, Pinch, Pause, Focus, Type };

    Kind kind = Kind::Tap;
    // When: scaled game seconds (Time::time) or a frame number (Time::frameCount); one is set.
    std::optional<double> at;
    std::optional<std::int64_t> frame;
    std::string node;             // tap, type; joystick (optional)
    std::string text;             // type
    glm::vec2 point{0.0f};        // tapAt, touchDown, touchMove, touchUp; pinch: centre
    glm::vec2 from{0.0f};         // pan
    glm::vec2 to{0.0f};           // pan
    glm::vec2 direction{0.0f};    // joystick
    int finger = 0;               // touchDown, touchMove, touchUp
    bool inPlace = false;         // touchUp without a point
    float seconds = 0.0f;         // joystick, pan, pinch
    float fromDistance = 0.0f;    // pinch
    float toDistance = 0.0f;      // pinch
    bool value = false;           // pause: paused; focus: focused

    // For logs: "tap \"UIMain/Play\"", "joystick (0, 1) for 1.5 s"...
    std::string Describe() const;
};

// A list of timed input actions, read from JSON:
//
//   {"actions": [
//     {"frame": 373, "do": "tap", "node": "UIMain/ShowLayer/UIGuide/NextBtn"},
//     {"at": 1.5, "do": "tap", "node": "UIMain/ShowLayer/UIGame/BottomPanel/FurBtn"},
//     {"frame": 120, "do": "tapAt", "point": [540, 960]},
//     {"at": 2, "do": "joystick", "direction": [0, 1], "seconds": 1.5, "node": "UIMain/ShowLayer/UIGame/Joystick"},
//     {"at": 4, "do": "pan", "from": [500, 800], "to": [700, 800], "seconds": 0.5},
//     {"at": 5, "do": "pinch", "point": [540, 960], "fromDistance": 200, "toDistance": 400, "seconds": 0.5},
//     {"at": 6, "do": "touchDown", "finger": 0, "point": [100, 100]},
//     {"at": 6.5, "do": "touchMove", "finger": 0, "point": [150, 100]},
//     {"at": 7, "do": "touchUp", "finger": 0, "point": [150, 100]},
//     {"at": 8, "do": "pause", "paused": true},
//     {"at": 9, "do": "focus", "focused": false},
//     {"at": 10, "do": "type", "node": "<path of an input field>", "text": "Li Lei"}
//   ]}
//
// Each action has "at" (scaled game seconds, >= 0) or "frame" (>= 1), not both, and runs in
// the first frame whose game time (after the frame's advance) or frame number has reached it.
// Actions run in file order, so "at" values must not decrease from one action to a later one,
// and neither must "frame" values. "seconds" counts unscaled time, as a finger does; "node" is a
// SceneObject::Find path: a screen's nodes are "UIMain/ShowLayer/" + its content file's tree
// (content/screens/<Screen>.json; docs/input-scripts.md lists the HUD's; no bundled screen has a
// text field for "type" yet); points are screen pixels from the lower left. "touchUp" without a
// point lifts the finger where it is. "type" focuses the input field at "node", types the text
// into it and ends the edit (logs give only the length of the text). Unknown members are
// warnings; everything else that is off is an error naming the source, the action and the member:
// "input.json: actions[2].point: expected [x, y] numbers".
class InputScript {
public:
    // A script file larger than this is refused by its size before it is read.
    static constexpr std::uintmax_t kMaxFileBytes = std::uintmax_t{16} << 20;

    static std::optional<InputScript> Parse(std::string_view text, const std::string& source, std::string& error);
    static std::optional<InputScript> LoadFile(const std::string& path, std::string& error);

    const std::vector<InputAction>& actions() const { return actions_; }
    const std::string& source() const { return source_; }

private:
    std::string source_;
    std::vector<InputAction> actions_;
};

}  // namespace engine
