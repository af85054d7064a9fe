/*
 * Decides whether a player passes an age check, from per-channel settings and the age record in
 * the player state. Control runs from ChannelNameMgr through CheckAccountUI to FCMPageMgr, and the
 * first two either end in CloseCheck or hand on to the next. CheckNetwork stands apart: it sorts a
 * stored attribution text into a number and stores that.
 */
#include "services/MinorGate.h"

#include <cstdint>
#include <limits>

#include "core/CFunc.h"
#include "core/Fun.h"
#include "data/DeviceUtil.h"
#include "data/GameRootPort.h"
#include "data/LocalText.h"
#include "data/Port.h"
#include "data/RunState.h"
#include "data/UserData.h"
#include "engine/object/SceneObject.h"
#include "engine/system/BoundedJson.h"
#include "services/AddictionPreventionUI.h"
#include "services/UIMainPort.h"

namespace {

std::string Text(int key) { return LocalText::Get(key); }

// The accepted configuration, or the record's defaults before one is accepted.
const configJson& Config() {
    static const configJson defaults;
    const auto& config = RunState::Current().config;
    return config ? *config : defaults;
}

}  // namespace

int MinorGate::ChannelValue(const OrderedMap<std::string, int>& map, const std::string& channel, int fallback) {
    if (const int* own = map.get(channel)) return *own;
    if (const int* moren = map.get(kFallbackChannel)) return *moren;
    return fallback;
}

int MinorGate::RecordedVersion(std::int64_t versionCode) {
    constexpr std::int64_t low = std::numeric_limits<int>::min();
    constexpr std::int64_t high = std::numeric_limits<int>::max();
    return static_cast<int>(versionCode < low ? low : versionCode > high ? high : versionCode);
}

void MinorGate::ChannelNameMgr(AddictionPreventionUI* screen) {
    const std::string channel = DeviceUtil::inst().GetChannelName("CHANNEL_NAME");
    const int threshold = ChannelValue(Config().fcmver, channel, 0);
    UserData* user = UserData::inst().get();
    if (user && user->appcodeNum() == -1) {
        // Once per record: a record made by this version keeps its code, an older one 1.
        user->SetAppcodeNum(user->loginnum() == 1 ? RecordedVersion(DeviceUtil::inst().getAppVersionCode()) : 1);
    }
    // Without a player record the code is -1, which is below any threshold from 0 up, so the check
    // closes.
    const int recorded = user ? user->appcodeNum() : -1;
    // An equal code goes on: with a threshold of 5, code 4 closes the check and code 5 reaches the
    // channel's switch.
    if (recorded < threshold) {
        CloseCheck(screen);
        return;
    }
    CheckAccountUI(screen, channel);
}

void MinorGate::CheckAccountUI(AddictionPreventionUI* screen, const std::string& channel) {
    if (ChannelValue(Config().fcm, channel, 1) == 0) {
        CloseCheck(screen);
        return;
    }
    FCMPageMgr(screen);
}

void MinorGate::FCMPageMgr(AddictionPreventionUI* screen) {
    const FCMData record = UserData::inst() ? UserData::inst()->fcmData() : FCMData();
    // With no age recorded the check stays open: hiding the overlay is all that happens, and
    // neither CloseCheck nor the notice runs.
    if (record.uAge == FCMState::noset) {
        if (screen) {
            if (engine::SceneObject* overlay = screen->loadingPage.Get()) overlay->SetActive(false);
        }
        return;
    }
    if (record.aDult != 0) {
        CloseCheck(screen);
        return;
    }
    ShowFcmNew();
}

void MinorGate::ShowFcmNew() {
    // Tested again because this method can be called directly, without FCMPageMgr's own test
    // before it.
    if (UserData::inst() && UserData::inst()->fcmData().aDult != 0) return;
    Port<UIMainPort>::Get().ShowYesNo(Text(2434), Text(2427), "", Text(2426), {}, {}, &MinorGate::OnFcmYes,
                                      std::string("fcmkick"), true, false);
}

void MinorGate::OnFcmYes(const std::any&) { Port<GameRootPort>::Get().ExitApp(); }

void MinorGate::CloseCheck(AddictionPreventionUI* screen) {
    if (screen) {
        screen->Close();
    } else {
        // With no screen to close, the loading flag is raised here instead, so that loading is not
        // left waiting on the check.
        Port<GameRootPort>::Get().SetResLoadFinish();
    }
}

int MinorGate::CheckNetwork() {
    const std::string attribution = CFunc::PPGetString("fcm_attribution");
    int result = 0;
    // An empty text or a bare "{}" leaves the result at 0. Text that does not parse, or is not an
    // object, leaves both strings below empty and so ends as 1.
    if (!attribution.empty() && attribution != "{}") {
        std::string error;
        const auto parsed = engine::BoundedJson::Parse(attribution, &error);
        std::string kind;
        std::string spreadurl;
        if (!parsed) {
            Fun::LogWarning("CheckNetwork: fcm_attribution is not JSON: " + error);
        } else if (parsed->is_object()) {
            const auto info = parsed->find("info");
            if (info != parsed->end() && info->is_object()) {
                kind = CFunc::ObjToStr(info->value("result", nlohmann::json()));
                spreadurl = CFunc::ObjToStr(info->value("spreadurl", nlohmann::json()));
            }
        }
        if (kind != "non_organic" || spreadurl.empty()) {
            result = 1;
        } else {
            result = Config().fcmtf != 0 ? 2 : 3;
        }
    }
    CFunc::PPSetString("fcm_TF", std::to_string(result));
    return result;
}
