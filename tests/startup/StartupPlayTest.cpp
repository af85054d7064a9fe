// The game played as a person would, on the bundled content served from memory: it boots to the
// end of the loading bar, loads a restaurant scene, and a tap and the joystick change the game.
#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/DateTime.h"
#include "data/DB.h"
#include "data/GameData.h"
#include "data/RunState.h"
#include "data/UserData.h"
#include "data/configJson.h"
#include "data/tbl_user.h"
#include "engine/frame/Time.h"
#include "engine/input/InputDriver.h"
#include "engine/input/Joystick.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/object/Scene.h"
#include "engine/object/Transform.h"
#include "engine/object/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/system/AppPaths.h"
#include "engine/system/Application.h"
#include "engine/system/FileIO.h"
#include "engine/system/Random.h"
#include "simulation/GameManager.h"
#include "startup/GPLocalizeMgr.h"
#include "startup/XMLRoot.h"
#include "startup/gameRoot.h"
#include "startup/globalData.h"
#include "support/PlayFixture.h"

namespace {

// Walks on the ground plane as its joystick says: stick x along world x, stick y along world z.
class PlayWalker : public engine::Component {
public:
    engine::Handle<engine::Joystick> stick;
    float speed = 3.0f;
    // The last direction the joystick reported. Update goes on using it until another report
    // comes, so the walker stops only when the release reports zero.
    glm::vec2 axis{0.0f};
    int reports = 0;

    void Start() override {
        // The callback captures a handle and not the bare pointer. The joystick may hold the
        // callback longer than the walker lives, and Get() then gives null and the report is
        // dropped.
        engine::Handle<PlayWalker> self(this);
        if (engine::Joystick* s = stick.Get())
            s->SetExecuteCallback([self](engine::Joystick*, const glm::vec2& a) {
                if (PlayWalker* walker = self.Get()) {
                    walker->axis = a;
                    ++walker->reports;
                }
            });
    }
    // Moves by axis times speed times the frame's time, so the distance does not depend on the
    // frame rate: the stick fully right at speed 3 for half a second gives 1.5 along x. The height
    // is left alone.
    void Update() override {
        engine::Transform* t = gameObject()->transform();
        t->SetPosition(t->position() + glm::vec3(axis.x, 0.0f, axis.y) * speed * engine::Time::deltaTime());
    }
    // The HUD's diamond button: the economy's own change.
    void AddDiamonds(int count) {
        if (GameData* data = GameData::Instance()) data->RefreshDiamond(count);
    }
};

// Runs during static initialisation, before a test can load the bundle that names the type. The
// strings must match the "type", "fields" and "method" entries of the bundle text below; the bool
// exists so that the expression has something to initialise.
const bool registered = engine::TypeRegistry::Register<PlayWalker>("PlayWalker")
                            .Field("stick", &PlayWalker::stick)
                            .Field("speed", &PlayWalker::speed)
                            .Message("AddDiamonds", &PlayWalker::AddDiamonds)
                            .Done();

// A scene bundle made for the test: a HUD canvas with a joystick and a button, and a walker.
const char* kPlayBundle = R"({"scenes": {"playtest": {"objects": [
  {"name": "PlayHud", "components": [
     {"type": "Canvas"},
     {"type": "CanvasScaler", "fields": {"referenceResolution": [1080, 1920]}}],
   "children": [
     {"name": "Stick", "components": [
        {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0.5, 0.5],
                                             "anchoredPosition": [300, 300], "sizeDelta": [300, 300]}},
        {"type": "Image"},
        {"type": "Joystick"}]},
     {"name": "Gem", "components": [
        {"type": "RectTransform", "fields": {"anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
                                             "anchoredPosition": [-200, -200], "sizeDelta": [200, 120]}},
        {"type": "Image"},
        {"type": "Button", "fields": {"onClick": [
           {"target": {"ref": "Walker"}, "component": "PlayWalker", "method": "AddDiamonds", "argument": 5}]}}]}]},
  {"name": "Walker", "components": [
     {"type": "PlayWalker", "fields": {"stick": {"ref": "PlayHud/Stick", "component": "Joystick"}, "speed": 3}}]}
]}}})";

