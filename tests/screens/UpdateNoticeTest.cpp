// The update notice's version test and the network-error panel on their content.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "PopupFixture.h"
#include "data/ConfigLoaderPort.h"
#include "screens/UINetErr.h"
#include "screens/UIUpdate.h"
#include "support/ScopedPort.h"

namespace {

// Checks the version comparison as a plain function first, then the notice that acts on it:
// InitUpdate compares the client's version with the configured one, opens the panel and sets its
// two closing buttons. A second entry, initUpdate with a small i, takes an announcement body and
// only its text is checked. The last test drives the network-error panel with a counting loader
// bound to the port that the retry uses.
TEST(UpdateNoticeVersions, TheServersVersionIsNewerInTheOrderOfItsParts) {
    struct Case {
        const char* client;
        const char* remote;
        // False unless both versions have exactly three parts; nothing is decided then.
        bool tested;
        bool newer;
        // No value means that the buttons stay as they are. False comes from a higher first part
        // and leaves the player no way to close the notice; a higher second or third part gives
        // true.
        std::optional<bool> dismissable;
    };
    // The flag can be set although the server is not newer: 1.3.0 against 1.2.5 has a higher third
    // part, so the buttons show, but the lower second part makes newer false.
    const Case cases[] = {
        {"1.2.3", "1.2.4", true, true, true},
        {"1.2.3", "2.0.0", true, true, false},
        {"1.3.0", "1.2.5", true, false, true},  // the third part shows the buttons, the second clears
        {"1.2.3", "1.2.3", true, false, std::nullopt},
        {"2.0.0", "1.9.9", true, false, true},
        {"1.2.3", "1.3.0", true, true, true},
        {"1.2.3", "1.2", false, false, std::nullopt},
        {"1.2", "1.2.3", false, false, std::nullopt},
        {"1.2.3", "1.2.3.4", false, false, std::nullopt},
        {"1.2.3", "", false, false, std::nullopt},
        // Parts that are not numbers, or do not fit, read as 0.
        {"1.2.x", "1.2.1", true, true, true},
        {"1.2.3", "1.2.beta", true, false, std::nullopt},
        {"1.2.99999999999999999999", "1.2.1", true, true, true},
        {"1.2.3", "1.99999999999999999999.0", true, false, std::nullopt},
        {"1.2.-1", "1.2.0", true, true, true},
        {"..", "0.0.1", true, true, true},
    };
    for (const Case& c : cases) {
        const UIUpdate::Comparison got = UIUpdate::CompareVersions(c.client, c.remote);
        EXPECT_EQ(got.tested, c.tested) << c.client << " vs " << c.remote;
        EXPECT_EQ(got.newer, c.newer) << c.client << " vs " << c.remote;
        EXPECT_EQ(got.dismissable, c.dismissable) << c.client << " vs " << c.remote;
    }
}

TEST(UpdateNoticeVersions, TheDownloadHasFiniteTimeOuts) {
    const auto settings = UIUpdate::RequestSettings();
    EXPECT_GT(settings.connectTimeout.count(), 0);
    EXPECT_GT(settings.totalTimeout.count(), 0);
}

using PanelsTest = PopupFixture;

TEST_F(PanelsTest, TheNoticeOpensForANewerVersionWithTheButtonsItsPartsAllow) {
    struct Case {
        const char* apkver;
        const char* text;
        bool opens;
        bool dismissable;
    };
    // A text opens the notice even for the older 1.2.2, while 1.2 has too few parts to compare and
    // does not open it.
    for (const Case& c : {Case{"1.2.4", "", true, true}, Case{"2.0.0", "", true, false}, Case{"1.2.2", "", false, true},
                          Case{"1.2.2", "Please update", true, true}, Case{"1.2", "", false, true}}) {
        SCOPED_TRACE(std::string(c.apkver) + " '" + c.text + "'");
        UIUpdate* notice = Part<UIUpdate>();
        ASSERT_NE(notice, nullptr);
        notice->gameObject()->SetActive(false);
        // Both buttons start visible, so a comparison that leaves them alone reads as dismissable.
        notice->btnNo->gameObject()->SetActive(true);
        notice->btnClose->gameObject()->SetActive(true);
        RunState::Current().config->apkver = c.apkver;
        notice->clientVer = "1.2.3";
        notice->InitUpdate(c.text);
        EXPECT_EQ(notice->gameObject()->activeSelf(), c.opens);
        EXPECT_EQ(notice->btnNo->gameObject()->activeSelf(), c.dismissable);
        EXPECT_EQ(notice->btnClose->gameObject()->activeSelf(), c.dismissable);
    }
}

TEST_F(PanelsTest, TheNoticeTakesItsTextFromAnAnnouncementThatReads) {
    UIUpdate* notice = Part<UIUpdate>();
    notice->txtDesc->SetText("as the scene set it");
    notice->initUpdate("{\"state\": \"suc\", \"update\": \"Version 1.3 is out\"}");
    EXPECT_EQ(notice->txtDesc->text(), "Version 1.3 is out");
    // The body breaks off after the key, so it is no complete JSON and the earlier text must stay.
    notice->initUpdate("{\"state\": \"suc\", \"update\": ");
    EXPECT_EQ(notice->txtDesc->text(), "Version 1.3 is out") << "a body that does not read changes nothing";
    // Its buttons close it, wired once however often it is set up.
    notice->gameObject()->SetActive(true);
    notice->Init();
    notice->Init();
    // With two listeners one press would run the action twice.
    EXPECT_EQ(notice->btnOk->onClick().listenerCount(), 1);
}

// Counts the requests and answers each as accepted.
struct RetrySpy : ConfigLoaderPort {
    bool RetryConfig() override {
        ++retries;
        return true;
    }
    int retries = 0;
};

TEST_F(PanelsTest, TheRetryAsksForTheConfigurationOnlyForAConfigurationError) {
    RetrySpy loader;
    test::ScopedPort<ConfigLoaderPort> bound(loader);
    UINetErr* panel = UINetErr::Find();
    ASSERT_NE(panel, nullptr);
    // Pairs of error type and expected requests: only type 1 asks the loader for the configuration
    // again, while all of them close the panel.
    for (const auto& [type, retries] : {std::pair{0, 0}, std::pair{2, 0}, std::pair{1, 1}}) {
        loader.retries = 0;
        panel->ShowNetworkError(type);
        ASSERT_TRUE(panel->gameObject()->activeSelf());
        // The last child is drawn on top, and its index is the child count minus one.
        EXPECT_EQ(panel->transform()->GetSiblingIndex(), panel->transform()->parent()->childCount() - 1)
            << "drawn above its siblings";
        panel->onbtnRetry();
        EXPECT_EQ(loader.retries, retries) << type;
        // Back to 0, a type for which the retry asks for nothing, so an old configuration error is
        // not kept.
        EXPECT_EQ(panel->errorType, 0);
        EXPECT_FALSE(panel->gameObject()->activeSelf());
    }
}

}  // namespace
