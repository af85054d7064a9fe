/*
 * Runs downloads one after another and answers each requester through a callback. Load turns its
 * argument into a full URL, LoadAsset answers from dictRes or appends to wwwList, and QueueRoutine
 * works through that list until it is empty. The loading flag links the last two: it is set when
 * the routine is started and cleared when it ends, so a single routine serves the queue. A
 * callback can therefore run inside the call that asked, or frames later.
 */
#include "startup/WWWRoot.h"

#include <utility>

#include "core/Fun.h"
#include "engine/object/TypeRegistry.h"
#include "engine/system/AppPaths.h"
#include "engine/system/AsciiText.h"
#include "startup/CachePath.h"

namespace {
const bool registered = engine::TypeRegistry::Register<WWWRoot>("WWWRoot").Done();
}

WWWRoot* WWWRoot::OnInit() {
    _instance = this;
    return this;
}

std::string WWWRoot::PackagedUrl(std::string_view relative) {
    return std::string(WWWRequest::kFilePrefix) + engine::AppPaths::PackagedFolder().string() + "/" +
           std::string(relative);
}

std::string WWWRoot::LocalUrl(std::string_view relative) {
    return std::string(WWWRequest::kFilePrefix) + engine::AppPaths::DataFolder().string() + "/" + std::string(relative);
}

std::string WWWRoot::FileType(std::string_view url) {
    const std::size_t slash = url.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? url : url.substr(slash + 1);
    const std::size_t dot = name.find('.');
    // Only the last path segment is searched, so dots in folder names don't count. The type is the
    // text between its first and second dot: "a.b.txt" gives "b", not "txt".
    if (dot == std::string_view::npos) return {};
    std::string_view second = name.substr(dot + 1);
    second = second.substr(0, second.find('.'));
    second = second.substr(0, second.find('?'));
    return engine::AsciiText::Lower(second);
}

void WWWRoot::Load(std::string_view url, DownloadFinishCallBack callBackFun, std::any customParam, bool isLocal) {
    if (url.starts_with("http")) {
        LoadAsset(std::string(url), std::move(callBackFun), std::move(customParam), "");
        return;
    }
    std::string why;
    if (!CachePath::IsSafe(url, &why)) {
        Fun::LogError("WWWRoot: refused path \"" + std::string(url) + "\": " + why);
        if (callBackFun) {
            // This entry is never queued; it only carries the callback and its value to Call,
            // which runs before Load returns.
            WWWDict entry{0, std::string(url), std::move(callBackFun), std::move(customParam), 0, ""};
            Call(entry, WWWRequest::Failed(entry.url, "refused path: " + why));
        }
        return;
    }
    LoadAsset(isLocal ? LocalUrl(url) : PackagedUrl(url), std::move(callBackFun), std::move(customParam), "");
}

void WWWRoot::LoadAsset(std::string url, DownloadFinishCallBack callBackFun, std::any customParam, std::string skey) {
    if (skey != "header" && (url.find("/0.") != std::string::npos || url.find("/.") != std::string::npos))
        Fun::LogError("请不要加载名字是0或者空字符的资源,函数是:WWWRoot->callback,url:" + url);
    if (callBackFun) {
        // Without a callback there is nobody to answer here, so the request is queued even when
        // its URL is held already.
        if (auto held = dictRes.find(url); held != dictRes.end()) {
            WWWDict entry{0, url, std::move(callBackFun), std::move(customParam), 0, std::move(skey)};
            Call(entry, held->second);
            return;
        }
    }
    wwwList.push_back(WWWDict{0, std::move(url), std::move(callBackFun), std::move(customParam), 0, std::move(skey)});
    if (!loading) {
        loading = true;
        StartRoutine(QueueRoutine(), "WWWRoot.Queue");
    }
}

WWWRequestPtr WWWRoot::Get(std::string_view url) const {
    // The lookup uses the packaged URL, so a download from the data folder or a server is not
    // found by its relative path.
    auto held = dictRes.find(PackagedUrl(url));
    return held == dictRes.end() ? nullptr : held->second;
}

void WWWRoot::UnLoad(std::string_view url, bool all) {
    auto held = dictRes.find(url);
    if (held == dictRes.end() || !held->second) return;
    if (engine::AssetBundle* bundle = held->second->assetBundle()) bundle->Unload(all);
}

bool WWWRoot::IsTextType(std::string_view fileType) {
    return fileType == "xml" || fileType == "txt" || fileType == "json" || fileType == "svg";
}

void WWWRoot::Call(const WWWDict& entry, const WWWRequestPtr& www) {
    if (!entry.callback) return;
    Guard("WWWRoot callback", this, [&] { entry.callback(www, entry.parm); });
}

engine::Routine WWWRoot::QueueRoutine() {
    co_await engine::WaitForNextFrame{};
    while (!wwwList.empty()) {
        // A copy, because the queue's own element is popped before the callback runs, and that
        // callback may append to wwwList.
        WWWDict entry = wwwList.front();
        auto held = dictRes.find(entry.url);
        // Two requests for one URL can be queued before either is done; the second is answered
        // here from the first one's download.
        if (held != dictRes.end() && entry.skey.empty()) {
            wwwList.pop_front();
            Call(entry, held->second);
        } else {
            WWWRequestPtr request = WWWRequest::Send(entry.url, requestSettings);
            co_await request;
            if (request->isSuccess()) {
                if (entry.skey != "header" && !IsTextType(FileType(entry.url))) {
                    // A bad bundle is logged by the loader; the callback still gets the download.
                    request->SetAssetBundle(engine::AssetBundle::LoadFromMemory(request->bytes(), entry.url));
                }
                // Stored before the callback runs, so code called from it already finds the
                // download in dictRes.
                dictRes[entry.url] = request;
                wwwList.pop_front();
                Call(entry, request);
            } else if (++wwwList.front().retrycount <= 1) {
                WWWDict again = std::move(wwwList.front());
                wwwList.pop_front();
                wwwList.push_back(std::move(again));
            } else {
                wwwList.pop_front();
                Call(entry, request);
            }
        }
        // Leaving without another wait means nothing can be queued between this test and clearing
        // the flag; a later LoadAsset then starts a new routine.
        if (wwwList.empty()) break;
        co_await engine::WaitForNextFrame{};
    }
    loading = false;
}
