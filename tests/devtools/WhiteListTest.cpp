// The developer device list: which device identifiers get the settings screen's video-tool
// button, and that the button opens the video tool once per press.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/Port.h"
#include "data/RunState.h"
#include "devtools/UIVideoTool.h"
#include "devtools/WhiteList.h"
#include "engine/object/SceneObject.h"
#include "engine/ui/Button.h"
#include "platform/NativeAnalyticsManager.h"
#include "platform/NativeStandIns.h"
#include "screens/UIMain.h"
#include "screens/UISetting.h"
#include "services/TAManager.h"
#include "support/GameFixture.h"

namespace {

class WhiteListTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        engine::SceneObject::Create("Root")->AddComponent<TAManager>()->OnInit();
        engine::SceneObject* main = engine::SceneObject::Create("UIMain");
        main->AddComponent<UIMain>();
        engine::SceneObject* settingObject = engine::SceneObject::Create("UISetting", main);
        setting_ = settingObject->AddComponent<UISetting>();
        engine::SceneObject* button = engine::SceneObject::Create("VideoToolBtn", settingObject);
        setting_->_videoToolBtn = button->AddComponent<engine::Button>();
        tool_ = engine::SceneObject::Create("UIVideoTool", main)->AddComponent<UIVideoTool>();
        // Starts hidden, so finding it active after the press proves that the press opened it.
        tool_->gameObject()->SetActive(false);
    }
    UISetting* setting_ = nullptr;
    UIVideoTool* tool_ = nullptr;
};

TEST_F(WhiteListTest, OnlyAnExactlyListedNonEmptyIdentifierGetsTheVideoTool) {
    struct Case {
        const char* what;
        std::string device;
        std::vector<std::string> listed;
        bool config;
        bool shown;
    };
    const std::vector<Case> cases = {
        {"listed", "dev-A1", {"other", "dev-A1"}, true, true},
        {"not listed", "dev-A2", {"dev-A1"}, true, false},
        {"differs in letter case", "DEV-a1", {"dev-A1"}, true, false},
        {"an empty identifier, even with an empty entry", "", {"", "dev-A1"}, true, false},
        {"listed with spaces around", "dev-A1", {" dev-A1 "}, true, false},
        {"no configuration yet", "dev-A1", {}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::NativeStandIns::analytics().SetAnswer("GetDeviceId", c.device);
        if (c.config) {
            RunState::Current().config = std::make_shared<configJson>();
            RunState::Current().config->uid = c.listed;
        } else {
            // With no configuration at all, the check still has to run and hide the button.
            RunState::Current().config.reset();
        }
        engine::Button* button = setting_->_videoToolBtn.Get();
        // Puts the button in the opposite of the expected state first. A check that did nothing
        // would then fail in both directions: an unlisted device starts with the button visible, a
        // listed one with it hidden.
        button->gameObject()->SetActive(!c.shown);
        engine::SceneObject* host = engine::SceneObject::Create("WhiteList");
        WhiteList* list = host->AddComponent<WhiteList>();
        // Called through the port and not on the component, which also shows that creating the
        // object bound it.
        Port<WhiteListPort>::Get().WhiteListCheck();
        EXPECT_EQ(button->gameObject()->activeSelf(), c.shown);
        EXPECT_EQ(list->InWhiteList, c.shown);
        if (c.shown) {
            // A second check in the same run adds no second opening.
            Port<WhiteListPort>::Get().WhiteListCheck();
            // With two listeners, a single press would open the tool twice.
            EXPECT_EQ(button->onClick().listenerCount(), 1);
            button->Press();
            EXPECT_TRUE(tool_->gameObject()->activeSelf());
            EXPECT_EQ(tool_->uiState, BaseUIState::SHOW);
            // Hides the shared tool again, so that the open state does not reach the next case.
            tool_->OnHide();
        }
        engine::SceneObject::Destroy(host);
        // The step lets the destruction finish before the port is asked whether it is still bound.
        engine_->Step();
        EXPECT_FALSE(Port<WhiteListPort>::Bound()) << "unbound with its object";
    }
}

}  // namespace
