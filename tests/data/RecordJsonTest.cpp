/*
 * Checks how records move between JSON text and typed members, in both directions. FromText starts
 * from a record's defaults and lays the text over them, reporting the place of a value it cannot
 * convert; ToString and ToJsonObject write the members back in a fixed order. RecordJson::Read,
 * FloatValue and DateText are also tested alone, for exact floats and dates. Several tests compare
 * whole texts, so member order, map order and number spelling all count. Tests that write dates
 * with an offset first pin the zone through ZoneScope, since the text depends on it.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "DataFixture.h"
#include "data/RecordJson.h"
#include "data/tbl_user.h"

namespace {

// The device's zone for one test; TZ is put back afterwards.
class ZoneScope {
public:
    // Copies the old value out before setenv, which may invalidate the pointer getenv gave. tzset
    // makes the C library read the new TZ at once, even for conversions that do not do so
    // themselves.
    explicit ZoneScope(const char* zone) {
        if (const char* old = std::getenv("TZ")) old_ = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    // An unset TZ and an empty one mean different things to the C library, so a variable that was
    // absent is removed again instead of being set to empty text.
    ~ZoneScope() {
        if (old_) {
            setenv("TZ", old_->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

private:
    std::optional<std::string> old_;
};

using Records = DataFixture;

TEST_F(Records, MissingMembersKeepTheirDefaultsAndUnknownOnesAreIgnored) {
    std::string error;
    auto user = tbl_user::FromText(R"({"cid":5,"somethingNew":[1,{"a":2}],"logintimes":"3","channel":null})", &error);
    ASSERT_TRUE(user) << error;
    EXPECT_EQ(user->cid(), 5);
    EXPECT_EQ(user->logintimes(), 3);
    EXPECT_EQ(user->level(), 1);
    EXPECT_EQ(user->ageindex(), -1);
    EXPECT_EQ(user->channel(), "");
    EXPECT_EQ(user->taskP(), "0|0|0|0|0|0");
    EXPECT_TRUE(user->needsave());
}

TEST_F(Records, ListsAreAppendedToAndMapsMergedInTheirOrder) {
    // Entries already among the defaults keep their place: main becomes 2 but stays first,
    // although the text names it after extra, and the new extra goes to the end.
    auto config = configJson::FromText(R"({"hotvers":{"extra":9,"main":2},"uid":["dev1","dev2"],"fcm":{"net":0}})");
    ASSERT_TRUE(config);
    std::vector<std::pair<std::string, int>> hotvers(config->hotvers.begin(), config->hotvers.end());
    const std::vector<std::pair<std::string, int>> expected = {{"main", 2}, {"hall", 1},  {"game1", 1},
                                                               {"chat", 1}, {"yesno", 1}, {"extra", 9}};
    EXPECT_EQ(hotvers, expected);
    EXPECT_EQ(config->uid, (std::vector<std::string>{"dev1", "dev2"}));
    EXPECT_EQ(config->fcm.size(), 2u);
    EXPECT_EQ(*config->fcm.get("moren"), 1);

    // A record keeps the order of a map in its text, which decides later sums.
    auto data = UserData::FromText(R"({"moneyDic":{"scene3":1,"scene1":2,"scene2":3}})");
    ASSERT_TRUE(data);
    std::vector<std::string> order;
    for (const auto& [scene, money] : *data->moneyDic()) order.push_back(scene);
    EXPECT_EQ(order, (std::vector<std::string>{"scene3", "scene1", "scene2"}));
}

TEST_F(Records, AValueOfTheWrongKindIsAnErrorNamingItsPlace) {
    struct Case {
        const char* text;
        const char* where;
    };
    // 3000000000 is a whole number but lies above the 2147483647 an int can hold, so it fails like
    // a text or a fraction. The expected place joins nested member names with dots, as in
    // ABTest.camSize.open.
    const Case cases[] = {
        {R"({"ver":"abc"})", "ver: expected an integer"},
        {R"({"ver":2.5})", "ver: expected an integer"},
        {R"({"ver":3000000000})", "ver: expected an integer"},
        {R"({"uid":"not a list"})", "uid: expected a list"},
        {R"({"ABTest":{"camSize":{"open":[1]}}})", "ABTest.camSize.open: expected an integer"},
        {R"({"keyEvents":{"k":{"argntype":{}}}})", "keyEvents.k.argntype: expected a text"},
        {R"([1,2])", "expected a JSON object"},
        {R"({"ver":)", "parse error"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(configJson::FromText(c.text, &error)) << c.text;
        EXPECT_NE(error.find(c.where), std::string::npos) << c.text << " -> " << error;
    }
    // Lossless forms are read: an integer in text or with a zero fraction, a number as text.
    auto config = configJson::FromText(R"({"ver":"3","saveTime":20.0,"webUrl":5,"testCamSize":"4.5"})");
    ASSERT_TRUE(config);
    EXPECT_EQ(config->ver, 3);
    EXPECT_EQ(config->saveTime, 20);
    EXPECT_EQ(config->webUrl, "5");
    EXPECT_EQ(config->testCamSize, 4.5f);
}

TEST_F(Records, FloatsAreWrittenAsTheShortestTextThatReadsBack) {
    struct Case {
        float value;
        const char* text;
    };
    // 1/3 needs eight digits because 0.3333333 would read back as a neighbouring float. At the
    // bottom end one digit is enough: 1e-45 is nearest to the smallest denormal, about 1.4e-45.
    const Case cases[] = {
        {0.1f, "0.1"},
        {1.0f, "1.0"},
        {0.0f, "0.0"},
        {-2.5f, "-2.5"},
        {1.0f / 3.0f, "0.33333334"},
        {123456.79f, "123456.79"},
        {1e-7f, "1e-07"},
        {FLT_MAX, "3.4028235e+38"},
        {std::numeric_limits<float>::denorm_min(), "1e-45"},
    };
    for (const auto& c : cases) {
        const std::string text = RecordJson::FloatValue(c.value).dump();
        EXPECT_EQ(text, c.text);
        float back = 0.0f;
        ASSERT_TRUE(RecordJson::Read(Json::parse(text), back));
        // Compares the bits, which is stricter than ==: it would also tell -0.0 from 0.0.
        EXPECT_EQ(std::memcmp(&back, &c.value, sizeof back), 0) << text;
    }
    // JSON has no way to write NaN, so null stands in.
    EXPECT_TRUE(RecordJson::FloatValue(std::numeric_limits<float>::quiet_NaN()).is_null());
}

TEST_F(Records, DatesAreIsoWithTheDeviceOffsetAndReadBackExactly) {
    // POSIX zone strings count westwards, so CST-8 lies eight hours ahead of UTC, written +08:00
    // below.
    ZoneScope zone("CST-8");
    // The last part counts units of 100 ns: 1'250'000 of them are 0.125 s. Iso writes that as .125
    // without trailing zeros and leaves the fraction out when it is zero; Upload drops both
    // fraction and offset.
    const DateTime when = *DateTime::FromParts(2024, 3, 5, 14, 7, 9, 1'250'000);
    EXPECT_EQ(RecordJson::DateText(when, JsonDates::Iso), "2024-03-05T14:07:09.125+08:00");
    EXPECT_EQ(RecordJson::DateText(when, JsonDates::Upload), "2024-03-05 14:07:09");
    EXPECT_EQ(RecordJson::DateText(*DateTime::FromParts(2024, 3, 5, 14, 7, 9), JsonDates::Iso),
              "2024-03-05T14:07:09+08:00");
    // The unset date carries no zone.
    EXPECT_EQ(RecordJson::DateText(DateTime(), JsonDates::Iso), "0001-01-01T00:00:00");

    DateTime back;
    ASSERT_TRUE(RecordJson::Read(Json("2024-03-05T14:07:09.125+08:00"), back));
    EXPECT_EQ(back, when);
    // The same instant written in another zone arrives as local time.
    ASSERT_TRUE(RecordJson::Read(Json("2024-03-05T06:07:09.125Z"), back));
    // 06:07:09 in UTC plus the zone's eight hours gives 14:07:09, equal to when.
    EXPECT_EQ(back, when);
    std::string error;
    EXPECT_FALSE(RecordJson::Read(Json("yesterday"), back, &error));
    EXPECT_NE(error.find("expected a date"), std::string::npos);
}

TEST_F(Records, TheLoginRecordWritesItsMembersInOrderWithoutTheUnsavedOnes) {
    tbl_user user;
    user.SetCid(77);
    // Fills an unsaved member, so that its absence from the text below cannot come from its being
    // empty.
    user.SAVEDIC.insert_or_assign("x", 1);
    const Json json = user.ToJsonObject();
    std::vector<std::string> names;
    for (const auto& [name, value] : json.items()) names.push_back(name);
    const std::vector<std::string> expected = {
        "cid",       "uid",     "pwd",        "money",   "gold",     "jltimes",    "fxtimes",
        "ip",        "dataP",   "taskP",      "regtime", "qqdata",   "logintimes", "logindays",
        "logindate", "firstjs", "backreward", "channel", "ageindex", "level",      "exp"};
    EXPECT_EQ(names, expected);
    EXPECT_EQ(json["taskP"], "0|0|0|0|0|0");
    const std::string text = user.ToString();
    for (const char* unsaved : {"isNewUser", "needsave", "SAVEDIC"}) EXPECT_EQ(text.find(unsaved), std::string::npos);
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_EQ(tbl_db::ForeachClassProperties(user).substr(0, 20), "cid=77&uid=&pwd=&mon");
}

TEST_F(Records, APlayerStateIsWrittenAndReadBackByteForByte) {
    ZoneScope zone("CST-8");
    UserData data;
    data.SetAdsid("ads-1");
    data.SetMoneyb(2.5f);
    data.SetTotalGameTime(12345.678);
    data.SetBirthday(std::nullopt);
    data.ABTestData().insert_or_assign("camSize", 1);
    // As a list element this enum is written as its number, giving [2], whereas EUpgradeOption as
    // a map key is written as its name, CookSpeed.
    data.OnlyOnceData().push_back(OnlyOnceKey::LTV0_35);
    data.unlockCardDic()->insert_or_assign("scene1", std::vector<int>{3, 7});
    (*data.interactDic())["scene1"][12] = {2, 0};
    auto upgrade = std::make_shared<UpgradeBase>();
    // The first and third arguments are the two levels, 2 for percentageLevel and 3 for
    // numberLevel; the last, 5, comes back as numberValue.
    upgrade->SetData(2, 10, 3, 5);
    (*data.upgradeDicNew())["scene1"][EUpgradeOption::CookSpeed].insert_or_assign(0, upgrade);
    data.upDataDic()["scene1"].insert_or_assign(
        "Steak", std::make_shared<UpDataBase>("Steak", EUpDataType::Food, 2, EValueType::Num, 8.5f));
    data.buffDataDic()["scene1"].insert_or_assign(
        "advertising", std::make_shared<BuffDataBase>("advertising", EBuffType::IncomePct, 100.0f, false,
                                                      *DateTime::FromParts(2024, 3, 5, 1, 2, 3, 4567), 90.0f));
    data.totalRewardEcpm().push_back(0.35f);
    data.fcmData().idCard = "身份";
    data.fpsgame = 240;

    const std::string text = data.ToString();
    EXPECT_NE(text.find(R"("upgradeDicNew":{"scene1":{"CookSpeed":{"0":{"numberLevel":3,"percentageLevel":2,)"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find(R"("OnlyOnceData":[2])"), std::string::npos);
    EXPECT_NE(text.find(R"("birthday":null)"), std::string::npos);
    EXPECT_NE(text.find(R"("_buffStartTime":"2024-03-05T01:02:03.0004567+08:00")"), std::string::npos);

    std::string error;
    auto back = UserData::FromText(text, &error);
    ASSERT_TRUE(back) << error;
    // Equal texts cover the whole record at once but would not notice a value lost in writing, so
    // two deeply nested ones are also read directly.
    EXPECT_EQ(back->ToString(), text);
    EXPECT_EQ(back->upDataDic().get("scene1")->get("Steak")->get()->_buffData, 8.5f);
    EXPECT_EQ((*back->upgradeDicNew()->get("scene1")->get(EUpgradeOption::CookSpeed)->get(0))->numberValue, 5);
}

TEST_F(Records, AConfigurationWithOnlyItsStateHasEveryDefault) {
    auto config = configJson::FromText(R"({"state":"suc"})");
    ASSERT_TRUE(config);
    EXPECT_EQ(config->ToString(), configJson().ToString());
    EXPECT_EQ(config->NetStatus, 0);
    EXPECT_EQ(config->ecpmkey, "15,12,2021-05-28");
    EXPECT_EQ(config->offlineMultMoney, 300.0f);
    EXPECT_EQ(config->doubleIncomeTime, 90);
    EXPECT_FALSE(config->pkg.has_value());

    // The package list travels in its own form.
    auto withPkg = configJson::FromText(R"({"pkg":{"ver":2,"datas":[{"ver":3,"resurl":"Cards2.json"}]}})");
    ASSERT_TRUE(withPkg && withPkg->pkg);
    EXPECT_EQ(withPkg->pkg->datas.at(0).resurl, "Cards2.json");
    EXPECT_EQ(configJson::FromText(withPkg->ToString())->ToString(), withPkg->ToString());
}

TEST_F(Records, TheAutoSavePeriodTakesSaveTimeOnlyAboveNine) {
    configJson config;
    // 9 and 10 sit on either side of the limit: at 9 the period reads 60, and 10 is the first
    // value taken as it is. The period is static and belongs to no single configJson.
    config.saveTime = 9;
    config.ApplySaveTime();
    EXPECT_EQ(configJson::gAutoSaveTime(), 60);
    config.saveTime = 10;
    config.ApplySaveTime();
    EXPECT_EQ(configJson::gAutoSaveTime(), 10);
}

}  // namespace