class StartupPlayTest : public PlayFixture {
protected:
    // The rows of a bundled table source, as served.
    nlohmann::json Table(const std::string& name) const {
        // RESTAURANT_SOURCE_DIR has to be set in the environment, since a std::string cannot be
        // built from the null pointer getenv gives for an unset name.
        auto read = engine::FileIO::ReadText(std::string(std::getenv("RESTAURANT_SOURCE_DIR")) + "/content/tables/1/" +
                                             name + ".json");
        EXPECT_TRUE(read.IsOk()) << name;
        // The last argument turns exceptions off: a text that does not parse comes back as a
        // discarded value instead of ending the test with a throw.
        return nlohmann::json::parse(read.value, nullptr, false);
    }
    // Null both when no object has that name and when the object lacks the component, so the
    // caller asserts on it once after loading the bundle.
    PlayWalker* Walker() const {
        engine::SceneObject* walker = Find("Walker");
        return walker ? walker->GetComponent<PlayWalker>() : nullptr;
    }
};

// Compares the booted state with two sources. Configuration values are written out here, while row
// counts are mostly read from the source tables, so adding rows to those tables needs no change
// here but adding a restaurant does.
TEST_F(StartupPlayTest, BootsToTheEndOfTheLoadingBarOnTheBundledContent) {
    ASSERT_TRUE(BootToPlay());
    EXPECT_EQ(Errors(), 0) << ErrorText();

    // The remote configuration, from memory, applied.
    ASSERT_NE(Tables(), nullptr);
    ASSERT_NE(RunState::Current().config, nullptr);
    EXPECT_EQ(RunState::Current().config->state, "suc");
    EXPECT_EQ(RunState::Current().config->pkgver, 1);
    EXPECT_EQ(configJson::gAutoSaveTime(), 30);
    EXPECT_EQ(configJson::lan_sys(), "en_android");
    EXPECT_EQ(globalData::resUrl(), std::string(kServerBase) + "/Corvanthelume/res/en_android");
    EXPECT_EQ(ServerClock::Current().serverTime, DateTime::Parse(serverDate).value()) << "the reply's Date sets the game clock";
    EXPECT_FALSE(GPLocalizeMgr::inst()->localizedText().empty());

    // Every table of the package, one entry per restaurant.
    for (const char* name : {"Cards2_1", "FoodLevel_1", "BuildLevel_1", "HireLevel_1", "Target2_1", "Station_1"}) {
        SCOPED_TRACE(name);
        // Four rows here and four keys in the dictionaries below together show that no two rows
        // share a restaurant name: a repeated name would fold into one key and leave three.
        EXPECT_EQ(Table(name).size(), 4u);
    }
    XMLRoot* xml = Tables();
    EXPECT_EQ(RunState::Current().cardDic.size(), 4u);
    EXPECT_EQ(RunState::Current().foodLevelDic.size(), 4u);
    EXPECT_EQ(RunState::Current().buildLevelDic.size(), 4u);
    EXPECT_EQ(RunState::Current().hireLevelDic.size(), 4u);
    EXPECT_EQ(RunState::Current().upTargetDic.size(), 4u);
    EXPECT_EQ(RunState::Current().stationDic.size(), 4u);
    EXPECT_EQ(RunState::Current().sceneDataDic.size(), Table("scene1_1").size());
    // This table keeps its rows under "datas", unlike the others, which are plain arrays.
    EXPECT_EQ(RunState::Current().verResDict.size(), Table("verres_1")["datas"].size());
    ASSERT_TRUE(RunState::Current().cardDic.contains("scene1"));
    // Relies on scene1 being the first row of the bundled table; reordering the rows would compare
    // two different restaurants.
    EXPECT_EQ(RunState::Current().cardDic.at("scene1").cardData.size(), Table("Cards2_1")[0]["cardData"].size());
    EXPECT_FALSE(xml->pkgUnreadable);

    // What the fixture serves is what the build's content-server tree holds.
    const std::string built =
        std::string(std::getenv("RESTAURANT_BINARY_DIR")) + "/content-server/en_android/res/pkg/1/pkg.data";
    // The built tree is optional. If the package builder has not run, the comparison is skipped
    // and the test still passes.
    if (engine::FileIO::Exists(built)) {
        ASSERT_NE(Served("en_android/res/pkg/1/pkg.data"), nullptr);
        // Compared inside EXPECT_TRUE so that a mismatch does not print two whole packages, as
        // EXPECT_EQ would.
        EXPECT_TRUE(*Served("en_android/res/pkg/1/pkg.data") == engine::FileIO::ReadText(built).value)
            << "the in-memory package differs from pkgbuilder's";
    }

    // The hand-over ran once, and the player's records exist.
    EXPECT_EQ(GameManager::Instance()->initCalls, 1);
    EXPECT_EQ(GameManager::Instance()->gameStartCalls, 1);
    ASSERT_NE(DB::inst(), nullptr);
    ASSERT_NE(DB::inst()->user, nullptr);
    EXPECT_FALSE(DB::inst()->user->uid().empty());
    EXPECT_EQ(DB::inst()->user->logintimes(), 2) << "a new account counts its first start twice";
    ASSERT_NE(User(), nullptr);
    EXPECT_NE(RunState::Current().hero, nullptr);
    EXPECT_TRUE(engine::FileIO::Exists(DataFolder() / "data" / "gamedb/db_en_android.dat"));

    // Three requests, each answered once: the configuration, the package (kept for the next
    // start) and the first restaurant's bundle, which the hand-over loads.
    EXPECT_EQ(RequestCount("/en_android/game.json?t="), 1);
    EXPECT_EQ(RequestCount("/en_android/res/pkg/1/pkg.data"), 1);
    EXPECT_EQ(RequestCount("/en_android/res/verres/2/scene/scene1.se"), 1);
    // The total closes the list: the three counts above add up to 3, so a request to some other
    // path would make this fail.
    EXPECT_EQ(requests().size(), 3u);
    EXPECT_TRUE(engine::FileIO::Exists(DataFolder() / "data" / "res/pkg/1/pkg.data"));

    // The first auto-save writes the records.
    StepSeconds(10.5);
    EXPECT_EQ(Root()->autoSaves, 1);
    EXPECT_TRUE(engine::FileIO::Exists(DataFolder() / "data" / "gamedb/db_user.dat"));
    EXPECT_TRUE(engine::FileIO::Exists(DataFolder() / "data" / "gamedb/db_userdata.dat"));
}

