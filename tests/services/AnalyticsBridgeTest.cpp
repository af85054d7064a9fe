// The analytics bridge's argument forms and the calls it makes into the native layer.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/ABData.h"
#include "engine/native/NativeBridge.h"
#include "engine/object/SceneObject.h"
#include "platform/NativeAnalyticsManager.h"
#include "platform/NativeStandIns.h"
#include "services/AnalyticsParams.h"
#include "services/TAManager.h"
#include "support/GameFixture.h"

namespace {

using engine::NativeBridge;
using engine::NativeCall;

// One parameter map with both texts expected from it: JSON for tracked events and user properties,
// the flat form for conversions.
struct FormCase {
    const char* name;
    AnalyticsParams params;
    const char* json;
    // Triples of key, type and value joined by commas. Booleans are written True or False, and a
    // whole float loses its fraction: 2.0f is 2.0 in JSON and 2 here.
    const char* flat;
};

TEST(AnalyticsParams, JsonAndFlatForms) {
    const std::vector<FormCase> cases = {
        {"the example", AnalyticsParams().Add("level", 3).Add("result", true), R"({"level":3,"result":true})",
         "level,int,3,result,bool,True"},
        {"an empty map", AnalyticsParams(), "{}", ""},
        {"insertion order, not key order", AnalyticsParams().Add("z", 1).Add("a", false).Add("m", "x"),
         R"({"z":1,"a":false,"m":"x"})", "z,int,1,a,bool,False,m,string,x"},
        {"a float by its shortest text", AnalyticsParams().Add("time_sum", 0.3f).Add("whole", 2.0f),
         R"({"time_sum":0.3,"whole":2.0})", "time_sum,float,0.3,whole,float,2"},
        {"texts unescaped in the flat form", AnalyticsParams().Add("food", "a,b").Add("quote", "say \"hi\""),
         R"({"food":"a,b","quote":"say \"hi\""})", "food,string,a,b,quote,string,say \"hi\""},
        {"an empty text stays", AnalyticsParams().Add("location", ""), R"({"location":""})", "location,string,"},
        {"an enumeration as its number", AnalyticsParams().Add("ab_view", static_cast<int>(ABNums::noset)),
         R"({"ab_view":-1})", "ab_view,int,-1"},
        {"int limits", AnalyticsParams().Add("lo", std::numeric_limits<int>::min()),
         R"({"lo":-2147483648})", "lo,int,-2147483648"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.params.ToJson(), c.json) << c.name;
        EXPECT_EQ(c.params.ToFlat(), c.flat) << c.name;
        // The JSON form is always an object the native side can read.
        const auto parsed = nlohmann::json::parse(c.params.ToJson(), nullptr, false);
        // Parsing runs with exceptions off, so broken text gives a discarded value that fails this
        // check with the case's name instead of throwing.
        EXPECT_TRUE(parsed.is_object()) << c.name;
    }
}

TEST(AnalyticsParams, NumbersThatAreNotFiniteAndBrokenTextsStillGiveJson) {
    AnalyticsParams params;
    // JSON has no NaN or infinity, so both have to become null. The two bytes are not valid UTF-8,
    // which a strict dump by the JSON library would answer with an exception.
    params.Add("nan", std::nanf("")).Add("inf", std::numeric_limits<float>::infinity()).Add("bad", "\xff\xfe");
    const auto parsed = nlohmann::json::parse(params.ToJson(), nullptr, false);
    // Stops here on failure, because the look-ups below need an object that holds these keys.
    ASSERT_TRUE(parsed.is_object()) << params.ToJson();
    EXPECT_TRUE(parsed["nan"].is_null());
    EXPECT_TRUE(parsed["inf"].is_null());
    EXPECT_TRUE(parsed["bad"].is_string());
}

TEST(AnalyticsParams, AKeyAddedTwiceKeepsItsPlace) {
    AnalyticsParams params;
    // The third call replaces the value 1 with 3 and leaves "a" in front of "b", so no key appears
    // twice.
    params.Add("a", 1).Add("b", 2).Add("a", 3);
    EXPECT_EQ(params.ToJson(), R"({"a":3,"b":2})");
}

class AnalyticsBridge : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // Cleared before the manager starts, so native calls made by OnInit would stay in the log.
        // The attribution test expects an empty log, hence OnInit must not make any.
        bridge().callLog().Clear();
        ta_ = engine::SceneObject::Create("Root")->AddComponent<TAManager>()->OnInit();
    }
    static NativeBridge& bridge() { return NativeBridge::Instance(); }
    // Keeps only the calls to the manager's own native class, oldest first, so tests can address
    // them by index.
    static std::vector<NativeCall> Calls(const char* method) {
        return bridge().callLog().CallsTo(method, TAManager::kClassName);
    }
    static std::string Text(const NativeCall& call, std::size_t index) {
        // Both at() and std::get throw on a missing argument or another type, so a changed call
        // ends the test instead of comparing the wrong thing.
        return std::get<std::string>(call.args.at(index));
    }
    // Not owned: the component belongs to the scene object created in SetUp.
    TAManager* ta_ = nullptr;
};

