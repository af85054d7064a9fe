/*
 * Decides whether an update notice is due and fills it with downloaded text. InitUpdate is the way
 * in: it stores the given text, binds the buttons once and compares the client version with the
 * configured apkver. If the panel is due it is switched on first and the download started after,
 * so it is already visible while the text is on its way. A failed download is logged and leaves
 * the panel open with the text it had.
 */
#include "screens/UIUpdate.h"

#include <chrono>
#include <vector>

#include "core/CFunc.h"
#include "core/Fun.h"
#include "data/RecordJson.h"
#include "data/RunState.h"
#include "data/UpdateAnnouncement.h"
#include "engine/object/SceneObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/system/Log.h"
#include "engine/ui/RectTransform.h"
#include "engine/web/WebRequests.h"

namespace {
const bool registered = engine::TypeRegistry::Register<UIUpdate>("UIUpdate")
                            .Field("txtTitle", &UIUpdate::txtTitle)
                            .Field("txtDesc", &UIUpdate::txtDesc)
                            .Field("txtBtnOk", &UIUpdate::txtBtnOk)
                            .Field("txtBtnNo", &UIUpdate::txtBtnNo)
                            .Field("titleImg", &UIUpdate::titleImg)
                            .Field("btnOk", &UIUpdate::btnOk)
                            .Field("btnNo", &UIUpdate::btnNo)
                            .Field("btnClose", &UIUpdate::btnClose)
                            .Field("inited", &UIUpdate::inited)
                            .Field("ttupdate", &UIUpdate::ttupdate)
                            .Message("onbtnOk", &UIUpdate::onbtnOk)
                            .Message("onbtnNo", &UIUpdate::onbtnNo)
                            .Message("Close", &UIUpdate::Close)
                            .Done();

// Empty parts are kept: "1..3" gives "1", "" and "3", which still counts as three. The parts are
// views into text, so the caller's string must outlive them.
std::vector<std::string_view> Split(std::string_view text) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = text.find('.', start);
        parts.push_back(text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        if (dot == std::string_view::npos) return parts;
        start = dot + 1;
    }
}

void SetShown(const engine::Handle<engine::Button>& button, bool shown) {
    if (engine::Button* b = button.Get()) b->gameObject()->SetActive(shown);
}
}  // namespace

void UIUpdate::InitUpdate(const std::string& text) {
    ttupdate = text;
    Init();
    InitUpdateAnnouncement();
}

void UIUpdate::Init() {
    // InitUpdate may be called again; without this flag each call would add another listener and
    // one click would run its handler several times.
    if (inited) return;
    inited = true;
    const engine::Handle<UIUpdate> self(this);
    auto bind = [&](const engine::Handle<engine::Button>& button, void (UIUpdate::*receiver)()) {
        // The listener outlives this call, so it copies the handle and the method pointer; only
        // bind itself, used just below, may capture by reference.
        if (engine::Button* b = button.Get())
            b->onClick().AddListener([self, receiver] {
                if (UIUpdate* panel = self.Get()) (panel->*receiver)();
            });
    };
    bind(btnOk, &UIUpdate::onbtnOk);
    bind(btnNo, &UIUpdate::onbtnNo);
    // The close button runs the same handler as No, not Close.
    bind(btnClose, &UIUpdate::onbtnNo);
}

void UIUpdate::Close() { gameObject()->SetActive(false); }

// A part that is not a number counts as 0 and does not make the whole comparison fail.
int UIUpdate::VersionPart(std::string_view part) { return CFunc::ParseInt32(part).value_or(0); }

