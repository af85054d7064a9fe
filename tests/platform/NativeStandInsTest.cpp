#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/frame/Time.h"
#include "engine/native/NativeBridge.h"
#include "engine/native/NativeClass.h"
#include "engine/object/SceneObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/system/AppPaths.h"
#include "engine/system/FileIO.h"
#include "platform/NativeAdsManager.h"
#include "platform/NativeAnalyticsManager.h"
#include "platform/NativeDeviceUtil.h"
#include "platform/NativeStandIns.h"
#include "support/GameFixture.h"
#include "support/TempFolder.h"

using namespace engine;
using platform::NativeAdsManager;
using platform::NativeAnalyticsManager;
using platform::NativeDeviceUtil;
using platform::NativeStandIns;

namespace {

constexpr const char* kAds = NativeAdsManager::kClassName;
constexpr const char* kAnalytics = NativeAnalyticsManager::kClassName;
constexpr const char* kDevice = NativeDeviceUtil::kClassName;

// One delivered message with the circumstances of its delivery. These are stored because the tests
// care when in a frame and on which thread a message arrives, not only that it does.
struct Arrival {
    std::string method;
    std::string text;
    std::int64_t frame;
    int updatesBefore;
    std::thread::id thread;
};

class MessageSink : public Component {
public:
    // The count lets Note tell a delivery before the frame's updates from one after them.
    void Update() override { ++updates; }
    void Callback(const std::string& text) { Note("Callback", text); }
    // Takes no argument, unlike Callback, so the text sent with a Ping is not seen and an empty
    // one is noted.
    void Ping() { Note("Ping", ""); }
    void Note(const char* method, const std::string& text) {
        // The values are taken at the moment of delivery. A message handed over at the start of
        // frame 3 finds two updates done, those of frames 1 and 2; after the sink's own update in
        // frame 3 it would find three.
        got.push_back({method, text, Time::frameCount(), updates, std::this_thread::get_id()});
    }
    std::vector<Arrival> got;
    int updates = 0;
};

// Sends one message from its Update in a given frame, as game code or a native call would.
class FrameSender : public Component {
public:
    void Update() override {
        // Equality makes this a single message: the frame count passes sendAt once, and later
        // updates send nothing.
        if (Time::frameCount() == sendAt) NativeBridge::SendMessageToEngine("Receiver", "Callback", "from update");
    }
    std::int64_t sendAt = 1;
};

// Runs while the program's statics are initialised, before a test can start. The strings given to
// Message are the names a sender must use, so they have to match those passed to
// SendMessageToEngine.
const bool registered = TypeRegistry::Register<MessageSink>("BridgeMessageSink")
                            .Message("Callback", &MessageSink::Callback)
                            .Message("Ping", &MessageSink::Ping)
                            .Done() &&
                        TypeRegistry::Register<FrameSender>("BridgeFrameSender").Done();

class NativeMessages : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // Called for its effect alone: the bridge exists before the test sends a message or steps
        // the engine.
        NativeBridge::Instance();
        sink = SceneObject::Create("Receiver")->AddComponent<MessageSink>();
    }
    // A plain pointer to the component on the "Receiver" object, not owned by the fixture. The
    // test that replaces the engine works with a fresh sink instead.
    MessageSink* sink = nullptr;
};

TEST_F(NativeMessages, ArriveByObjectNameAtTheStartOfTheNextFrame) {
    SceneObject::Create("sender")->AddComponent<FrameSender>()->sendAt = 2;
    NativeBridge::SendMessageToEngine("Receiver", "Ping", "");  // between frames: the next frame takes it
    engine_->Step();
    ASSERT_EQ(sink->got.size(), 1u);
    EXPECT_EQ(sink->got[0].method, "Ping");
    // The first Step is frame 1, so a message sent before any Step arrives there.
    EXPECT_EQ(sink->got[0].frame, 1);

    engine_->Step();  // frame 2 sends from Update: not delivered in that frame
    ASSERT_EQ(sink->got.size(), 1u);
    // The queue was emptied when frame 2 started, before the sender's Update ran, so this message
    // has to wait for frame 3.
    EXPECT_EQ(NativeBridge::QueuedMessages(), 1u);
    engine_->Step();
    ASSERT_EQ(sink->got.size(), 2u);
    EXPECT_EQ(sink->got[1].text, "from update");
    EXPECT_EQ(sink->got[1].frame, 3);
    // Delivered at the frame's start, before that frame's updates.
    EXPECT_EQ(sink->got[1].updatesBefore, 2);
    EXPECT_EQ(CountLogs(LogType::Warning), 0);
}