// The first interval is fixed and the later ones follow the configuration's saveTime. With 30 the
// saves are due at 10, 10 + 30 = 40 and 40 + 30 = 70 seconds.
TEST_F(StartupPlayTest, AutoSavesComeTenSecondsInThenEverySaveTime) {
    ASSERT_TRUE(BootToPlay());
    ASSERT_EQ(configJson::gAutoSaveTime(), 30) << "the bundled configuration's saveTime";
    // The limit is 4800 frames, which is 80 seconds at 60 frames a second, enough to get past the
    // save due at 70.
    ASSERT_TRUE(StepUntil([&] { return Root()->autoSaves >= 3; }, 60 * 80, "three auto-saves"));
    // Runs on a little so that a save following too soon after the third would be counted and
    // break the two checks for exactly three.
    StepSeconds(2.0);
    // The engine times the saves were logged at.
    std::vector<float> saves;
    // Has to match the logged text up to and including the last space, because the number is read
    // from the character right after it.
    const std::string mark = "gameRoot: auto-save at ";
    for (const auto& entry : logs_)
        if (const std::size_t found = entry.text.find(mark); found != std::string::npos) {
            float at = 0.0f;
            const char* begin = entry.text.data() + found + mark.size();
            // Reads the number and stops at the first character that does not belong to it. On a
            // failure the variable keeps its 0, which the lower bound below then rejects.
            std::from_chars(begin, entry.text.data() + entry.text.size(), at);
            saves.push_back(at);
        }
    ASSERT_EQ(saves.size(), 3u);
    EXPECT_EQ(Root()->autoSaves, 3);
    const float expected[] = {10.0f, 40.0f, 70.0f};
    for (std::size_t i = 0; i < saves.size(); ++i) {
        // A save is logged in the first frame after its time has passed, so it may be late but not
        // early. For the second save 40.02 passes, while 39.99 and 40.2 both fail.
        EXPECT_GT(saves[i], expected[i]) << "save " << i;
        EXPECT_LT(saves[i], expected[i] + 0.1f) << "save " << i;
    }
}

