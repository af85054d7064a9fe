/*
 * Plays the game headless against a content server answered from memory. The bundled files are
 * read and packed once, copied into served_ for each test, and handed out by a responder that
 * turns request URLs into keys of that map. SetUp gets an engine from the base fixture and
 * StartRun then points folders, settings, random seed and server address at this test; Restart
 * does the same for a new engine, on kept or deleted data. Tests advance the game by stepping
 * frames until a condition holds, and the failure text carries the last logged error.
 */
#include "support/PlayFixture.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <system_error>

#include "data/GameData.h"
#include "data/UserData.h"
#include "engine/content/ContentLoader.h"
#include "engine/frame/Engine.h"
#include "engine/frame/Time.h"
#include "engine/input/InputDriver.h"
#include "engine/object/Scene.h"
#include "engine/object/SceneManager.h"
#include "engine/object/Transform.h"
#include "engine/render/Camera.h"
#include "engine/system/AppPaths.h"
#include "engine/system/FileIO.h"
#include "engine/system/Random.h"
#include "engine/system/StoredSettings.h"
#include "engine/ui/Screen.h"
#include "engine/web/WebRequests.h"
#include "simulation/NoviceController.h"
#include "startup/JsonPackage.h"
#include "startup/LZMA4.h"
#include "startup/LoadGameAB.h"
#include "startup/XMLRoot.h"
#include "startup/gameRoot.h"
#include "startup/globalData.h"

namespace fs = std::filesystem;

namespace {

// Without the variable the path is relative to the working directory, so the tests must then run
// from the source root.
fs::path SourceDir() {
    const char* dir = std::getenv("RESTAURANT_SOURCE_DIR");
    return fs::path(dir ? dir : ".");
}

// The content server's tree as the build makes it, read and packed once per process: the files
// of content/server/** and, for each content/tables/<pkgver>/, the table package (entries in
// pkgbuilder's order: "verjsons" first, the rest by name).
const std::map<std::string, std::string, std::less<>>& BundledServerFiles() {
    static std::map<std::string, std::string, std::less<>> files;
    static std::once_flag once;
    // Packing happens for the first test only; later ones copy from the finished map, which
    // nothing changes afterwards.
    std::call_once(once, [] {
        // A missing folder sets ec and ends the loop instead of throwing; SetUp notices the gap
        // when en_android/game.json is not in the map.
        std::error_code ec;
        const fs::path served = SourceDir() / "content" / "server";
        for (auto it = fs::recursive_directory_iterator(served, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec)) {
            if (!it->is_regular_file(ec)) continue;
            auto read = engine::FileIO::ReadText(it->path());
            // Keys are relative with forward slashes, so content/server/en_android/game.json is
            // stored as "en_android/game.json", the form the responder looks up.
            if (read.IsOk()) files[fs::relative(it->path(), served).generic_string()] = std::move(read.value);
        }
        const fs::path tables = SourceDir() / "content" / "tables";
        for (auto dir = fs::directory_iterator(tables, ec); !ec && dir != fs::directory_iterator(); dir.increment(ec)) {
            if (!dir->is_directory(ec)) continue;
            const std::string version = dir->path().filename().string();
            // Only all-digit folder names are packed: "12" is, "12a" is not, as the name also
            // becomes the package's number below.
            if (version.empty() ||
                !std::all_of(version.begin(), version.end(), [](char c) { return c >= '0' && c <= '9'; }))
                continue;
            std::vector<fs::path> paths;
            for (const auto& item : fs::directory_iterator(dir->path(), ec))
                if (item.path().extension() == ".json") paths.push_back(item.path());
            std::vector<JsonPackage::Entry> entries;
            for (const auto& path : paths)
                entries.emplace_back(path.stem().string(), engine::FileIO::ReadText(path).value);
            // Directory iteration has no defined order, so sorting keeps the package the same
            // everywhere: "b", "verjsons", "a" become "verjsons", "a", "b".
            std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
                const bool av = a.first.starts_with("verjsons");
                const bool bv = b.first.starts_with("verjsons");
                return av != bv ? av : a.first < b.first;
            });
            int number = 0;
            std::from_chars(version.data(), version.data() + version.size(), number);
            auto container = JsonPackage::Build(number, entries);
            if (!container) continue;
            auto packed = LZMA4::Compress(*container);
            if (!packed) continue;
            files["en_android/res/pkg/" + version + "/pkg.data"] = std::string(packed->begin(), packed->end());
        }
    });
    return files;
}

