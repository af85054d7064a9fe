#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>
#include <glm/glm.hpp>

#include "engine/object/Handle.h"
#include "engine/object/SceneObject.h"
#include "engine/web/WebRequest.h"
#include "support/GameFixture.h"
#include "support/TempFolder.h"

class GameData;
class GPLocalizeMgr;
class UserData;
class XMLRoot;
class gameRoot;
namespace engine {
class Scene;
}

// Plays the game headless on the bundled content, the way a person would, frame by frame.
//
// Every web request is answered from memory at the next frame start: the content server's
// files (content/server/**, and the table package built from content/tables/<pkgver>/) under the
// fixture's content-server base, with a fixed "Date" header; anything else (the game server)
// fails as unreachable. No socket is opened and the wall clock plays no part, so the same seed
// gives the same run. Packaged files are the source tree's content/; the data folder is fresh.
//
//   TEST_F(SomethingPlayTest, ...) {
//       ASSERT_TRUE(BootToPlay());
//       ASSERT_TRUE(LoadRestaurant("scene1"));
//       ASSERT_TRUE(Tap("UIMain/UIGame/BtnUpgrade"));
//       EXPECT_TRUE(StepUntil([&] { return Economy()->Money() > 0; }, 600, "money earned"));
//   }
class PlayFixture : public GameFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // ---- What the run is served (change before BootToPlay) ----
    // The seed of engine::Random for the run (set again by Restart).
    std::int32_t seed = 20240601;
    // The "Date" header of every reply: the game clock's start.
    std::string serverDate = "Mon, 04 Jan 2027 09:00:00 GMT";
    // Replaces (or adds) a served file, by its path under the language folder's parent
    // ("en_android/game.json", "en_android/res/pkg/1/pkg.data").
    void Serve(const std::string& relative, std::string body);
    // That file's requests end as the transport failure (Timeout, ConnectionError...), or as
    // an HTTP error when `failure` is ProtocolError.
    void ServeFailure(const std::string& relative, engine::WebResult failure);
    // The served file, if any.
    const std::string* Served(const std::string& relative) const;
    // The content-server base the game is pointed at.
    static constexpr std::string_view kServerBase = "https://content.play.invalid";
    // URLs requested so far, in send order.
    const std::vector<std::string>& requests() const { return requests_; }
    int RequestCount(std::string_view fragment) const;

    // ---- Start ----
    // A new run starts with the tutorial on (its forced dialogues hold the player until they are
    // tapped away); play tests about other things start with it off, as the developer panel
    // switches it. Set before BootToPlay.
    bool tutorial = false;
    // Loads the boot scene and steps until the loading bar has ended and play has started.
    ::testing::AssertionResult BootToPlay(int maxFrames = 1200);
    // Loads a restaurant's scene bundle ("scene/<name>.se", through the tiered loader and the
    // versioned-resource table) into the running game and steps until its scene is there.
    ::testing::AssertionResult LoadRestaurant(const std::string& sceneName, int maxFrames = 300);
    // A fresh engine, the served files kept: a second run in the same test. With keepData the
    // data folder (saves, stored settings, download cache) stays, as for the player's next start.
    void Restart(bool keepData = false);

    // ---- Frames ----
    // Steps until the predicate holds (checked before each frame), at most maxFrames frames;
    // the failure says what did not hold, after how many frames and game seconds, the last
    // error and the last line logged.
    ::testing::AssertionResult StepUntil(const std::function<bool()>& done, int maxFrames,
                                         std::string_view what = "the condition");
    void StepFrames(int frames);
    // Steps until the scaled game time has advanced by that much (at most 1 000 000 frames).
    void StepSeconds(double seconds);
    std::int64_t frame() const;
    double gameTime() const;

    // ---- Input, through engine::InputDriver ----
    // Taps a UI node by name or path; false (the warning says why) when it isn't hit first.
    ::testing::AssertionResult Tap(std::string_view path);
    bool TapAt(const glm::vec2& screenPoint);
    // Holds the joystick (at the path, or the first active one) in a direction for the seconds.
    bool HoldJoystick(const glm::vec2& direction, float seconds, std::string_view joystickPath = {});
    // Holds the joystick toward the world point until the mover is within `arrive` metres of it
    // (on the ground plane) or goes; then lets go. The stick points where the target is seen from
    // the mover on the main camera's screen, or along world x / z without a camera.
    bool SteerToward(engine::SceneObject* mover, const glm::vec3& target, float arrive = 0.2f,
                     std::string_view joystickPath = {});
    // Within `arrive` of the target on the ground plane.
    static bool Near(const engine::SceneObject* mover, const glm::vec3& target, float arrive);

    // ---- Game state ----
    gameRoot* Root() const;
    XMLRoot* Tables() const;
    GameData* Economy() const;
    UserData* User() const;
    engine::Scene* SceneNamed(std::string_view name) const;
    engine::SceneObject* Find(std::string_view path) const { return engine::SceneObject::Find(path); }
    // Errors and exceptions logged since SetUp.
    int Errors() const;
    std::string ErrorText() const;

    std::filesystem::path DataFolder() const { return data_.Path(); }

private:
    struct Answer {
        std::string body;
        engine::WebResult failure = engine::WebResult::Success;
    };
    void StartRun(bool freshData);
    void StopRun();
    static void ResetProcessState();
    void InstallResponder();

    TempFolder data_{"restaurant-play"};
    // Path under "<base>/Corvanthelume/res/" -> what it answers.
    std::map<std::string, Answer, std::less<>> served_;
    std::vector<std::string> requests_;
    int responderId_ = 0;
};
