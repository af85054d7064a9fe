/*
 * Forwards analytics calls to static methods of one native class, and writes plain log lines for
 * the hooks that call nothing native. Awake connects the component to the analytics port and the
 * new-player announcement, and OnDestroy undoes both. What arrives that way goes to TDAnalytic,
 * which builds a parameter map and comes back through inst() to send it. Since inst() yields the
 * component only after OnInit has stored it, a report that arrives between Awake and OnInit is
 * dropped.
 */
#include "services/TAManager.h"

#include "core/Fun.h"
#include "data/Port.h"
#include "data/RunState.h"
#include "engine/native/NativeValue.h"
#include "engine/object/TypeRegistry.h"
#include "engine/system/Log.h"
#include "services/TDAnalytic.h"

namespace {
// The registration runs as this constant's initialiser, so the type is known by name without any
// explicit call.
const bool registered = engine::TypeRegistry::Register<TAManager>("TAManager").Done();

// Puts the separator before each item, not between items, so the result can follow a label
// directly: {"a", "b"} gives "===a===b". An empty item still leaves its separator, which keeps the
// positions in the line fixed.
std::string Joined(std::initializer_list<std::string_view> items) {
    std::string out;
    for (std::string_view item : items) {
        out += "===";
        out += item;
    }
    return out;
}
}  // namespace

void TAManager::Awake() {
    Port<AnalyticsPort>::Bind(*this);
    RunState::Current().announcements.newPlayer.Join(*this, Delegate<>(this, &TAManager::OnNewPlayer));
}

void TAManager::OnDestroy() {
    Port<AnalyticsPort>::Unbind(*this);
    // The delegate is built afresh, so it has to name the same object and method as the one joined
    // in Awake.
    RunState::Current().announcements.newPlayer.Leave(Delegate<>(this, &TAManager::OnNewPlayer));
}

void TAManager::ReportGameData() { TDAnalytic::ReportGameData(); }

void TAManager::ReportUserPropertiesOnce() { TDAnalytic::SetUserPropertiesOnce(); }

void TAManager::OnNewPlayer() { TDAnalytic::NewPlayer(); }

TAManager* TAManager::OnInit() {
    engine::Log::Info("ThinkingAnalyticsManagerOnInit===" + ajc_.ToString());
    // From here on inst() finds this component, and TDAnalytic's reports start to go out.
    _instance = this;
    return this;
}

void TAManager::SetUserProperties(const AnalyticsParams& properties) {
    ajc_.CallStatic("SetUserProperties", properties.ToJson());
}

void TAManager::SetUserPropertiesOnce(const AnalyticsParams& properties) {
    ajc_.CallStatic("SetUserPropertiesOnce", properties.ToJson());
}

void TAManager::SetTrackEvent(std::string_view eventName, const AnalyticsParams& properties) {
    // Serialised once and kept, because both the log line and the native call use the text.
    const std::string json = properties.ToJson();
    engine::Log::Info("SetTrackEvent=====" + std::string(eventName) + "===" + json);
    ajc_.CallStatic("SetTrackEvent", eventName, json);
}

void TAManager::FBLogEvent(std::string_view eventName, const AnalyticsParams& properties) {
    ajc_.CallStatic("FBLogEvent", eventName, properties.ToFlat());
}

std::string TAManager::GetDeviceId() { return ajc_.CallStatic<std::string>("GetDeviceId"); }

void TAManager::AddUserProperties(const AnalyticsParams& properties) {
    ajc_.CallStatic("AddUserProperties", properties.ToJson());
}

void TAManager::AddUserProperties(std::string_view name, float value) {
    ajc_.CallStatic("AddUserProperties", name, value);
}

// The number of names is known only at run time, so the argument list is built by hand and passed
// to Invoke. Each name becomes an argument of its own: {"a", "b"} makes two string arguments, and
// an empty list makes a call with none.
void TAManager::UnSetUserProperties(const std::vector<std::string>& names) {
    std::vector<engine::NativeValue> args;
    args.reserve(names.size());
    for (const auto& name : names) args.emplace_back(std::in_place_type<std::string>, name);
    // The answer is not used.
    ajc_.Invoke("UnSetUserProperties", std::move(args), engine::NativeType::String);
}

// Spelling out the vector type selects the list overload, so a single name takes the same native
// path as a list of one.
void TAManager::UnSetUserProperties(std::string_view name) { UnSetUserProperties(std::vector<std::string>{std::string(name)}); }

void TAManager::DeleteUser() { ajc_.CallStatic("DeleteUser"); }

void TAManager::SetSuperProperties(const AnalyticsParams& properties) {
    ajc_.CallStatic("SetSuperProperties", properties.ToJson());
}

void TAManager::UnSetSuperProperty(std::string_view name) { ajc_.CallStatic("UnSetSuperProperty", name); }

void TAManager::ClearSuperProperties() { ajc_.CallStatic("ClearSuperProperties"); }

// The answer goes to the log only; the caller gets nothing back.
void TAManager::GetSuperProperties() {
    engine::Log::Info("GetSuperProperties===" + ajc_.CallStatic<std::string>("GetSuperProperties"));
}

void TAManager::FacebookEvent(std::string_view name) { ajc_.CallStatic("FacebookEvent", name); }

void TAManager::JLOnEventRegister() { Fun::Log("JLOnEventRegister==="); }

void TAManager::JLOnEventPurchase(std::string_view itemtype, std::string_view itemname, std::string_view itemid,
                                  int itemnum, std::string_view paychannel, std::string_view currency, bool issuc,
                                  int money) {
    // Joined takes views, so the numbers are first turned into named strings that outlive the
    // call. With itemnum 3, money 600 and issuc true, the line has "===3" after the item id and
    // ends in "===True===600".
    const std::string num = std::to_string(itemnum);
    const std::string paid = std::to_string(money);
    Fun::Log("JLOnEventPurchase" +
             Joined({itemtype, itemname, itemid, num, paychannel, currency, issuc ? "True" : "False", paid}));
}

void TAManager::JLOnCustomEvent(std::string_view name, const AnalyticsParams* properties) {
    // A null pointer and an empty map differ: only the pointer gives the literal "null", while an
    // empty map still goes through ToJson.
    const std::string json = properties ? properties->ToJson() : std::string("null");
    Fun::Log("JLOnCustomEvent" + Joined({name, json}));
}

void TAManager::JLOnAdButtonClick(std::string_view adType, std::string_view adPositionType,
                                  std::string_view adPosition, const AnalyticsParams& properties) {
    const std::string json = properties.ToJson();
    Fun::Log("JLOnAdButtonClick" + Joined({adType, adPositionType, adPosition, json}));
}

void TAManager::JLOnAdShow(std::string_view adType, std::string_view adPositionType, std::string_view adPosition,
                           const AnalyticsParams& properties) {
    const std::string json = properties.ToJson();
    Fun::Log("JLOnAdShow" + Joined({adType, adPositionType, adPosition, json}));
}

// The result goes before the JSON, so the JSON stays the last part of the line, as in the other
// advert hooks.
void TAManager::JLOnAdShowEnd(std::string_view adType, std::string_view adPositionType, std::string_view adPosition,
                              std::string_view result, const AnalyticsParams& properties) {
    const std::string json = properties.ToJson();
    Fun::Log("JLOnAdShowEnd" + Joined({adType, adPositionType, adPosition, result, json}));
}

void TAManager::TenjinOnCustomEvent(std::string_view name) { Fun::Log("TenjinOnCustomEvent===" + std::string(name)); }
