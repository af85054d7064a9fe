/*
 * Sends signed JSON requests to the game server and reports each outcome through a callback. An
 * upload goes from saveQueue through BuildBody, which signs the members with JsonToMd5, to
 * JsonRequest, which checks the address and sets the limits; the reply is then read by
 * webRet::FromText. saveQueue and GetPost are coroutines that test a handle to the component after
 * each wait and draw retries from the same retryTimes counter. For the type "save", a failure
 * passes customParam back as msg, which the caller relies on to queue its records again.
 */
#include "data/CWebRequest.h"

#include <memory>

#include "core/CFunc.h"
#include "core/Fun.h"
#include "data/DB.h"
#include "data/RunState.h"
#include "engine/object/Handle.h"
#include "engine/object/TypeRegistry.h"
#include "engine/system/AsciiText.h"
#include "engine/web/Url.h"
#include "engine/web/WebRequest.h"
#include "engine/web/WebRequests.h"

#ifndef RESTAURANT_UPLOAD_SALT
#error "RESTAURANT_UPLOAD_SALT (six characters) is a setting of the build"
#endif

namespace {

const bool registered = engine::TypeRegistry::Register<CWebRequest>("CWebRequest").Done();

constexpr const char* kSaveType = "save";

// A member's value as the signature and the URL parameters take it: texts without quotes.
std::string PlainText(const Json& value) {
    // dump() would put quotes around a text, so texts are taken directly: "ab" gives ab, 7 gives
    // 7, true gives true and null gives nothing.
    if (value.is_string()) return value.get<std::string>();
    if (value.is_null()) return std::string();
    return value.dump();
}

std::string TransportError(const engine::WebRequest& request) {
    std::string text = engine::WebResultName(request.result());
    if (request.responseCode() != 0) text += " " + std::to_string(request.responseCode());
    return text;
}

}  // namespace

std::optional<webRet> webRet::FromText(std::string_view text, std::string* why) {
    std::string error;
    auto json = RecordJson::ParseObject(text, &error);
    // An empty member name means the text itself did not parse, so the reason is the parser's
    // error alone; otherwise the member leads, as in "cid: ...".
    auto fail = [&](std::string_view member) -> std::optional<webRet> {
        if (why) *why = member.empty() ? error : std::string(member) + ": " + error;
        return std::nullopt;
    };
    if (!json) return fail("");
    webRet ret;
    // A missing or null member keeps its default and is no error; only a value that cannot be read
    // fails the whole reply. A reply without a state therefore parses with state "", which
    // saveQueue does not count as ok.
    if (auto it = json->find("state");
        it != json->end() && !it->is_null() && !RecordJson::ReadText(*it, ret.state, error)) {
        return fail("state");
    }
    if (auto it = json->find("cid"); it != json->end() && !it->is_null() &&
                                     !RecordJson::ReadInt64(*it, std::numeric_limits<std::int64_t>::min(),
                                                            std::numeric_limits<std::int64_t>::max(), ret.cid, error)) {
        return fail("cid");
    }
    if (auto it = json->find("msg");
        it != json->end() && !it->is_null() && !RecordJson::ReadText(*it, ret.msg, error)) {
        return fail("msg");
    }
    // Taken over as it is, whatever its kind; the callback's receiver has to check it.
    if (auto it = json->find("data"); it != json->end()) ret.data = *it;
    return ret;
}

std::string CWebRequest::Salt() const {
    const std::string pieces = RESTAURANT_UPLOAD_SALT;
    // Puts jing between the third and fourth character: pieces "abcdef" with jing "q" give
    // "abcqdef". Changing jing changes every signature as well as the member names in BuildBody.
    return pieces.substr(0, 3) + jing + pieces.substr(3);
}

std::string CWebRequest::JsonToMd5(const Json& jobj) const {
    std::string text;
    // Names and values are joined without separators in iteration order, so {"cid":7} contributes
    // cid7. Renaming, adding or reordering members changes the signature.
    for (const auto& [name, value] : jobj.items()) text += name + PlainText(value);
    return Fun::Md5Sum(text + Salt());
}

Json CWebRequest::BuildBody(std::string_view type, std::string_view db) const {
    // Without a loaded user the body is still built, with an empty uid and cid 0.
    const tbl_user* user = DB::inst() && DB::inst()->user ? DB::inst()->user.get() : nullptr;
    Json body = Json::object();
    body[jing + "version"] = kVersion;
    body["type"] = type;
    body["uid"] = user ? user->uid() : std::string();
    body["cid"] = user ? user->cid() : 0;
    body["t"] = CFunc::DateTime2Str(Fun::GetServerDate());
    body["data"] = CFunc::EncodeBase64(db);
    // Since C++17 the right side of = is evaluated before the left, so the signature is computed
    // while its own member does not exist yet. Splitting this line so that the member is created
    // first would add its name to the signed text.
    body[jing + "auth"] = JsonToMd5(body);
    return body;
}

