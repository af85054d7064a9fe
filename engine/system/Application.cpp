/*
 * Backs the application's settings with one in-memory state object. Quitting, the frame rate, and
 * pause and focus events go to the engine through EnginePort, and the two folder paths come from
 * AppPaths. The identity given by the layer above is stored apart from the state, which holds
 * working copies of its three strings. That way Defaults can rebuild the state without losing who
 * the app is.
 */
#include "engine/system/Application.h"

#include <utility>

#include "engine/system/AppPaths.h"
#include "engine/system/EnginePort.h"
#include "engine/system/Log.h"
#include "engine/system/ModulePort.h"

namespace engine {

namespace {

struct ApplicationState {
    std::string platform = "Android";
    int systemMemory = 4096;
    int graphicsMemory = 1024;
    std::vector<std::string> openedURLs;
    std::string clipboard;
    std::string version;
    std::string identifier;
    std::string productName;
    std::string systemLanguage = "English";
    NetworkReachability reachability = NetworkReachability::ViaLocalAreaNetwork;
    bool focused = true;
};

// The identity as last given. SetVersion, SetIdentifier and SetProductName don't write here.
Application::Identity& GivenIdentity() {
    static Application::Identity identity;
    return identity;
}

// The device values come from the member initialisers above; only the three identity strings are
// filled in.
ApplicationState Defaults() {
    ApplicationState state;
    state.version = GivenIdentity().version;
    state.identifier = GivenIdentity().identifier;
    state.productName = GivenIdentity().productName;
    return state;
}

// Built on first use from the identity known at that moment, which may be earlier than
// SetIdentity; that call therefore updates the state as well.
ApplicationState& State() {
    static ApplicationState state = Defaults();
    return state;
}

}  // namespace

void Application::Quit() {
    EnginePort& engine = ModulePort<EnginePort>::Get();
    if (!engine.running()) {
        Log::Warning("Application.Quit: no engine is running");
        return;
    }
    engine.Quit();
}

// The reference points into the live state, so it shows the result of a later SetPlatform. Copy
// the string to keep the old value.
const std::string& Application::platform() { return State().platform; }
void Application::SetPlatform(std::string name) { State().platform = std::move(name); }
// The match is exact and case-sensitive; any other name counts as not mobile.
bool Application::isMobilePlatform() { return State().platform == "Android" || State().platform == "IPhonePlayer"; }

int Application::systemMemorySize() { return State().systemMemory; }
void Application::SetSystemMemorySize(int megabytes) {
    // Zero is accepted, and a refused value leaves the old one in place.
    if (megabytes < 0) {
        Log::Error("Application: refused a negative system memory size " + std::to_string(megabytes));
        return;
    }
    State().systemMemory = megabytes;
}

int Application::graphicsMemorySize() { return State().graphicsMemory; }
void Application::SetGraphicsMemorySize(int megabytes) {
    if (megabytes < 0) {
        Log::Error("Application: refused a negative graphics memory size " + std::to_string(megabytes));
        return;
    }
    State().graphicsMemory = megabytes;
}

std::string Application::persistentDataPath() { return AppPaths::DataFolder().string(); }
std::string Application::streamingAssetsPath() { return AppPaths::PackagedFolder().string(); }

void Application::OpenURL(std::string_view url) {
    if (url.empty()) {
        Log::Warning("Application.OpenURL: empty URL ignored");
        return;
    }
    // Stored as an owned copy, in call order and with repeats kept.
    State().openedURLs.emplace_back(url);
    Log::Info("Application.OpenURL (recorded, not opened): " + std::string(url));
}

// Refers to the live list: the next OpenURL may move its elements, and ResetToDefaults empties it.
const std::vector<std::string>& Application::openedURLs() { return State().openedURLs; }

const std::string& Application::systemCopyBuffer() { return State().clipboard; }
void Application::SetSystemCopyBuffer(std::string text) { State().clipboard = std::move(text); }

void Application::SetIdentity(Identity identity) {
    // The argument is moved from here, so the lines below must read from GivenIdentity. They also
    // overwrite anything set earlier through SetVersion, SetIdentifier or SetProductName.
    GivenIdentity() = std::move(identity);
    State().version = GivenIdentity().version;
    State().identifier = GivenIdentity().identifier;
    State().productName = GivenIdentity().productName;
}

const Application::Identity& Application::identity() { return GivenIdentity(); }

const std::string& Application::version() { return State().version; }
// Changes the working copy only. With "2.0" given as identity, SetVersion("3.0") makes version()
// return "3.0" while identity() still says "2.0", and ResetToDefaults brings "2.0" back.
void Application::SetVersion(std::string version) { State().version = std::move(version); }
const std::string& Application::identifier() { return State().identifier; }
void Application::SetIdentifier(std::string identifier) { State().identifier = std::move(identifier); }
const std::string& Application::productName() { return State().productName; }
void Application::SetProductName(std::string name) { State().productName = std::move(name); }

const std::string& Application::systemLanguage() { return State().systemLanguage; }
void Application::SetSystemLanguage(std::string language) { State().systemLanguage = std::move(language); }

NetworkReachability Application::internetReachability() { return State().reachability; }
void Application::SetInternetReachability(NetworkReachability reachability) { State().reachability = reachability; }

// Held by the engine and not in State, so ResetToDefaults leaves it alone.
int Application::targetFrameRate() { return ModulePort<EnginePort>::Get().targetFrameRate(); }
void Application::SetTargetFrameRate(int fps) { ModulePort<EnginePort>::Get().SetTargetFrameRate(fps); }

void Application::SimulatePause(bool paused) {
    EnginePort& engine = ModulePort<EnginePort>::Get();
    if (!engine.running()) {
        Log::Warning("Application.SimulatePause: no engine is running");
        return;
    }
    // Unlike focus, the pause state is not recorded here, only passed on.
    engine.SendApplicationPause(paused);
}

void Application::SimulateFocus(bool focused) {
    EnginePort& engine = ModulePort<EnginePort>::Get();
    if (!engine.running()) {
        Log::Warning("Application.SimulateFocus: no engine is running");
        return;
    }
    // Set before the event goes out, so a component that asks isFocused() while handling it sees
    // the new value. Without a running engine the value does not change at all.
    State().focused = focused;
    engine.SendApplicationFocus(focused);
}

bool Application::isFocused() { return State().focused; }

// Assigns into the same object, so references handed out earlier stay valid but show the new
// values. The engine is sent no focus event.
void Application::ResetToDefaults() { State() = Defaults(); }

}  // namespace engine