TEST_F(StartupPlayTest, LosingFocusSavesTheRecordsAtOnce) {
    ASSERT_TRUE(BootToPlay());
    ASSERT_EQ(Root()->autoSaves, 0) << "the test needs a moment before the first auto-save";
    // Drops the lines written during the boot, so that the matches below can come only from the
    // change of focus.
    logs_.clear();
    engine::Application::SimulateFocus(false);
    EXPECT_TRUE(Logged(engine::LogType::Log, "gameRoot.saveData: login record saved, player state saved"));
    EXPECT_TRUE(Logged(engine::LogType::Log, "OnApplicationFocus"));
    EXPECT_TRUE(engine::FileIO::Exists(DataFolder() / "data" / "gamedb/db_userdata.dat"));

    // Regaining focus saves nothing.
    logs_.clear();
    engine::Application::SimulateFocus(true);
    EXPECT_FALSE(Logged(engine::LogType::Log, "gameRoot.saveData"));
}

// Plays the same start twice and compares what it leaves behind: frames, bar steps, requests, log
// lines and the state of the random generator. Code that reads the wall clock or an unseeded
// source during the start is likely to show up as a difference here.
TEST_F(StartupPlayTest, TheSameSeedGivesTheSameRun) {
    struct Run {
        std::int64_t frames = 0;
        int loadingSteps = 0;
        std::vector<std::string> requests;
        std::vector<std::string> logs;
        std::vector<std::uint32_t> random;
    };
    auto play = [&] {
        Run run;
        // The run is measured as a difference, so it does not matter whether the frame counter
        // goes back to zero on a restart.
        const std::int64_t start = frame();
        EXPECT_TRUE(BootToPlay());
        StepSeconds(2.0);
        run.frames = frame() - start;
        run.loadingSteps = Root()->loadingSteps;
        run.requests = requests();
        // The account id comes from the system's secure generator, so it differs by design.
        const std::string uid = DB::inst() && DB::inst()->user ? DB::inst()->user->uid() : "";
        // The test for an empty id matters: searching for an empty string succeeds in any text, so
        // without it a run with no account would drop all its lines and two empty lists would
        // compare equal.
        for (const auto& entry : logs_)
            if (uid.empty() || entry.text.find(uid) == std::string::npos) run.logs.push_back(entry.text);
        // The generator's state depends on how often it has been drawn from, so equal states at
        // the end mean that neither run drew once more or once less than the other.
        const engine::Random::State state = engine::Random::GetState();
        run.random.assign(std::begin(state.s), std::end(state.s));
        return run;
    };
    const Run first = play();
    logs_.clear();
    // Restarts without keeping the saved data. With the data kept, the package would come from the
    // download cache and the second run would make fewer requests than the first.
    Restart();
    const Run second = play();
    // Guards the comparison below, which two nearly empty logs would also pass.
    EXPECT_GT(first.logs.size(), 30u);
    EXPECT_EQ(first.requests.size(), 3u) << "game.json, the package and the restaurant's bundle";
    EXPECT_EQ(first.frames, second.frames);
    EXPECT_EQ(first.loadingSteps, second.loadingSteps);
    EXPECT_EQ(first.requests, second.requests);
    EXPECT_EQ(first.logs, second.logs);
    EXPECT_EQ(first.random, second.random);
}

TEST_F(StartupPlayTest, TheNextStartReadsTheRecordsBackAndGoesOnWithoutTheServer) {
    ASSERT_TRUE(BootToPlay());
    const std::string uid = DB::inst()->user->uid();
    StepSeconds(10.5);  // the first auto-save
    ASSERT_EQ(Root()->autoSaves, 1);

    // Set before the restart, so the next start's first request for the configuration already
    // fails and the saved copy has to answer.
    ServeFailure("en_android/game.json", engine::WebResult::Timeout);
    // The argument keeps the data folder, which holds the records, the saved configuration and the
    // cached package this start depends on.
    Restart(true);
    ASSERT_TRUE(BootToPlay());
    EXPECT_TRUE(Logged(engine::LogType::Log, "game.json accepted from the saved copy"));
    EXPECT_EQ(DB::inst()->user->uid(), uid);
    // The first start left the count at 2 and this one adds a single login, so the record was read
    // back and not made anew.
    EXPECT_EQ(DB::inst()->user->logintimes(), 3);
    EXPECT_FLOAT_EQ(Root()->_curLoadingTime, 1.0f) << "no longer a first launch";
    // The one request is the failed one for game.json. Neither the package nor the first
    // restaurant's bundle is asked for again.
    EXPECT_EQ(requests().size(), 1u) << "the package comes from the download cache";
    EXPECT_EQ(RunState::Current().cardDic.size(), 4u);
}