TEST_F(NativeMessages, UnknownObjectOrMethodIsAWarningAndTheRestStillArrive) {
    // The object exists and has a name, but an inactive one is not found by it; the warning is the
    // same as for a name nobody has.
    SceneObject::Create("Hidden")->SetActive(false);
    NativeBridge::SendMessageToEngine("Nobody", "Callback", "a");
    NativeBridge::SendMessageToEngine("Receiver", "NoSuchMethod", "b");
    NativeBridge::SendMessageToEngine("Hidden", "Callback", "c");
    NativeBridge::SendMessageToEngine("", "Callback", "d");
    // The good message is queued last, so its arrival shows that the four failures before it do
    // not stop the rest of the queue.
    NativeBridge::SendMessageToEngine("Receiver", "Callback", "e");
    engine_->Step();
    EXPECT_TRUE(Logged(LogType::Warning, "\"Nobody\": no active object"));
    EXPECT_TRUE(Logged(LogType::Warning, "\"Receiver\": no component of the object has that method"));
    EXPECT_TRUE(Logged(LogType::Warning, "\"Hidden\": no active object"));
    // One warning for each message that could not be delivered, the one with the empty object name
    // included.
    EXPECT_EQ(CountLogs(LogType::Warning), 4);
    EXPECT_EQ(CountLogs(LogType::Error) + CountLogs(LogType::Exception), 0);
    ASSERT_EQ(sink->got.size(), 1u);
    EXPECT_EQ(sink->got[0].text, "e");
}

// Order is checked within each sending thread only. How the messages of different threads
// interleave is left open, since it depends on scheduling.
TEST_F(NativeMessages, MessagesFromOtherThreadsArriveInOrderOnTheMainThread) {
    // Gives 4 * 50 = 200 messages. kThreads must not go above 10, because the check below reads
    // the thread number from a single digit.
    constexpr int kThreads = 4, kEach = 50;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < kEach; ++i)
                NativeBridge::SendMessageToEngine("Receiver", "Callback", std::to_string(t) + ":" + std::to_string(i));
        });
    }
    for (auto& t : threads) t.join();
    // The senders have all finished, yet nothing has arrived: sending only queues, and delivery
    // waits for the Step on the main thread.
    EXPECT_TRUE(sink->got.empty());
    engine_->Step();
    ASSERT_EQ(sink->got.size(), static_cast<std::size_t>(kThreads * kEach));
    // next[t] is the number due from thread t. After "2:0" it holds 1 for thread 2, so that
    // thread's next text must be "2:1"; a lost, doubled or swapped message breaks the match.
    std::vector<int> next(kThreads, 0);
    for (const auto& a : sink->got) {
        EXPECT_EQ(a.thread, std::this_thread::get_id());
        const int t = a.text[0] - '0';
        EXPECT_EQ(a.text, std::to_string(t) + ":" + std::to_string(next[t]));
        ++next[t];
    }
}

TEST_F(NativeMessages, MessagesStillQueuedDieWithTheirEngine) {
    NativeBridge::SendMessageToEngine("Receiver", "Callback", "late");
    // The old engine has to be gone before the new one is made. Assigning the new engine directly
    // would construct it while the old one still lived.
    engine_.reset();
    engine_ = std::make_unique<Engine>();
    // Has the same object name and method as the first receiver, so a message left over from the
    // old engine would find it and show up here.
    auto* fresh = SceneObject::Create("Receiver")->AddComponent<MessageSink>();
    NativeBridge::Instance();
    engine_->Step();
    EXPECT_TRUE(fresh->got.empty());
}

class NativeCalls : public GameFixture {
protected:
    // Looks the bridge up on each use instead of keeping a reference, which would dangle if the
    // bridge went away with its engine.
    NativeBridge& Bridge() { return NativeBridge::Instance(); }
};

// One row of the call contract: the arguments to pass and the type the method must answer. Void
// stands for a method that returns nothing.
struct ContractCase {
    const char* className;
    const char* method;
    std::vector<NativeValue> args;
    NativeType result;
};