std::string Seconds(double value) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", value);
    return buf;
}

}  // namespace

void PlayFixture::SetUp() {
    GameFixture::SetUp();
    // Each test gets its own copy, so Serve and ServeFailure in one test leave the bundled answers
    // of the next untouched.
    for (const auto& [path, body] : BundledServerFiles()) served_[path] = Answer{body, engine::WebResult::Success};
    ASSERT_TRUE(served_.contains("en_android/game.json")) << "the bundled content is not under " << SourceDir();
    StartRun(true);
}

void PlayFixture::TearDown() {
    // Open requests are aborted while the engine still exists; the base class then finds engine_
    // already empty.
    StopRun();
    GameFixture::TearDown();
    ResetProcessState();
    engine::AppPaths::SetDataFolder({});
    engine::AppPaths::SetPackagedFolder({});
    engine::StoredSettings::UseFolder({});
}

// Needed here as well as in the base fixture, because Restart makes a new engine without going
// through the base SetUp.
void PlayFixture::ResetProcessState() {
    engine::Screen::Reset();
    gameRoot::ResetRunState();
}

// Expects a freshly made engine_. The data folder itself is not emptied here; that is Restart's
// part.
void PlayFixture::StartRun(bool freshData) {
    ResetProcessState();
    const fs::path data = data_.Path() / "data";
    engine::AppPaths::SetDataFolder(data);
    engine::AppPaths::SetPackagedFolder(SourceDir() / "content");
    // The folder must be chosen before the settings are deleted or loaded, or those calls would
    // act on another folder.
    engine::StoredSettings::UseFolder(data);
    if (freshData)
        engine::StoredSettings::DeleteAll();
    else
        engine::StoredSettings::Load();
    // Seeding on each start lets a restarted run begin from the same random state as the first,
    // unless the test changes seed in between.
    engine::Random::InitState(seed);
    ASSERT_TRUE(globalData::SetContentServerBase(kServerBase));
    auto& loader = engine::ContentLoader::Of(*engine_);
    loader.SetContentRoot((SourceDir() / "content").string());
    engine::ContentLoader::InstallSceneSource(*engine_);
    InstallResponder();
}

void PlayFixture::StopRun() {
    // A second call finds no engine and does nothing, so TearDown may follow a test that has
    // already stopped its run.
    if (!engine_) return;
    engine::WebRequests::Instance().AbortAll();
    engine_.reset();
}

void PlayFixture::Restart(bool keepData) {
    // The quit notice goes out while the game is still alive, so whatever it stores in response is
    // included in the settings saved next.
    if (keepData && engine_) engine_->SendApplicationQuit();
    if (keepData) engine::StoredSettings::Save();
    StopRun();
    if (!keepData) {
        std::error_code ec;
        // Deleting comes after the engine is gone, so nothing written during its shutdown survives
        // into the fresh run.
        fs::remove_all(data_.Path() / "data", ec);
    }
    // Request counts start again from zero, but served_ and logs_ are kept: changed answers stay
    // in force, and earlier errors still count in Errors().
    requests_.clear();
    engine_ = std::make_unique<engine::Engine>();
    StartRun(!keepData);
}

void PlayFixture::InstallResponder() {
    auto& web = engine::WebRequests::Instance();
    web.SetMemoryOnly(true);
    responderId_ = web.AddResponder(std::string(kServerBase), [this](const engine::WebRequest& request) {
        // The full URL is recorded before any lookup, so requests answered with 404 or 500 are
        // counted too.
        requests_.push_back(request.url());
        engine::WebResponse reply;
        reply.headers.emplace_back("Date", serverDate);
        std::string_view path = std::string_view(request.url()).substr(kServerBase.size());
        // The query and fragment are cut off, so "/Corvanthelume/res/en_android/game.json?v=3"
        // finds the key "en_android/game.json". Without either, find_first_of gives npos and the
        // path stays whole.
        path = path.substr(0, path.find_first_of("?#"));
        const std::string_view root = "/Corvanthelume/res/";
        auto found = path.starts_with(root) ? served_.find(path.substr(root.size())) : served_.end();
        if (found == served_.end()) {
            reply.code = 404;
            reply.body = "not found";
        } else if (found->second.failure == engine::WebResult::ProtocolError) {
            // A protocol error is played as an HTTP 500 reply, with reply.failure left alone;
            // other failures are passed on through that field.
            reply.code = 500;
            reply.body = "server error";
        } else {
            reply.failure = found->second.failure;
            reply.body = found->second.body;
        }
        return std::optional<engine::WebResponse>(std::move(reply));
    });
}

