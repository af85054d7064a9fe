#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class NetworkReachability { NotReachable, ViaCarrierDataNetwork, ViaLocalAreaNetwork };

// The application as the game sees it: platform, device figures, folders, clipboard, the system
// browser, frame rate, quitting. There is no phone here: the device figures are settable values,
// URLs are recorded and never opened, the clipboard is in memory, and a driver (tests, the headless
// runner) simulates pause and focus changes. Main thread only.
class Application {
public:
    // Asks the running engine to stop after the current frame. Whoever runs the frame loop sends
    // the quit notification (Engine::SendApplicationQuit) before tearing down.
    static void Quit();

    // "Android" unless set: the game was built for the phone and takes the phone's paths.
    static const std::string& platform();
    static void SetPlatform(std::string name);
    static bool isMobilePlatform();
    static bool isEditor() { return false; }

    // Megabytes. Negative values are refused with an error log.
    static int systemMemorySize();
    static void SetSystemMemorySize(int megabytes);
    static int graphicsMemorySize();
    static void SetGraphicsMemorySize(int megabytes);

    // engine::AppPaths::DataFolder() and PackagedFolder().
    static std::string persistentDataPath();
    static std::string streamingAssetsPath();

    // Recorded (and logged), never opened: nothing here starts a browser or a shell.
    static void OpenURL(std::string_view url);
    static const std::vector<std::string>& openedURLs();

    static const std::string& systemCopyBuffer();
    static void SetSystemCopyBuffer(std::string text);

    // Who the app is. The engine knows no app: the layer above gives its identity once at start
    // (SetIdentity); ResetToDefaults goes back to that identity, not to the engine's placeholders.
    struct Identity {
        std::string identifier = "com.example.app";
        std::string productName = "App";
        std::string version = "1.0.0";
    };
    static void SetIdentity(Identity identity);
    static const Identity& identity();

    static const std::string& version();
    static void SetVersion(std::string version);
    static const std::string& identifier();
    static void SetIdentifier(std::string identifier);
    static const std::string& productName();
    static void SetProductName(std::string name);

    // The device language's engine name ("English", "ChineseSimplified", "Thai"...); "English" unless set.
    static const std::string& systemLanguage();
    static void SetSystemLanguage(std::string language);

    static NetworkReachability internetReachability();
    static void SetInternetReachability(NetworkReachability reachability);

    // engine::Time's target frame rate (-1: none).
    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);

    // Driver helpers: the app goes to the background and back, or loses and regains focus.
    // Every active component hears of it (OnApplicationPause / OnApplicationFocus).
    static void SimulatePause(bool paused);
    static void SimulateFocus(bool focused);
    static bool isFocused();

    // Every value back to its default (the identity to the one given), the URL record and
    // clipboard emptied (tests).
    static void ResetToDefaults();
};

}  // namespace engine
