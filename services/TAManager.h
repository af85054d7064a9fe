#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "data/AnalyticsPort.h"
#include "engine/native/NativeClass.h"
#include "engine/object/Component.h"
#include "engine/object/Handle.h"
#include "services/AnalyticsParams.h"

// The analytics bridge on the root object, the game's only door to the native analytics class.
// User properties and tracked events go as JSON text, conversion events in the flat form. Nothing
// is sent before OnInit registers the component; nothing is queued or retried. It receives the
// records' reports (AnalyticsPort) and hears a new player (Announcements::newPlayer) from its
// Awake on, and hands them to the event catalogue (TDAnalytic).
class TAManager : public engine::Component, public AnalyticsPort {
public:
    static constexpr const char* kClassName = "com.quelvarith.pellucids.analytics.ThinkingAnalyticsManager";

    static TAManager* inst() { return _instance.Get(); }
    // Binds the native class, logs it and registers the component.
    TAManager* OnInit();
    void Awake() override;
    void OnDestroy() override;

    // ---- AnalyticsPort ----
    void ReportGameData() override;
    void ReportUserPropertiesOnce() override;

    void SetUserProperties(const AnalyticsParams& properties);
    void SetUserPropertiesOnce(const AnalyticsParams& properties);
    // Logs the event with its parameters, then sends it.
    void SetTrackEvent(std::string_view eventName, const AnalyticsParams& properties);
    void FBLogEvent(std::string_view eventName, const AnalyticsParams& properties);
    // The device identifier the native layer answers. Not logged here: it identifies the player.
    std::string GetDeviceId();

    void AddUserProperties(const AnalyticsParams& properties);
    void AddUserProperties(std::string_view name, float value);
    void UnSetUserProperties(const std::vector<std::string>& names);
    void UnSetUserProperties(std::string_view name);
    void DeleteUser();
    void SetSuperProperties(const AnalyticsParams& properties);
    void UnSetSuperProperty(std::string_view name);
    void ClearSuperProperties();
    void GetSuperProperties();
    void FacebookEvent(std::string_view name);

    // Attribution hooks: each writes one log line and calls nothing native.
    static void JLOnEventRegister();
    static void JLOnEventPurchase(std::string_view itemtype, std::string_view itemname, std::string_view itemid,
                                  int itemnum, std::string_view paychannel, std::string_view currency, bool issuc,
                                  int money);
    // With no map the line ends in "null".
    static void JLOnCustomEvent(std::string_view name, const AnalyticsParams* properties = nullptr);
    static void JLOnAdButtonClick(std::string_view adType, std::string_view adPositionType,
                                  std::string_view adPosition, const AnalyticsParams& properties);
    static void JLOnAdShow(std::string_view adType, std::string_view adPositionType, std::string_view adPosition,
                           const AnalyticsParams& properties);
    static void JLOnAdShowEnd(std::string_view adType, std::string_view adPositionType, std::string_view adPosition,
                              std::string_view result, const AnalyticsParams& properties);
    static void TenjinOnCustomEvent(std::string_view name);

    const engine::NativeClass& ajc() const { return ajc_; }

private:
    void OnNewPlayer();

    engine::NativeClass ajc_{kClassName};
    static inline engine::Handle<TAManager> _instance;
};
