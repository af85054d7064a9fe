// The whole start on a real engine: the root object adds its services, loads the language table,
// fetches "game.json" from a local content server (or falls back to the saved copy), opens the
// player records, loads the table package and runs the loading bar to the hand-over.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "LoaderFixture.h"
#include "data/Common.h"
#include "data/DB.h"
#include "data/GameData.h"
#include "data/RunState.h"
#include "data/ShareApi.h"
#include "data/UserData.h"
#include "data/configJson.h"
#include "data/tbl_db.h"
#include "engine/frame/Time.h"
#include "engine/native/NativeBridge.h"
#include "engine/object/Transform.h"
#include "engine/render/Camera.h"
#include "engine/system/StoredSettings.h"
#include "engine/ui/Screen.h"
#include "screens/UILoading.h"
#include "screens/UIMain.h"
#include "simulation/GameManager.h"
#include "simulation/OfflineManager.h"
#include "startup/GPLocalizeMgr.h"
#include "startup/JsonPackage.h"
#include "startup/LZMA4.h"
#include "startup/XMLRoot.h"
#include "startup/gameRoot.h"
#include "startup/globalData.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// One header row, then tab-separated rows keyed by id. In English, 1001 gives "Hello", which the
// full start looks up at its end.
const char* kLang = "ID\tEnglish\tChinese\n1001\tHello\t你好\n";

// Puts extra straight after the version number, so it has to begin with a comma and hold whole
// members, as in , "webUrl": "x". The closing brace is added here.
std::string GameJson(int pkgver = 1, const std::string& extra = "") {
    return R"({"state": "suc", "ver": 1, "saveTime": 30, "pkgver": )" + std::to_string(pkgver) + extra + "}";
}

// A package of the given version with two restaurants and their rows.
Bytes Package(int version, std::vector<JsonPackage::Entry> entries = {}) {
    // An empty list stands for the default content, so this helper cannot make a package without
    // entries; a test that wants no tables passes a lone "verjsons" entry.
    if (entries.empty()) {
        entries = {
            {"verjsons", R"({"ver": 1, "datas": [{"ver": 1, "resurl": "Cards2.json"}]})"},
            {"Cards2_1", R"([{"sceneName": "scene1", "sceneId": "1", "cardData": []},
                             {"sceneName": "scene2", "sceneId": "2", "cardData": []}])"},
            {"scene1_1", R"([{"id": "1", "name": "scene1"}, {"id": "2", "name": "scene2"}])"},
            {"Station_1", R"([{"sceneName": "scene1", "stationData": []}])"},
        };
    }
    auto container = JsonPackage::Build(version, entries);
    EXPECT_TRUE(container.has_value());
    auto packed = LZMA4::Compress(*container);
    EXPECT_TRUE(packed.has_value());
    // A failed compression has already been recorded above. Empty bytes are returned so that the
    // caller can run on to its own checks.
    return packed.value_or(Bytes{});
}

