#pragma once

#include <memory>
#include <string>

#include "engine/native/NativeClass.h"
#include "engine/object/Component.h"
#include "services/IntersPageTypeEnum.h"
#include "services/RewardTypeEnum.h"

// A component of an older native bridge. Its calls go to a native activity object that nothing
// ever provides, so each does nothing and answers its neutral value; placed in a scene, it only
// adds six log-only listeners to the advert bridge's events. Nothing in the game creates it.
class AdsSample : public engine::Component {
public:
    // The registered sample; null when none is alive.
    static AdsSample* inst();

    RewardTypeEnum rewardType = RewardTypeEnum::noset;
    IntersPageTypeEnum intersPageType = IntersPageTypeEnum::noset;
    bool autoPlay = false;
    // Game time when the last sample advert ended.
    float startAdsTime = 0.0f;
    std::string _GetChannelName;

    // The login channel for which an empty store package name is refused.
    static constexpr const char* kNoStoreChannel = "huawei";

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // ---- Calls into the native activity (none without one) ----
    void StartWeb(const std::string& url, const std::string& args);
    bool startShop(const std::string& shopPckName);
    std::string checkStore(const std::string& fixShops);
    void StartShare(const std::string& args);
    bool showStore();
    int isWxInstall();
    int isQqInstall();
    int isDyInstall();
    void doAppSetting();
    void doDouyinAuth();
    void DoFaceBookWeb();
    int OpenUrlScheme(const std::string& packageName, const std::string& url);
    void sendEmail(const std::string& email, const std::string& subject, const std::string& body);

    // ---- Other operations ----
    void HideNative();
    // The authorisation callback: logged as arrived (never its payload), handed to the
    // short-video client.
    void douYinAuthData(const std::string& json);
    void rewardFinish(const std::string& nlog);
    void rewardGiveup(const std::string& fail);
    bool IsAvailableIntersPage() { return false; }
    bool OnShowIntersPage(int) { return false; }
    int isIOSCanLogin() { return 0; }
    int isIOS14() { return 0; }
    int checkIDFAState() { return -10; }
    std::string GetChannelName() { return _GetChannelName; }
    void LoadSplash() {}
    void LoadNative(float, float) {}
    void ShowNative(float, float, int) {}
    void showIOSStore() {}
    void SaveMediaOK() {}
    void changeWidgetBg(const std::string&) {}
    void requestIDFAUI() {}

    // Adds the log-only listeners to the advert bridge.
    void SetAdsListener();

    // The native activity object; never set.
    std::shared_ptr<engine::NativeClass> activity;

private:
    void EndReward(const char* what, bool rewarded);
};
