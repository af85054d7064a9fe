// The localisation table (tab-separated, one key per line) as the content server gives it.
#include <memory>

#include "FuzzTarget.h"
#include "engine/frame/Engine.h"
#include "engine/object/SceneObject.h"
#include "startup/GPLocalizeMgr.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static auto* engine = new engine::Engine();  // one for the whole run, as in the game
    static GPLocalizeMgr* mgr = [] {
        auto* root = engine::SceneObject::Create("Root");
        auto* m = root->AddComponent<GPLocalizeMgr>();
        m->OnInit();
        return m;
    }();
    (void)engine;
    mgr->InitData(FuzzText(data, size));
    for (const auto& [key, text] : mgr->localizedText()) (void)mgr->GetLocalizedValue(key, 1, "two");
    return 0;
}