TEST_F(NativeCalls, EveryMethodOfTheThreeClassesTakesItsArgumentForms) {
    using T = NativeType;
    const std::string s = "x";
    NativeStandIns::ads(Bridge()).Initialize(true);  // so that StartAdLoad loads
    // Values are wrapped in std::string or std::int64_t because the exact type picks the overload:
    // a plain 30 is an int, which vibrator(long) does not take. Methods with several forms, such
    // as AddUserProperties, have a row for each form tested.
    const std::vector<ContractCase> cases = {
        {kAds, "StartAdLoad", {}, T::Void},
        {kAds, "OnShowBanner", {true}, T::Void},
        {kAds, "OnHideBanner", {}, T::Void},
        {kAds, "IsInterstialAdReady", {}, T::Bool},
        {kAds, "OnShowInterstitalAd", {}, T::Void},
        {kAds, "IsRewardedAdReady", {}, T::Bool},
        {kAds, "OnShowRewardedAd", {}, T::Void},
        {kAds, "OnShowMrec", {}, T::Void},
        {kAds, "OnHideMrec", {}, T::Void},
        {kAds, "OnShowNativeAd", {}, T::Void},
        {kAds, "OnHideNativeAd", {}, T::Void},
        {kAds, "ShowMediationDebugger", {}, T::Void},
        {kAds, "OnShowAppOpen", {}, T::Void},
        {kAnalytics, "SetUserProperties", {std::string("{\"a\":1}")}, T::Void},
        {kAnalytics, "SetUserPropertiesOnce", {std::string("{}")}, T::Void},
        {kAnalytics, "SetTrackEvent", {std::string("NewPlayer"), std::string("{}")}, T::Void},
        {kAnalytics, "FBLogEvent", {std::string("LTV0_30"), std::string("")}, T::Void},
        {kAnalytics, "GetDeviceId", {}, T::String},
        {kAnalytics, "AddUserProperties", {std::string("{}")}, T::Void},
        {kAnalytics, "AddUserProperties", {std::string("gold"), 2.5f}, T::Void},
        {kAnalytics, "UnSetUserProperties", {s}, T::String},
        {kAnalytics, "UnSetUserProperties", {s, s, s}, T::String},
        {kAnalytics, "DeleteUser", {}, T::Void},
        {kAnalytics, "SetSuperProperties", {std::string("{}")}, T::Void},
        {kAnalytics, "UnSetSuperProperty", {s}, T::Void},
        {kAnalytics, "ClearSuperProperties", {}, T::Void},
        {kAnalytics, "GetSuperProperties", {}, T::String},
        {kAnalytics, "FacebookEvent", {s}, T::Void},
        {kDevice, "vibrator", {std::int64_t{30}}, T::Void},
        {kDevice, "getAppVersionCode", {}, T::Long},
        {kDevice, "getAppVersionName", {}, T::String},
        {kDevice, "getChannelName", {std::string("CHANNEL_NAME")}, T::String},
        {kDevice, "OnEngineError", {s, s}, T::Void},
        {kDevice, "checkStoreReview", {}, T::Void},
        {kDevice, "IsNotchScreen", {}, T::Bool},
        {kDevice, "GetStatusBarHeight", {}, T::Int},
        {kDevice, "ShowPermissionHint", {}, T::Void},
        {kDevice, "startSettingPage", {}, T::Void},
        {kDevice, "saveToAlbum", {std::string("/tmp/a.png"), 0}, T::Void},
    };
    for (const auto& c : cases) {
        // Names the class and method in a failure message, which would otherwise show only the
        // shared lines of the loop.
        SCOPED_TRACE(std::string(c.className) + "." + c.method);
        const NativeValue result = Bridge().CallStatic(c.className, c.method, c.args, c.result);
        // An ASSERT, because back() on an empty list is undefined.
        ASSERT_FALSE(Bridge().callLog().calls().empty());
        EXPECT_EQ(Bridge().callLog().calls().back().status, NativeCallStatus::Ok);
        // A typed method always answers a value of its type (texts may be null).
        if (c.result != T::Void && c.result != T::String) {
            EXPECT_EQ(TypeOf(result), c.result);
        }
    }
    EXPECT_EQ(CountLogs(LogType::Error) + CountLogs(LogType::Warning), 0);
    EXPECT_EQ(Bridge().callLog().calls().size(), cases.size());
}

