// The bundled input script content/input/first-minutes.json: the first minutes of a new save
// played as a person would (the tutorial's opening, the first five pieces placed, the first
// guests served and paid), replayed here on the bundled content with the game's default seed.
//
// The script is made by this file too: with RESTAURANT_RECORD_INPUT=<path> set, the recorder
// plays the same turns as the play tests' player, but every move and tap goes through the input
// script player as one recorded action, and the actions are written to <path>. The run is
// deterministic, so the replay takes the same way frame by frame.
#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "data/GameData.h"
#include "engine/input/InputDriver.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputScriptPlayer.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/render/Camera.h"
#include "engine/system/Log.h"
#include "simulation/CameraController.h"
#include "simulation/CreateExpressBox.h"
#include "simulation/ExpressBox.h"
#include "simulation/Food.h"
#include "simulation/FurnitureTarget.h"
#include "simulation/Guest.h"
#include "simulation/NoviceController.h"
#include "simulation/PlayerMove.h"
#include "simulation/PlayerTrigger.h"
#include "support/BundledScene1.h"
#include "support/RestaurantFixture.h"

namespace {

constexpr const char* kScript = "input/first-minutes.json";
// The payments the recording plays for, and the longest it may take.
constexpr int kPayments = 3;
constexpr std::int64_t kLongestRun = 60 * 60 * 5;

float Flat(const glm::vec3& a, const glm::vec3& b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

class FirstMinutesPlayTest : public RestaurantFixture {
protected:
    void SetUp() override {
        seed = 1;  // the built game's default
        RestaurantFixture::SetUp();
        paidId_ = engine::Log::Subscribe([this](const std::string& text, const std::string&, engine::LogType) {
            if (text.find("当前食物类型：") != std::string::npos) ++payments;
        });
    }
    void TearDown() override {
        engine::Log::Unsubscribe(paidId_);
        RestaurantFixture::TearDown();
    }

    // ---- Recording ----
    bool WalkTo(const glm::vec3& target, float arrive, int maxFrames) override {
        if (!recording_) return RestaurantFixture::WalkTo(target, arrive, maxFrames);
        engine::SceneObject* player = PlayerObject();
        const std::int64_t until = frame() + maxFrames;
        const float speed = PlayerMove::Instance() ? PlayerMove::Instance()->_moveSpeed : 3.5f;
        glm::vec3 lastAt = player->transform()->position();
        int stalls = 0;
        while (!Near(player, target, arrive)) {
            if (frame() >= until) {
                lastFailure = "the walk took too long";
                return false;
            }
            if (!PlayerCanMove()) {
                StepFrames(1);
                continue;
            }
            const glm::vec3 from = player->transform()->position();
            std::vector<glm::vec3> corners;
            if (!engine::NavigationSystem::Instance().CalculatePath(from, target, corners, 2.0f) || corners.size() < 2)
                corners = {from, target};
            glm::vec3 next = corners.back();
            for (std::size_t i = 1; i < corners.size(); ++i)
                if (Flat(corners[i], from) > 0.25f) {
                    next = corners[i];
                    break;
                }
            const bool last = Flat(next, corners.back()) < 1e-3f;
            const glm::vec3 aim = last ? target : next;
            glm::vec2 way(aim.x - from.x, aim.z - from.z);
            if (const engine::Camera* camera = engine::Camera::main()) {
                const glm::vec3 a = camera->WorldToScreenPoint(from);
                const glm::vec3 b = camera->WorldToScreenPoint(glm::vec3(aim.x, from.y, aim.z));
                if (a.z > 0.0f && b.z > 0.0f) way = glm::vec2(b.x - a.x, b.y - a.y);
            }
            if (!(glm::length(way) > 0.0f)) break;
            way = glm::normalize(way);
            // Short holds near the end, so the walk stops where it should.
            const float distance = Flat(aim, from) - (last ? arrive * 0.5f : 0.0f);
            const int frames = std::clamp(static_cast<int>(distance / speed * 60.0f), 1, 12);
            if (stalls > 0) way = glm::vec2(-way.y, way.x) * (stalls % 2 ? 1.0f : -1.0f);
            Record({{"do", "joystick"},
                    {"direction", {Round(way.x), Round(way.y)}},
                    {"seconds", Round(frames / 60.0f)}});
            StepFrames(1);
            StepUntil([] { return !engine::InputDriver::busy(); }, 60, "the hold");
            const glm::vec3 now = player->transform()->position();
            stalls = Flat(now, lastAt) < 0.01f ? stalls + 1 : 0;
            lastAt = now;
            if (stalls > 8) {
                lastFailure = "the way is blocked";
                return false;
            }
        }
        return true;
    }
    ::testing::AssertionResult TapButton(std::string_view path) override {
        if (!recording_) return RestaurantFixture::TapButton(path);
        Record({{"do", "tap"}, {"node", std::string(path)}});
        StepFrames(1);
        return ::testing::AssertionSuccess();
    }
    static double Round(float v) { return std::round(static_cast<double>(v) * 1000.0) / 1000.0; }
    // Plays the action in the next frame, as the script will.
    void Record(nlohmann::json action) {
        action["frame"] = frame() + 1;
        actions_.push_back(action);
        std::string error;
        auto one = engine::InputScript::Parse(nlohmann::json{{"actions", {action}}}.dump(), "recorder", error);
        ASSERT_TRUE(one) << error;
        engine::InputScriptPlayer::Instance()->Play(std::move(*one));
    }

    // ---- The way a person plays the first minutes ----
    bool Wait(const std::function<bool()>& done, int frames, const char* what) {
        const auto result = StepUntil(done, frames, what);
        if (!result) lastFailure = result.message();
        return bool(result);
    }
    bool PlayFirstMinutes() {
        engine::Scene* boot = engine_->scenes().LoadScene("Boot");
        if (!boot) return false;
        if (!Wait([] { return PlayerMove::Instance() && PlayerTrigger::Find() && gameRoot::inst() &&
                              gameRoot::inst()->loadingDone; },
                  1200, "play"))
            return false;
        // The two opening dialogues, each read before it is tapped away.
        for (int dialogue = 0; dialogue < 2; ++dialogue) {
            StepSeconds(2.0);
            if (recording_) TapButton("UIGuide/NextBtn");
        }
        CreateExpressBox* boxes = CreateExpressBox::Instance();
        PlayerTrigger* hands = Hands();
        engine::SceneObject* opener = Find("OpenFurniture");
        if (!boxes || !hands || !opener) return false;
        if (!Wait([&] { return boxes->_sceneEBoxList.size() == 5; }, 600, "five boxes")) return false;
        for (int piece = 1; piece <= 5; ++piece) {
            ExpressBox* box = boxes->_sceneEBoxList.front().Get();
            if (!box || !WalkTo(box->transform()->position(), 0.1f, 60 * 20)) return false;
            if (!Wait([&] { return hands->_ebox && hands->_furnitureTarget && PlayerCanMove(); }, 400, "the lift"))
                return false;
            FurnitureTarget* slot = hands->_furnitureTarget.Get();
            if (!WalkTo(opener->transform()->position(), 0.2f, 60 * 20)) return false;
            if (!Wait([&] { return !hands->_ebox && PlayerCanMove(); }, 400, "the box opened")) return false;
            if (!WalkTo(slot->transform()->position(), 0.3f, 60 * 20)) return false;
            if (!Wait([&] { return slot->_isUnlock; }, 600, "the piece set down")) return false;
        }
        while (payments < kPayments && frame() < kLongestRun) PlayerTurn();
        return payments >= kPayments;
    }

    int payments = 0;
    bool recording_ = false;
    nlohmann::json actions_ = nlohmann::json::array();

private:
    int paidId_ = 0;
};

TEST_F(FirstMinutesPlayTest, TheBundledScriptPlacesTheFirstPiecesAndServesTheFirstGuests) {
    if (const char* out = std::getenv("RESTAURANT_RECORD_INPUT")) {
        recording_ = true;
        ASSERT_TRUE(PlayFirstMinutes()) << lastFailure;
        std::ofstream file(out, std::ios::binary);
        file << "{\"actions\": [\n";
        for (std::size_t i = 0; i < actions_.size(); ++i)
            file << "  " << actions_[i].dump() << (i + 1 < actions_.size() ? ",\n" : "\n");
        file << "]}\n";
        GTEST_SKIP() << actions_.size() << " actions written to " << out << " at frame " << frame();
    }
    std::string error;
    auto script = engine::InputScript::LoadFile((bundled::ContentDir() / kScript).string(), error);
    ASSERT_TRUE(script) << error;
    ASSERT_TRUE(script->actions().back().frame);
    const std::int64_t lastFrame = *script->actions().back().frame;
    ASSERT_NE(engine_->scenes().LoadScene("Boot"), nullptr);
    engine::InputScriptPlayer::Instance()->Play(std::move(*script));
    ASSERT_TRUE(StepUntil([&] { return payments >= kPayments; }, static_cast<int>(lastFrame + 60 * 30),
                          "the first guests paid"));
    const std::vector<int>* placed = Economy()->_unlockFurnitureDic->get("scene1");
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->size(), 5u);
    EXPECT_GT(Economy()->Money(), 0);
    EXPECT_EQ(Errors(), 0) << ErrorText();
}

}  // namespace
