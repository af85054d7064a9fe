#pragma once

#include <any>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "engine/frame/Routine.h"
#include "engine/object/Component.h"
#include "engine/object/Handle.h"
#include "engine/web/WebRequest.h"
#include "startup/WWWRequest.h"

// Called with the finished request (also a failed one) and the caller's value.
using DownloadFinishCallBack = std::function<void(const WWWRequestPtr& www, const std::any& parm)>;

// One queued download.
struct WWWDict {
    int restype = 0;
    std::string url;
    DownloadFinishCallBack callback;
    std::any parm;
    int retrycount = 0;
    // "header" would mark a header-only request; every caller passes "".
    std::string skey;
};

// The download queue of the root object: one download at a time, in the order asked, each
// success kept in memory by its URL; a failed request is tried once more at the end of the queue
// before its callback gets it. Relative paths name packaged files or files of the data folder.
class WWWRoot : public engine::Component {
public:
    static WWWRoot* inst() { return _instance.Get(); }
    static void SetInst(WWWRoot* root) { _instance = root; }
    WWWRoot* OnInit();

    // A URL starting with "http" as it is; otherwise a relative path of the data folder (isLocal)
    // or of the packaged files. A relative path that leaves its folder is refused: error log,
    // and the callback gets a failed request at once.
    void Load(std::string_view url, DownloadFinishCallBack callBackFun, std::any customParam, bool isLocal);
    void LoadAsset(std::string url, DownloadFinishCallBack callBackFun, std::any customParam, std::string skey);
    // The held request of a packaged file's relative path; never starts a download.
    WWWRequestPtr Get(std::string_view url) const;
    // Unloads the bundle held for that exact URL (with the objects loaded from it when `all`).
    void UnLoad(std::string_view url, bool all);
    // Plain-text types; every other download is loaded as a resource bundle.
    static bool IsTextType(std::string_view fileType);

    // "txt" for ".../MultiLanguage.txt", "sa" for "ui/x.sa?v=1", "" without a dot.
    static std::string FileType(std::string_view url);
    static std::string PackagedUrl(std::string_view relative);
    static std::string LocalUrl(std::string_view relative);

    std::map<std::string, WWWRequestPtr, std::less<>> dictRes;
    std::deque<WWWDict> wwwList;
    std::deque<WWWDict> wwwSvgList;
    bool loading = false;
    static constexpr int maxDictJpgCount = 100;
    // Time-outs of the server requests.
    engine::WebRequestSettings requestSettings = WWWRequest::DefaultSettings();

private:
    engine::Routine QueueRoutine();
    void Call(const WWWDict& entry, const WWWRequestPtr& www);

    static inline engine::Handle<WWWRoot> _instance;
};