// A fresh start takes the meshes baked into the content. Fails after a change to a floor or its
// furniture at the start: bake them again with tools/bake-navmesh.
TEST_F(StartupPlayTest, AFreshStartTakesTheNavigationMeshesBakedIntoTheContent) {
    engine::NavMeshCache::UseFolder(engine::AppPaths::DataFolder() / "navmesh");
    engine::NavMeshCache::UsePackagedFolder(engine::AppPaths::PackagedFolder() / "navmesh");
    // The cache folders are static and outlive the test. A destructor puts them back even when an
    // ASSERT leaves the test early, so later tests do not pick up these meshes.
    struct Reset {
        ~Reset() {
            engine::NavMeshCache::UseFolder({});
            engine::NavMeshCache::UsePackagedFolder({});
        }
    } reset;
    tutorial = true;  // as a player's first start
    ASSERT_TRUE(BootToPlay());
    StepSeconds(2.0);
    const auto& nav = engine::NavigationSystem::Instance();
    ASSERT_TRUE(nav.mesh());
    // Needed beside the check for no builds: a start that asked for no mesh would also have built
    // none.
    EXPECT_GT(nav.cache().loads(), 0);
    EXPECT_EQ(nav.cache().builds(), 0) << "the baked meshes are out of date: run tools/bake-navmesh";
}

// The executable keeps the navigation meshes in the data folder: the next start builds none.
TEST_F(StartupPlayTest, TheNextStartTakesItsNavigationMeshesFromTheDataFolder) {
    // No packaged folder is set here, so the first start finds nothing to load and has to build
    // its meshes.
    engine::NavMeshCache::UseFolder(engine::AppPaths::DataFolder() / "navmesh");
    struct Reset {
        ~Reset() { engine::NavMeshCache::UseFolder({}); }
    } reset;
    ASSERT_TRUE(BootToPlay());
    StepSeconds(2.0);
    const auto& first = engine::NavigationSystem::Instance();
    ASSERT_TRUE(first.mesh());
    const int built = first.cache().builds();
    EXPECT_GT(built, 0);
    // Copied out as bytes, and the count above as a plain int, because the restart replaces the
    // navigation state they are read from.
    const std::vector<std::uint8_t> mesh = first.mesh()->ToBytes();

    Restart(true);
    ASSERT_TRUE(BootToPlay());
    StepSeconds(2.0);
    const auto& next = engine::NavigationSystem::Instance();
    ASSERT_TRUE(next.mesh());
    EXPECT_EQ(next.cache().builds(), 0);
    // What the first start built the second has to load, one for one: with two meshes built, the
    // second start shows no builds and two loads.
    EXPECT_EQ(next.cache().loads(), built);
    EXPECT_EQ(next.mesh()->ToBytes(), mesh) << "the same floor as the start that built it";
}

TEST_F(StartupPlayTest, APackageThatNeverArrivesHaltsTheBarAndTheFailureSaysSo) {
    ServeFailure("en_android/res/pkg/1/pkg.data", engine::WebResult::ConnectionError);
    // Kept in a variable because the result carries its explanation, which the lines below search
    // for the frame limit and for the logged download error.
    const auto booted = BootToPlay(400);
    ASSERT_FALSE(booted);
    const std::string message = booted.message();
    EXPECT_NE(message.find("the end of the loading bar did not hold within 400 frames"), std::string::npos) << message;
    EXPECT_NE(message.find("cdnloaderr===ConnectionError"), std::string::npos) << message;
    EXPECT_FALSE(Root()->_resLoadFinish);
    EXPECT_EQ(GameManager::Instance()->initCalls, 0);
    // A lower bound, as the test does not fix how often the download is tried again.
    EXPECT_GE(RequestCount("/res/pkg/1/pkg.data"), 1);
}

TEST_F(StartupPlayTest, LoadsTheFirstRestaurantsSceneBundle) {
    ASSERT_TRUE(BootToPlay());
    ASSERT_TRUE(LoadRestaurant("scene1"));
    // The boot has already fetched this bundle for the first restaurant, so loading it here must
    // not add a second request.
    EXPECT_EQ(RequestCount("/en_android/res/verres/2/scene/scene1.se"), 1) << "the versioned path";
    engine::SceneObject* table = Find("scene1/Level/Zhuozi1");
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->transform()->position(), glm::vec3(-6, 0, 2));
    EXPECT_NE(Find("scene1/Points"), nullptr);
    EXPECT_EQ(Errors(), 0) << ErrorText();
}

