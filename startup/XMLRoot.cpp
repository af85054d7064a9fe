#include "startup/XMLRoot.h"

#include <algorithm>

#include "core/Fun.h"
#include "engine/AssetBundle.h"
#include "engine/Image.h"
#include "engine/TypeRegistry.h"
#include "startup/GPLocalizeMgr.h"
#include "startup/WWWRoot.h"
#include "startup/gameRoot.h"

namespace {
const bool registered = engine::TypeRegistry::Register<XMLRoot>("XMLRoot").Done();
}

XMLRoot* XMLRoot::OnInit() {
    _instance = this;
    loadxmling = false;
    StartRoutine(LoadBaseRes(), "LoadBaseRes");
    return this;
}

std::optional<int> XMLRoot::VerResVersion(std::string_view resurl) const {
    auto found = verResDict.find(resurl);
    return found == verResDict.end() ? std::nullopt : std::optional<int>(found->second.ver);
}

std::optional<int> XMLRoot::HotVersion(std::string_view module) const {
    auto found = hotvers.find(module);
    return found == hotvers.end() ? std::nullopt : std::optional<int>(found->second);
}

void XMLRoot::BaseResourcesDone() {
    if (gameRoot* root = gameRoot::inst()) root->InitUIRes();
}

engine::Routine XMLRoot::LoadBaseRes() {
    loadList.clear();
    for (const auto& [name, path] : loadDict) loadList.push_back(name);
    if (loadList.empty()) {
        BaseResourcesDone();
        co_return;
    }
    co_await engine::WaitForNextFrame{};
    while (true) {
        if (!loadxmling) {
            if (loadList.empty()) {
                BaseResourcesDone();
                co_return;
            }
            loadxmling = true;
            const std::string name = loadList.front();
            const std::string path = loadDict[name];
            if (WWWRoot* queue = WWWRoot::inst()) {
                engine::Handle<XMLRoot> self(this);
                queue->Load(
                    path,
                    [self](const WWWRequestPtr& www, const std::any& parm) {
                        if (XMLRoot* root = self.Get()) root->callbackLoadBase(www, parm);
                    },
                    name, false);
            } else {
                callbackLoadBase(WWWRequest::Failed(path, "no download queue"), name);
            }
            if (loadList.empty()) {
                BaseResourcesDone();
                co_return;
            }
        }
        co_await engine::WaitForNextFrame{};
    }
}

void XMLRoot::callbackLoadBase(const WWWRequestPtr& www, const std::any& sStyle) {
    loadxmling = false;
    const std::string* name = std::any_cast<std::string>(&sStyle);
    const std::string key = name ? *name : std::string();
    if (auto it = std::find(loadList.begin(), loadList.end(), key); it != loadList.end()) loadList.erase(it);
    if (!www || !www->isSuccess()) {
        Fun::LogError("URL下载失败了" + key);
        return;
    }
    // The sound and font bundles are not base resources of this build.
    if (key == "lang") readLangXml(www->text());
    else if (key == "common_bilinear" || key == "common_point") AssetBundleSpriteAtlasLoaded(key, www);
}

void XMLRoot::readLangXml(std::string_view txt) {
    GPLocalizeMgr* mgr = GPLocalizeMgr::inst();
    if (!mgr) {
        Fun::LogError("XMLRoot: no localisation manager for the language table");
        return;
    }
    mgr->InitData(txt);
}

std::shared_ptr<const engine::SpriteAtlas> XMLRoot::AssetBundleSpriteAtlasLoaded(const std::string& nm,
                                                                                const WWWRequestPtr& www) {
    if (auto kept = atlasDict.find(nm); kept != atlasDict.end()) return kept->second;
    engine::AssetBundle* bundle = www ? www->assetBundle() : nullptr;
    if (!bundle) {
        Fun::LogError("XMLRoot: no bundle for the atlas " + nm);
        return nullptr;
    }
    auto atlas = bundle->LoadAsset<engine::SpriteAtlas>(nm);
    if (!atlas) {
        Fun::LogError("XMLRoot: the bundle " + bundle->name() + " has no atlas " + nm);
        return nullptr;
    }
    atlasDict[nm] = atlas;
    return atlas;
}

std::shared_ptr<const engine::SpriteAtlas> XMLRoot::SpriteAtlasLoaded(const std::string& nm, const WWWRequestPtr& www) {
    if (auto kept = atlasDict.find(nm); kept != atlasDict.end()) return kept->second;
    if (!www || !www->isSuccess()) return nullptr;
    engine::AssetBundle* bundle = engine::AssetBundle::LoadFromMemory(www->bytes(), "atlas:" + nm);
    if (!bundle) return nullptr;
    auto atlas = bundle->LoadAsset<engine::SpriteAtlas>(nm);
    bundle->Unload(false);
    if (!atlas) {
        Fun::LogError("XMLRoot: the download " + www->url() + " has no atlas " + nm);
        return nullptr;
    }
    atlasDict[nm] = atlas;
    return atlas;
}

void XMLRoot::DestoryAtlas(std::string_view nm) {
    if (auto kept = atlasDict.find(nm); kept != atlasDict.end()) atlasDict.erase(kept);
}

std::shared_ptr<const engine::Sprite> XMLRoot::AtlasSprite(std::string_view atlas, std::string_view sName) const {
    auto kept = atlasDict.find(atlas);
    return kept == atlasDict.end() || !kept->second ? nullptr : kept->second->GetSprite(sName);
}

std::shared_ptr<const engine::Sprite> XMLRoot::GetAtlasSprite(std::string_view sName) const {
    return AtlasSprite("common_bilinear", sName);
}

std::shared_ptr<const engine::Sprite> XMLRoot::GetAtlasSpritePoint(std::string_view sName) const {
    return AtlasSprite("common_point", sName);
}

void XMLRoot::ShowAtlasSprite(engine::Image* img, std::string_view atlas, std::string_view sName) {
    if (!img) return;
    const std::string& old = img->sprite();
    if (!old.empty() && !old.ends_with("(Clone)"))
        Fun::LogError("请处理预设,含有动态加载图集的Image请置为null," + old);
    auto sprite = AtlasSprite(atlas, sName);
    img->SetSprite(sprite ? sprite->name() : std::string());
}

void XMLRoot::SetAtlasSprite(engine::Image* img, std::string_view sName) {
    ShowAtlasSprite(img, "common_bilinear", sName);
}

void XMLRoot::SetAtlasSpritePoint(engine::Image* img, std::string_view sName) {
    ShowAtlasSprite(img, "common_point", sName);
}
