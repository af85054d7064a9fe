/*
 * Decides whether this device gets the video tool button. WhiteListCheck looks the analytics
 * device id up in the configuration's `uid` list, then either hides the button or has
 * VideoToolInit show it and attach the opening listener. A click ends in OpenVideoToolPanel, which
 * opens whatever tool has put itself in UIMain's slot.
 */
#include "devtools/WhiteList.h"

#include <algorithm>

#include "data/Port.h"
#include "data/RunState.h"
#include "data/configJson.h"
#include "engine/object/SceneObject.h"
#include "engine/object/TypeRegistry.h"
#include "screens/UIMain.h"
#include "screens/UISetting.h"
#include "services/TAManager.h"

namespace {
const bool registered = engine::TypeRegistry::Register<WhiteList>("WhiteList")
                            .Message("OpenVideoToolPanel", &WhiteList::OpenVideoToolPanel)
                            .Done();

// Null when the main screen, its settings screen or the button is absent; callers must test it.
engine::Button* VideoToolButton() {
    const UIMain* main = UIMain::inst();
    UISetting* setting = main ? main->Setting() : nullptr;
    return setting ? setting->_videoToolBtn.Get() : nullptr;
}
}  // namespace

void WhiteList::Awake() {
    LMonoSingleton<WhiteList>::Awake();
    Port<WhiteListPort>::Bind(*this);
}

void WhiteList::OnDestroy() { Port<WhiteListPort>::Unbind(*this); }

bool WhiteList::Listed(const std::string& deviceId) {
    if (deviceId.empty()) return false;
    const configJson* config = RunState::Current().config.get();
    // Without a loaded configuration no device counts as listed.
    if (!config) return false;
    return std::find(config->uid.begin(), config->uid.end(), deviceId) != config->uid.end();
}

void WhiteList::WhiteListCheck() {
    TAManager* analytics = TAManager::inst();
    if (analytics && Listed(analytics->GetDeviceId())) {
        VideoToolInit();
        return;
    }
    // Reached for an unlisted device and also when there is no analytics object, so the button is
    // hidden in both cases.
    if (engine::Button* button = VideoToolButton()) button->gameObject()->SetActive(false);
}

void WhiteList::VideoToolInit() {
    // Set before the button lookup, so it is true for a listed device even if the button is not
    // there.
    InWhiteList = true;
    engine::Button* button = VideoToolButton();
    if (!button) return;
    button->gameObject()->SetActive(true);
    // Once per start; a second check does not add a second opening.
    if (openListener_ != 0) button->onClick().RemoveListener(openListener_);
    engine::Handle<WhiteList> self(this);
    openListener_ = button->onClick().AddListener([self] {
        if (WhiteList* list = self.Get()) list->OpenVideoToolPanel();
    });
}

void WhiteList::OpenVideoToolPanel() {
    if (UIMain* main = UIMain::inst())
        if (BaseUI* tool = main->_uiVideoTool.Get()) tool->OnOpen();
}
