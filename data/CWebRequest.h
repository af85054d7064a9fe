#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "data/OrderedMap.h"
#include "data/RecordJson.h"
#include "engine/frame/Routine.h"
#include "engine/object/Component.h"
#include "engine/web/WebRequest.h"

// States of the game server's reply; only "ok" is tested.
class webRetSate {
public:
    static constexpr const char* ok = "ok";
    static constexpr const char* err = "err";
    static constexpr const char* other = "other";
    static constexpr const char* nodata = "nodata";
};

// The game server's JSON reply.
struct webRet {
    std::string state;
    std::int64_t cid = 0;
    std::string msg;
    Json data;

    // Nothing when the text is not a JSON object with members of the right kinds.
    // Nothing, with the reason in *error, when the reply is not such an object.
    static std::optional<webRet> FromText(std::string_view text, std::string* error = nullptr);
};

// The upload component on the root object: sends a record batch to the game server as one
// signed JSON POST and reports the result. The body carries the account's password, so it goes
// only to an https address (or to a loopback address, for a local stand-in server), with
// certificate checks on; neither the body nor the password is ever logged. A failed upload hands
// the batch's key list back so that the save store queues the records again.
class CWebRequest : public engine::Component {
public:
    // (cid, state, msg, data, customParam)
    using WebSaveQueBack =
        std::function<void(std::int64_t, const std::string&, const std::string&, const Json&, const std::string&)>;

    static constexpr const char* kVersion = "1.1.0";
    // States the request itself reports.
    static constexpr const char* kNetError = "netError";
    static constexpr const char* kJsonError = "jsonError";
    // A reply is a short JSON object; anything longer is cut off and counts as failed.
    static constexpr std::size_t kMaxReplyBytes = 1u << 20;

    // Member prefix: it begins the version and signature member names and is the middle of the salt.
    std::string jing = "q";
    // Retry budget shared by every request of the component; a readable reply restores it.
    int retryTimes = 2;
    // Every request gives up after these.
    std::chrono::milliseconds connectTimeout{10000};
    std::chrono::milliseconds totalTimeout{30000};

    // One upload with its retries; calls back once. An empty apiurl is "/api/db".
    engine::Routine saveQueue(std::string type, std::string db, WebSaveQueBack callback, std::string customParam,
                              std::string apiurl);
    // The signature of an object's members: names and plain values concatenated, the salt
    // appended, MD5 as 32 lower-case hexadecimal digits.
    std::string JsonToMd5(const Json& jobj) const;
    // A general request (method "POST" or "GET") to the full address; calls back with the reply
    // text as msg, unread.
    engine::Routine GetPost(std::string type, std::string jsonStr, std::string apiurl, WebSaveQueBack callback,
                            std::string method, std::string customParam);
    // A signed parameter set as URL parameters ("url") or JSON text ("json"); "" otherwise.
    std::string getSignUrl(std::string_view ver, const Json* otherobj, std::string_view outType) const;
    // "key=value&..." with "&" trimmed from both ends.
    static std::string ToUrlParams(const Json& map);
    // An upload of type "hyd" to "/api/room"; nothing calls it.
    void SaveUserHyd(int nact);

    // The request body of an upload: the six members and the signature.
    Json BuildBody(std::string_view type, std::string_view db) const;
    // https anywhere; http only to 127.0.0.0/8, localhost or [::1]; never with a user part
    // (engine::Url::IsHttpsOrLoopback).
    static bool IsAllowedAddress(std::string_view url);
    // Every request of the component starts here: JSON content type, the two time-outs above,
    // certificate checks on. Nothing when the address is refused by IsAllowedAddress; a GET
    // carries no body.
    engine::WebRequestPtr JsonRequest(engine::WebMethod method, std::string url, std::string_view body) const;

private:
    std::string Salt() const;
    void SendFailed(const std::string& type, const WebSaveQueBack& callback, const std::string& state,
                    const std::string& customParam) const;
};
