// The table handlers of the configuration loader, each fed a package entry as ProcessPKG would.
// An input is the entry's base name on the first line and the entry's text after it, so the
// seeds read as the tables they are.
#include <memory>
#include <string>
#include <string_view>

#include "FuzzTarget.h"
#include "core/Fun.h"
#include "data/RunState.h"
#include "engine/frame/Engine.h"
#include "engine/object/SceneObject.h"
#include "engine/system/Application.h"
#include "engine/system/Log.h"
#include "startup/JsonPackage.h"
#include "startup/XMLRoot.h"

namespace {

XMLRoot* Loader() {
    static XMLRoot* loader = [] {
        engine::Log::SetConsoleEnabled(false);  // the handlers log every row they refuse
        new engine::Engine();                   // one for the whole run, as in the game
        engine::Application::SetIdentifier("com.example.app");
        return engine::SceneObject::Create("Root")->AddComponent<XMLRoot>()->OnInit();
    }();
    return loader;
}

// Each input starts from an empty loader, so that a run does not depend on the ones before.
void Clear(XMLRoot& xml) {
    RunState::Current().ResetLoaderState();
    RunState::Current().config = std::make_shared<configJson>();
    xml.pkgverList.clear();
    RunState::Current().verResDict.clear();
    xml.keyEvents = {};
    xml.keyEventList.clear();
    xml.unlockMB = {};
    Fun::szBadChar.clear();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    XMLRoot& xml = *Loader();
    Clear(xml);
    const std::string_view input = FuzzText(data, size);
    const std::size_t eol = input.find('\n');
    if (eol == std::string_view::npos) return 0;
    const std::string_view base = input.substr(0, eol);
    const std::string_view text = input.substr(eol + 1);
    if (base == "verjsons") {
        std::string why;
        if (JsonPackage::ApplyVerJsons(text, xml.pkgverList, &why))
            for (const auto& [name, version] : xml.pkgverList) (void)JsonPackage::ShouldUseEntry(name, xml.pkgverList);
    } else if (base == "verres") {
        if (xml.LoadVerResJsonConfig(text))
            for (const auto& [path, row] : RunState::Current().verResDict) (void)xml.VerResVersion(path);
    } else if (base == "scene1") {
        (void)xml.LoadSceneDataJsonConfig(text);
    } else if (base == "Cards2") {
        (void)xml.LoadCardJsonConfig(text);
    } else if (base == "FoodLevel") {
        (void)xml.LoadFoodLevelJsonConfig(text);
    } else if (base == "BuildLevel") {
        (void)xml.LoadBuildJsonConfig(text);
    } else if (base == "HireLevel") {
        (void)xml.LoadHireLevelJsonConfig(text);
    } else if (base == "Target2") {
        (void)xml.LoadUpTargetJsonConfig(text);
    } else if (base == "Station") {
        (void)xml.LoadStationJsonConfig(text);
    } else if (base == "shield") {
        (void)xml.ShieldTxt(text);
    } else if (base == "keyevents") {
        (void)xml.LoadKeyEvents(text);
        (void)xml.LoadUnlockMB(text);
    }
    return 0;
}