TEST_F(AnalyticsBridge, SendsEachFormUnderItsNativeMethod) {
    // OnInit has to publish the same component it was called on, since other code reaches the
    // manager through inst().
    ASSERT_EQ(TAManager::inst(), ta_);
    EXPECT_TRUE(Logged(engine::LogType::Log, "ThinkingAnalyticsManagerOnInit===NativeClass(" +
                                                std::string(TAManager::kClassName) + ")"));
    // The same two parameters go through several methods, so the differences in the recorded texts
    // come from the method alone.
    const AnalyticsParams example = AnalyticsParams().Add("level", 3).Add("result", true);
    ta_->SetTrackEvent("Empty", AnalyticsParams());
    ta_->SetTrackEvent("Level", example);
    ta_->FBLogEvent("Empty", AnalyticsParams());
    ta_->FBLogEvent("Level", example);
    ta_->SetUserProperties(example);
    ta_->SetUserPropertiesOnce(AnalyticsParams());

    const auto events = Calls("SetTrackEvent");
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(Text(events[0], 0), "Empty");
    EXPECT_EQ(Text(events[0], 1), "{}");
    EXPECT_EQ(Text(events[1], 1), R"({"level":3,"result":true})");
    EXPECT_TRUE(Logged(engine::LogType::Log, R"(SetTrackEvent=====Level==={"level":3,"result":true})"));

    // Conversions are the one call here that takes the flat form: the empty map arrives as an
    // empty text, where the tracked event above got "{}".
    const auto conversions = Calls("FBLogEvent");
    ASSERT_EQ(conversions.size(), 2u);
    EXPECT_EQ(Text(conversions[0], 0), "Empty");
    EXPECT_EQ(Text(conversions[0], 1), "");
    EXPECT_EQ(Text(conversions[1], 1), "level,int,3,result,bool,True");

    ASSERT_EQ(Calls("SetUserProperties").size(), 1u);
    EXPECT_EQ(Text(Calls("SetUserProperties")[0], 0), R"({"level":3,"result":true})");
    ASSERT_EQ(Calls("SetUserPropertiesOnce").size(), 1u);
    EXPECT_EQ(Text(Calls("SetUserPropertiesOnce")[0], 0), "{}");
    // The right arguments alone don't prove that the native side accepted the call, so the status
    // of each one is checked too.
    for (const auto& call : bridge().callLog().calls()) EXPECT_EQ(call.status, engine::NativeCallStatus::Ok) << call.method;
}

TEST_F(AnalyticsBridge, TheRarelyUsedCallsReachTheirOverloads) {
    // Three of these names or pairs differ only in their argument types, and each has to find its
    // matching native overload.
    ta_->AddUserProperties(AnalyticsParams().Add("a", 1));
    ta_->AddUserProperties("coins", 2.5f);
    ta_->UnSetUserProperties(std::vector<std::string>{"a", "b"});
    ta_->UnSetUserProperties("c");
    ta_->DeleteUser();
    ta_->SetSuperProperties(AnalyticsParams());
    ta_->UnSetSuperProperty("x");
    ta_->ClearSuperProperties();
    ta_->GetSuperProperties();
    ta_->FacebookEvent("fb");
    for (const auto& call : bridge().callLog().calls()) EXPECT_EQ(call.status, engine::NativeCallStatus::Ok) << call.method;
    const auto unset = Calls("UnSetUserProperties");
    ASSERT_EQ(unset.size(), 2u);
    // A list is spread over the native arguments, one for each name: "a" and "b" give 2, the
    // single name "c" gives 1.
    EXPECT_EQ(unset[0].args.size(), 2u);
    EXPECT_EQ(unset[1].args.size(), 1u);
    // Index 1 is the second call, the one with a name and a value. The number must arrive as a
    // float, because std::get throws for any other stored type.
    EXPECT_EQ(std::get<float>(Calls("AddUserProperties")[1].args[1]), 2.5f);
    EXPECT_TRUE(Logged(engine::LogType::Log, "GetSuperProperties==={}"));
    EXPECT_EQ(CountLogs(engine::LogType::Error), 0);
}

TEST_F(AnalyticsBridge, TheDeviceIdentifierIsAnsweredButNeverLogged) {
    platform::NativeStandIns::analytics().SetAnswer("GetDeviceId", std::string("device-secret-42"));
    EXPECT_EQ(ta_->GetDeviceId(), "device-secret-42");
    // Searches inside each line, so the identifier is found even when it is embedded in a longer
    // message.
    for (const auto& entry : logs_) EXPECT_EQ(entry.text.find("device-secret-42"), std::string::npos) << entry.text;
}

TEST_F(AnalyticsBridge, AttributionHooksOnlyWriteLogLines) {
    TAManager::JLOnEventRegister();
    TAManager::JLOnEventPurchase("gift", "flower", "008", 1, "wechat", "¥", true, 1);
    TAManager::JLOnCustomEvent("custom");
    // Kept in a named variable because the hook takes a pointer. The call without one writes
    // "null" at that place in its line.
    const AnalyticsParams one = AnalyticsParams().Add("k", 1);
    TAManager::JLOnCustomEvent("withMap", &one);
    TAManager::JLOnAdShowEnd("reward", "full", "menu", "ok", AnalyticsParams());
    TAManager::TenjinOnCustomEvent("tj");
    // These hooks must end in the log and never reach the native layer.
    EXPECT_TRUE(bridge().callLog().calls().empty());
    for (const char* line :
         {"JLOnEventRegister===", "JLOnEventPurchase===gift===flower===008===1===wechat===¥===True===1",
          "JLOnCustomEvent===custom===null", R"(JLOnCustomEvent===withMap==={"k":1})",
          "JLOnAdShowEnd===reward===full===menu===ok==={}", "TenjinOnCustomEvent===tj"})
        EXPECT_TRUE(Logged(engine::LogType::Log, line)) << line;
}

}  // namespace
