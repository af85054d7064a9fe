// The older advert bridge's leftovers: the eCPM gate, and the sample component whose native
// calls all answer their neutral values.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>

#include "core/DateTime.h"
#include "core/Fun.h"
#include "data/ShareApi.h"
#include "data/tbl_user.h"
#include "engine/native/NativeBridge.h"
#include "engine/object/SceneObject.h"
#include "services/ADS_ECMP.h"
#include "services/AdsManager.h"
#include "services/AdsSample.h"
#include "services/ECMP_KEY.h"
#include "support/DataFixture.h"

namespace {

// Covers two separate leftovers on a data fixture that captures the log. ECMP_KEY keeps its two
// floors and a date in static state filled by init, and checkEcpm compares an advert's value and
// the player's registration time with them. AdsSample is a single-instance component whose calls
// are checked by their return values, by the log and by an empty native call log. Because the
// gate's state is static, each test sets it with init before relying on it, except where the
// defaults themselves are checked.
class AdvertLeftovers : public DataFixture {
protected:
    // Makes a new store with a new user each time; the gate tests vary only its registration time.
    void MakePlayer(const DateTime& registered) {
        DB& db = MakeStore();
        db.user = std::make_shared<tbl_user>();
        db.user->SetRegtime(registered);
    }
    // Searches all captured entries, so a line logged earlier in the same test matches too.
    bool Logged(const std::string& fragment) const {
        for (const auto& entry : logs_)
            if (entry.text.find(fragment) != std::string::npos) return true;
        return false;
    }
};

TEST_F(AdvertLeftovers, TheEcpmGateReadsItsConfigurationWithoutLocale) {
    // Before any init: the class's defaults.
    EXPECT_FALSE(ECMP_KEY::isinit());
    EXPECT_EQ(ECMP_KEY::cpecpm(), 100.0f);
    EXPECT_EQ(ECMP_KEY::jlecpm(), 100.0f);

    ECMP_KEY::init("15,12,2021-05-28");
    EXPECT_TRUE(ECMP_KEY::isinit());
    EXPECT_EQ(ECMP_KEY::cpecpm(), 15.0f);
    EXPECT_EQ(ECMP_KEY::jlecpm(), 12.0f);
    EXPECT_EQ(ECMP_KEY::openTime(), *DateTime::FromParts(2021, 5, 28));

    struct Case {
        const char* config;
        bool isinit;
        float cp, jl;
    };
    // The gate counts as initialised only when both numbers are above 0: 9 with -3 keeps both
    // values but stays off. Text that is no number, nan, inf and 1e40 all read as 0. With a wrong
    // number of parts nothing is taken over.
    const Case cases[] = {
        {"0,12,2021-05-28", false, 0.0f, 12.0f},
        {"1.5,2.25,2021-05-28", true, 1.5f, 2.25f},
        {"7,8,2021-05-28,x", true, 1.0f, 5.0f},  // four parts: nothing changes
        {"1;5,2,x", false, 0.0f, 2.0f},          // not a number is 0
        {"nan,12,2021-05-28", false, 0.0f, 12.0f},
        {"inf,12,2021-05-28", false, 0.0f, 12.0f},
        {"1e40,12,2021-05-28", false, 0.0f, 12.0f},  // past the float range
        {"9,-3,2021-05-28", false, 9.0f, -3.0f},
    };
    for (const auto& c : cases) {
        // Puts known values in place before each case, so the entry with four parts can show that
        // 1 and 5 survive.
        ECMP_KEY::init("1,5,2021-05-28");
        ECMP_KEY::init(c.config);
        EXPECT_EQ(ECMP_KEY::isinit(), c.isinit) << c.config;
        EXPECT_EQ(ECMP_KEY::cpecpm(), c.cp) << c.config;
        EXPECT_EQ(ECMP_KEY::jlecpm(), c.jl) << c.config;
    }
    // A date that does not parse is the game clock's now.
    ECMP_KEY::init("1,5,soon");
    // Only the year is compared, since the clock moves on between the two readings.
    EXPECT_EQ(ECMP_KEY::openTime().Year(), Fun::GetServerDate().Year());
    // Two parts: nothing changes.
    ECMP_KEY::init("15,12,2021-05-28");
    ECMP_KEY::init("3,4");
    EXPECT_EQ(ECMP_KEY::cpecpm(), 15.0f);
    EXPECT_TRUE(ECMP_KEY::isinit());
}

// Reward adverts are held to the second configured number and interstitials to the first, and the
// floor itself passes: 12 is enough for a reward, 11.99 is not. A banner is refused at any value
// tried here, and NaN is refused too.
TEST_F(AdvertLeftovers, TheEcpmCheckWantsALaterPlayerAndTheKindsFloor) {
    ECMP_KEY::init("15,12,2021-05-28");
    // Has to run before MakePlayer, while there is no store to read a registration time from.
    EXPECT_FALSE(ECMP_KEY::checkEcpm(AdsTypeEnum::Reward, 50.0f)) << "no save store";
    MakePlayer(*DateTime::FromParts(2022, 1, 1));
    EXPECT_TRUE(ECMP_KEY::checkEcpm(AdsTypeEnum::Reward, 12.0f));
    EXPECT_FALSE(ECMP_KEY::checkEcpm(AdsTypeEnum::Reward, 11.99f));
    EXPECT_TRUE(ECMP_KEY::checkEcpm(AdsTypeEnum::Interstitial, 15.0f));
    EXPECT_FALSE(ECMP_KEY::checkEcpm(AdsTypeEnum::Interstitial, 12.0f));
    EXPECT_FALSE(ECMP_KEY::checkEcpm(AdsTypeEnum::Banner, 1000.0f));
    EXPECT_FALSE(ECMP_KEY::checkEcpm(AdsTypeEnum::Reward, std::numeric_limits<float>::quiet_NaN()));

    MakePlayer(*DateTime::FromParts(2020, 1, 1));
    EXPECT_FALSE(ECMP_KEY::checkEcpm(AdsTypeEnum::Reward, 50.0f)) << "registered before the date";
    // Registration exactly at the configured date is refused, so the comparison is strict.
    MakePlayer(*DateTime::FromParts(2021, 5, 28));
    EXPECT_FALSE(ECMP_KEY::checkEcpm(AdsTypeEnum::Reward, 50.0f)) << "at the date is not later";
}

TEST_F(AdvertLeftovers, TheSampleAnswersNeutrallyAndOnlyLogs) {
    const ADS_ECMP record;
    EXPECT_TRUE(record.adtype.empty() && record.ecpm.empty() && record.scenes.empty());

    MakePlayer(*DateTime::FromParts(2024, 1, 1));
    engine::SceneObject* host = engine::SceneObject::Create("AdsSample");
    AdsSample* sample = host->AddComponent<AdsSample>();
    EXPECT_EQ(AdsSample::inst(), sample);
    // A second one does not take over.
    AdsSample* second = engine::SceneObject::Create("AdsSample2")->AddComponent<AdsSample>();
    EXPECT_EQ(AdsSample::inst(), sample);
    // Empties the native log, so that the later check speaks only of calls made from here on.
    engine::NativeBridge::Instance().callLog().Clear();

    EXPECT_TRUE(sample->startShop("com.store"));
    EXPECT_TRUE(sample->startShop(""));
    DB::inst()->user->SetChannel(AdsSample::kNoStoreChannel);
    // On this channel an empty package name is refused, while a named one is still accepted.
    // Before the channel was set, the empty name passed too.
    EXPECT_FALSE(sample->startShop(""));
    EXPECT_TRUE(sample->startShop("com.store"));
    EXPECT_EQ(sample->checkStore("a,b"), "");
    EXPECT_FALSE(sample->showStore());
    EXPECT_EQ(sample->isWxInstall(), 0);
    EXPECT_EQ(sample->isQqInstall(), 0);
    EXPECT_EQ(sample->isDyInstall(), 0);
    EXPECT_EQ(sample->OpenUrlScheme("pkg", "scheme://x"), 0);
    EXPECT_FALSE(sample->IsAvailableIntersPage());
    EXPECT_FALSE(sample->OnShowIntersPage(1));
    EXPECT_EQ(sample->isIOSCanLogin(), 0);
    EXPECT_EQ(sample->isIOS14(), 0);
    // The neutral answer here is -10 and not the 0 of the calls around it.
    EXPECT_EQ(sample->checkIDFAState(), -10);
    EXPECT_EQ(sample->GetChannelName(), "");
    sample->StartWeb("https://x", "");
    sample->StartShare("{}");
    sample->doAppSetting();
    sample->doDouyinAuth();
    sample->DoFaceBookWeb();
    sample->sendEmail("a@b", "s", "b");
    EXPECT_TRUE(engine::NativeBridge::Instance().callLog().calls().empty()) << "no native object, no call";
    EXPECT_TRUE(Logged("QWX==startShop"));
    EXPECT_TRUE(Logged("QWX==checkStore "));
    EXPECT_TRUE(Logged("QWX==showStoreReview"));
    EXPECT_TRUE(Logged("==OpenUrlScheme"));

    // The listeners only log.
    engine_->Step();
    AdsManager* ads = AdsManager::inst();
    ASSERT_NE(ads, nullptr);
    // The events are raised by hand, without any real advert, and the log shows that the sample
    // was listening.
    ads->onNativeClick.Invoke();
    ads->onIntersPageDisplayFailed.Invoke();
    ads->onIntersPageClose.Invoke();
    EXPECT_TRUE(Logged("Native点击"));
    EXPECT_TRUE(Logged("Print:静态插屏展示失败"));
    EXPECT_TRUE(Logged("静态插屏关闭"));

    // The authorisation callback says it came, never what it held.
    ShareApi::inst() = std::make_shared<ShareApi>(2);
    // The token is a planted marker: the log must mention the callback but must not contain this
    // text.
    sample->douYinAuthData(R"({"access_token":"t0ken0planted0access"})");
    EXPECT_TRUE(Logged("===!授权回调"));
    EXPECT_FALSE(Logged("t0ken0planted0access"));

    // A finished sample advert counts one reward in the login record, a given-up one none.
    sample->rewardType = RewardTypeEnum::adtest;
    // Type and flag are both set away from their resting values, so the reset by rewardGiveup can
    // be seen.
    sample->autoPlay = true;
    sample->rewardGiveup("");
    EXPECT_TRUE(Logged("Print:奖励类型rewardGiveup:adtest"));
    EXPECT_EQ(sample->rewardType, RewardTypeEnum::noset);
    EXPECT_FALSE(sample->autoPlay);
    // Runs after the reset, so the log names noset and not adtest.
    sample->rewardFinish("");
    EXPECT_TRUE(Logged("Print:奖励类型rewardFinish:noset"));

    engine::SceneObject::DestroyImmediate(host);
    // The second component still exists on its own object, yet it does not move up when the first
    // one goes.
    EXPECT_EQ(AdsSample::inst(), nullptr);
    (void)second;
}

}  // namespace