TEST_F(NativeCalls, TypedResultsComeFromSettableAnswers) {
    // Both handles are made before the answers are changed below and are used again afterwards, so
    // the new answers must show through an existing NativeClass.
    NativeClass device(kDevice);
    NativeClass analytics(kAnalytics);
    EXPECT_EQ(device.CallStatic<std::int64_t>("getAppVersionCode"), 1);
    EXPECT_EQ(device.CallStatic<std::string>("getAppVersionName"), "1.0.0");
    EXPECT_EQ(device.CallStatic<std::string>("getChannelName", "CHANNEL_NAME"), "");
    EXPECT_EQ(analytics.CallStatic<std::string>("GetDeviceId"), NativeAnalyticsManager::kDefaultDeviceId);

    auto& stand = NativeStandIns::device(Bridge());
    // 5000000000 is larger than the greatest 32-bit int, 2147483647, so it comes back whole only
    // if the value stays 64 bits wide all the way.
    EXPECT_TRUE(stand.SetAnswer("getAppVersionCode", std::int64_t{5000000000}));
    EXPECT_TRUE(stand.SetAnswer("getChannelName", std::string("huawei")));
    EXPECT_TRUE(stand.SetAnswer("IsNotchScreen", true));
    EXPECT_TRUE(stand.SetAnswer("GetStatusBarHeight", 72));
    EXPECT_TRUE(NativeStandIns::analytics(Bridge()).SetAnswer("GetDeviceId", std::string("dev-42")));
    EXPECT_EQ(device.CallStatic<std::int64_t>("getAppVersionCode"), 5000000000);
    // A std::string argument and the string literal used above count as the same native string
    // type.
    EXPECT_EQ(device.CallStatic<std::string>("getChannelName", std::string("CHANNEL_NAME")), "huawei");
    EXPECT_TRUE(device.CallStatic<bool>("IsNotchScreen"));
    EXPECT_EQ(device.CallStatic<int>("GetStatusBarHeight"), 72);
    EXPECT_EQ(analytics.CallStatic<std::string>("GetDeviceId"), "dev-42");

    // A null text answer reads as the empty text; the raw result shows it is null.
    EXPECT_TRUE(stand.SetAnswer("getChannelName", NativeValue{}));
    EXPECT_EQ(device.CallStatic<std::string>("getChannelName", "CHANNEL_NAME"), "");
    // Asking for a NativeValue skips the conversion to text, so null stays distinct from an empty
    // string. An empty NativeValue has the type Void.
    EXPECT_EQ(TypeOf(device.CallStatic<NativeValue>("getChannelName", "CHANNEL_NAME")), NativeType::Void);
    EXPECT_EQ(CountLogs(LogType::Error), 0);

    // Answers of the wrong type, or for methods that do not answer, are refused.
    EXPECT_FALSE(stand.SetAnswer("getAppVersionCode", 7));
    // Null is accepted for text answers only; a bool method must have a bool.
    EXPECT_FALSE(stand.SetAnswer("IsNotchScreen", NativeValue{}));
    // The long matches what vibrator takes, but the method answers nothing, so there is no answer
    // to set.
    EXPECT_FALSE(stand.SetAnswer("vibrator", std::int64_t{1}));
    EXPECT_FALSE(stand.SetAnswer("noSuchMethod", 1));
    EXPECT_EQ(CountLogs(LogType::Error), 4);
    // A refused answer changes nothing: the value set earlier is still given.
    EXPECT_EQ(device.CallStatic<std::int64_t>("getAppVersionCode"), 5000000000);
}