TEST_F(StartupPlayTest, ATapAndTheJoystickDriveTheGame) {
    // Served before the boot, under a path without a version number: the test's bundle is not
    // listed in the resource table, while scene1 is listed and gets "verres/2/" in its path.
    Serve("en_android/res/verres/scene/playtest.se", kPlayBundle);
    ASSERT_TRUE(BootToPlay());
    ASSERT_TRUE(LoadRestaurant("playtest"));
    PlayWalker* walker = Walker();
    ASSERT_NE(walker, nullptr);
    // Gives the walker a frame to run Start, which subscribes it to the joystick. Without the
    // subscription the stick would move and the walker would stay put.
    StepFrames(1);

    // A tap on the HUD's button reaches the economy through its content binding.
    const int diamonds = Economy()->_diamond;
    ASSERT_TRUE(Tap("PlayHud/Gem"));
    StepFrames(1);
    EXPECT_EQ(Economy()->_diamond, diamonds + 5);
    EXPECT_FALSE(Tap("PlayHud/Nothing"));

    // Holding the stick right for half a second walks 3 m/s along +x, then stops.
    const glm::vec3 from = walker->transform()->position();
    ASSERT_TRUE(HoldJoystick({1.0f, 0.0f}, 0.5f, "PlayHud/Stick"));
    // HoldJoystick only begins the hold and returns; the input driver stays busy until the half
    // second is over and the stick is released.
    EXPECT_TRUE(StepUntil([] { return !engine::InputDriver::busy(); }, 60, "the stick let go"));
    StepFrames(2);
    const glm::vec3 held = walker->transform()->position();
    // 3 m/s for 0.5 s is 1.5. At 60 frames a second one frame is 0.05 of walking, so the tolerance
    // allows about two frames more or less.
    EXPECT_NEAR(held.x - from.x, 1.5f, 0.11f);
    EXPECT_NEAR(held.z, from.z, 1e-4f);
    EXPECT_EQ(walker->axis, glm::vec2(0.0f));

    // Steering toward a point gets there and lets go.
    const glm::vec3 target(-1.0f, 0.0f, 2.5f);
    ASSERT_TRUE(SteerToward(walker->gameObject(), target, 0.1f, "PlayHud/Stick"));
    ASSERT_TRUE(StepUntil([&] { return Near(walker->gameObject(), target, 0.1f); }, 240, "the walker at the target"));
    EXPECT_TRUE(StepUntil([] { return !engine::InputDriver::busy(); }, 3, "the stick let go"));
    StepFrames(2);
    // Wider than the 0.1 asked for, because the walker may take another step of about 0.05 before
    // the release reaches it.
    EXPECT_TRUE(Near(walker->gameObject(), target, 0.16f)) << "it stopped there";
    EXPECT_EQ(walker->axis, glm::vec2(0.0f));

    // With the restaurant's camera (behind and above, looking down) the stick points where the
    // target is on the screen; the walk still gets there.
    engine::SceneObject* eye = engine::SceneObject::Create("Main Camera");
    eye->SetTag("MainCamera");
    eye->AddComponent<engine::Camera>();
    // Standing at x = 2 and looking at x = 0 turns the view about 11 degrees to the left, so right
    // on the screen is no longer exactly +x in the world.
    eye->transform()->SetPosition({2.0f, 12.0f, -9.0f});
    eye->transform()->LookAt(glm::vec3(0.0f, 0.0f, 1.0f));
    // From the first target this is 3.5 along x and 4 back along z, about 5.3 in all, or under two
    // seconds at 3 m/s, so the 240 frames below leave room.
    const glm::vec3 seen(2.5f, 0.0f, -1.5f);
    ASSERT_TRUE(SteerToward(walker->gameObject(), seen, 0.1f, "PlayHud/Stick"));
    ASSERT_TRUE(
        StepUntil([&] { return Near(walker->gameObject(), seen, 0.1f); }, 240, "the walker at the second target"));

    // A frame limit that passes is a readable failure.
    const auto never = StepUntil([] { return false; }, 5, "the impossible");
    EXPECT_FALSE(never);
    EXPECT_NE(std::string(never.message()).find("the impossible did not hold within 5 frames"), std::string::npos)
        << never.message();
}

}  // namespace
