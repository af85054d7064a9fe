// The settings screen and the developer tools played on the bundled content by input alone:
// the switches kept across a restart, the hidden gesture opening the test panel and its grants
// showing in the restaurant, and the video tool of a listed device switching adverts off.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/GameData.h"
#include "data/UserData.h"
#include "devtools/UIEditorTool.h"
#include "devtools/UIVideoTool.h"
#include "engine/audio/AudioSource.h"
#include "engine/frame/Time.h"
#include "engine/input/InputDriver.h"
#include "engine/native/NativeBridge.h"
#include "engine/system/Application.h"
#include "engine/system/StoredSettings.h"
#include "engine/ui/Text.h"
#include "platform/NativeAnalyticsManager.h"
#include "platform/NativeStandIns.h"
#include "screens/UIMain.h"
#include "screens/UISetting.h"
#include "services/MyAds.h"
#include "simulation/AudioManager.h"
#include "simulation/FurnitureTarget.h"
#include "simulation/GameManager.h"
#include "simulation/GuestController.h"
#include "simulation/House.h"
#include "simulation/NoviceController.h"
#include "simulation/PlayerMove.h"
#include "support/PlayFixture.h"

namespace {

// Paths of objects in the scene tree. The tests append "/Panel/" and a button name to the last
// three to reach single controls.
constexpr const char* kSettingBtn = "UIMain/ShowLayer/UIGame/TopPanel/SettingBtn";
constexpr const char* kSetting = "UIMain/ShowLayer/UISetting";
constexpr const char* kPanel = "UIMain/ShowLayer/UIEditorTool";
constexpr const char* kVideo = "UIMain/ShowLayer/UIVideoTool";

// Helpers shared by the tests below. The three aliases after the class name this same fixture, so
// the tests are reported as separate suites without separate classes.
class DeveloperToolsPlay : public PlayFixture {
protected:
    bool Shown(const char* path) const {
        const engine::SceneObject* o = Find(path);
        // Takes the parents into account: a button that is active itself still counts as hidden
        // while its screen is closed. A path that is not found counts as hidden too.
        return o && o->activeInHierarchy();
    }
    static bool ChildShown(const char* button, const char* child) {
        const engine::SceneObject* o =
            engine::SceneObject::Find(std::string(kSetting) + "/Panel/" + button + "/" + child);
        // Looks at the child's own switch alone, because On and Off are alternatives under one
        // button and exactly that choice is being tested.
        return o && o->activeSelf();
    }
    void TapAndSettle(const std::string& path) {
        // A fatal failure leaves this helper only, which is why callers wrap it in
        // ASSERT_NO_FATAL_FAILURE to stop as well. The six frames let the screen react before the
        // next check.
        ASSERT_TRUE(Tap(path));
        StepFrames(6);
    }
    void OpenSettings() {
        ASSERT_NO_FATAL_FAILURE(TapAndSettle(kSettingBtn));
        ASSERT_TRUE(Shown(kSetting));
    }
    // The default direction list from a spot above the settings panel: left, right, left, right,
    // up, down, up.
    void TapTheGesture() {
        // Eight taps give seven directions, since each is read from one tap to the next. In x, 500
        // to 400 is left, then 600 right, 300 left and 700 right; in y, 1750 to 1800 is up, then
        // 1700 down and 1780 up. A changed point can turn two directions at once.
        for (const glm::vec2 p :
             {glm::vec2(500, 1750), glm::vec2(400, 1750), glm::vec2(600, 1750), glm::vec2(300, 1750),
              glm::vec2(700, 1750), glm::vec2(700, 1800), glm::vec2(700, 1700), glm::vec2(700, 1780)}) {
            ASSERT_TRUE(TapAt(p));
            StepFrames(6);
        }
    }
    static bool PlayerFrozen() {
        const PlayerMove* player = PlayerMove::Instance();
        // Without a player the answer is false, so a test that expects a frozen player also proves
        // that there is one.
        return player && !player->_canMove;
    }
};

using SettingsPlayTest = DeveloperToolsPlay;
using DeveloperPanelPlayTest = DeveloperToolsPlay;
using VideoToolPlayTest = DeveloperToolsPlay;

TEST_F(SettingsPlayTest, SwitchesFollowTheTapsAndAreKeptAcrossARestart) {
    ASSERT_TRUE(BootToPlay());
    AudioManager* audio = AudioManager::Instance();
    // The test relies on both switches being on at the first start; the taps below would otherwise
    // turn them the wrong way round.
    ASSERT_TRUE(audio->IsMusic() && audio->IsSound());
    ASSERT_TRUE(audio->_bgm->isPlaying());
    ASSERT_NO_FATAL_FAILURE(OpenSettings());
    // The player cannot move while the settings are open. Closing them further down must give the
    // movement back.
    EXPECT_TRUE(PlayerFrozen());
    EXPECT_TRUE(ChildShown("MusicBtn", "On"));
    EXPECT_FALSE(ChildShown("MusicBtn", "Off"));
    EXPECT_EQ(Find(std::string(kSetting) + "/Panel/UidText")->GetComponent<engine::Text>()->text(),
              platform::NativeAnalyticsManager::kDefaultDeviceId);

    ASSERT_NO_FATAL_FAILURE(TapAndSettle(std::string(kSetting) + "/Panel/MusicBtn"));
    ASSERT_NO_FATAL_FAILURE(TapAndSettle(std::string(kSetting) + "/Panel/SoundBtn"));
    EXPECT_FALSE(audio->IsMusic());
    EXPECT_FALSE(audio->_bgm->isPlaying()) << "the music stops";
    EXPECT_FALSE(audio->IsSound());
    EXPECT_TRUE(ChildShown("MusicBtn", "Off"));
    EXPECT_FALSE(ChildShown("MusicBtn", "On"));
    // The user record stores the switches as numbers, 0 for off.
    EXPECT_EQ(User()->setupMusic(), 0);
    EXPECT_EQ(User()->setupSound(), 0);
    EXPECT_FALSE(User()->needsave()) << "written at the tap";
    ASSERT_NO_FATAL_FAILURE(TapAndSettle(std::string(kSetting) + "/Panel/CopyUidBtn"));
    EXPECT_EQ(engine::Application::systemCopyBuffer(), platform::NativeAnalyticsManager::kDefaultDeviceId);
    // No privacy address is set: nothing opens.
    ASSERT_NO_FATAL_FAILURE(TapAndSettle(std::string(kSetting) + "/Panel/PrivacyPolicyBtn"));
    EXPECT_TRUE(engine::Application::openedURLs().empty());
    ASSERT_NO_FATAL_FAILURE(TapAndSettle(std::string(kSetting) + "/Panel/CloseBtn"));
    EXPECT_FALSE(Shown(kSetting));
    EXPECT_FALSE(PlayerFrozen());

    Restart(true);
    ASSERT_TRUE(BootToPlay());
    // Fetched again because the earlier pointer belongs to the game before the restart.
    audio = AudioManager::Instance();
    EXPECT_FALSE(audio->IsMusic()) << "kept";
    EXPECT_FALSE(audio->IsSound()) << "kept";
    EXPECT_FALSE(audio->_bgm->isPlaying());
    // The captions are checked after the restart too: the screen has to be drawn from the kept
    // values, not from its initial look.
    ASSERT_NO_FATAL_FAILURE(OpenSettings());
    EXPECT_TRUE(ChildShown("MusicBtn", "Off"));
    ASSERT_NO_FATAL_FAILURE(TapAndSettle(std::string(kSetting) + "/Panel/MusicBtn"));
    ASSERT_NO_FATAL_FAILURE(TapAndSettle(std::string(kSetting) + "/Panel/SoundBtn"));
    EXPECT_TRUE(audio->IsMusic());
    EXPECT_TRUE(audio->_bgm->isPlaying()) << "the music starts again";
    EXPECT_TRUE(audio->IsSound());
    // The address is read at the tap, so setting it while the screen is open is enough. The same
    // button opened nothing before.
    engine::StoredSettings::SetString(UISetting::kPrivacyUrlKey, "https://example.invalid/privacy");
    ASSERT_NO_FATAL_FAILURE(TapAndSettle(std::string(kSetting) + "/Panel/PrivacyPolicyBtn"));
    ASSERT_EQ(engine::Application::openedURLs().size(), 1u);

    // The second restart covers the way back: switches turned on again must be kept just as the
    // off state was.
    Restart(true);
    ASSERT_TRUE(BootToPlay());
    EXPECT_TRUE(AudioManager::Instance()->IsMusic());
    EXPECT_TRUE(AudioManager::Instance()->IsSound());
    EXPECT_EQ(Errors(), 0) << ErrorText();
}

TEST_F(DeveloperPanelPlayTest, TheGestureOpensThePanelWhoseGrantsShowInTheRestaurant) {
    ASSERT_TRUE(BootToPlay());
    ASSERT_NO_FATAL_FAILURE(OpenSettings());
    const std::string tool = std::string(kSetting) + "/Panel/ToolBtn";
    EXPECT_FALSE(Shown(tool.c_str()));
    // Hidden, the button opens nothing even when pressed by other means than a tap.
    UIMain::inst()->Setting()->_toolBtn->Press();
    StepFrames(2);
    EXPECT_FALSE(Shown(kPanel));
    ASSERT_NO_FATAL_FAILURE(TapTheGesture());
    // The button has to be visible before it is tapped, as the tap goes through input and not
    // straight to the handler.
    ASSERT_TRUE(Shown(tool.c_str())) << "revealed";
    ASSERT_NO_FATAL_FAILURE(TapAndSettle(tool));
    ASSERT_TRUE(Shown(kPanel));

    // Money: typed, granted, counted up on the HUD.
    const int money = Economy()->Money();
    ASSERT_TRUE(engine::InputDriver::Type(std::string(kPanel) + "/Panel/MoneyText", "500"));
    ASSERT_NO_FATAL_FAILURE(TapAndSettle(std::string(kPanel) + "/Panel/AddMoneyBtn"));
    EXPECT_EQ(Economy()->Money(), money + 500);

    // A table card: the table stands at once, with no delivery box, and guests may use it.
    const House* house = GameManager::Instance()->house();
    ASSERT_NE(house, nullptr);
    // The slot with id 8 must exist and still be locked, otherwise the unlock below would prove
    // nothing. The iterator is used again after the card has been granted.
    const auto slot = house->_furnitureDic.find(8);
    ASSERT_NE(slot, house->_furnitureDic.end());
    ASSERT_FALSE(slot->second->_isUnlock);
    ASSERT_TRUE(engine::InputDriver::Type(std::string(kPanel) + "/Panel/NeedCardText", "8"));
    ASSERT_NO_FATAL_FAILURE(TapAndSettle(std::string(kPanel) + "/Panel/NeedCardBtn"));
    EXPECT_TRUE(slot->second->_isUnlock);
    EXPECT_TRUE(slot->second->gameObject()->activeInHierarchy());
    const GuestController* guests = GuestController::Instance();
    // Compares the objects themselves, so the list must hold this very table and not just one with
    // equal data.
    EXPECT_TRUE(std::any_of(guests->_unlockTableList.begin(), guests->_unlockTableList.end(), [&](const auto& table) {
        return table.Get() == slot->second.Get();
    })) << "a table the guests may use";
    // The economy keeps the placed ids per restaurant. This is a third place that has to agree
    // with the slot in the house and the guests' list.
    const std::vector<int>* placed = Economy()->_unlockFurnitureDic->get("scene1");
    ASSERT_NE(placed, nullptr);
    EXPECT_NE(std::find(placed->begin(), placed->end(), 8), placed->end());
    // The same id again is refused with its toast.
    ASSERT_NO_FATAL_FAILURE(TapAndSettle(std::string(kPanel) + "/Panel/NeedCardBtn"));
    EXPECT_EQ(UIMain::inst()->_uiFailHint->_hintText->text(), UIEditorTool::kCardDrawn);

    // Saved: the next start finds the money and the table.
    ASSERT_NO_FATAL_FAILURE(TapAndSettle(std::string(kPanel) + "/Panel/CloseBtn"));
    ASSERT_NO_FATAL_FAILURE(TapAndSettle(std::string(kSetting) + "/Panel/CloseBtn"));
    Restart(true);
    ASSERT_TRUE(BootToPlay());
    // The house, slot and guests from before the restart are not used again; everything is fetched
    // anew from the restarted game.
    EXPECT_EQ(Economy()->Money(), money + 500);
    EXPECT_TRUE(GameManager::Instance()->house()->_furnitureDic.at(8)->_isUnlock);
    // The tool button was pressed while revealed: remembered, shown at once.
    ASSERT_NO_FATAL_FAILURE(OpenSettings());
    EXPECT_TRUE(Shown(tool.c_str()));
    EXPECT_EQ(Errors(), 0) << ErrorText();
}

TEST_F(VideoToolPlayTest, AListedDeviceSwitchesAdvertsOffAndAddsMoney) {
    const std::string device = "listed-device-7";
    // Works on a copy of the served configuration and replaces just its uid list, so the rest of
    // the game starts as usual. The device stands second, which shows that the whole list is
    // searched.
    nlohmann::json config = nlohmann::json::parse(*Served("en_android/game.json"));
    config["uid"] = nlohmann::json::array({"someone-else", device});
    Serve("en_android/game.json", config.dump());
    // The list and the device id must both be in place before the boot, because the match between
    // them decides whether the button appears.
    platform::NativeStandIns::analytics().SetAnswer("GetDeviceId", device);
    ASSERT_TRUE(BootToPlay());
    ASSERT_NO_FATAL_FAILURE(OpenSettings());
    const std::string button = std::string(kSetting) + "/Panel/VideoToolBtn";
    // Visible without the gesture; being listed is enough.
    ASSERT_TRUE(Shown(button.c_str()));
    ASSERT_NO_FATAL_FAILURE(TapAndSettle(button));
    ASSERT_TRUE(Shown(kVideo));
    // The pointer is kept so that the same caption can be read again after the tap, when it must
    // have changed.
    const engine::Text* caption = Find(std::string(kVideo) + "/Panel/VideoBtn/Text")->GetComponent<engine::Text>();
    EXPECT_EQ(caption->text(), UIEditorTool::kAdsOnCaption);

    const int money = Economy()->Money();
    ASSERT_TRUE(engine::InputDriver::Type(std::string(kVideo) + "/Panel/MoneyText", "1200"));
    ASSERT_NO_FATAL_FAILURE(TapAndSettle(std::string(kVideo) + "/Panel/AddMoneyBtn"));
    EXPECT_EQ(Economy()->Money(), money + 1200);

    ASSERT_NO_FATAL_FAILURE(TapAndSettle(std::string(kVideo) + "/Panel/VideoBtn"));
    MyAds* ads = MyAds::Instance();
    EXPECT_FALSE(ads->isVideoPlayerAdsOn);
    EXPECT_EQ(caption->text(), UIEditorTool::kAdsOffCaption);
    // The next rewarded advert is skipped: granted at once, nothing asked of the native layer.
    ads->_showAds = ads->_showRewardAds = true;
    int granted = 0;
    ads->SetRewardHandler(ERewardAdsCallBack::ExtraCard, [&granted] { ++granted; });
    // Counted beforehand, since the log may already hold calls. An equal number afterwards means
    // that the native layer was not asked.
    const std::size_t calls = engine::NativeBridge::Instance().callLog().CallsTo("OnShowRewardedAd").size();
    ads->OnShowRewardAds(ERewardAdsCallBack::ExtraCard, nullptr);
    // A few frames give a delayed grant or native call time to show up. The count of exactly 1
    // also rules out a reward granted twice.
    StepFrames(3);
    EXPECT_EQ(granted, 1);
    EXPECT_EQ(engine::NativeBridge::Instance().callLog().CallsTo("OnShowRewardedAd").size(), calls);
    EXPECT_EQ(Errors(), 0) << ErrorText();
}

TEST_F(VideoToolPlayTest, AnUnlistedDeviceNeverSeesTheButton) {
    ASSERT_TRUE(BootToPlay());
    ASSERT_NO_FATAL_FAILURE(OpenSettings());
    // The configuration and device id are left as they are here, so this is the counterpart to the
    // listed device above: the settings open, but the button stays hidden.
    EXPECT_FALSE(Shown((std::string(kSetting) + "/Panel/VideoToolBtn").c_str()));
    EXPECT_EQ(Errors(), 0) << ErrorText();
}

}  // namespace

