/*
 * Pins the default of each configuration key in one table and holds three things against it: the
 * members of a fresh configJson, the JSON object and text it writes, and the object read back from
 * texts that set next to nothing. Both tests walk the same table through Defaults(), so a new key
 * needs one new entry, at the place where the record writes it. A key missing from the table fails
 * the first test as surely as a wrong value does.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "data/RecordJson.h"
#include "data/configJson.h"

namespace {

// Every key of "game.json" with the value a configuration has when the file lacks it, in the
// order the record writes them. A changed default must be changed here too, on purpose.
struct Default {
    const char* key;
    // Compared both with the member and with the written key, so it has to be in JSON form, as
    // with the parsed objects for hotvers and fcm.
    Json value;
    // Reads the member itself and not the written object, so a failure shows whether the member's
    // default or the writing of its key is wrong. The macro builds it from the same name as the
    // key; pkg has its own because its member is a pointer that is tested for null.
    std::function<Json(const configJson&)> member;
};

// clang-format off
#define CONFIG_DEFAULT(key, value) \
    Default { #key, Json(value), [](const configJson& c) { return RecordJson::Write(c.key); } }
// clang-format on

const std::vector<Default>& Defaults() {
    // Built once, on the first call, and shared by both tests; the order of the entries is part of
    // what is tested.
    static const std::vector<Default> table = {
        // Start-up and loading
        CONFIG_DEFAULT(state, "suc"),
        CONFIG_DEFAULT(ver, 1),
        CONFIG_DEFAULT(saveTime, 60),
        CONFIG_DEFAULT(cdnUrl, ""),
        CONFIG_DEFAULT(webUrl, ""),
        CONFIG_DEFAULT(pkgver, 1),
        // The package list has no default: the key is written as null.
        {"pkg", Json(nullptr), [](const configJson& c) { return c.pkg ? Json("a package list") : Json(nullptr); }},
        CONFIG_DEFAULT(hotvers, Json::parse(R"({"main":1,"hall":1,"game1":1,"chat":1,"yesno":1})")),
        CONFIG_DEFAULT(apk_channel, Json::object()),
        CONFIG_DEFAULT(apkautoupdate, 0),
        CONFIG_DEFAULT(apkvercode, 0),
        CONFIG_DEFAULT(apkurl, ""),
        CONFIG_DEFAULT(apkver, ""),
        CONFIG_DEFAULT(apkaddr, 0),
        // Advert rules and platform services
        CONFIG_DEFAULT(ad_cd, 15),
        CONFIG_DEFAULT(ad_interstitial, 1),
        CONFIG_DEFAULT(ad_reward, 1),
        CONFIG_DEFAULT(ad_version, 0),
        CONFIG_DEFAULT(interAdsTime, 120),
        CONFIG_DEFAULT(store_icon, 1),
        CONFIG_DEFAULT(ttUpdateHour, 8),
        CONFIG_DEFAULT(upgradeShop, ""),
        // Player data
        CONFIG_DEFAULT(NetStatus, 0),
        CONFIG_DEFAULT(ABTest, Json::object()),
        // Advert revenue
        CONFIG_DEFAULT(adjustdeep, 0),
        CONFIG_DEFAULT(ecpmkey, "15,12,2021-05-28"),
        CONFIG_DEFAULT(adOrganicOpen, 1),
        CONFIG_DEFAULT(adjustRewardNum, 1),
        CONFIG_DEFAULT(adjustRewardEcpm, 9.0),
        CONFIG_DEFAULT(adjustInterstitialdNum, 1),
        CONFIG_DEFAULT(adjustInterstitialEcpm, 5.0),
        CONFIG_DEFAULT(waitreyun, 5),
        // Minor protection
        CONFIG_DEFAULT(fcm, Json::parse(R"({"moren":1})")),
        CONFIG_DEFAULT(fcmver, Json::parse(R"({"moren":0})")),
        CONFIG_DEFAULT(fcmtf, 0),
        // Simulation and its pop-ups
        CONFIG_DEFAULT(sceneOLCalGap, 15),
        CONFIG_DEFAULT(offlineMinLevel, 2),
        CONFIG_DEFAULT(offlineMinMinute, 15),
        CONFIG_DEFAULT(offlineMaxMinute, 180),
        CONFIG_DEFAULT(playerSpeed, 35),
        CONFIG_DEFAULT(waiterOrderTime, 12),
        CONFIG_DEFAULT(sceneOLMaxMinute, 10),
        CONFIG_DEFAULT(moneyHeapMinLevel, 2),
        CONFIG_DEFAULT(moneyHeapMultValue, 5),
        CONFIG_DEFAULT(moneyHeapHideInterval, 30),
        CONFIG_DEFAULT(moneyHeapShowInterval, 120),
        CONFIG_DEFAULT(isFirstFoodFree, 0),
        CONFIG_DEFAULT(thisFoodBuffTime, 90),
        CONFIG_DEFAULT(minRewardFoodId, 3),
        CONFIG_DEFAULT(newFoodHideInterval, 30),
        CONFIG_DEFAULT(offlineMultMoney, 300.0),
        CONFIG_DEFAULT(offlineCatMinLevel, 2),
        CONFIG_DEFAULT(offlineCatShowInterval, 300),
        CONFIG_DEFAULT(vipChefShowInterval, 300),
        CONFIG_DEFAULT(vipWaiterShowInterval, 300),
        CONFIG_DEFAULT(vipNpcShowInterval, 60),
        CONFIG_DEFAULT(ad_banner, 1),
        CONFIG_DEFAULT(bannerCard, 3),
        CONFIG_DEFAULT(interMinLevel, 2),
        CONFIG_DEFAULT(scene2Price, 2000),
        CONFIG_DEFAULT(scene3Price, 25000),
        CONFIG_DEFAULT(arrowReadyTime, 8),
        CONFIG_DEFAULT(scene4Price, 200000),
        CONFIG_DEFAULT(uid, Json::array()),
        CONFIG_DEFAULT(interCardNum, 3),
        CONFIG_DEFAULT(doubleIncomeTime, 90),
        CONFIG_DEFAULT(testCamSize, 4.0),
        CONFIG_DEFAULT(keyEvents, Json::object()),
    };
    return table;
}

#undef CONFIG_DEFAULT

TEST(ConfigDefaults, EveryKeyHasItsDefaultInTheRecordAndItsText) {
    const configJson config;
    const Json written = config.ToJsonObject();
    // The names are compared as lists, in sequence, so a key that is missing, added, renamed or
    // moved fails here before any value is looked at.
    std::vector<std::string> keys;
    for (const auto& [key, value] : written.items()) keys.push_back(key);
    std::vector<std::string> expectedKeys;
    for (const auto& d : Defaults()) expectedKeys.push_back(d.key);
    EXPECT_EQ(keys, expectedKeys) << "the record writes other keys, or in another order";

    for (const auto& d : Defaults()) {
        EXPECT_EQ(d.member(config), d.value) << "member " << d.key;
        // Stops the test when a key is absent, because at() on the next line would throw instead
        // of reporting which key it was.
        ASSERT_TRUE(written.contains(d.key)) << d.key;
        EXPECT_EQ(written.at(d.key), d.value) << "key " << d.key;
    }

    // The saved copy's text is exactly that object.
    Json expected = Json::object();
    // Filled in table order, since the comparison is of text and the order of keys shows in it.
    // The text is also stricter than the values above: 9 and 9.0 compare equal as JSON numbers but
    // are written differently, which is why entries such as adjustRewardEcpm are given as 9.0.
    for (const auto& d : Defaults()) expected[d.key] = d.value;
    EXPECT_EQ(config.ToString(), expected.dump());
    EXPECT_EQ(configJson::update, "updateJson");
}

TEST(ConfigDefaults, AFileWithOnlyItsStateReadsAsTheDefaults) {
    // Three ways to say nothing new: a state equal to its default, an empty object, and a key the
    // configuration does not know. The last must neither make the reading fail nor disturb a
    // default.
    for (const char* text : {R"({"state":"suc"})", "{}", R"({"notAKeyOfOurs":[1,2]})"}) {
        auto config = configJson::FromText(text);
        // FromText can come back empty, so the result is checked before it is used.
        ASSERT_TRUE(config) << text;
        const Json written = config->ToJsonObject();
        // Goes through ToJsonObject again, so one comparison covers a member that reading left
        // changed and a key that is then written wrongly.
        for (const auto& d : Defaults()) EXPECT_EQ(written.at(d.key), d.value) << text << ": " << d.key;
    }
}

}  // namespace