bool CWebRequest::IsAllowedAddress(std::string_view url) { return engine::Url::IsHttpsOrLoopback(url); }

engine::WebRequestPtr CWebRequest::JsonRequest(engine::WebMethod method, std::string url,
                                               std::string_view body) const {
    // Has to come before url is moved into the request. Both callers treat the null result as a
    // refusal and do not retry it.
    if (!IsAllowedAddress(url)) return nullptr;
    auto request = method == engine::WebMethod::Post ? engine::WebRequest::Post(std::move(url), body)
                                                     : engine::WebRequest::Get(std::move(url));
    request->SetHeader("Content-Type", "application/json;charset=utf-8");
    request->SetConnectTimeout(connectTimeout);
    request->SetTotalTimeout(totalTimeout);
    request->SetVerifyTls(true);
    request->SetMaxBodyBytes(kMaxReplyBytes);
    return request;
}

void CWebRequest::SendFailed(const std::string& type, const WebSaveQueBack& callback, const std::string& state,
                             const std::string& customParam) const {
    // A failed save hands its key list back, so the store queues the records again.
    const bool save = type == kSaveType;
    if (save) Fun::LogError("HttpPostQueue失败");
    if (!callback) return;
    Guard("CWebRequest callback", this,
          [&] { callback(0, state, save ? customParam : std::string(), Json(), customParam); });
}

// The texts are taken by value because the coroutine outlives the caller's expressions while it is
// suspended. If the component is destroyed during a wait, the routine ends without calling back.
engine::Routine CWebRequest::saveQueue(std::string type, std::string db, WebSaveQueBack callback,
                                       std::string customParam, std::string apiurl) {
    engine::Handle<CWebRequest> self(this);
    const Json body = BuildBody(type, db);
    const RunState& run = RunState::Current();
    // Here apiurl is a path appended to the configured base, unlike in GetPost, which takes a full
    // address. Type "hyd" with "/api/room" requests base + "/api/room?tp=hyd".
    const std::string path = apiurl.empty() ? run.webGameDB : apiurl;
    const std::string base = run.webUrl;
    if (base.empty()) {
        Fun::LogWarning("HttpPostQueue: uploads are off: no usable game-server address is configured");
        // Not a failure to report: the records stay queued for when an address is configured.
        if (callback)
            Guard("CWebRequest callback", this, [&] {
                callback(0, kNetError, type == kSaveType ? customParam : std::string(), Json(), customParam);
            });
        co_return;
    }
    const std::string url = base + path + "?tp=" + type;
    auto request = JsonRequest(engine::WebMethod::Post, url, body.dump());
    if (!request) {
        Fun::LogError("HttpPostQueue: not sending the account to " + engine::Url::ForLog(url) +
                      ": only https or a loopback address");
        SendFailed(type, callback, kNetError, customParam);
        co_return;
    }
    engine::WebRequests::Instance().Send(request);
    co_await request;
    // The component may have gone during the wait; the lines below use its members and pass this
    // to Guard, so the handle is tested after every co_await.
    if (!self) co_return;

    const std::string& reply = request->text();
    const bool transportFailed = !request->isSuccess();
    // Other operations must at least answer with a state member.
    const bool noState = !transportFailed && type != kSaveType && reply.find("\"state\"") == std::string::npos;
    if (transportFailed || noState) {
        if (transportFailed) Fun::LogWarning("HttpPostQueue: " + TransportError(*request));
        // With the initial 2, the first failure leaves 1 and the request is sent again after a
        // second; the next leaves 0 and is reported. The counter belongs to the component, so
        // failures of other requests use it up too.
        retryTimes -= 1;
        if (retryTimes >= 1) {
            co_await engine::WaitForSeconds{1.0f};
            if (!self) co_return;
            // The retry starts over with a new body, so time and signature are fresh. It also
            // makes the callback, which is why this routine returns right after it.
            engine::Routine retry = saveQueue(type, db, callback, customParam, apiurl);
            co_await std::move(retry);
            co_return;
        }
        // The state tells the two cases apart: kNetError when the transport failed, an empty text
        // when an answer came without a state member.
        SendFailed(type, callback, transportFailed ? kNetError : "", customParam);
        co_return;
    }

    std::int64_t cid = 0;
    std::string state;
    std::string msg;
    Json data;
    bool success = false;
    std::string replyError;
    if (auto ret = webRet::FromText(reply, &replyError)) {
        state = ret->state;
        // Restored as soon as the reply parses, even when its state is not ok, because the server
        // was reached.
        retryTimes = 2;
        msg = ret->msg;
        if (state == webRetSate::ok) {
            // cid and data are taken only on ok; with another state the callback gets cid 0 and
            // null data beside the server's own state and msg.
            success = true;
            cid = ret->cid;
            data = ret->data;
        }
    } else {
        state = kJsonError;
        Fun::LogError("HttpPostQueue 返回处理失败. (" + replyError + ")");
    }
    // Same contract as SendFailed: the key list replaces the server's msg, while state still
    // carries the server's answer or kJsonError.
    if (!success && type == kSaveType) {
        cid = 0;
        msg = customParam;
        Fun::LogError("HttpPostQueue失败");
    }
    if (callback) Guard("CWebRequest callback", this, [&] { callback(cid, state, msg, data, customParam); });
}