// Copies byte for byte, zeros included, because the fixture's helpers take their content as
// strings.
std::string Text(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

class StartupTest : public LoaderFixture {
protected:
    // The base comes first, as it provides the data folder the settings are pointed at. The
    // settings are then wiped, since a "NewPlayer" left by an earlier test would turn a first
    // launch into a later one. The language table has to be in place before a root loads it.
    void SetUp() override {
        LoaderFixture::SetUp();
        engine::StoredSettings::UseFolder(DataFile(""));
        engine::StoredSettings::DeleteAll();
        WritePackaged("Lang/MultiLanguage.txt", kLang);
    }
    // The settings stay on the test's folder until the base has taken the scene down, and are then
    // detached so that the next test does not inherit the folder.
    void TearDown() override {
        LoaderFixture::TearDown();
        engine::StoredSettings::UseFolder({});
    }

    // The boot scene's shape: the root with its localisation manager, the screen registry with
    // its loading screen.
    void MakeBootScene() {
        auto* rootObject = engine::SceneObject::Create("GameRoot");
        rootObject->AddComponent<GPLocalizeMgr>();
        root = rootObject->AddComponent<gameRoot>();
        auto* uiObject = engine::SceneObject::Create("UIMain");
        ui = uiObject->AddComponent<UIMain>();
        auto* loadingObject = engine::SceneObject::Create("UILoading", uiObject);
        loadingObject->SetActive(false);
        ui->_uiLoading = loadingObject->AddComponent<UILoading>();
    }
    // Points the built-in content-server base at the fixture's server.
    void UseServer() {
        // A fatal failure inside a helper only returns from that helper. The wrapper carries it
        // one level up, which is why the tests wrap their calls to UseServer as well.
        ASSERT_NO_FATAL_FAILURE(StartServer());
        ASSERT_TRUE(globalData::SetContentServerBase(server_.Url("")));
    }
    // Starts a server just to be given a free address, notes it and stops the server again.
    // Nothing listens there afterwards, so a request fails without waiting for a timeout.
    void UseDeadServer() {
        test::LocalHttpServer dead;
        ASSERT_TRUE(dead.Start());
        const std::string url = dead.Url("");
        dead.Stop();
        ASSERT_TRUE(globalData::SetContentServerBase(url));
    }
    // A saved configuration copy of that version, as an earlier start left it.
    void WriteSavedCopy(int ver) {
        // The folder must exist before save can write into it.
        tbl_db::CreateDBForder();
        configJson copy;
        copy.ver = ver;
        // Differs from the 30 the served configuration carries, so the save interval tells a test
        // which of the two was used.
        copy.saveTime = 20;
        ASSERT_TRUE(tbl_db::save(copy.ToString(), "en_android"));
        // Emptied so that the start under test works out its save path itself and does not run on
        // the one this helper left.
        tbl_db::dbSavePath().clear();
    }
    // The folder in the path stays 1 whatever version the bytes carry, which lets a test serve a
    // package that disagrees with its own address.
    void ServePackage(const Bytes& bytes) { Serve("res/pkg/1/pkg.data", Text(bytes)); }
    float Progress() const { return ui->_uiLoading->progress(); }
    GameManager* Game() const { return GameManager::Instance(); }
    // These starts serve no restaurant bundle: the set-up the hand-over asks for is taken as
    // done once asked, so the bar runs to its end (the real set-up is in GameFlowPlayTest).
    bool RunToEndOfBar() {
        return RunUntil([&] {
            // Checked again on each call while the run goes on, since the manager may not exist
            // yet. The flag is set only after Init was asked for, so a start that skips the set-up
            // still fails to reach the end.
            if (GameManager* gm = Game(); gm && gm->initCalls > 0) gm->_gameInit = true;
            return root->loadingDone;
        });
    }
    // The step number at which the bar dropped below its threshold; it stays 0 until then.
    bool ReachedNinety() const { return root->loadingStepsTo90 > 0; }

    // The package is refused by every tier: the bar stops at 90 %, nothing is set up, and the
    // bytes read directly are an error log, not a crash, with no table touched.
    void ExpectHaltWith(const Bytes& bad) {
        Serve("game.json", GameJson());
        ServePackage(bad);
        ASSERT_NO_FATAL_FAILURE(UseServer());
        MakeBootScene();
        // Waits for both: the bar having come as far as it can, and the player existing, which
        // shows that the configuration was accepted and that it is the package holding the start
        // up.
        ASSERT_TRUE(RunUntil([&] { return ReachedNinety() && RunState::Current().hero != nullptr; }));
        // Runs on to show that the halt lasts and that no later retry completes the start.
        engine_->RunFrames(120);
        EXPECT_TRUE(Logged(engine::LogType::Error, "LoadRoot: download"));
        EXPECT_FALSE(root->_resLoadFinish);
        EXPECT_EQ(Game()->initCalls, 0);
        EXPECT_NEAR(Progress(), 0.9f, 0.021f);
        // Refused bytes must not be kept, or the next start would find them in the cache before
        // asking the server.
        EXPECT_FALSE(engine::FileIO::Exists(DataFile("res/pkg/1/pkg.data")));
        XMLRoot* xml = XMLRoot::inst();
        // The same bytes are handed over directly, past the download's own check, to show that the
        // reader turns them away as well.
        EXPECT_FALSE(xml->ProcessPKG(bad));
        EXPECT_TRUE(xml->pkgUnreadable);
        EXPECT_TRUE(RunState::Current().cardDic.empty());
        EXPECT_TRUE(Logged(engine::LogType::Error, "ProcessPKG: the table package cannot be read"));
    }

    // Plain pointers set by MakeBootScene. They dangle once their objects are destroyed, so a test
    // that loops makes the scene again in each pass.
    gameRoot* root = nullptr;
    UIMain* ui = nullptr;
};

TEST_F(StartupTest, AFullStartAgainstTheContentServer) {
    Serve("game.json", GameJson());
    ServePackage(Package(1));
    ASSERT_NO_FATAL_FAILURE(UseServer());
    MakeBootScene();
    ASSERT_TRUE(RunToEndOfBar());

    XMLRoot* xml = XMLRoot::inst();
    ASSERT_NE(xml, nullptr);
    ASSERT_NE(RunState::Current().config, nullptr);
    EXPECT_EQ(configJson::lan_sys(), "en_android");
    EXPECT_EQ(engine::StoredSettings::GetString("lan_sys"), "en_android");
    EXPECT_EQ(globalData::resUrl(), server_.Url("/Corvanthelume/res/en_android"));
    // The address is logged with a query after the file name, so the match ends at "?t=" and
    // leaves out the part that changes.
    EXPECT_TRUE(Logged(engine::LogType::Log, "loadgamejson===start===") &&
                Logged(engine::LogType::Log, "/Corvanthelume/res/en_android/game.json?t="));
    EXPECT_EQ(configJson::gAutoSaveTime(), 30);
    EXPECT_TRUE(engine::FileIO::Exists(DataFile("gamedb/db_en_android.dat")));
    EXPECT_NE(RunState::Current().hero, nullptr);
    EXPECT_NE(DB::inst(), nullptr);
    EXPECT_EQ(GPLocalizeMgr::inst()->GetLocalizedValue(1001), "Hello");

    // The counts follow the default package: two restaurants in the cards and scene tables, but a
    // station row for scene1 alone.
    EXPECT_EQ(RunState::Current().cardDic.size(), 2u);
    EXPECT_EQ(RunState::Current().sceneDataDic.size(), 2u);
    EXPECT_EQ(RunState::Current().stationDic.size(), 1u);
    EXPECT_TRUE(Logged(engine::LogType::Log, "cardload===2"));
    EXPECT_TRUE(ui->uiMainInited());
    EXPECT_TRUE(root->_resLoadFinish);

    EXPECT_EQ(Game()->initCalls, 1);
    EXPECT_EQ(Game()->gameStartCalls, 1);
    EXPECT_EQ(OfflineManager::Instance()->initCalls, 1);
    EXPECT_FALSE(ui->_uiLoading->gameObject()->activeSelf());
    EXPECT_EQ(engine::StoredSettings::GetInt("NewPlayer"), 1);
    // The bar took the first-launch length of 3 seconds, though "NewPlayer" is 1 by now: the
    // length is chosen before the start marks the player as known.
    EXPECT_FLOAT_EQ(root->_curLoadingTime, 3.0f);
    // The package came from the server and is kept for the next start.
    EXPECT_TRUE(engine::FileIO::Exists(DataFile("res/pkg/1/pkg.data")));

    // Set-up runs once, even when the package is reported again.
    root->_resLoadFinish = true;
    engine_->RunFrames(10);
    EXPECT_EQ(Game()->initCalls, 1);
}

// Each step takes the fixed step off the bar in the first 90 %, a fifth of it afterwards; the
// counts come from the same float arithmetic.
TEST_F(StartupTest, TheLoadingBarStepCountsInSinglePrecision) {
    struct Expected {
        int to90 = 0;
        int total = 0;
    };
    // Replays the bar with plain floats. With cur = 1 and a step of 0.02 the threshold is about
    // 0.1, reached after roughly 45 steps; from there a step takes 0.004. Whether rounding makes
    // it 45 or 46 cannot be told from the decimals, so the counts are computed and not written
    // down.
    auto expected = [](float cur) {
        const float step = engine::Time::fixedDeltaTime();
        const float wait = 0.9f * cur;
        float time = cur;
        Expected e;
        for (int n = 1;; ++n) {
            // The time is tested before the step is taken off, so the step that crosses the
            // threshold is still a full one, and the smaller steps begin with the next.
            if (time >= cur - wait) {
                time -= step;
                if (time < cur - wait && e.to90 == 0) e.to90 = n;
            } else {
                time -= 0.2f * step;
                if (time <= 0.0f) {
                    e.total = n;
                    return e;
                }
            }
        }
    };
    for (bool firstLaunch : {true, false}) {
        SCOPED_TRACE(firstLaunch ? "first launch" : "later launch");
        // The key decides the bar's length, 3 seconds without it and 1 with it, so it is set
        // before the routine starts. The first pass leaves it at 1, as checked at the end of the
        // loop.
        if (!firstLaunch) engine::StoredSettings::SetInt("NewPlayer", 1);
        else engine::StoredSettings::DeleteKey("NewPlayer");
        MakeBootScene();
        // With the boot switched off the test does its part by hand: it reports the package as
        // loaded, registers the screens and starts the bar's routine, so that nothing but the bar
        // is timed.
        root->bootStart = false;
        root->_resLoadFinish = true;
        UIMain::SetInst(ui);
        root->StartRoutine("AsyncLoading");
        const float startTime = engine::Time::fixedTime();
        ASSERT_TRUE(RunToEndOfBar());
        const Expected want = expected(firstLaunch ? 3.0f : 1.0f);
        EXPECT_EQ(root->loadingStepsTo90, want.to90);
        EXPECT_EQ(root->loadingSteps, want.total);
        // One routine step per fixed step.
        EXPECT_NEAR(engine::Time::fixedTime() - startTime, (want.total - 1) * engine::Time::fixedDeltaTime(), 0.021f);
        EXPECT_NEAR(want.to90 * 0.02f, firstLaunch ? 2.7f : 0.9f, 0.021f);
        EXPECT_EQ(engine::StoredSettings::GetInt("NewPlayer"), 1);
        // Both objects go before the next pass makes its own, so that two roots or two screen
        // registries do not exist side by side.
        engine::SceneObject::DestroyImmediate(root->gameObject());
        engine::SceneObject::DestroyImmediate(ui->gameObject());
    }
}

TEST_F(StartupTest, AServerThatIsDownFallsBackToTheSavedCopy) {
    WriteSavedCopy(1);
    // With no server the package has to come from the copy shipped with the build; the saved
    // configuration alone would not get the bar past 90 %.
    WritePackaged("res/pkg/1/pkg.data", Text(Package(1)));
    ASSERT_NO_FATAL_FAILURE(UseDeadServer());
    MakeBootScene();
    ASSERT_TRUE(RunToEndOfBar());
    // The Chinese text says that fetching the remote parameters over HTTP returned a failure.
    EXPECT_TRUE(Logged(engine::LogType::Error, "Http获取远程参数返回失败了"));
    EXPECT_TRUE(Logged(engine::LogType::Log, "game.json accepted from the saved copy"));
    // 20 is what WriteSavedCopy wrote; a served configuration would have given 30.
    EXPECT_EQ(RunState::Current().config->saveTime, 20);
    EXPECT_EQ(configJson::gAutoSaveTime(), 20);
    EXPECT_EQ(RunState::Current().cardDic.size(), 2u);
    EXPECT_EQ(Game()->initCalls, 1);
}

TEST_F(StartupTest, TheChannelEntryOverridesTheApkFields) {
    // The build has no channel name, so entry "0" answers; its values win over the top level's.
    Serve("game.json", GameJson(1, R"(, "apkvercode": 3, "apkautoupdate": 0, "apkurl": "top",
        "apk_channel": {"0": {"apkvercode": 12, "apkautoupdate": 1, "apkurl": "channel"}})"));
    ServePackage(Package(1));
    ASSERT_NO_FATAL_FAILURE(UseServer());
    MakeBootScene();
    // The player is created after the configuration has been applied, so the values can be read as
    // soon as it exists.
    ASSERT_TRUE(RunUntil([&] { return RunState::Current().hero != nullptr; }));
    const configJson& config = *RunState::Current().config;
    EXPECT_EQ(config.apkvercode, 12);
    EXPECT_EQ(config.apkautoupdate, 1);
    EXPECT_EQ(config.apkurl, "channel");
}

TEST_F(StartupTest, TheMainCameraFieldOfViewFollowsTheScreenShape) {
    auto* rootObject = engine::SceneObject::Create("GameRoot");
    rootObject->AddComponent<gameRoot>()->bootStart = false;
    gameRoot* r = rootObject->GetComponent<gameRoot>();
    auto* cameraObject = engine::SceneObject::Create("MainCamera", rootObject);
    r->SetMainCamFOV();  // no camera yet: a warning, nothing else
    EXPECT_TRUE(Logged(engine::LogType::Warning, "gameRoot.SetMainCamFOV: no main camera"));
    r->mainCamera = cameraObject->AddComponent<engine::Camera>();
    struct Case {
        int width, height;
        float fov;
    };
    // The angle depends on width over height. From 0.75 upward it is 38 and from 375/812, about
    // 0.462, downward it is 58, with a straight line between. 1242 by 2208 is 0.5625, so 38 + 20 *
    // 0.1875 / 0.288 gives about 51.
    const Case cases[] = {{750, 1000, 38.0f}, {1000, 1000, 38.0f}, {375, 812, 58.0f},
                          {300, 1000, 58.0f}, {1242, 2208, 38.0f + 20.0f * (0.75f - 0.5625f) / (0.75f - 375.0f / 812.0f)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        engine::Screen::SetResolution(c.width, c.height);
        r->SetMainCamFOV();
        EXPECT_NEAR(r->mainCamera->fieldOfView(), c.fov, 1e-3f);
        // The camera's place under the root is the same for all five shapes; the angle alone makes
        // up for the difference.
        EXPECT_EQ(cameraObject->transform()->localPosition(), glm::vec3(0.0f, -0.9f, -10.0f));
    }
}

TEST(XMLRootClock, TheReplyDateSetsTheClockExceptFromALanAddress) {
    const std::optional<std::string> date = "Mon, 04 Jan 2027 09:00:00 GMT";
    const auto expected = DateTime::Parse(*date);
    // Without this a date that failed to parse would be nullopt on both sides, and the first
    // comparison would pass for the wrong reason.
    ASSERT_TRUE(expected);
    EXPECT_EQ(XMLRoot::ReplyServerTime("https://cdn.example.com/res/en_android/game.json?t=1", date), expected);
    EXPECT_EQ(XMLRoot::ReplyServerTime("https://192.168.1.5/res/en_android/game.json?t=1", date), std::nullopt);
    // The text counts in the path too, not just in the host, so a public address containing
    // 192.168 also leaves the clock alone.
    EXPECT_EQ(XMLRoot::ReplyServerTime("https://cdn.example.com/192.168/game.json", date), std::nullopt);
    // The neighbouring range is not taken for a local one: 192 alone is not enough.
    EXPECT_EQ(XMLRoot::ReplyServerTime("https://192.169.1.5/game.json", date), expected);
    EXPECT_EQ(XMLRoot::ReplyServerTime("https://cdn.example.com/game.json", std::nullopt), std::nullopt);
    EXPECT_EQ(XMLRoot::ReplyServerTime("https://cdn.example.com/game.json", std::string("not a date")), std::nullopt);
}

TEST_F(StartupTest, AStalledServerTimesOutAndTheSavedCopyIsUsed) {
    WriteSavedCopy(1);
    WritePackaged("res/pkg/1/pkg.data", Text(Package(1)));
    Stall("game.json");
    ASSERT_NO_FATAL_FAILURE(UseServer());
    MakeBootScene();
    engine_->Step();  // the start step adds the services
    ASSERT_NE(XMLRoot::inst(), nullptr);
    // XMLRoot exists only after the step above, and the limit has to be in place before the
    // request for the configuration is sent. 300 milliseconds keep the wait short.
    XMLRoot::inst()->configRequestSettings.totalTimeout = std::chrono::milliseconds(300);
    ASSERT_TRUE(RunUntil([&] { return root->_resLoadFinish; }));
    // The reason follows the message without a space; "Timeout" tells this case from a refused
    // connection.
    EXPECT_TRUE(Logged(engine::LogType::Error, "Http获取远程参数返回失败了Timeout"));
    EXPECT_TRUE(Logged(engine::LogType::Log, "game.json accepted from the saved copy"));
}

TEST_F(StartupTest, NoConfigurationAnywhereHaltsTheBarAtNinetyPercent) {
    // -1 means no saved copy at all and 0 a copy with a refused version. The order matters,
    // because a copy written in the first pass would still be there in the second.
    for (int savedVer : {-1, 0}) {
        SCOPED_TRACE(savedVer);
        if (savedVer >= 0) WriteSavedCopy(savedVer);  // ver 0 is below the lowest accepted
        ASSERT_NO_FATAL_FAILURE(UseDeadServer());
        MakeBootScene();
        ASSERT_TRUE(RunUntil([&] { return ReachedNinety(); }));
        // The bar alone would need far less than this to finish its last tenth, so standing still
        // here is a halt and not slowness.
        engine_->RunFrames(120);
        EXPECT_TRUE(XMLRoot::inst()->loaderror);
        EXPECT_TRUE(Logged(engine::LogType::Error, "Http获取远程参数请求失败2"));
        EXPECT_EQ(RunState::Current().config, nullptr);
        EXPECT_EQ(RunState::Current().hero, nullptr);
        EXPECT_FALSE(root->loadingDone);
        EXPECT_EQ(Game()->initCalls, 0);
        // The bar stops at the first step below 90 % (steps of 2 % on a 1 s bar).
        EXPECT_NEAR(Progress(), 0.9f, 0.021f);
        engine::SceneObject::DestroyImmediate(root->gameObject());
        engine::SceneObject::DestroyImmediate(ui->gameObject());
        // Both passes look for the same error line, so the first one's must not be left to satisfy
        // the second.
        logs_.clear();
    }
}

TEST_F(StartupTest, ATruncatedPackageIsAnErrorAndAHaltNotACrash) {
    const Bytes good = Package(1);
    // The first half is left untouched, so the package begins correctly and the fault shows only
    // when the data runs out.
    ExpectHaltWith(Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2)));
}

TEST_F(StartupTest, ACorruptPackageIsAnErrorAndAHaltNotACrash) {
    Bytes corrupt = Package(1);
    // Exclusive-or with a non-zero value is certain to change a byte. The first 20 bytes are
    // spared, then each seventh byte is altered: 20, 27, 34 and so on.
    for (std::size_t i = 20; i < corrupt.size(); i += 7) corrupt[i] ^= 0x5a;
    ExpectHaltWith(corrupt);
}

TEST_F(StartupTest, ABadCachedPackageIsDeletedAndTheServersIsUsed) {
    // Written where an earlier start would have cached its download, a place that is tried before
    // the server.
    WriteData("res/pkg/1/pkg.data", "not a package");
    Serve("game.json", GameJson());
    ServePackage(Package(1));
    ASSERT_NO_FATAL_FAILURE(UseServer());
    MakeBootScene();
    ASSERT_TRUE(RunUntil([&] { return root->_resLoadFinish; }));
    EXPECT_TRUE(Logged(engine::LogType::Error, "is bad"));
    EXPECT_EQ(RunState::Current().cardDic.size(), 2u);
    // Compares with a package built again from the same entries, so it relies on the compression
    // giving the same bytes for the same input.
    EXPECT_EQ(ReadData("res/pkg/1/pkg.data"), Text(Package(1)));
}

// The configuration asks for version 1 and the package served at that address says it is 2. Unlike
// damaged bytes, which halt the bar, this leads to empty tables and a finished start, so code that
// runs after the hand-over has to cope with no rows.
TEST_F(StartupTest, AVersionMismatchFillsNoTableButTheStartGoesOn) {
    Serve("game.json", GameJson(1));
    ServePackage(Package(2));
    ASSERT_NO_FATAL_FAILURE(UseServer());
    MakeBootScene();
    ASSERT_TRUE(RunToEndOfBar());
    EXPECT_TRUE(Logged(engine::LogType::Error, "Pkg版本出现问题,包里的版本和game.json版本不符,pkg:2,game.json:1"));
    XMLRoot* xml = XMLRoot::inst();
    EXPECT_TRUE(RunState::Current().cardDic.empty() && RunState::Current().sceneDataDic.empty() && RunState::Current().stationDic.empty());
    EXPECT_TRUE(xml->pkgverList.empty());
    EXPECT_EQ(Game()->initCalls, 1);

    // With no restaurant rows there is no first restaurant, and no empty name is saved.
    GameData* data = GameData::Instance();
    // Taken as a difference, since the list may already hold scenes that have nothing to do with
    // this call.
    const auto before = data->_unlockSceneList->size();
    data->SaveNewScene(Common::GetFirstSceneName());
    EXPECT_EQ(data->_unlockSceneList->size(), before);
    EXPECT_TRUE(Logged(engine::LogType::Error, "GameData.SaveNewScene: no restaurant name"));
}

TEST_F(StartupTest, TheConfigurationCannotRedirectToAPlainHttpHost) {
    // Both addresses are well formed and differ from the current ones in having plain http, so an
    // unchanged resource address below shows that the scheme was what counted.
    Serve("game.json", GameJson(1, R"(, "cdnUrl": "http://cdn.example.com/res", "webUrl": "http://game.example.com")"));
    ServePackage(Package(1));
    ASSERT_NO_FATAL_FAILURE(UseServer());
    MakeBootScene();
    ASSERT_TRUE(RunUntil([&] { return root->_resLoadFinish; }));
    EXPECT_EQ(globalData::resUrl(), server_.Url("/Corvanthelume/res/en_android"));
    // No built-in game-server address takes the refused one's place: uploads are off.
    EXPECT_EQ(globalData::webUrl(), "");
}

TEST_F(StartupTest, ErrorLogsAreForwardedToTheNativeLayer) {
    MakeBootScene();
    root->bootStart = false;
    auto& calls = engine::NativeBridge::Instance().callLog();
    // The call log belongs to a shared bridge and may hold earlier entries, so the test counts
    // from here.
    const int before = calls.Count("OnEngineError");
    engine::Log::Error("something broke");
    engine::Log::Warning("only a warning");
    engine::Log::Info("only a line");
    engine::Log::Exception("thrown");
    // Two of the four lines are passed on, the error and the exception; the warning and the
    // information line stay in the game's own log.
    ASSERT_EQ(calls.Count("OnEngineError"), before + 2);
    EXPECT_EQ(std::get<std::string>(calls.CallsTo("OnEngineError").back().args.at(0)), "thrown");
}

// The filter and dispatch of the entries, on the container alone.
TEST_F(StartupTest, ProcessPkgFiltersAndDispatchesEntries) {
    auto* xml = engine::SceneObject::Create("X")->AddComponent<XMLRoot>();
    // Set by hand because no configuration is loaded here. A default one is enough for a version 1
    // package to be accepted.
    RunState::Current().config = std::make_shared<configJson>();
    // "verjsons" lists Cards2 as 2 and as 3, so the higher one counts and the entry Cards2_2 is
    // passed over. Station is listed as 1, which Station_x does not match. Target2_1 is an object
    // where an array is needed, and Mystery_1 has no handler. FoodLevel_1 is not listed and is
    // loaded all the same.
    const Bytes pkg = Package(1, {
        {"verjsons", R"({"ver": 1, "datas": [{"ver": 2, "resurl": "Cards2.json"}, {"ver": 3, "resurl": "Cards2.json"},
                                             {"ver": 1, "resurl": "Station.json"}]})"},
        {"Cards2_2", R"([{"sceneName": "old"}])"},
        {"Cards2_3", R"([{"sceneName": "new"}, {"sceneName": "new2"}, {"sceneName": "new"}])"},
        {"Station_x", R"([{"sceneName": "skipped"}])"},
        {"Target2_1", R"({"not": "an array"})"},
        {"Mystery_1", R"([])"},
        {"FoodLevel_1", R"([{"sceneName": "scene1"}])"},
    });
    // The result speaks for the package as a whole: it is false although the good tables have been
    // filled by then.
    EXPECT_FALSE(xml->ProcessPKG(pkg));
    EXPECT_EQ(xml->pkgverList.at("Cards2"), 3);
    // Three rows but two names: "new" comes twice and takes up one key.
    ASSERT_EQ(RunState::Current().cardDic.size(), 2u);
    EXPECT_TRUE(RunState::Current().cardDic.contains("new") && RunState::Current().cardDic.contains("new2"));
    EXPECT_TRUE(RunState::Current().stationDic.empty());
    EXPECT_EQ(RunState::Current().foodLevelDic.size(), 1u) << "a failing entry does not stop the others";
    EXPECT_TRUE(Logged(engine::LogType::Error, "解析出错:Target2_1"));
    EXPECT_TRUE(Logged(engine::LogType::Warning, "出现了错误的打包Json没有处理函数:Mystery_1"));

    const Bytes empty = Package(1, {{"verjsons", R"({"ver": 1, "datas": []})"}});
    EXPECT_TRUE(xml->ProcessPKG(empty));
}

// A table the streamed reading gives up on is read as before: the rows before a bad one stay,
// and the fault is logged in the same words.
TEST_F(StartupTest, ABadTableRowIsLoggedAndTheRowsBeforeItStay) {
    auto* xml = engine::SceneObject::Create("X")->AddComponent<XMLRoot>();
    // A null log means that no error may be logged. The kept names are compared in the
    // dictionary's own order, so their order in the list counts.
    struct Case {
        const char* text;
        bool ok;
        const char* log;
        std::vector<std::string> kept;
    };
    // The first two cases differ in where the fault lies. A bad value inside the second row leaves
    // the first row in place, while an array that is not closed is no JSON at all and gives no
    // row. In the last case a member appears twice in one object, and the later value "b" wins.
    const std::vector<Case> cases = {
        {R"([{"sceneName": "a"}, {"sceneName": "b", "cardData": [{"id": "1"}, {"id": {}}]}])", false,
         "Cards2[1]: cardData[1].id: expected a text, got an object", {"a"}},
        {R"([{"sceneName": "a"}, {"sceneName": "b"})", false, "Cards2: not a JSON array (parse error", {}},
        {R"({"sceneName": "a"})", false, "Cards2: not a JSON array", {}},
        {R"([{"sceneName": "a", "cardData": "x"}])", false, "Cards2[0]: cardData: expected a list", {}},
        {R"([{"sceneName": "a", "sceneName": "b"}, {"sceneName": "c"}])", true, nullptr, {"b", "c"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Logs and rows are cleared for each case, so what is found afterwards was left by this
        // text alone.
        logs_.clear();
        RunState::Current().cardDic.clear();
        EXPECT_EQ(xml->LoadCardJsonConfig(c.text), c.ok);
        if (c.log) EXPECT_TRUE(Logged(engine::LogType::Error, c.log));
        else EXPECT_EQ(CountLogs(engine::LogType::Error), 0);
        std::vector<std::string> kept;
        for (const auto& [name, row] : RunState::Current().cardDic) kept.push_back(name);
        EXPECT_EQ(kept, c.kept);
    }
}

TEST_F(StartupTest, AResourceListedTwiceInVerresIsRefused) {
    auto* xml = engine::SceneObject::Create("X")->AddComponent<XMLRoot>();
    EXPECT_TRUE(xml->LoadVerResJsonConfig(R"({"datas": [{"ver": 2, "resurl": "scene/scene1.se"},
                                                       {"ver": 1, "resurl": "scene/scene2.se"}]})"));
    EXPECT_EQ(xml->VerResVersion("scene/scene1.se"), 2);
    // The same resource with versions 2 and 5. The load fails as a whole instead of choosing one,
    // as the order of the list says nothing about which is meant.
    EXPECT_FALSE(xml->LoadVerResJsonConfig(R"({"datas": [{"ver": 2, "resurl": "scene/scene1.se"},
                                                        {"ver": 5, "resurl": "scene/scene1.se"}]})"));
    EXPECT_TRUE(Logged(engine::LogType::Error, "verres: scene/scene1.se is listed twice"));
    EXPECT_EQ(xml->VerResVersion("scene/scene1.se"), 2) << "the repeat does not replace the first";
}


// The content check hands its decoded package on; ProcessPKG takes it only for the same bytes.
TEST_F(StartupTest, ProcessPkgTakesTheCheckedPackageOnlyForTheSameBytes) {
    auto* xml = engine::SceneObject::Create("X")->AddComponent<XMLRoot>();
    RunState::Current().config = std::make_shared<configJson>();
    const Bytes first = Package(1, {{"verjsons", R"({"ver": 1, "datas": []})"}, {"Cards2_1", R"([{"sceneName": "a"}])"}});
    // Differs from the first package in one restaurant's name, so the filled table shows which of
    // the two was really read.
    const Bytes second = Package(1, {{"verjsons", R"({"ver": 1, "datas": []})"}, {"Cards2_1", R"([{"sceneName": "b"}])"}});

    ASSERT_TRUE(xml->CheckPackage(first, nullptr));
    // The decoded result is kept so that the bytes need not be decompressed again; the check
    // itself fills no table.
    ASSERT_TRUE(xml->checkedPkg.has_value());
    EXPECT_TRUE(xml->ProcessPKG(first));
    EXPECT_FALSE(xml->checkedPkg.has_value()) << "taken once";
    EXPECT_TRUE(RunState::Current().cardDic.contains("a"));

    // Checked one download, handed another: the other is decoded, never the stale result used.
    RunState::Current().cardDic.clear();
    ASSERT_TRUE(xml->CheckPackage(first, nullptr));
    EXPECT_TRUE(xml->ProcessPKG(second));
    EXPECT_TRUE(RunState::Current().cardDic.contains("b"));
    EXPECT_FALSE(RunState::Current().cardDic.contains("a"));

    // A failed check keeps nothing.
    Bytes broken = first;
    // Half of a package that has just passed, so the refusal is due to the missing bytes and not
    // to its content.
    broken.resize(broken.size() / 2);
    EXPECT_FALSE(xml->CheckPackage(broken, nullptr));
    EXPECT_FALSE(xml->checkedPkg.has_value());
    EXPECT_FALSE(xml->ProcessPKG(broken));
    EXPECT_TRUE(xml->pkgUnreadable);
}


// A cached package that decodes but cannot be used is deleted and the server's copy taken.
class UnusableCachedPackage : public StartupTest {
protected:
    // Puts the given copy in the cache, serves a good package of version 1 and expects the start
    // to end on the served one. The address is that of version 1 whatever the cached bytes say, as
    // the configuration asks for 1.
    void ExpectReplacedBy(const Bytes& cachedCopy) {
        WriteData("res/pkg/1/pkg.data", Text(cachedCopy));
        Serve("game.json", GameJson(1));
        ServePackage(Package(1));
        ASSERT_NO_FATAL_FAILURE(UseServer());
        MakeBootScene();
        ASSERT_TRUE(RunUntil([&] { return root->_resLoadFinish; }));
        EXPECT_TRUE(Logged(engine::LogType::Error, "cannot be used; deleted, trying the next source"));
        EXPECT_EQ(RunState::Current().cardDic.size(), 2u);
        EXPECT_EQ(ReadData("res/pkg/1/pkg.data"), Text(Package(1))) << "the good copy is cached instead";
    }
};

TEST_F(UnusableCachedPackage, OfAnotherVersion) { ExpectReplacedBy(Package(2)); }

TEST_F(UnusableCachedPackage, WithATableTheHandlersRefuse) {
    // The entry is valid JSON and an array, but its row is a number where an object is needed, so
    // the fault appears only when the table's handler reads it.
    ExpectReplacedBy(Package(1, {{"Cards2", "[1]"}}));
}

// For configuration replies that arrive but must be turned away: the start has to log the reason
// and go on with the saved copy.
class HostileGameJson : public StartupTest {
protected:
    void ExpectSavedCopyInsteadOf(const std::string& body, const char* logged) {
        WriteSavedCopy(1);
        // The server has no package to give in these tests, so the start can finish only with the
        // packaged one.
        WritePackaged("res/pkg/1/pkg.data", Text(Package(1)));
        Serve("game.json", body);
        ASSERT_NO_FATAL_FAILURE(UseServer());
        MakeBootScene();
        ASSERT_TRUE(RunUntil([&] { return root->_resLoadFinish; }));
        EXPECT_TRUE(Logged(engine::LogType::Error, logged));
        EXPECT_TRUE(Logged(engine::LogType::Log, "game.json accepted from the saved copy"));
        EXPECT_EQ(RunState::Current().cardDic.size(), 2u);
    }
};

TEST_F(HostileGameJson, AMemberNestedDeeplyIsRefused) {
    // The brackets are opened 65000 times and not closed, so the depth has to be counted while
    // reading. A reader that calls itself for each level could run out of stack before it noticed
    // the missing end.
    ExpectSavedCopyInsteadOf(R"({"state": "suc", "ver": 1, "ABTest": )" + std::string(65000, '[') + "}",
                             "nested deeper than 64 levels");
}

TEST_F(HostileGameJson, ANumberTooLargeIsRefusedWithItsPosition) {
    // The largest double is about 1.8e308, so 1e400 has no finite value and is refused instead of
    // being read as infinity.
    ExpectSavedCopyInsteadOf(R"({"state": "suc", "ver": 1e400})", "number overflow");
}

TEST_F(HostileGameJson, ABodyOverTheCapIsCutOff) {
    // 2u << 20 is 2,097,152 brackets, two mebibytes. The expected line is the one for a failed
    // fetch and not the one about nesting: the body is given up while it arrives, before it is
    // parsed.
    ExpectSavedCopyInsteadOf(R"({"state": "suc", "ver": 1, "ABTest": )" + std::string(2u << 20, '[') + "}",
                             "Http获取远程参数返回失败了");
}

}  // namespace
