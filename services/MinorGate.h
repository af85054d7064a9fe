#pragma once

#include <any>
#include <cstdint>
#include <string>

#include "data/OrderedMap.h"

class AddictionPreventionUI;

// The minor-protection gate behind the root screen registry's gate operations (UIMain forwards
// to it). It decides per distribution channel whether the identity check applies and, by the age
// record in the player state, whether to close the check, let the form be filled in, or turn an
// under-age player away with a notice whose only button saves and quits. Nothing in the game
// starts it: ChannelNameMgr is reached only from outside the code (and from tests).
class MinorGate {
public:
    // The entry: the channel's version threshold, recorded once against the player record's
    // app version code; below it the check closes, else the channel's switch decides.
    static void ChannelNameMgr(AddictionPreventionUI* screen);
    // The channel's switch: 0 closes the check, anything else goes on to the age record.
    static void CheckAccountUI(AddictionPreventionUI* screen, const std::string& channel);
    // No age recorded: the form (the screen's loading overlay hidden). Adult: closed. Minor:
    // the notice.
    static void FCMPageMgr(AddictionPreventionUI* screen);
    // The under-age notice, one button that saves and quits; nothing for an adult.
    static void ShowFcmNew();
    // The notice's button.
    static void OnFcmYes(const std::any& parameter);
    // The attribution test of "fcm_attribution": 0 none, 1 not a paid campaign, 2 paid with the
    // protection on, 3 paid with it off; stored under "fcm_TF". Dormant: nothing calls it.
    static int CheckNetwork();

    // A per-channel value: the channel's own entry, else "moren", else the fallback (a map
    // without "moren" fails closed: the check on, the threshold 0).
    static int ChannelValue(const OrderedMap<std::string, int>& map, const std::string& channel, int fallback);
    // The app version code as the record keeps it: held inside the int range, never wrapped.
    static int RecordedVersion(std::int64_t versionCode);

    static constexpr const char* kFallbackChannel = "moren";

private:
    static void CloseCheck(AddictionPreventionUI* screen);
};