engine::Routine CWebRequest::GetPost(std::string type, std::string jsonStr, std::string apiurl, WebSaveQueBack callback,
                                     std::string method, std::string customParam) {
    engine::Handle<CWebRequest> self(this);
    const std::string verb = engine::AsciiText::Lower(method);
    engine::WebRequestPtr request;
    // The method is matched without regard to case. Any other verb leaves request null and so ends
    // in the same refusal as a disallowed address.
    if (verb == "post" || verb == "get")
        request = JsonRequest(verb == "post" ? engine::WebMethod::Post : engine::WebMethod::Get, apiurl, jsonStr);
    if (!request) {
        Fun::LogError("GetPost: refusing " + method + " " + engine::Url::ForLog(apiurl) +
                      ": https or a loopback address, POST or GET");
        if (callback) Guard("CWebRequest callback", this, [&] { callback(0, kNetError, "", Json(), customParam); });
        co_return;
    }
    engine::WebRequests::Instance().Send(request);
    co_await request;
    if (!self) co_return;
    if (!request->isSuccess()) {
        Fun::LogWarning("GetPost: " + TransportError(*request));
        // Uses the same counter as saveQueue, so a failure here also shortens the retries left for
        // uploads.
        retryTimes -= 1;
        if (retryTimes >= 1) {
            co_await engine::WaitForSeconds{1.0f};
            if (!self) co_return;
            engine::Routine retry = GetPost(type, jsonStr, apiurl, callback, method, customParam);
            co_await std::move(retry);
            co_return;
        }
        if (callback) Guard("CWebRequest callback", this, [&] { callback(0, kNetError, "", Json(), customParam); });
        co_return;
    }
    const std::string reply = request->text();
    // Success is reported with an empty state and cid 0, not with "ok"; a failure has kNetError as
    // its state.
    if (callback) Guard("CWebRequest callback", this, [&] { callback(0, "", reply, Json(), customParam); });
}

std::string CWebRequest::getSignUrl(std::string_view ver, const Json* otherobj, std::string_view outType) const {
    const tbl_user* user = DB::inst() && DB::inst()->user ? DB::inst()->user.get() : nullptr;
    Json obj = Json::object();
    obj["ver"] = ver;
    obj["uid"] = user ? user->uid() : std::string();
    obj["cid"] = user ? user->cid() : 0;
    obj["t"] = CFunc::GetRecordID();
    // Signed here, over ver, uid, cid and t only. Members merged from otherobj below are not part
    // of the signed text, so moving this line would change the signature.
    const std::string sign = JsonToMd5(obj);
    if (otherobj && otherobj->is_object()) {
        for (const auto& [name, value] : otherobj->items()) obj[name] = value;
    }
    // auth and pt are set after the merge, so members of the same name in otherobj do not replace
    // them.
    obj["auth"] = sign;
    obj["pt"] = "android";
    if (outType == "url") return ToUrlParams(obj);
    if (outType == "json") return obj.dump();
    return std::string();
}

std::string CWebRequest::ToUrlParams(const Json& map) {
    std::string out;
    // Each pair ends in "&", so {"a":1,"b":"x"} first gives a=1&b=x& and the trimming below
    // removes the last one. An empty map leaves nothing to trim and returns "".
    for (const auto& [name, value] : map.items()) out += name + "=" + PlainText(value) + "&";
    const std::size_t first = out.find_first_not_of('&');
    if (first == std::string::npos) return std::string();
    const std::size_t last = out.find_last_not_of('&');
    return out.substr(first, last - first + 1);
}

void CWebRequest::SaveUserHyd(int nact) {
    Json batch = Json::object();
    batch["hyd"] = nact;
    // No callback is passed, so the outcome shows only in the log.
    StartRoutine(saveQueue("hyd", batch.dump(), nullptr, "", "/api/room"), "saveQueue");
}