TEST_F(NativeCalls, AFailedCallLogsAnErrorAnswersTheEmptyValueAndIsRecorded) {
    // The call is kept as a function so that each row can ask CallStatic for its own result type,
    // which a table of plain values could not express.
    struct Case {
        const char* name;
        std::function<void()> call;
        NativeCallStatus status;
        const char* logged;
    };
    NativeClass device(kDevice);
    // The three start values differ from the empty ones, so 0, "" and false after the loop must
    // have been written by the failed calls.
    int intResult = -1;
    std::string textResult = "unset";
    bool boolResult = true;
    const std::vector<Case> cases = {
        {"unknown method", [&] { intResult = device.CallStatic<int>("vibrate", std::int64_t{30}); },
         NativeCallStatus::UnknownMethod, "has no method vibrate"},
        {"int where a long is taken", [&] { device.CallStatic("vibrator", 30); }, NativeCallStatus::WrongArguments,
         "vibrator(int): no overload takes these arguments; the class has vibrator(long)"},
        {"argument missing", [&] { textResult = device.CallStatic<std::string>("getChannelName"); },
         NativeCallStatus::WrongArguments, "getChannelName()"},
        {"result read as the wrong type", [&] { intResult = device.CallStatic<int>("getAppVersionCode"); },
         NativeCallStatus::WrongResultType, "answers long, not int"},
        {"unknown class",
         [&] { boolResult = NativeClass("com.example.Missing").CallStatic<bool>("IsRewardedAdReady"); },
         NativeCallStatus::UnknownClass, "com.example.Missing.IsRewardedAdReady(): no such native class"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, an error logged by an earlier row could satisfy the check for this one.
        logs_.clear();
        c.call();
        EXPECT_TRUE(Logged(LogType::Error, c.logged));
        // Calls that never reached a method are recorded too, even when the class itself is
        // unknown.
        EXPECT_EQ(Bridge().callLog().calls().back().status, c.status);
    }
    EXPECT_EQ(intResult, 0);
    EXPECT_EQ(textResult, "");
    EXPECT_FALSE(boolResult);
    // Binding the unknown class is an error of its own.
    logs_.clear();
    NativeClass missing("com.example.Missing");
    // Binding to an unknown class still yields a usable object; IsKnown is how a caller finds out,
    // and calls through it fail as in the last row above.
    EXPECT_FALSE(missing.IsKnown());
    EXPECT_TRUE(Logged(LogType::Error, "no native class com.example.Missing"));
}

// The argument types alone decide: one string is the JSON form of AddUserProperties, a string with
// a float is the single-property form. UnSetUserProperties takes a run of strings of varying
// length.
TEST_F(NativeCalls, OverloadsAndRepeatedArgumentsAreChosenByType) {
    NativeClass analytics(kAnalytics);
    analytics.CallStatic("AddUserProperties", "{\"gold\":1}");
    analytics.CallStatic("AddUserProperties", "gold", 2.5f);
    analytics.CallStatic("AddUserProperties", "gold", 2.5);  // a double is not the float overload
    EXPECT_EQ(analytics.CallStatic<std::string>("UnSetUserProperties", "a"), "");
    analytics.CallStatic<std::string>("UnSetUserProperties", "a", "b", "c");
    // One int among the strings is enough to refuse the whole call; it is not turned into text.
    analytics.CallStatic<std::string>("UnSetUserProperties", "a", 1);
    const auto& calls = Bridge().callLog().calls();
    ASSERT_EQ(calls.size(), 6u);
    const std::vector<NativeCallStatus> want = {NativeCallStatus::Ok, NativeCallStatus::Ok,
                                                NativeCallStatus::WrongArguments, NativeCallStatus::Ok,
                                                NativeCallStatus::Ok, NativeCallStatus::WrongArguments};
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(calls[i].status, want[i]) << i;
    EXPECT_EQ(CountLogs(LogType::Error), 2);

    // Property maps that the native side could not read get a warning.
    analytics.CallStatic("SetTrackEvent", "Reward_Close", "location=menu");
    // The argument is a string, so the overload fits and the call goes through. Only its content
    // is not JSON, which is why this is a warning and not a wrong-arguments error.
    EXPECT_TRUE(Logged(LogType::Warning, "SetTrackEvent expects a JSON object"));
}

// The danger is a loop: an error is logged, the subscriber forwards it, the forward fails and logs
// another error, which would be forwarded in turn. The test covers an error raised by a native
// call and one raised elsewhere.
TEST_F(NativeCalls, ErrorsForwardedToAMissingClassDoNotCallEachOtherForever) {
    // The start-up forwards every error log to the native layer; here the forward itself fails.
    const int id = Log::Subscribe([](const std::string& condition, const std::string& trace, LogType type) {
        // Both steps can fail here, binding the missing class and calling its method, so one
        // forwarded error can give rise to two more.
        if (type == LogType::Error) NativeClass("com.example.Gone").CallStatic("OnEngineError", condition, trace);
    });
    NativeClass(kDevice).CallStatic("vibrator", 30);
    // Only the bad call's own error: the forward's failures are recorded, not logged.
    EXPECT_EQ(CountLogs(LogType::Error), 1);
    EXPECT_TRUE(Logged(LogType::Error, "vibrator(int)"));
    // The count goes by method name and includes failed calls, so the forward shows up although it
    // logged nothing.
    EXPECT_EQ(Bridge().callLog().Count("OnEngineError"), 1);
    // An error from elsewhere: the forward's failure is logged once, and that log is not forwarded on.
    logs_.clear();
    Log::Error("game error");
    // Removed before the checks so that the subscriber, which lives in the static Log, does not
    // receive errors from later tests.
    Log::Unsubscribe(id);
    EXPECT_LE(CountLogs(LogType::Error), 4);
    // One record from the first part and three from this one. The exact total shows that the chain
    // of forwards ends.
    EXPECT_EQ(Bridge().callLog().Count("OnEngineError"), 4);
}

// A class of a test's own: echoes its argument and answers by message a second later.
class EchoClass : public NativeStandIn {
public:
    EchoClass() : NativeStandIn("com.example.Echo") {
        // The declared argument list is what a call must match, so the handler can read args[0] as
        // a string without testing its type.
        AddMethod("Echo", {NativeType::String}, NativeType::String, [this](const std::vector<NativeValue>& args) {
            const std::string text = std::get<std::string>(args[0]);
            // The text is captured by value because the callback runs a second later, when the
            // argument list of this call is gone.
            After(1.0, [text] { NativeBridge::SendMessageToEngine("Receiver", "Callback", "echo " + text); });
            return NativeValue(text);
        });
    }
};

TEST_F(NativeCalls, TestsMayAddClassesButNotReplaceOne) {
    auto* sink = SceneObject::Create("Receiver")->AddComponent<MessageSink>();
    // Register takes ownership and returns the registered class, or null if it refuses.
    ASSERT_NE(Bridge().registry().Register(std::make_unique<EchoClass>()), nullptr);
    EXPECT_EQ(NativeClass("com.example.Echo").CallStatic<std::string>("Echo", "hi"), "hi");
    // At 60 frames a second, 59 frames are about 0.983 s, just short of the delay. Frame 60
    // reaches 1.0 s, and the message sent then is delivered within that same Step.
    engine_->RunFrames(59);
    EXPECT_TRUE(sink->got.empty());
    engine_->Step();
    ASSERT_EQ(sink->got.size(), 1u);
    EXPECT_EQ(sink->got[0].text, "echo hi");

    EXPECT_EQ(Bridge().registry().Register(std::make_unique<EchoClass>()), nullptr);
    EXPECT_TRUE(Logged(LogType::Error, "com.example.Echo is registered already"));
    EXPECT_EQ(Bridge().registry().Register(std::make_unique<NativeDeviceUtil>()), nullptr);
    EXPECT_EQ(Bridge().registry().Find(kDevice), &NativeStandIns::device(Bridge()));
}

class NativeCallRecords : public NativeCalls {
protected:
    // The log file and the data folder are put back before the base teardown runs. The folder is a
    // static setting and would otherwise carry over into the next test.
    void TearDown() override {
        NativeBridge::Instance().callLog().CloseFile();
        AppPaths::SetDataFolder({});
        NativeCalls::TearDown();
    }
};

TEST_F(NativeCallRecords, EachCallIsKeptWithItsFrameAndUnscaledTime) {
    // Stops scaled time, so the time recorded below can only have come from the unscaled clock:
    // three frames give 3 / 60 = 0.05 s.
    Time::SetTimeScale(0.0f);
    engine_->RunFrames(3);
    NativeClass device(kDevice);
    device.CallStatic("vibrator", std::int64_t{30});
    device.CallStatic("saveToAlbum", "/sd/pic.png", 0);
    // A reference to the live list, not a copy, so the checks after the memory limit see the list
    // as it is then.
    const auto& calls = Bridge().callLog().calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].className, kDevice);
    EXPECT_EQ(calls[0].method, "vibrator");
    ASSERT_EQ(calls[0].args.size(), 1u);
    EXPECT_EQ(std::get<std::int64_t>(calls[0].args[0]), 30);
    EXPECT_EQ(calls[0].frame, 3);
    EXPECT_NEAR(calls[0].time, 3.0 / 60.0, 1e-9);
    EXPECT_EQ(std::get<int>(Bridge().callLog().CallsTo("saveToAlbum", kDevice).at(0).args.at(1)), 0);
    EXPECT_EQ(Bridge().callLog().Count("vibrator"), 1);
    // With a class name given, only calls to that class count, so the device's vibrator call does
    // not show up under ads.
    EXPECT_EQ(Bridge().callLog().Count("vibrator", kAds), 0);

    // Two records are held already, so the next call pushes out the oldest, vibrator, and leaves
    // saveToAlbum and checkStoreReview.
    Bridge().callLog().SetMemoryLimit(2);
    device.CallStatic("checkStoreReview");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls.front().method, "saveToAlbum");
    EXPECT_EQ(calls.back().method, "checkStoreReview");
}

