/*
 * Shows the network-error panel and handles its two ways out. ShowNetworkError stores the error
 * type, which onbtnRetry reads to decide whether to ask for the configuration again. Both retrying
 * and closing reset the type to 0 and deactivate the object.
 */
#include "screens/UINetErr.h"

#include <string>

#include "core/Fun.h"
#include "data/ConfigLoaderPort.h"
#include "data/Port.h"
#include "engine/object/SceneObject.h"
#include "engine/object/TypeRegistry.h"
#include "screens/UIMain.h"

namespace {
const bool registered = engine::TypeRegistry::Register<UINetErr>("UINetErr")
                            .Field("btnRetry", &UINetErr::btnRetry)
                            .Field("txtRetry", &UINetErr::txtRetry)
                            .Field("txtNetworkError", &UINetErr::txtNetworkError)
                            .Field("txt2", &UINetErr::txt2)
                            .Field("errorType", &UINetErr::errorType)
                            .Message("onbtnRetry", &UINetErr::onbtnRetry)
                            .Message("OnClose", &UINetErr::OnClose)
                            .Done();
}  // namespace

void UINetErr::Awake() {
    // The listener holds a handle rather than a raw pointer, so a click after the panel is
    // destroyed does nothing.
    const engine::Handle<UINetErr> self(this);
    if (engine::Button* retry = btnRetry.Get())
        retry->onClick().AddListener([self] {
            if (UINetErr* panel = self.Get()) panel->onbtnRetry();
        });
}

void UINetErr::ShowNetworkError(int type, int) {
    errorType = type;
    if (!gameObject()->activeSelf()) gameObject()->SetActive(true);
    transform()->SetAsLastSibling();
}

void UINetErr::onbtnRetry() {
    Fun::Log("onbtnretry====" + std::to_string(errorType));
    // Type 1 alone triggers a request; with other types the button just closes the panel. The type
    // must be read before it is reset below.
    if (errorType == 1) Port<ConfigLoaderPort>::Get().RetryConfig();
    errorType = 0;
    gameObject()->SetActive(false);
}

void UINetErr::OnClose() {
    errorType = 0;
    gameObject()->SetActive(false);
}

UINetErr* UINetErr::Find() {
    const UIMain* main = UIMain::inst();
    // The search includes inactive objects; otherwise a hidden panel could not be found in order
    // to be shown.
    return main ? main->gameObject()->GetComponentInChildren<UINetErr>(true) : nullptr;
}
