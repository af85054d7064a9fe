#pragma once

namespace platform {

// The app as the phone knows it, given to the engine: its identity, the name of its data folder
// and the native classes the bridge carries in place of the phone's.
class Platform {
public:
    static constexpr const char* kIdentifier = "com.quelvarith.pellucids";
    static constexpr const char* kProductName = "Pellucids";
    static constexpr const char* kVersion = "1.0.0";
    // Under the user's data home ($XDG_DATA_HOME or ~/.local/share).
    static constexpr const char* kDataFolderName = "restaurant";

    // Once at start, before the first engine (the executable's and the tests' main): sets the
    // application identity and the data folder's name, and has every native bridge made from now
    // on carry the stand-ins. Calling it again changes nothing.
    static void Install();
};

}  // namespace platform