// Parses one JSON value per line. A line that is not complete JSON makes parse throw and fails the
// test; the newline after the last record adds no extra entry.
std::vector<nlohmann::json> ReadJsonLines(const std::filesystem::path& path) {
    std::vector<nlohmann::json> lines;
    auto text = FileIO::ReadText(path);
    std::istringstream in(text.value);
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
}

TEST_F(NativeCallRecords, JsonLinesGoToTheDataFolderOnlyWhenTurnedOn) {
    TempFolder folder;
    AppPaths::SetDataFolder(folder.Path());
    const auto path = folder / NativeCallLog::kFileName;
    NativeClass device(kDevice);
    NativeClass analytics(kAnalytics);
    device.CallStatic("vibrator", std::int64_t{30});
    // Recording in memory needs no setup, but the file does: this call is not written later
    // either, so five calls in all give four lines below.
    EXPECT_FALSE(FileIO::Exists(path));

    ASSERT_TRUE(Bridge().callLog().WriteToDataFolder());
    EXPECT_EQ(Bridge().callLog().file(), path);
    engine_->Step();
    device.CallStatic("vibrator", std::int64_t{30});
    analytics.CallStatic("AddUserProperties", "gold", 0.3f);
    NativeStandIns::device(Bridge()).SetAnswer("getChannelName", std::string("huawei"));
    device.CallStatic<std::string>("getChannelName", "CHANNEL_NAME");
    device.CallStatic("noSuchMethod", true, 1.5);

    // The log still has the file open while it is read, so each line must have reached the file at
    // the time of its call.
    const auto lines = ReadJsonLines(path);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0]["class"], kDevice);
    EXPECT_EQ(lines[0]["method"], "vibrator");
    EXPECT_EQ(lines[0]["args"], nlohmann::json::array({30}));
    // The types are stored beside the values because a JSON number 30 does not tell a long from an
    // int.
    EXPECT_EQ(lines[0]["types"], nlohmann::json::array({"long"}));
    EXPECT_EQ(lines[0]["frame"], 1);
    EXPECT_TRUE(lines[0]["result"].is_null());
    EXPECT_EQ(lines[0]["status"], "ok");
    EXPECT_EQ(lines[1]["types"], nlohmann::json::array({"string", "float"}));
    // Widened to double, 0.3f would print as 0.30000001192092896. The text "0.3" shows that the
    // float is written in its short form.
    EXPECT_EQ(lines[1]["args"][1].dump(), "0.3");
    EXPECT_EQ(lines[2]["result"], "huawei");
    // Failed calls are written as well, with the argument types that were passed.
    EXPECT_EQ(lines[3]["status"], "unknown method");
    EXPECT_EQ(lines[3]["types"], nlohmann::json::array({"bool", "double"}));

    // A new file starts empty; turning the file off stops the writing.
    ASSERT_TRUE(Bridge().callLog().SetFile(path));
    device.CallStatic("checkStoreReview");
    // An empty path turns the file off. Of the two calls around this line only the first is
    // written, hence the single line expected.
    Bridge().callLog().SetFile({});
    device.CallStatic("checkStoreReview");
    EXPECT_EQ(ReadJsonLines(path).size(), 1u);
}

TEST_F(NativeCallRecords, AFileThatCannotBeOpenedIsAnErrorAndCallsGoOn) {
    TempFolder folder;
    // A directory already has the name, so opening it for writing as a file must fail.
    ASSERT_TRUE(FileIO::CreateDirectories(folder / "taken"));
    EXPECT_FALSE(Bridge().callLog().SetFile(folder / "taken"));
    EXPECT_TRUE(Logged(LogType::Error, "cannot open"));
    // After the failure no file is set, and the call below is still recorded in memory.
    EXPECT_TRUE(Bridge().callLog().file().empty());
    NativeClass(kDevice).CallStatic("checkStoreReview");
    EXPECT_EQ(Bridge().callLog().Count("checkStoreReview"), 1);
}

}  // namespace
