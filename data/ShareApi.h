#pragma once

#include <any>
#include <chrono>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "data/ApiAuthData.h"
#include "data/ShareQueBack.h"
#include "engine/frame/Routine.h"

// The short-video platform client: client token, token refresh, share identifier, video data and
// comment list requests, each sent through ShareQueue with one retry rule and one reply
// classification. The save store makes the single instance, kept in the run state; nothing in the game starts any of its
// routines (a component has to run them), and every reply handler but the refresh's is empty.
//
// The open-API base address, client key and client secret are stored settings (kApiUrlKey,
// kClientKeyKey, kClientSecretKey); no request address, secret or token is ever logged.
class ShareApi : public std::enable_shared_from_this<ShareApi> {
public:
    // The run's client (RunState::shareClient); null until the save store makes it.
    static std::shared_ptr<ShareApi>& inst();

    explicit ShareApi(int retries) : retryTimes(retries) {}

    // The retry budget every request of the instance shares; refilled to 2 by a reply that parses.
    int retryTimes = 2;
    // The token a refresh applies to. Nothing stores one, so a refresh is not sent.
    ApiAuthData authData;

    // ---- Requests (routines to run on a component) ----
    engine::Routine refresh_token();
    engine::Routine getClientTokenReq();
    // Nothing without a registered instance.
    engine::Routine getShareIDReq(const std::string& accessToken);
    // Sends {"item_ids": itemIds} and empties the array.
    engine::Routine getVideoData(nlohmann::json& itemIds);
    engine::Routine getVideoCommentReq(const std::string& itemId);
    // Sends one request (POST with a body, else GET) and classifies its reply; a network or
    // HTTP error tries again after 1 s while the budget lasts.
    engine::Routine ShareQueue(std::string url, std::string body, ShareQueBack callback, std::any custom);

    // "?" then name=value& for each member in order, the values percent-encoded.
    static std::string json2UrlEncode(const nlohmann::ordered_json& object);
    // A reply body that arrived: "success" (data set to the reply's data object), "error"
    // (message set to its description) or "jsonError". parsed tells whether the envelope read.
    static std::string Classify(std::string_view body, std::string& message, std::any& data, bool& parsed);

    // ---- Reply handlers ----
    void refresh_tokenReqOK(const std::string& state, const std::string& msg, const std::any& data,
                            const std::any& custom);
    void Client_tokenReqOK(const std::string&, const std::string&, const std::any&, const std::any&) {}
    void ShareIDReqOK(const std::string&, const std::string&, const std::any&, const std::any&) {}
    void videodataReqOK(const std::string&, const std::string&, const std::any&, const std::any&) {}
    void VideoCommentReqOK(const std::string&, const std::string&, const std::any&, const std::any&) {}
    void ItemIDReqOK(const std::string&, const std::string&, const std::any&, const std::any&) {}

    void initAuthData(const nlohmann::json&) {}
    // The older advert sample's authorisation callback hands its text here.
    void authCallBack(const std::string&) {}
    bool needRefeshToken() const { return true; }
    bool isDouYinAuth() const { return false; }

    static constexpr const char* kApiUrlKey = "douyin_api_url";
    static constexpr const char* kClientKeyKey = "douyin_client_key";
    static constexpr const char* kClientSecretKey = "douyin_client_secret";
    static constexpr std::chrono::milliseconds kConnectTimeout{10000};
    static constexpr std::chrono::milliseconds kTotalTimeout{30000};

private:
    // The base address (setting) + path + query.
    static std::string Address(std::string_view path, const nlohmann::ordered_json& query);
    ShareQueBack Handler(void (ShareApi::*handler)(const std::string&, const std::string&, const std::any&,
                                                   const std::any&));
    engine::Routine NoRefreshToken();
};
