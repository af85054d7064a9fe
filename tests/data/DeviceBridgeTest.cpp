// The device bridge's answers and the calls it makes into the native layer.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <any>

#include "core/BaseUI.h"
#include "core/UIMgr.h"
#include "data/DeviceUtil.h"
#include "data/RunState.h"
#include "engine/native/NativeBridge.h"
#include "engine/native/Permission.h"
#include "engine/object/SceneObject.h"
#include "platform/NativeDeviceUtil.h"
#include "platform/NativeStandIns.h"
#include "support/GameFixture.h"

namespace {

using engine::NativeBridge;
using engine::NativeCall;
using engine::NativeValue;

constexpr int kMax = std::numeric_limits<int>::max();

// The version text is read as digits in base 100, so 1.1.1 becomes 1 * 10000 + 1 * 100 + 1 =
// 10101. An empty part is dropped and takes no place, which is why 1..2 equals 1.2. A part that
// isn't a whole number counts 0 but keeps its place: 1.x.3 gives 10003, and 1.2b gives 100.
TEST(DeviceVersionCode, DottedVersionsAsOneNumber) {
    const std::vector<std::pair<std::string, int>> cases = {
        {"1.1.1", 10101},
        {"2.10", 210},
        {"1.2", 102},
        {"", 0},
        {"7", 7},
        {"1..2", 102},  // empty parts are dropped
        {".3.", 3},
        {"1.x.3", 10003},  // not a number counts 0
        {"1.2b", 100},
        {"21.47.48.36.47", kMax},
        {"21.47.48.36.48", kMax},  // just past the int range: capped, not wrapped
        {"21.47.48.36.46", 2147483646},
        {"1.0.0.0.0.0", kMax},  // 100^5 is past the int range
        {"0.0.0.0.0.0.0.0.0.0.0.0.1", 1},  // a long version of zeros stays small
        {"99999999999999999999.1", kMax},  // a part past 64 bits
        {"5000000000", kMax},
        {"-5", -5},
        {"-99999999999999999999", std::numeric_limits<int>::min()},
    };
    // The quotes around the version make the row with the empty text recognisable in a failure
    // message.
    for (const auto& [version, code] : cases) EXPECT_EQ(DeviceUtil::getVerCode(version), code) << '"' << version << '"';
}

class DeviceBridge : public GameFixture {
protected:
    // The log is cleared after the base set-up, so the call counts below hold only what the test
    // itself sends.
    void SetUp() override {
        GameFixture::SetUp();
        NativeBridge::Instance().callLog().Clear();
    }
    // The result is returned by value: calls made after this line runs don't show up in a list
    // fetched earlier, so fetch it again after further calls.
    static std::vector<NativeCall> Calls(const char* method) {
        return NativeBridge::Instance().callLog().CallsTo(method, DeviceUtil::kClassName);
    }
    static platform::NativeDeviceUtil& Stand() { return platform::NativeStandIns::device(); }
};

// Answers are planted on the device first and then read back through DeviceUtil, so each getter
// has to reach the right native method and convert its result.
TEST_F(DeviceBridge, AnswersWhatTheNativeLayerSays) {
    DeviceUtil& device = DeviceUtil::inst();
    // 5000000000 doesn't fit in 32 bits. If the code were narrowed on the way, 705032704 would
    // come back instead.
    ASSERT_TRUE(Stand().SetAnswer("getAppVersionCode", std::int64_t{5000000000}));
    ASSERT_TRUE(Stand().SetAnswer("getAppVersionName", std::string("3.1.4")));
    ASSERT_TRUE(Stand().SetAnswer("getChannelName", std::string("huawei")));
    ASSERT_TRUE(Stand().SetAnswer("IsNotchScreen", true));
    ASSERT_TRUE(Stand().SetAnswer("GetStatusBarHeight", 48));
    EXPECT_EQ(device.getAppVersionCode(), 5000000000);
    EXPECT_EQ(device.getAppVersionName(), "3.1.4");
    EXPECT_EQ(device.GetChannelName("CHANNEL_NAME"), "huawei");
    EXPECT_TRUE(device.IsNotchScreen());
    EXPECT_EQ(device.GetStatusBarHeight(), 48);
    // The list is taken before the second GetChannelName below, so exactly one call is expected,
    // carrying the key the caller passed.
    const auto channel = Calls("getChannelName");
    ASSERT_EQ(channel.size(), 1u);
    EXPECT_EQ(channel[0].args, std::vector<NativeValue>{std::string("CHANNEL_NAME")});

    // No channel at all (a null answer) is the empty text.
    ASSERT_TRUE(Stand().SetAnswer("getChannelName", NativeValue{}));
    EXPECT_EQ(device.GetChannelName("CHANNEL_NAME"), "");
    for (const auto& call : NativeBridge::Instance().callLog().calls())
        EXPECT_EQ(call.status, engine::NativeCallStatus::Ok) << call.method;
}

TEST_F(DeviceBridge, CallsGoOutWithTheirNativeTypes) {
    DeviceUtil& device = DeviceUtil::inst();
    device.Vibrator(30);
    EXPECT_TRUE(device.showStore());
    device.OnEngineError("boom", "at Main()");
    device.SaveMedia("/a.png", "pic");
    device.SaveMedia("/a.mp4", "video");
    device.SaveMedia("/a", "");
    device.ShowPermissionHint();
    device.doAppSetting();

    const auto vibrations = Calls("vibrator");
    ASSERT_EQ(vibrations.size(), 1u);
    // The 30 was given as a plain int, but the native side must receive it as a 64-bit integer.
    // The comparison covers the type as well as the number.
    EXPECT_EQ(vibrations[0].args, std::vector<NativeValue>{std::int64_t{30}});
    EXPECT_EQ(Calls("checkStoreReview").size(), 1u);
    const auto errors = Calls("OnEngineError");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].args, (std::vector<NativeValue>{std::string("boom"), std::string("at Main()")}));
    // The second argument of saveToAlbum is the kind of media: "pic" goes out as 0, "video" as 1,
    // and an empty kind is sent as 1 too.
    const auto saves = Calls("saveToAlbum");
    ASSERT_EQ(saves.size(), 3u);
    EXPECT_EQ(saves[0].args[1], NativeValue(0));
    EXPECT_EQ(saves[1].args[1], NativeValue(1));
    EXPECT_EQ(saves[2].args[1], NativeValue(1));
    EXPECT_EQ(Calls("ShowPermissionHint").size(), 1u);
    EXPECT_EQ(Calls("startSettingPage").size(), 1u);
    // This walks the whole log instead of one method's calls, so a call that failed under an
    // unexpected name is caught as well.
    for (const auto& call : NativeBridge::Instance().callLog().calls())
        EXPECT_EQ(call.status, engine::NativeCallStatus::Ok) << call.method;
}

