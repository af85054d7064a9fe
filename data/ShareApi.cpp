/*
 * Builds web requests from JSON members and stored settings, sends them and turns each outcome
 * into a state text for a callback. A request method fills an ordered query, Address joins it to
 * the base setting, Handler wraps a member function, and ShareQueue sends the result and has
 * Classify judge the body. Request methods are plain functions that return a routine, so settings
 * and tokens are read at the call and not when the routine runs. Requests of one instance share
 * retryTimes, so failures of one leave fewer retries for the next.
 */
#include "data/ShareApi.h"

#include "core/CFunc.h"
#include "core/Fun.h"
#include "data/DouYinApiwebRet.h"
#include "data/RunState.h"
#include "engine/system/BoundedJson.h"
#include "engine/web/Url.h"
#include "engine/web/WebRequest.h"
#include "engine/web/WebRequests.h"

// Returned by reference into the run state, so assigning to the result registers or replaces the
// client.
std::shared_ptr<ShareApi>& ShareApi::inst() { return RunState::Current().shareClient; }

// With cursor 0 and count 20 the result is "?cursor=0&count=20&": the last "&" stays. Anything but
// an object gives a bare "?". Names go in as they are, so they must need no encoding.
std::string ShareApi::json2UrlEncode(const nlohmann::ordered_json& object) {
    std::string query = "?";
    if (!object.is_object()) return query;
    for (const auto& [name, value] : object.items()) {
        // A string is taken raw because dump() would put quotes round it, and they would be
        // encoded as part of the value.
        query += name + "=" + CFunc::WSQUrlEncode(value.is_string() ? value.get<std::string>() : value.dump()) + "&";
    }
    return query;
}

std::string ShareApi::Address(std::string_view path, const nlohmann::ordered_json& query) {
    std::string base = CFunc::PPGetString(kApiUrlKey);
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base + std::string(path) + json2UrlEncode(query);
}

ShareQueBack ShareApi::Handler(void (ShareApi::*handler)(const std::string&, const std::string&, const std::any&,
                                                         const std::any&)) {
    // The instance may go before a reply: the handler then does nothing.
    std::weak_ptr<ShareApi> self = weak_from_this();
    // Set only when no shared_ptr owns this object. A weak pointer alone would then drop each
    // reply, so the plain pointer is used, and the object must outlive the request.
    ShareApi* raw = self.expired() ? this : nullptr;
    return [self, raw, handler](const std::string& state, const std::string& msg, const std::any& data,
                                const std::any& custom) {
        if (auto live = self.lock()) {
            ((*live).*handler)(state, msg, data, custom);
        } else if (raw) {
            (raw->*handler)(state, msg, data, custom);
        }
    };
}

engine::Routine ShareApi::refresh_token() {
    if (authData.refreshToken.empty()) return NoRefreshToken();
    nlohmann::ordered_json query;
    query["client_key"] = CFunc::PPGetString(kClientKeyKey);
    query["grant_type"] = "refresh_token";
    query["refresh_token"] = authData.refreshToken;
    return ShareQueue(Address("/oauth/refresh_token/", query), "", Handler(&ShareApi::refresh_tokenReqOK),
                      std::string("refresh_token"));
}

// A separate coroutine because refresh_token uses plain return, which a coroutine may not. It
// reports through the same handler as a real reply, with state "error".
engine::Routine ShareApi::NoRefreshToken() {
    refresh_tokenReqOK("error", "no refresh token stored", {}, std::string("refresh_token"));
    co_return;
}

engine::Routine ShareApi::getClientTokenReq() {
    nlohmann::ordered_json query;
    query["client_key"] = CFunc::PPGetString(kClientKeyKey);
    query["client_secret"] = CFunc::PPGetString(kClientSecretKey);
    query["grant_type"] = "client_credential";
    return ShareQueue(Address("/oauth/client_token/", query), "", Handler(&ShareApi::Client_tokenReqOK),
                      std::string("clienttoken"));
}

engine::Routine ShareApi::getShareIDReq(const std::string& accessToken) {
    // The test looks at the registered instance, not at this object. The empty routine sends
    // nothing and calls no handler.
    if (!inst()) return {};
    nlohmann::ordered_json query;
    query["access_token"] = accessToken;
    query["need_callback"] = "true";
    return ShareQueue(Address("/share-id/", query), "", Handler(&ShareApi::ShareIDReqOK), std::string("getshareid"));
}

// The ids are copied into the body text before the list is cleared, so the running request does
// not depend on the caller's array. Clearing happens at the call, whatever the outcome: a caller
// that may need the ids after a failure must keep its own copy.
engine::Routine ShareApi::getVideoData(nlohmann::json& itemIds) {
    nlohmann::ordered_json body;
    body["item_ids"] = itemIds;
    std::string text = body.dump();
    // As the platform's sample did: the caller's list is used up.
    itemIds.clear();
    return ShareQueue(Address("/video/data/", nlohmann::ordered_json::object()), std::move(text),
                      Handler(&ShareApi::videodataReqOK), std::string("videodata"));
}