void PlayFixture::Serve(const std::string& relative, std::string body) {
    // Replaces the whole answer, so serving a path again also lifts a failure set for it earlier.
    served_[relative] = Answer{std::move(body), engine::WebResult::Success};
}

void PlayFixture::ServeFailure(const std::string& relative, engine::WebResult failure) {
    // The former body is dropped, so Served then returns a pointer to an empty text, not null.
    served_[relative] = Answer{{}, failure};
}

const std::string* PlayFixture::Served(const std::string& relative) const {
    auto found = served_.find(relative);
    // The pointer leads into served_, so a later Serve of the same path changes the text seen
    // through it.
    return found == served_.end() ? nullptr : &found->second.body;
}

int PlayFixture::RequestCount(std::string_view fragment) const {
    // Counts URLs, not occurrences: a URL holding the fragment twice adds one.
    return static_cast<int>(std::count_if(requests_.begin(), requests_.end(), [&](const std::string& url) {
        return url.find(fragment) != std::string::npos;
    }));
}

::testing::AssertionResult PlayFixture::BootToPlay(int maxFrames) {
    engine::Scene* boot = engine_->scenes().LoadScene("Boot");
    if (!boot) return ::testing::AssertionFailure() << "the boot scene did not load" << ErrorText();
    // The tutorial switch is set after the scene has loaded but before the first frame is stepped.
    if (NoviceController* novice = NoviceController::Instance()) novice->SetOpenNovice(tutorial);
    return StepUntil(
        [] {
            // The root is asked for anew on each check, and a null one just means that loading is
            // not done yet.
            const gameRoot* root = gameRoot::inst();
            return root && root->loadingDone;
        },
        maxFrames, "the end of the loading bar");
}

::testing::AssertionResult PlayFixture::LoadRestaurant(const std::string& sceneName, int maxFrames) {
    LoadGameAB* loader = LoadGameAB::Instance();
    if (!loader) return ::testing::AssertionFailure() << "no scene-bundle loader";
    // The flag is shared because the loader may still hold the callback after a timeout has ended
    // this function, when a reference to a local would dangle.
    auto followed = std::make_shared<bool>(false);
    loader->LoadAB(
        sceneName, "scene/" + sceneName + ".se",
        [](const std::string& path, const std::any& param) {
            if (LoadGameAB* ab = LoadGameAB::Instance()) ab->LoadCallBack(path, param);
        },
        [followed] { *followed = true; });
    // Both are required: the callback must have run and the scene must be findable by name.
    return StepUntil([&] { return *followed && SceneNamed(sceneName) != nullptr; }, maxFrames,
                     "the restaurant scene \"" + sceneName + "\"");
}

::testing::AssertionResult PlayFixture::StepUntil(const std::function<bool()>& done, int maxFrames,
                                                  std::string_view what) {
    const std::int64_t startFrame = frame();
    const double startTime = gameTime();
    for (int i = 0;; ++i) {
        // The condition is tested before the first step and after the last one. With maxFrames 3
        // it is asked up to four times around three steps; with 0 it is asked once and nothing
        // moves.
        if (done()) return ::testing::AssertionSuccess() << what << " held after " << i << " frames";
        if (i >= maxFrames) break;
        engine_->Step();
    }
    return ::testing::AssertionFailure() << what << " did not hold within " << maxFrames << " frames (frames "
                                         << startFrame << " to " << frame() << ", game time " << Seconds(startTime)
                                         << " to " << Seconds(gameTime()) << " s)" << ErrorText()
                                         << (logs_.empty() ? "" : "; last log: " + logs_.back().text);
}