TEST_F(DeviceBridge, EachRunBindsAndLogsTheClassOnceAtItsFirstUse) {
    const std::string line = "DeviceUtil===NativeClass(" + std::string(DeviceUtil::kClassName) + ")";
    // Counts afresh at each use, because it reads the fixture's log by reference. An entry counts
    // when the line appears anywhere in its text.
    const auto bound = [&] {
        int n = 0;
        for (const auto& entry : logs_) n += entry.text.find(line) != std::string::npos ? 1 : 0;
        return n;
    };
    DeviceUtil::inst().Vibrator(30);
    // The second use within the same run must add no further line, so the count stays at 1.
    DeviceUtil::inst().Vibrator(30);
    EXPECT_EQ(bound(), 1);
    // After the reset the next use has to bind the class again. The log entries survive the reset,
    // hence a total of 2 and not 1. inst() is fetched anew on both sides of it, with no reference
    // kept across.
    gameRoot::ResetRunState();
    DeviceUtil::inst().Vibrator(30);
    EXPECT_EQ(bound(), 2);
}

}  // namespace

namespace {

// A screen that remembers what it was opened with.
class TipScreen : public BaseUI {
public:
    std::vector<std::string> texts;
    int shows = 0;
    // The pointer form of any_cast gives null when the argument holds another type. Such a showing
    // is still counted, but texts keeps what the last matching one brought.
    void OnShow(const std::any& tuple) override {
        BaseUI::OnShow(tuple);
        ++shows;
        if (const auto* given = std::any_cast<std::vector<std::string>>(&tuple)) texts = *given;
    }
};

// The storage permission's steps: asked (1), refused (2) or held (3); a second ask after a refusal
// first shows the settings tip with its two texts; holding it clears what it was asked for.
class StoragePermission : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // The phone's permissions outlive an engine.
        engine::Permission::Reset();
        // A small screen tree is built by hand: a root with one layer for shown screens and one
        // for hidden ones. UIMgr gets both layers before OnInit runs.
        engine::SceneObject* root = engine::SceneObject::Create("UIRoot");
        engine::SceneObject* show = engine::SceneObject::Create("ShowLayer", root);
        engine::SceneObject* hide = engine::SceneObject::Create("HideLayer", root);
        UIMgr* mgr = root->AddComponent<UIMgr>();
        mgr->showTf = show->transform();
        mgr->hideTf = hide->transform();
        mgr->OnInit();
        // The tip starts as a closed screen, inactive and below the hidden layer, so its first
        // OnShow comes from the code under test.
        engine::SceneObject* tipObj = engine::SceneObject::Create("phoneSetTip", hide);
        tip = tipObj->AddComponent<TipScreen>();
        tipObj->SetActive(false);
        // The order matters to the test: text 906 is expected as the tip's first text and 901 as
        // its second.
        RunState::Current().localizedText = {{906, "Storage is off"}, {901, "Open the settings"}};
    }
    // The permission state is static and would carry a granted answer into later tests of the same
    // process, so it is reset here as well as in SetUp.
    void TearDown() override {
        GameFixture::TearDown();
        engine::Permission::Reset();
    }
    TipScreen* tip = nullptr;
};

