#include "startup/XMLRoot.h"

#include <algorithm>

#include "core/Fun.h"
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
    return found == verResDict.end() ? std::nullopt : std::optional<int>(found->second);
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
    // The sound, atlas and font bundles are not base resources of this build.
    if (key == "lang") readLangXml(www->text());
}

void XMLRoot::readLangXml(std::string_view txt) {
    GPLocalizeMgr* mgr = GPLocalizeMgr::inst();
    if (!mgr) {
        Fun::LogError("XMLRoot: no localisation manager for the language table");
        return;
    }
    mgr->InitData(txt);
}
