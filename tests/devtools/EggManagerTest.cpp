// The hidden gesture: which tap sequences reveal the settings screen's tool button, fingers that
// are no tap, the 3 s reveal and the remembered button across a restart.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devtools/EggManager.h"
#include "engine/input/Input.h"
#include "engine/object/SceneObject.h"
#include "engine/system/Application.h"
#include "engine/system/StoredSettings.h"
#include "engine/ui/Button.h"
#include "support/GameFixture.h"
#include "support/TempFolder.h"

namespace {

struct TapAt {
    float x;
    float y;
    // Game seconds waited before the tap.
    double after = 0.1;
};

// Each tap from the previous one as the default list names it: left, right, left, right, up,
// down, up.
const std::vector<TapAt> kRight = {{500, 500}, {400, 500}, {600, 500}, {300, 500},
                                   {700, 500}, {700, 600}, {700, 400}, {700, 700}};

std::vector<TapAt> With(std::vector<TapAt> taps, std::size_t index, TapAt tap) {
    taps[index] = tap;
    return taps;
}

std::vector<TapAt> Then(std::vector<TapAt> first, const std::vector<TapAt>& more) {
    first.insert(first.end(), more.begin(), more.end());
    return first;
}

class EggManagerTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        engine::StoredSettings::UseFolder(settings_.Path());
        engine::Application::SetProductName("Restaurant");
        buttonObject_ = engine::SceneObject::Create("ToolBtn");
        button_ = buttonObject_->AddComponent<engine::Button>();
        buttonObject_->SetActive(false);
    }
    void TearDown() override {
        engine::StoredSettings::UseFolder({});
        GameFixture::TearDown();
    }
    // A manager as the scene places it, armed by an opening of the settings screen.
    EggManager* Arm(bool remember) {
        engine::SceneObject* host = engine::SceneObject::Create("EggManager");
        host->SetActive(false);
        EggManager* egg = host->AddComponent<EggManager>();
        egg->Remember = remember;
        host->SetActive(true);
        egg->InitEggManager(button_);
        egg->SetWatching(true);
        return egg;
    }
    void Seconds(double s) {
        for (int i = 0, n = static_cast<int>(s * 60.0 + 0.5); i < n; ++i) engine_->Step();
    }
    void Play(EggManager* egg, const std::vector<TapAt>& taps) {
        for (const TapAt& tap : taps) {
            Seconds(tap.after);
            egg->Tap(tap.x, tap.y);
        }
    }
    bool Revealed() const { return buttonObject_->activeSelf(); }

    TempFolder settings_{"restaurant-egg"};
    engine::SceneObject* buttonObject_ = nullptr;
    engine::Button* button_ = nullptr;
};

TEST_F(EggManagerTest, OnlyTheRightEightTapsWithoutAPauseRevealTheButton) {
    struct Case {
        const char* what;
        std::vector<TapAt> taps;
        bool watching;
        bool revealed;
        std::size_t accepted;
    };
    const std::vector<Case> cases = {
        {"the right eight taps", kRight, true, true, 8},
        {"a tap on the same spot lies in every direction", std::vector<TapAt>(8, TapAt{300, 300}), true, true, 8},
        // The fifth tap after the pause starts a sequence of its own: taps 5 to 8 are its first four.
        {"a pause over 1 s before the fifth tap", With(kRight, 4, {700, 500, 1.2}), true, false, 4},
        {"a wrong eighth tap forgets the seven", With(kRight, 7, {700, 300}), true, false, 0},
        {"a wrong eighth tap, then the right eight", Then(With(kRight, 7, {700, 300}), kRight), true, true, 8},
        {"more taps after the eighth are ignored", Then(kRight, {{100, 100}, {900, 900}}), true, true, 8},
        {"the settings screen closed", kRight, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        buttonObject_->SetActive(false);
        EggManager* egg = Arm(false);
        egg->SetWatching(c.watching);
        Seconds(2.0);
        Play(egg, c.taps);
        EXPECT_EQ(Revealed(), c.revealed);
        EXPECT_EQ(egg->InputRight.size(), c.accepted);
        // The reveal lasts 3 s without Remember.
        Seconds(3.1);
        EXPECT_FALSE(Revealed());
        engine::SceneObject::Destroy(egg->gameObject());
        engine_->Step();
    }
}

TEST_F(EggManagerTest, TwoFingersOrAHeldFingerAreNoTap) {
    EggManager* egg = Arm(false);
    Seconds(2.0);
    engine::Input::InjectTouchDown(0, {500, 500});
    engine::Input::InjectTouchDown(1, {600, 600});
    engine_->Step();
    EXPECT_TRUE(egg->InputRight.empty()) << "two fingers";
    engine::Input::InjectTouchUp(1);
    engine_->Step();
    engine_->Step();
    EXPECT_TRUE(egg->InputRight.empty()) << "the finger left on the screen has not just touched down";
    engine::Input::InjectTouchUp(0);
    engine_->Step();
    engine_->Step();
    engine::Input::InjectTouchDown(0, {500, 500});
    engine_->Step();
    EXPECT_EQ(egg->InputRight.size(), 1u) << "one finger just down";
}

TEST_F(EggManagerTest, APressedButtonIsRememberedAcrossARestartOnlyWithRemember) {
    for (const bool remember : {false, true}) {
        SCOPED_TRACE(remember ? "Remember" : "no Remember");
        engine::StoredSettings::DeleteAll();
        buttonObject_->SetActive(false);
        EggManager* egg = Arm(remember);
        Seconds(2.0);
        Play(egg, kRight);
        ASSERT_TRUE(Revealed());
        button_->Press();
        Seconds(3.1);
        EXPECT_EQ(Revealed(), remember) << "3 s after the press";
        EXPECT_EQ(engine::StoredSettings::GetInt("Restaurant_egg"), remember ? 1 : 0);

        // The next start: a new manager, the screen opened again with its button hidden.
        engine::SceneObject::Destroy(egg->gameObject());
        engine_->Step();
        buttonObject_->SetActive(false);
        EggManager* next = Arm(remember);
        EXPECT_EQ(Revealed(), remember);
        EXPECT_EQ(next->EggShow, remember) << "a remembered button stops the watch";
        engine::SceneObject::Destroy(next->gameObject());
        engine_->Step();
    }
}

TEST_F(EggManagerTest, TheDirectionListIsASetting) {
    engine::StoredSettings::SetString(EggManager::kDirectionsKey, "RRRRRRR");
    EggManager* egg = Arm(false);
    Seconds(2.0);
    std::vector<TapAt> rightward;
    for (int i = 0; i < 8; ++i) rightward.push_back({100.0f + 50.0f * i, 500});
    Play(egg, rightward);
    EXPECT_TRUE(Revealed());
    // Anything but seven of L, R, U, D falls back on the default list.
    for (const char* bad : {"", "RRRRRR", "RRRRRRRR", "rrrrrrr", "RRRXRRR"}) {
        engine::StoredSettings::SetString(EggManager::kDirectionsKey, bad);
        EXPECT_EQ(EggManager::Directions(), EggManager::kDefaultDirections) << bad;
    }
}

}  // namespace