// CheckStoragePermission only starts an ask and notes what it is for; CheckAuthorizationStatus
// later reads the outcome. The step therefore goes 0, 1, 2 on the refusal, then 1 and 3 on the
// grant.
TEST_F(StoragePermission, RefusedThenAskedAgainShowsTheTipAndHeldClearsTheAsk) {
    DeviceUtil& device = DeviceUtil::inst();
    EXPECT_EQ(device.nStorageStep, 0);
    EXPECT_FALSE(device.CheckStoragePermission(4));
    EXPECT_EQ(device.nStorageStep, 1);
    EXPECT_EQ(device.nStorageType, 4);
    EXPECT_EQ(engine::Permission::requestCount(), 1);
    EXPECT_EQ(tip->shows, 0) << "the first ask goes to the system alone";
    // No answer has been set since the reset, and that counts as a refusal. The type 4 is kept,
    // because only holding the permission clears it.
    device.CheckAuthorizationStatus();
    EXPECT_EQ(device.nStorageStep, 2) << "refused";
    EXPECT_EQ(device.nStorageType, 4);

    engine::Permission::SetAnswer(true);
    // Still false although the answer is now yes: the grant is noticed only by the next status
    // check. The new ask replaces type 4 with 7.
    EXPECT_FALSE(device.CheckStoragePermission(7));
    EXPECT_EQ(tip->shows, 1);
    EXPECT_EQ(tip->texts, (std::vector<std::string>{"Storage is off", "Open the settings"}));
    EXPECT_EQ(device.nStorageStep, 1);
    EXPECT_EQ(engine::Permission::requestCount(), 2);
    device.CheckAuthorizationStatus();
    EXPECT_EQ(device.nStorageStep, 3);
    EXPECT_EQ(device.nStorageType, 0);

    // Held: no ask, no tip; the status check leaves it be.
    EXPECT_TRUE(device.CheckStoragePermission(9));
    EXPECT_EQ(device.nStorageStep, 3);
    // With the permission held the type is still recorded, and it stays until OnStorageGrant
    // clears it.
    EXPECT_EQ(device.nStorageType, 9);
    EXPECT_EQ(engine::Permission::requestCount(), 2);
    device.OnStorageGrant();
    EXPECT_EQ(device.nStorageType, 0);
    device.CheckAuthorizationStatus();
    EXPECT_EQ(device.nStorageStep, 3);
    EXPECT_EQ(tip->shows, 1);
}

}  // namespace
