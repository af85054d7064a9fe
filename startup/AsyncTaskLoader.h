#pragma once

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/frame/Routine.h"
#include "engine/object/Component.h"
#include "engine/object/Handle.h"
#include "engine/object/SceneObject.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/web/WebRequest.h"
#include "startup/LoadOperation.h"
#include "startup/WWWRequest.h"

// The loader of the hot-update layout: one awaitable operation per kind (picture, text, bundle,
// sound), the same three sources as LoadRoot (download cache, packaged files, content server),
// and its own memory cache of up to memMax downloads.
class AsyncTaskLoader : public engine::Component {
public:
    using SuccessCallback = std::function<void(const std::string& text, const std::any& param)>;
    using FailureCallback = std::function<void(const std::string& path)>;
    using ShowAction = std::function<void()>;

    struct PicLoadInfo {
        int gid = 0;
        std::string path;
        engine::Handle<engine::Object> obj;
    };
    struct TxtLoadInfo {
        std::string path;
        SuccessCallback sucfun;
        std::any sucparam;
        FailureCallback failfun;
    };
    using ABLoadInfo = TxtLoadInfo;
    using SoundLoadInfo = TxtLoadInfo;

    static AsyncTaskLoader* inst() { return _instance.Get(); }
    static void SetInst(AsyncTaskLoader* loader) { _instance = loader; }

    std::shared_ptr<LoadOperation> pictureLoader(std::string_view path, engine::Object* showObj, ShowAction sucfun);
    std::shared_ptr<LoadOperation> txtLoader(std::string_view path, SuccessCallback sucfun, std::any sucparam,
                                             FailureCallback failfun);
    std::shared_ptr<LoadOperation> perfabLoader(std::string_view path, SuccessCallback sucfun, std::any sucparam,
                                                FailureCallback failfun);
    std::shared_ptr<LoadOperation> soundLoader(std::string_view path, SuccessCallback sucfun, std::any sucparam,
                                               FailureCallback failfun);

    // The cached download of the atlas "hot/<module>/<version>/ui/<k>.sa", or nothing.
    WWWRequestPtr GetSpriteAtlas(std::string_view k) const;
    WWWRequestPtr GetWWW(std::string_view k) const;
    bool Has(std::string_view k) const { return _dictRES.find(k) != _dictRES.end(); }
    void DictAdd(const std::string& k, WWWRequestPtr www);
    void DictDelete(std::string_view k);
    void CheckMax();
    // Gives a picture download to a raw image or image (named by the download's URL); other
    // types log "显示对象是未知类型.".
    void Show(engine::Object* showObj, const WWWRequestPtr& www, const ShowAction& sucfun);
    bool SaveFile(const WWWRequest& www, std::string_view _path);
    void DoErrReLoad();
    // The template `perfabName` (the bundle's first asset when empty) of the cached bundle
    // download at url; the bundle is unloaded again, the template kept. Empty when url is not
    // cached, is no bundle, or has no such template.
    engine::Handle<engine::SceneObject> perfabGet(std::string_view url, std::string_view perfabName);
    // The sprite atlas of that tag (the first asset when empty) of the cached bundle download;
    // the bundle stays loaded, so a second call finds it again.
    std::shared_ptr<const engine::SpriteAtlas> atlasGet(std::string_view url, std::string_view perfabName);

    // The letters and digits between "ilruntime_" and the next "_", as `pattern` matches them.
    static std::optional<std::string> ModuleOf(std::string_view tag);

    std::map<int, PicLoadInfo> _picLoadDict;
    std::vector<ABLoadInfo> _abLoadList;
    std::vector<TxtLoadInfo> _txtLoadList;
    std::vector<SoundLoadInfo> _soundLoadList;
    std::map<std::string, WWWRequestPtr, std::less<>> _dictRES;
    std::vector<std::string> _listRES;
    int memMax = 1000;
    std::vector<ABLoadInfo> _abLoadErrList;
    std::vector<TxtLoadInfo> _txtLoadErrList;
    std::vector<SoundLoadInfo> _soundLoadErrList;
    const std::string pattern = "(?<=ilruntime_)[A-Za-z0-9]+(?=_)";
    // Time-outs of the server requests.
    engine::WebRequestSettings requestSettings = WWWRequest::DefaultSettings();

private:
    enum class Kind { Text, Bundle, Sound };
    enum class Source { None, Local, Packaged, Server };
    struct Attempt {
        WWWRequestPtr www;
        Source source = Source::None;
    };

    std::shared_ptr<LoadOperation> StartKind(Kind kind, std::string_view path, SuccessCallback sucfun,
                                             std::any sucparam, FailureCallback failfun);
    engine::Routine PictureRoutine(std::string path, int gid, ShowAction sucfun, std::shared_ptr<LoadOperation> op);
    engine::Routine KindRoutine(Kind kind, std::string path, TxtLoadInfo record, std::shared_ptr<LoadOperation> op);
    bool PictureStillWanted(int gid, const std::string& path, const char* discardLog);

    static inline engine::Handle<AsyncTaskLoader> _instance;
};
