/*
 * Runs JSON input scripts through the parser and the player against a small UI, and checks the
 * effects by frame number, log text and what components hear. Parsing turns text or a file into an
 * InputScript, or into an error string that says what is wrong and where. The playback tests hand
 * the parsed script to the InputScriptPlayer and then step the engine, because actions run as
 * frames pass. A frame lasts 1/60 s, so a script time maps to a frame: 0.5 s is frame 30. Play
 * must come before the step that reaches an action's frame.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/frame/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputScriptPlayer.h"
#include "engine/system/FileIO.h"
#include "engine/ui/Button.h"
#include "support/EngineFixture.h"
#include "support/LogLines.h"
#include "support/TempFolder.h"
#include "support/UiTestSupport.h"

using namespace engine;
using namespace uitest;

namespace {

// Keeps pause and focus calls in one list, so a test can check the order between the two kinds as
// well as their values.
class PauseProbe : public Component {
public:
    std::vector<std::string> heard;
    void OnApplicationPause(bool paused) override { heard.push_back(paused ? "pause" : "resume"); }
    void OnApplicationFocus(bool focused) override { heard.push_back(focused ? "focus" : "blur"); }
};

class InputScripts : public EngineFixture {
protected:
    // UIMain/UIGame/BtnUpgrade, a button that counts its clicks with their frame.
    void BuildUi() {
        auto* canvas = MakeCanvas("UIMain");
        auto* game = MakeFullScreen("UIGame", canvas);
        upgrade = MakeNode("BtnUpgrade", game, {200, 100}, {0, 300});
        // The image gives a pointer something to hit. The mask in the covered-button test blocks
        // taps with nothing more than an image.
        AddImage(upgrade);
        // Stores the frame number and not just a count, so a test can tell a click in the frame of
        // the press from one in the frame of the release.
        upgrade->AddComponent<Button>()->onClick().AddListener([this] { clicks.push_back(Time::frameCount()); });
    }

    InputScript Parse(const std::string& text) {
        // A parse failure is recorded as a test failure, and the test then goes on with an empty
        // script instead of dereferencing an empty result.
        std::string error;
        auto script = InputScript::Parse(text, "input.json", error);
        EXPECT_TRUE(script) << error;
        return script ? *script : InputScript{};
    }

    SceneObject* upgrade = nullptr;
    std::vector<std::int64_t> clicks;
};

TEST_F(InputScripts, TapsANamedButtonAtItsTimeAndGoesOnAfterAMissingNode) {
    BuildUi();
    // Read after the UI is built and before the script text, because tapAt takes plain coordinates
    // and these are spliced into the JSON as numbers.
    const glm::vec2 c = Centre(upgrade);
    InputScriptPlayer::Instance()->Play(Parse(R"({"actions": [
        {"at": 0.5, "do": "tap", "node": "UIMain/UIGame/BtnUpgrade"},
        {"at": 0.5, "do": "tap", "node": "UIMain/UIGame/BtnMissing"},
        {"frame": 40, "do": "tapAt", "point": [)" + std::to_string(c.x) + ", " + std::to_string(c.y) + R"(]}
    ]})"));
    // Stops one frame short of the due time: 29 frames are about 0.483 s.
    engine_->RunFrames(29);
    EXPECT_TRUE(clicks.empty());
    engine_->Step();  // frame 30: 0.5 s
    ASSERT_EQ(clicks.size(), 1u);
    // A tap on a named node clicks within the frame it is due. The tapAt action below needs two
    // frames, as it goes through the touch screen.
    EXPECT_EQ(clicks[0], 30);
    EXPECT_TRUE(
        Logged(LogType::Log, "Input script: actions[0] tap \"UIMain/UIGame/BtnUpgrade\" (t 0.500 s, frame 30)"));
    EXPECT_TRUE(
        Logged(LogType::Warning, "InputDriver.Tap \"UIMain/UIGame/BtnMissing\": no active object at that path"));

    // Covers frames 31 to 50, enough for the press in frame 40 and the release in frame 41.
    engine_->RunFrames(20);
    ASSERT_EQ(clicks.size(), 2u);
    EXPECT_EQ(clicks[1], 41) << "a tap through the touch screen: down in frame 40, the click with the up";
    EXPECT_FALSE(InputScriptPlayer::Find()->playing());
    // The count includes the action whose node was missing: it warned, counted as run and didn't
    // stop the script.
    EXPECT_TRUE(Logged(LogType::Log, "Input script: all 3 actions ran"));
}

TEST_F(InputScripts, ATapOnACoveredButtonSaysWhy) {
    BuildUi();
    // The mask is added to the canvas after UIGame, so as the later sibling it lies over the
    // button and takes the hit.
    AddImage(MakeFullScreen("Mask", SceneObject::Find("UIMain")));
    // The script gives only the node's own name, while the warning below spells out the full path
    // of both the target and its blocker.
    InputScriptPlayer::Instance()->Play(Parse(R"({"actions": [{"frame": 1, "do": "tap", "node": "BtnUpgrade"}]})"));
    engine_->Step();
    EXPECT_TRUE(clicks.empty());
    EXPECT_TRUE(Logged(LogType::Warning, "\"UIMain/UIGame/BtnUpgrade\" is blocked by \"UIMain/Mask\""));
}

TEST_F(InputScripts, PauseAndFocusReachTheComponents) {
    auto* probe = SceneObject::Create("Probe")->AddComponent<PauseProbe>();
    InputScriptPlayer::Instance()->Play(Parse(R"({"actions": [
        {"frame": 2, "do": "pause", "paused": true},
        {"frame": 2, "do": "focus", "focused": false},
        {"at": 0.1, "do": "focus", "focused": true},
        {"at": 0.1, "do": "pause", "paused": false}
    ]})"));
    // 0.1 s is six frames, so five frames run the first pair only. The two after that leave one
    // frame to spare for rounding in the summed time. Actions due at the same moment run in the
    // order they are listed, which is why "pause" comes before "blur" but "focus" before "resume".
    engine_->RunFrames(5);
    EXPECT_EQ(probe->heard, (std::vector<std::string>{"pause", "blur"}));
    engine_->RunFrames(2);
    EXPECT_EQ(probe->heard, (std::vector<std::string>{"pause", "blur", "focus", "resume"}));
}

TEST_F(InputScripts, LowLevelTouchesAndStrokes) {
    BuildUi();
    const glm::vec2 c = Centre(upgrade);
    const std::string p = "[" + std::to_string(c.x) + ", " + std::to_string(c.y) + "]";
    InputScriptPlayer::Instance()->Play(Parse(R"({"actions": [
        {"frame": 1, "do": "touchDown", "finger": 4, "point": )" + p + R"(},
        {"frame": 3, "do": "touchUp", "finger": 4},
        {"frame": 5, "do": "pan", "from": )" + p + R"(, "to": [10, 10], "seconds": 0.05},
        {"frame": 20, "do": "pinch", "point": [500, 500], "fromDistance": 100, "toDistance": 300, "seconds": 0.1}
    ]})"));
    // The finger goes down in frame 1 and lifts in frame 3. touchUp gives no point, so the finger
    // lifts where it went down, over the button, and the click lands in frame 3.
    engine_->RunFrames(3);
    EXPECT_EQ(clicks, (std::vector<std::int64_t>{3}));
    // Runs frames 4 to 19. The pan starts on the button in frame 5 and takes 0.05 s, about three
    // frames, so it has ended at (10, 10) well before the pinch.
    engine_->RunFrames(16);
    EXPECT_EQ(clicks.size(), 1u) << "a pan off the button is no click";
    engine_->Step();  // frame 20: both pinch fingers down
    ASSERT_EQ(Input::touchCount(), 2);
    // The fingers sit half the distance to either side of the point: 100 apart around x 500 gives
    // 450 and 550.
    EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(450, 500));
    EXPECT_EQ(Input::GetTouch(1).position, glm::vec2(550, 500));
    engine_->RunFrames(6);
    ASSERT_EQ(Input::touchCount(), 2);
    // 0.1 s after frame 20 is frame 26. The distance is then 300, so the left finger is at 500 -
    // 150 = 350, and it reaches that final place in the same frame as it lifts.
    EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(350, 500));
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
}

TEST(InputScriptValidation, ErrorsNameTheActionAndMember) {
    // The error is a fragment to look for, not the whole message, so a row pins down just the part
    // it is about.
    struct Case {
        const char* text;
        const char* error;
    };
    // Times and frames are kept in order separately. In the row with at 2, frame 1 and at 1.5, the
    // third action is compared with the first, past the frame action between them. The coordinate
    // 1e60 is valid JSON and fits a double but not a float, whose largest value is about 3.4e38,
    // so it is refused as not finite.
    const Case cases[] = {
        {"[1, 2", "input.json: not valid JSON"},
        {"[]", "input.json: expected an object with \"actions\""},
        {R"({"actions": {}})", "input.json: actions: expected a list"},
        {R"({"actions": [3]})", "input.json: actions[0]: expected an object"},
        {R"({"actions": [{"do": "tap", "node": "A"}]})", "input.json: actions[0]: needs \"at\" or \"frame\""},
        {R"({"actions": [{"at": 1, "frame": 2, "do": "tap", "node": "A"}]})", "actions[0]: has both"},
        {R"({"actions": [{"at": -1, "do": "tap", "node": "A"}]})", "actions[0].at: must not be negative"},
        {R"({"actions": [{"frame": 0, "do": "tap", "node": "A"}]})", "actions[0].frame: must be 1 or more"},
        {R"({"actions": [{"frame": 1.5, "do": "tap", "node": "A"}]})", "actions[0].frame: expected a whole number"},
        {R"({"actions": [{"at": 1, "do": "swipe"}]})", "actions[0].do: unknown action \"swipe\""},
        {R"({"actions": [{"at": 1}]})", "actions[0].do: missing"},
        {R"({"actions": [{"at": 1, "do": "tap"}]})", "actions[0].node: missing"},
        {R"({"actions": [{"at": 1, "do": "tap", "node": ""}]})", "actions[0].node: must not be empty"},
        {R"({"actions": [{"at": 1, "do": "tapAt", "point": [1]}]})", "actions[0].point: expected [x, y] numbers"},
        {R"({"actions": [{"at": 1, "do": "tapAt", "point": [1, 1e60]}]})", "actions[0].point: expected finite"},
        {R"({"actions": [{"at": 1, "do": "touchDown", "finger": -1, "point": [1, 1]}]})",
         "actions[0].finger: expected 0 to 1000"},
        {R"({"actions": [{"at": 1, "do": "joystick", "direction": [0, 1]}]})", "actions[0].seconds: missing"},
        {R"({"actions": [{"at": 1, "do": "pan", "from": [0, 0], "to": [1, 1], "seconds": -2}]})",
         "actions[0].seconds: must not be negative"},
        {R"({"actions": [{"at": 1, "do": "pause", "paused": 1}]})", "actions[0].paused: expected true or false"},
        {R"({"actions": [{"at": 2, "do": "focus", "focused": true}, {"frame": 1, "do": "focus", "focused": true},
                         {"at": 1.5, "do": "focus", "focused": true}]})",
         "input.json: actions[2].at: earlier than actions[0] (1.5 < 2)"},
        {R"({"actions": [{"frame": 9, "do": "focus", "focused": true}, {"frame": 8, "do": "focus", "focused": true}]})",
         "actions[1].frame: earlier than actions[0] (8 < 9)"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(InputScript::Parse(c.text, "input.json", error)) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.text << "\n  gave: " << error;
    }

    std::string error;
    EXPECT_FALSE(InputScript::LoadFile("/nonexistent/input.json", error));
    // Compared in full, unlike the fragments above: the message starts with the path as it was
    // given.
    EXPECT_EQ(error, "/nonexistent/input.json: no such file");
}

TEST_F(InputScripts, UnknownMembersAreWarningsAndAFileLoads) {
    TempFolder folder;
    const auto path = folder / "input.json";
    // "second" sits beside the real "seconds" and "note" beside "actions", so both levels of the
    // script are tried. Neither stops the load; they only warn.
    ASSERT_TRUE(FileIO::WriteText(path, R"({"actions": [
        {"at": 1, "do": "joystick", "direction": [0, 1], "second": 2, "seconds": 1}
    ], "note": "x"})"));
    std::string error;
    auto script = InputScript::LoadFile(path.string(), error);
    ASSERT_TRUE(script) << error;
    ASSERT_EQ(script->actions().size(), 1u);
    EXPECT_EQ(script->actions()[0].Describe(), "joystick (0, 1) for 1 s");
    EXPECT_TRUE(Logged(LogType::Warning, "actions[0].second: unknown member for \"joystick\", ignored"));
    EXPECT_TRUE(Logged(LogType::Warning, "unknown member \"note\" ignored"));
}

// An input script comes from outside: its size is capped before it is read, its names are cut in
// log lines, and a flood of unknown members gives a few lines and a count.
TEST_F(InputScripts, AHostileScriptCannotFloodTheLogOrTheMemory) {
    TempFolder folder;
    const auto huge = folder / "huge.json";
    ASSERT_TRUE(FileIO::WriteText(huge, "{"));
    // One byte over the limit is the smallest size that must be refused. The content is no valid
    // JSON either, so the size message shows that the size was checked first.
    std::filesystem::resize_file(huge, InputScript::kMaxFileBytes + 1);  // sparse: quick to make
    std::string error;
    EXPECT_FALSE(InputScript::LoadFile(huge.string(), error));
    EXPECT_NE(error.find("larger than the limit of 16777216 bytes"), std::string::npos) << error;

    std::string members;
    // The text starts with a comma, so it can follow an existing member both inside the action and
    // at the top level of the script.
    for (int i = 0; i < 3000; ++i) members += ", \"m" + std::to_string(i) + "\": 1";
    const std::string name(1 << 20, 'n');
    auto script = InputScript::Parse(
        R"({"actions": [{"frame": 1, "do": "tap", "node": ")" + name + "\"" + members + "}]" + members + "}",
        "noisy.json", error);
    ASSERT_TRUE(script) << error;
    const std::string described = script->actions()[0].Describe();
    EXPECT_LT(described.size(), 300u);
    EXPECT_NE(described.find("... (1048576 bytes)"), std::string::npos) << described;
    // The members appear twice, 3000 in the action and 3000 at the top level, which makes 6000
    // warnings. Ten are written out and one line counts the other 5990, hence at most 11.
    EXPECT_LE(CountLogs(LogType::Warning), 11);
    EXPECT_LT(support::LongestLog(logs_, LogType::Warning), 400u);
    EXPECT_TRUE(Logged(LogType::Warning, "noisy.json: 5990 more warnings of the kind \"unknown member\" not shown"));

    // The tap on that name says why it missed in a line of bounded length.
    logs_.clear();
    // The script is moved into the player, so it must not be read after this; its description was
    // copied out earlier.
    InputScriptPlayer::Instance()->Play(std::move(*script));
    engine_->RunFrames(2);
    ASSERT_TRUE(Logged(LogType::Warning, "no active object at that path"));
    // Checks lines of every level, since the player's own line about running the action names the
    // node too.
    for (const auto& line : logs_) EXPECT_LT(line.text.size(), 400u) << line.text.substr(0, 100);
}

// Durations are read into floats and said as written, not as the doubles the floats widen to.
TEST_F(InputScripts, DurationsAreDescribedAsWritten) {
    std::string error;
    auto script = InputScript::Parse(R"({"actions": [
        {"at": 1, "do": "joystick", "direction": [1, -0.032], "seconds": 0.2},
        {"at": 2, "do": "pan", "from": [0, 0], "to": [1, 1], "seconds": 0.167},
        {"at": 3, "do": "pinch", "point": [5, 5], "fromDistance": 1, "toDistance": 2, "seconds": 0.1}
    ]})", "input.json", error);
    ASSERT_TRUE(script) << error;
    ASSERT_EQ(script->actions().size(), 3u);
    // As a float 0.2 is nearest to 0.200000003, and that longer number would show if the widened
    // value were printed with enough digits.
    EXPECT_EQ(script->actions()[0].Describe(), "joystick (1, -0.032) for 0.2 s");
    EXPECT_EQ(script->actions()[1].Describe(), "pan (0, 0) -> (1, 1) in 0.167 s");
    EXPECT_EQ(script->actions()[2].Describe(), "pinch at (5, 5) 1 -> 2 in 0.1 s");
}

}  // namespace