void PlayFixture::StepFrames(int frames) { engine_->RunFrames(frames); }

void PlayFixture::StepSeconds(double seconds) { engine_->RunGameSeconds(seconds, 1'000'000); }

std::int64_t PlayFixture::frame() const { return engine::Time::frameCount(); }

double PlayFixture::gameTime() const { return engine::Time::timeAsDouble(); }

::testing::AssertionResult PlayFixture::Tap(std::string_view path) {
    // Remembering the log size limits the failure text to what was logged during this tap.
    const std::size_t before = logs_.size();
    if (engine::InputDriver::Tap(path)) return ::testing::AssertionSuccess();
    auto failure = ::testing::AssertionFailure() << "tap on \"" << path << "\" refused";
    for (std::size_t i = before; i < logs_.size(); ++i) failure << ": " << logs_[i].text;
    return failure;
}

bool PlayFixture::TapAt(const glm::vec2& screenPoint) { return engine::InputDriver::TapAt(screenPoint); }

bool PlayFixture::HoldJoystick(const glm::vec2& direction, float seconds, std::string_view joystickPath) {
    return engine::InputDriver::HoldJoystick(direction, seconds, joystickPath);
}

bool PlayFixture::Near(const engine::SceneObject* mover, const glm::vec3& target, float arrive) {
    if (!mover) return false;
    const glm::vec3 at = mover->transform()->position();
    // Distance is taken on the ground plane, ignoring height: from (0, 5, 0) to (3, 0, 4) it is 5,
    // which counts as near for an arrive of 5.
    return glm::length(glm::vec2(target.x - at.x, target.z - at.z)) <= arrive;
}

bool PlayFixture::SteerToward(engine::SceneObject* mover, const glm::vec3& target, float arrive,
                              std::string_view joystickPath) {
    // The steering callback can outlast the mover, so it holds a handle and checks it on each call
    // rather than keeping the raw pointer.
    engine::Handle<engine::SceneObject> who(mover);
    return engine::InputDriver::SteerJoystick(
        [who, target, arrive]() -> std::optional<glm::vec2> {
            const engine::SceneObject* m = who.Get();
            if (!m || Near(m, target, arrive)) return std::nullopt;
            const glm::vec3 at = m->transform()->position();
            glm::vec2 way(target.x - at.x, target.z - at.z);
            if (const engine::Camera* camera = engine::Camera::main()) {
                const glm::vec3 a = camera->WorldToScreenPoint(at);
                const glm::vec3 b = camera->WorldToScreenPoint(target);
                // The direction on screen replaces the ground direction only when both points lie
                // in front of the camera, since a point behind it has no meaningful projection.
                if (a.z > 0.0f && b.z > 0.0f) way = glm::vec2(b.x - a.x, b.y - a.y);
            }
            const float length = glm::length(way);
            // Written as a negation so that NaN is refused along with zero before the division. A
            // way of (3, 4) has length 5 and becomes (0.6, 0.8).
            if (!(length > 0.0f)) return std::nullopt;
            return way / length;
        },
        joystickPath);
}

gameRoot* PlayFixture::Root() const { return gameRoot::inst(); }

XMLRoot* PlayFixture::Tables() const { return XMLRoot::inst(); }

GameData* PlayFixture::Economy() const { return GameData::Instance(); }

UserData* PlayFixture::User() const { return UserData::inst().get(); }

// The scene belongs to the current engine, so the pointer must not be kept across StopRun or
// Restart.
engine::Scene* PlayFixture::SceneNamed(std::string_view name) const { return engine_->scenes().GetSceneByName(name); }

int PlayFixture::Errors() const { return CountLogs(engine::LogType::Error) + CountLogs(engine::LogType::Exception); }

std::string PlayFixture::ErrorText() const {
    std::string text;
    for (const auto& entry : logs_) {
        // Each match overwrites the text, leaving the newest error; with none the result is empty,
        // so callers can append it unconditionally.
        if (entry.type == engine::LogType::Error || entry.type == engine::LogType::Exception)
            text = "; last error: " + entry.text;
    }
    return text;
}