engine::Routine ShareApi::getVideoCommentReq(const std::string& itemId) {
    nlohmann::ordered_json query;
    query["cursor"] = 0;
    query["count"] = 20;
    query["item_id"] = itemId;
    // The custom value is the item id rather than a fixed tag, so the handler can tell which item
    // the comments belong to.
    return ShareQueue(Address("/item/comment/list/", query), "", Handler(&ShareApi::VideoCommentReqOK), itemId);
}

// The parameters are taken by value because they must live in the coroutine across its waits.
engine::Routine ShareApi::ShareQueue(std::string url, std::string body, ShareQueBack callback, std::any custom) {
    // Keeps a shared instance alive while the routine waits, since retryTimes is used afterwards.
    // lock() gives null for an object no shared_ptr owns, where shared_from_this() would throw.
    const auto keep = weak_from_this().lock();
    std::string state;
    std::string message;
    std::any data;
    if (!engine::Url::IsHttpsOrLoopback(url)) {
        // Secrets go in the query: only to an https address (or this machine's, for tests).
        Fun::LogWarning("ShareApi: the open-API address is not set or not https; nothing sent");
        state = "netError";
    } else {
        auto request = body.empty() ? engine::WebRequest::Get(url) : engine::WebRequest::Post(url, body);
        request->SetHeader("Content-Type", "application/json;charset=utf-8");
        request->SetConnectTimeout(kConnectTimeout);
        request->SetTotalTimeout(kTotalTimeout);
        engine::WebRequests::Instance().Send(request);
        co_await request;
        if (!request->isSuccess()) {
            // With a budget of 2, the first failure leaves 1 and tries again after a second; the
            // next leaves 0 and reports "netError". A later request that starts at 0 gets one
            // attempt and no retry until a reply parses.
            retryTimes -= 1;
            if (retryTimes >= 1) {
                co_await engine::WaitForSeconds{1.0f};
                // The nested call does its own reporting, so this one returns at once; going on
                // would call the callback twice.
                co_await ShareQueue(url, body, callback, custom);
                co_return;
            }
            state = "netError";
        } else {
            bool parsed = false;
            state = Classify(request->text(), message, data, parsed);
            // A reply the platform marks as an error refills the budget too, since it shows that
            // the service answered. An unreadable body leaves the budget as it is and is not
            // retried.
            if (parsed) retryTimes = 2;
        }
    }
    if (callback) callback(state, message, data, custom);
}

// The outputs are reset first, so a caller sees no values from an earlier reply on any return
// path.
std::string ShareApi::Classify(std::string_view body, std::string& message, std::any& data, bool& parsed) {
    parsed = false;
    message.clear();
    data.reset();
    const auto reply = engine::BoundedJson::Parse(body);
    if (!reply || !reply->is_object()) return "jsonError";
    DouYinApiwebRet envelope;
    for (const auto& [name, member] : {std::pair{"data", &envelope.data}, std::pair{"extra", &envelope.extra}}) {
        const auto found = reply->find(name);
        // A missing or null member keeps the envelope's default; one of another kind makes the
        // whole reply unreadable, with parsed still false.
        if (found == reply->end() || found->is_null()) continue;
        if (!found->is_object()) return "jsonError";
        *member = *found;
    }
    parsed = true;
    const nlohmann::json& replyData = envelope.data;
    // Starts at -1 so that a reply with empty data or without error_code counts as "error", not as
    // success.
    std::int64_t errorCode = -1;
    if (!replyData.empty()) {
        if (const auto code = replyData.find("error_code"); code != replyData.end()) {
            // Both 0 and "0" are read as zero. Other kinds, such as true or 2.5, are replaced by
            // "x", which is no number, and end as "jsonError" although parsed is already true.
            if (code->is_number_integer()) {
                errorCode = code->get<std::int64_t>();
            } else if (const auto fromText = CFunc::ParseInt64(code->is_string() ? code->get<std::string>() : "x")) {
                errorCode = *fromText;
            } else {
                return "jsonError";
            }
        }
    }
    if (errorCode != 0) {
        if (const auto description = replyData.find("description"); description != replyData.end()) {
            message = CFunc::ObjToStr(*description);
        }
        return "error";
    }
    // The any holds an nlohmann::json, so a handler has to cast to exactly that type.
    data = replyData;
    return "success";
}

// For "netError" and "jsonError" msg is empty, so the log line then shows just the fixed text.
void ShareApi::refresh_tokenReqOK(const std::string& state, const std::string& msg, const std::any&, const std::any&) {
    if (state != "success") Fun::LogWarning("===!刷新token失败" + msg);
}
