#pragma once

#include <any>
#include <functional>
#include <string>

// What the services ask of the root screen registry (screens/UIMain), which sits above them: the
// fading toast and the confirmation dialog. Without a registry nothing is shown.
class UIMainPort {
public:
    using Answer = std::function<void(const std::any&)>;

    virtual ~UIMainPort() = default;
    // The fading toast with the text.
    virtual void ShowHint(const std::string&) {}
    // Opens the confirmation dialog and fills it: an empty text leaves its part out, the
    // callbacks get their parameters.
    virtual void ShowYesNo(const std::string& /*title*/, const std::string& /*desc*/, const std::string& /*yes*/,
                           const std::string& /*no*/, Answer /*yesCall*/, std::any /*yesParam*/, Answer /*noCall*/,
                           std::any /*noParam*/, bool /*closeAfterClick*/, bool /*showClose*/) {}
};