UIUpdate::Comparison UIUpdate::CompareVersions(std::string_view client, std::string_view remote) {
    Comparison result;
    const auto mine = Split(client);
    const auto theirs = Split(remote);
    if (mine.size() != 3 || theirs.size() != 3) return result;
    result.tested = true;
    int a[3], b[3];
    for (int i = 0; i < 3; ++i) {
        a[i] = VersionPart(mine[i]);
        b[i] = VersionPart(theirs[i]);
    }
    // From the last part to the first, so the first part has the last word.
    if (a[2] < b[2]) {
        result.dismissable = true;
        result.newer = true;
    }
    // A later, weightier part overrules newer. Client 1.3.0 against 1.2.9: the last part sets
    // newer, then 3 > 2 takes it back. dismissable keeps its true, which then only affects the
    // buttons.
    if (a[1] < b[1]) {
        result.dismissable = true;
        result.newer = true;
    } else if (a[1] > b[1]) {
        result.newer = false;
    }
    // A step in the first part cannot be dismissed. Client 1.9.9 against 2.0.0: the middle part
    // clears newer, then 1 < 2 sets it again and makes dismissable false. From 1.2.5 to 1.3.0 it
    // stays true.
    if (a[0] < b[0]) {
        result.dismissable = false;
        result.newer = true;
    } else if (a[0] > b[0]) {
        result.newer = false;
    }
    return result;
}

void UIUpdate::InitUpdateAnnouncement() {
    const std::string& client = clientVer;
    engine::Log::Info("===version:" + client);
    const configJson* config = RunState::Current().config.get();
    // The remote version is a temporary string that lives only until this call ends, so the result
    // must not keep views into it.
    const Comparison comparison = CompareVersions(client, config ? config->apkver : std::string());
    // dismissable has three states: unset leaves both buttons as they are, true shows them, and
    // false hides them so that neither No nor the close button is offered.
    if (comparison.dismissable) {
        SetShown(btnNo, *comparison.dismissable);
        SetShown(btnClose, *comparison.dismissable);
    }
    // A non-empty ttupdate opens the panel even when the client is up to date.
    if (ttupdate.empty() && !comparison.newer) return;
    gameObject()->SetActive(true);
    startLoadUpdate();
}

engine::WebRequestSettings UIUpdate::RequestSettings() {
    engine::WebRequestSettings settings;
    settings.connectTimeout = std::chrono::seconds(5);
    settings.totalTimeout = std::chrono::seconds(15);
    settings.maxBodyBytes = 256u * 1024u;  // a short notice
    return settings;
}

void UIUpdate::startLoadUpdate() {
    StartRoutine(LoadUpdate(RunState::Current().nowResUrl + "/update.json?t=" + CFunc::GetRecordID()), "LoadUpdate");
}

// url is taken by value so that the coroutine owns it across the co_await; a reference would
// dangle, since startLoadUpdate passes a temporary.
engine::Routine UIUpdate::LoadUpdate(std::string url) {
    ++downloads;
    std::shared_ptr<engine::WebRequest> request = engine::WebRequest::Get(url);
    request->SetSettings(RequestSettings());
    // The empty address is tested first, so in that case Send is not called at all. downloads has
    // already counted the attempt.
    if (RunState::Current().nowResUrl.empty() || !engine::WebRequests::Instance().Send(request)) {
        Fun::LogError("Http获取远程参数请求失败");
        Fun::LogError(std::string("the request could not be sent: ") + url);
        co_return;
    }
    co_await request;
    // A reply that arrives but lacks the quoted word "suc" is dropped without a log entry. The
    // search is plain text over the whole body, made before any JSON is read.
    if (request->result() != engine::WebResult::Success) {
        Fun::LogError("Http获取远程参数请求失败");
        Fun::LogError(request->error());
    } else if (request->text().find("\"suc\"") != std::string::npos) {
        initUpdate(request->text());
    }
}

void UIUpdate::initUpdate(const std::string& body) {
    UpdateAnnouncement notice;
    std::string error;
    if (RecordJson::ReadText(body, notice, &error)) {
        if (engine::Text* desc = txtDesc.Get()) desc->SetText(notice.update);
    } else {
        Fun::LogWarning("UIUpdate: update.json does not read: " + error);
    }
    // Runs whether or not the notice was read. A parent that is missing or is no RectTransform
    // makes the cast null and is skipped.
    if (engine::Text* desc = txtDesc.Get())
        if (auto* box = dynamic_cast<engine::RectTransform*>(desc->transform()->parent()))
            box->SetSizeDelta(glm::vec2(0.0f));
}
