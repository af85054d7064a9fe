// The bundled input script content/input/first-minutes.json: the first minutes of a new save
// played as a person would (the tutorial's opening, the first five pieces placed, the tutorial's
// first guest served, the card draw it opens taken, and two more guests served and paid), replayed here on the bundled content with the game's default seed.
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
#include "data/Port.h"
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
#include "simulation/ports/GuidePort.h"
#include "support/BundledScene1.h"
#include "support/RestaurantFixture.h"
#include "upgrades/UIDrawCard.h"

namespace {

constexpr const char* kScript = "input/first-minutes.json";
// The tutorial overlay's "next" button.
constexpr const char* kNextButton = "UIMain/ShowLayer/UIGuide/NextBtn";
// The card draw's buttons.
constexpr const char* kDrawBtn = "UIMain/ShowLayer/UIDrawCard/BasePanel/DrawBtn";
constexpr const char* kGetBtn = "UIMain/ShowLayer/UIDrawCard/ChoosePanel/BottomArea/GetBtn";
constexpr const char* kRefuseBtn = "UIMain/ShowLayer/UIDrawCard/ChoosePanel/BottomArea/RefuseBtn";
// The payments the recording plays for, and the longest it may take.
constexpr int kPayments = 3;
constexpr std::int64_t kLongestRun = 60 * 60 * 10;

float Flat(const glm::vec3& a, const glm::vec3& b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

class FirstMinutesPlayTest : public RestaurantFixture {
protected:
    void SetUp() override {
        seed = 1;  // the built game's default
        tutorial = true;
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
        float best = Flat(player->transform()->position(), target);
        int stalls = 0, asides = 0;
        while (!Near(player, target, arrive)) {
            if (frame() >= until) {
                lastFailure = "the walk took too long";
                return false;
            }
            // Frozen on the way (a lift, an order, a set-down): the walk is over.
            if (!PlayerCanMove()) {
                lastFailure = "the player was stopped on the way";
                return false;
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
            glm::vec2 way = ScreenWay(from, aim);
            if (!(glm::length(way) > 0.0f)) break;
            // Short holds near the end, so the walk stops where it should.
            const float distance = Flat(aim, from) - (last ? arrive * 0.5f : 0.0f);
            int frames = std::clamp(static_cast<int>(distance / speed * 60.0f), 1, 12);
            // Something in the way (a box, a guest): round it, by one side and then the other,
            // wider each time.
            if (stalls >= 2) {
                ++asides;
                stalls = 0;
                const glm::vec2 ahead(aim.x - from.x, aim.z - from.z);
                const glm::vec2 forward = glm::length(ahead) > 0.0f ? glm::normalize(ahead) : glm::vec2(1.0f, 0.0f);
                const glm::vec2 side = glm::vec2(-forward.y, forward.x) * (asides % 2 ? 1.0f : -1.0f);
                const float wide = 1.5f + 0.5f * static_cast<float>((asides - 1) / 2);
                const glm::vec3 out = from + glm::vec3(side.x, 0.0f, side.y) * wide;
                const glm::vec3 past = out + glm::vec3(forward.x, 0.0f, forward.y) * 2.0f;
                Straight(out, until);
                Straight(past, until);
                best = std::min(best, Flat(player->transform()->position(), target));
                if (asides > 8) {
                    lastFailure = "the way is blocked";
                    return false;
                }
                continue;
            }
            Hold(way, frames);
            const float now = Flat(player->transform()->position(), target);
            if (now < best - 0.05f) {
                best = now;
                stalls = 0;
            } else {
                ++stalls;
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
    // Where the target is seen from the player on the screen, as a thumb would push.
    static glm::vec2 ScreenWay(const glm::vec3& from, const glm::vec3& aim) {
        glm::vec2 way(aim.x - from.x, aim.z - from.z);
        if (const engine::Camera* camera = engine::Camera::main()) {
            const glm::vec3 a = camera->WorldToScreenPoint(from);
            const glm::vec3 b = camera->WorldToScreenPoint(glm::vec3(aim.x, from.y, aim.z));
            if (a.z > 0.0f && b.z > 0.0f) way = glm::vec2(b.x - a.x, b.y - a.y);
        }
        const float length = glm::length(way);
        return length > 0.0f ? way / length : glm::vec2(0.0f);
    }
    // Straight toward the point, as far as the way lets the player go.
    void Straight(const glm::vec3& point, std::int64_t until) {
        engine::SceneObject* player = PlayerObject();
        const float speed = PlayerMove::Instance() ? PlayerMove::Instance()->_moveSpeed : 3.5f;
        float best = Flat(player->transform()->position(), point);
        int stalls = 0;
        while (best > 0.3f && stalls < 2 && frame() < until && PlayerCanMove()) {
            const glm::vec3 from = player->transform()->position();
            const glm::vec2 way = ScreenWay(from, point);
            if (!(glm::length(way) > 0.0f)) return;
            Hold(way, std::clamp(static_cast<int>(Flat(point, from) / speed * 60.0f), 1, 12));
            const float now = Flat(player->transform()->position(), point);
            stalls = now < best - 0.05f ? 0 : stalls + 1;
            best = std::min(best, now);
        }
    }
    // One recorded hold of the stick, played to its end.
    void Hold(const glm::vec2& way, int frames) {
        Record({{"do", "joystick"}, {"direction", {Round(way.x), Round(way.y)}}, {"seconds", Round(frames / 60.0f)}});
        StepFrames(1);
        StepUntil([] { return !engine::InputDriver::busy(); }, 120, "the hold");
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
            if (recording_) TapButton(kNextButton);
        }
        CreateExpressBox* boxes = CreateExpressBox::Instance();
        PlayerTrigger* hands = Hands();
        engine::SceneObject* opener = Find("OpenFurniture");
        if (!boxes || !hands || !opener) return false;
        if (!Wait([&] { return boxes->_sceneEBoxList.size() == 5; }, 600, "five boxes")) return false;
        for (int piece = 1; piece <= 5; ++piece) {
            ExpressBox* box = boxes->_sceneEBoxList.front().Get();
            // Each walk ends where the player is stopped; the waits tell whether it got there.
            if (!hands->_ebox) {
                if (!box) return false;
                WalkTo(box->transform()->position(), 0.1f, 60 * 20);
            }
            if (!Wait([&] { return hands->_ebox && hands->_furnitureTarget && PlayerCanMove(); }, 400, "the lift"))
                return false;
            FurnitureTarget* slot = hands->_furnitureTarget.Get();
            const bool walked = WalkTo(opener->transform()->position(), 0.2f, 60 * 20);
            const std::string why = walked ? "" : lastFailure;
            if (!Wait([&] { return !hands->_ebox && PlayerCanMove(); }, 400, "the box opened")) {
                lastFailure += "; the walk: " + why;
                return false;
            }
            if (!slot) return false;
            WalkTo(slot->transform()->position(), 0.3f, 60 * 20);
            if (!Wait([&] { return slot->_isUnlock && PlayerCanMove(); }, 60 * 40, "the piece set down")) return false;
        }
        while (payments < kPayments && frame() < kLongestRun) {
            // The card draw stops the game until its cards are taken.
            if (const UIDrawCard* draw = UIDrawCard::inst(); draw && draw->showing()) {
                TakeCards(*draw);
                continue;
            }
            // A tutorial dialogue that holds the player: read it, then tap it away.
            if (Port<GuidePort>::Get().Active() && !PlayerCanMove() && !hands->_isCooking) {
                StepSeconds(2.0);
                if (Port<GuidePort>::Get().Active() && !PlayerCanMove() && !hands->_isCooking) TapButton(kNextButton);
                continue;
            }
            PlayerTurn();
        }
        if (payments < kPayments) {
            lastFailure += "; paid " + std::to_string(payments) + ", the player " +
                           (PlayerCanMove() ? "free" : "frozen") + ", the tutorial overlay " +
                           (Port<GuidePort>::Get().Active() ? "shown" : "hidden") + ", draws taken " +
                           std::to_string(User()->drawCard()) + ", frame " + std::to_string(frame()) + ", turns";
            for (const auto& [turn, n] : turns) lastFailure += " " + std::string(TurnName(static_cast<Turn>(turn))) + "=" + std::to_string(n);
        }
        return payments >= kPayments;
    }

    // One step of the card draw as a person takes it: read, draw, then take the cards without
    // watching the advert (the free card when the advert face is up).
    void TakeCards(const UIDrawCard& draw) {
        StepFrames(60);  // game time stands still here: count frames
        if (!draw.showing()) return;
        switch (draw.stage()) {
            case UIDrawCard::Stage::WaitDraw:
                TapButton(kDrawBtn);
                break;
            case UIDrawCard::Stage::Choosing:
            case UIDrawCard::Stage::Revealed:
                TapButton(draw.advertFace() ? kRefuseBtn : kGetBtn);
                break;
            default:
                break;  // the cards flying or going: wait
        }
    }

    int payments = 0;
    bool recording_ = false;
    nlohmann::json actions_ = nlohmann::json::array();

private:
    int paidId_ = 0;
};

TEST_F(FirstMinutesPlayTest, TheBundledScriptPlacesTheFirstPiecesTakesTheCardsAndServesThreeGuests) {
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
                          "three guests paid"));
    EXPECT_GE(User()->drawCard(), 1) << "the card draw was taken and closed";
    const std::vector<int>* placed = Economy()->_unlockFurnitureDic->get("scene1");
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->size(), 5u);
    EXPECT_GT(Economy()->Money(), 0);
    EXPECT_EQ(Errors(), 0) << ErrorText();
}

}  // namespace