namespace {

TEST_F(DeveloperPanelPlayTest, ItsSwitchesSpeedsAndScoreButtonFollowTheTaps) {
    ASSERT_TRUE(BootToPlay());
    ASSERT_NO_FATAL_FAILURE(OpenSettings());
    ASSERT_NO_FATAL_FAILURE(TapTheGesture());
    ASSERT_NO_FATAL_FAILURE(TapAndSettle(std::string(kSetting) + "/Panel/ToolBtn"));
    ASSERT_TRUE(Shown(kPanel));
    const std::string panel = std::string(kPanel) + "/Panel/";
    // Looks the text up at each call and returns a copy, so every check sees the caption as it is
    // at that moment.
    const auto caption = [&](const char* button) {
        return Find(panel + button + "/Text")->GetComponent<engine::Text>()->text();
    };
    EXPECT_EQ(caption("NoviceBtn"), UIEditorTool::kNoviceOffCaption) << "play tests start with the tutorial off";
    EXPECT_EQ(caption("AdsBtn"), UIEditorTool::kAdsOnCaption);

    ASSERT_NO_FATAL_FAILURE(TapAndSettle(panel + "AdsBtn"));
    // This button turns a different switch from the one of the video tool, yet adverts count as
    // bypassed here too.
    EXPECT_FALSE(MyAds::Instance()->_adsSwitch);
    EXPECT_TRUE(MyAds::Instance()->Bypassed());
    EXPECT_EQ(caption("AdsBtn"), UIEditorTool::kAdsOffCaption);
    // Pressed twice, on and off again, so the rest of the test runs with the tutorial off as it
    // began.
    ASSERT_NO_FATAL_FAILURE(TapAndSettle(panel + "NoviceBtn"));
    EXPECT_TRUE(NoviceController::Instance()->isOpenNovice);
    EXPECT_EQ(caption("NoviceBtn"), UIEditorTool::kNoviceOnCaption);
    ASSERT_NO_FATAL_FAILURE(TapAndSettle(panel + "NoviceBtn"));
    EXPECT_FALSE(NoviceController::Instance()->isOpenNovice);

    // The game speed: 1 - 0.5 - 0.5 stands still, a further cut stays at 0.
    for (const float expected : {0.5f, 0.0f, 0.0f}) {
        ASSERT_NO_FATAL_FAILURE(TapAndSettle(panel + "CutGameSpeedBtn"));
        // The taps still work at speed 0, because the test steps whole frames and does not wait
        // for game time to pass.
        EXPECT_FLOAT_EQ(engine::Time::timeScale(), expected);
    }
    // Two steps of 0.5 from 0 lead back to the normal speed of 1. Had the extra cut above gone
    // below 0, the result here would be 0.5.
    ASSERT_NO_FATAL_FAILURE(TapAndSettle(panel + "AddGameSpeedBtn"));
    ASSERT_NO_FATAL_FAILURE(TapAndSettle(panel + "AddGameSpeedBtn"));
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
    PlayerMove* player = PlayerMove::Instance();
    const float speed = player->_moveSpeed;
    ASSERT_NO_FATAL_FAILURE(TapAndSettle(panel + "AddSpeedBtn"));
    EXPECT_FLOAT_EQ(player->_moveSpeed, speed + 2.0f);
    // Eight cuts are more than the raised speed needs to reach the floor, so the last ones show
    // that it stays at 0.
    for (int i = 0; i < 8; ++i) ASSERT_NO_FATAL_FAILURE(TapAndSettle(panel + "CutSpeedBtn"));
    EXPECT_FLOAT_EQ(player->_moveSpeed, 0.0f) << "never below 0";

    // The score button: put on the HUD once, however often the panel's button is pressed.
    engine::Button* score = UIMain::inst()->_uiGame->_cardGmBtn.Get();
    ASSERT_NE(score, nullptr);
    ASSERT_FALSE(score->gameObject()->activeSelf());
    // The number of listeners is compared, not just visibility: a second press that added another
    // listener would leave the button looking right but run its action twice per tap.
    const int listeners = score->onClick().listenerCount();
    ASSERT_NO_FATAL_FAILURE(TapAndSettle(panel + "CardBtn"));
    ASSERT_NO_FATAL_FAILURE(TapAndSettle(panel + "CardBtn"));
    EXPECT_TRUE(score->gameObject()->activeSelf());
    EXPECT_EQ(score->onClick().listenerCount(), listeners + 1);
    EXPECT_EQ(Errors(), 0) << ErrorText();
}

}  // namespace
