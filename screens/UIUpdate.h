#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/frame/Routine.h"
#include "engine/object/Component.h"
#include "engine/object/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/web/WebRequest.h"

// The app-update notice, a panel of the scene (not a screen of the registry). It compares the
// app's version with the configuration's "apkver"; when the server's is newer (or a caller hands
// it a text) it shows itself and reads "update.json" from the content server for its text. A
// newer first part cannot be dismissed: its no and close buttons are hidden.
class UIUpdate : public engine::Component {
public:
    engine::Handle<engine::Text> txtTitle;
    engine::Handle<engine::Text> txtDesc;
    engine::Handle<engine::Text> txtBtnOk;
    engine::Handle<engine::Text> txtBtnNo;
    engine::Handle<engine::Image> titleImg;
    engine::Handle<engine::Button> btnOk;
    engine::Handle<engine::Button> btnNo;
    engine::Handle<engine::Button> btnClose;
    bool inited = false;
    // A caller's announcement; a non-empty one opens the panel whatever the versions say.
    std::string ttupdate;
    // The app's version as three dot-separated integers; the root loader sets the build's.
    std::string clientVer;

    void InitUpdate(const std::string& text);
    // Wires the buttons, once.
    void Init();
    void InitUpdateAnnouncement();
    void onbtnOk() { Close(); }
    void onbtnNo() { Close(); }
    void Close();

    // The version test: run only when both sides have exactly three dot-separated parts, each
    // read as an integer (0 when it is not one, or does not fit). `newer` says the server's
    // version is newer; `dismissable`, when set, whether the no and close buttons show.
    struct Comparison {
        bool tested = false;
        bool newer = false;
        std::optional<bool> dismissable;
    };
    static Comparison CompareVersions(std::string_view client, std::string_view remote);
    static int VersionPart(std::string_view part);

    // The download of "update.json": finite time-outs, so a stalled server cannot keep it open.
    static engine::WebRequestSettings RequestSettings();
    void startLoadUpdate();
    engine::Routine LoadUpdate(std::string url);
    // Fills the description from a body of "update.json"; a body that does not read keeps it.
    void initUpdate(const std::string& body);
    // Downloads of "update.json" started.
    int downloads = 0;
};
