#pragma once

#include "engine/object/Component.h"
#include "engine/object/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

// The network-error panel, a panel of the scene (not a screen of the registry): shown when the
// remote configuration could not be had, with a retry that asks for it again.
class UINetErr : public engine::Component {
public:
    engine::Handle<engine::Button> btnRetry;
    engine::Handle<engine::Text> txtRetry;
    engine::Handle<engine::Text> txtNetworkError;
    engine::Handle<engine::Text> txt2;
    // 0 none, 1 the remote configuration failed to load.
    int errorType = 0;

    // Wires the retry button.
    void Awake() override;
    // Shows the panel on top of its siblings; type2 is not used.
    void ShowNetworkError(int type, int type2 = 0);
    void onbtnRetry();
    void OnClose();

    // The panel under the root screen registry, shown or not; none without one.
    static UINetErr* Find();
};
