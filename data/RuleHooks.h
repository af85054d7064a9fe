#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/Delegate.h"
#include "data/EFoodType.h"
#include "engine/object/Handle.h"
#include "engine/object/SceneObject.h"

class BuffDataBase;
namespace engine {
struct AudioMixerGroup;
}

// The calls the records and rules make to the layers above them (simulation, services, screens,
// the root object). The upper layers cannot be included from here, so the root object binds each
// hook when the program starts (gameRoot::BindHooks); the calls stay synchronous and in the order
// they always ran. An unbound hook does what the missing subsystem would: nothing, or no value.
struct RuleHooks {
    static RuleHooks& Get();

    // ---- Economy -> simulation, screens ----
    // The dish's base price (FoodController); no value when there is no food controller.
    std::function<std::optional<int>(EFoodType)> foodPrice;
    // An expired advertising buff is killed by the restaurant's extras (ExtraRewardByScene).
    Delegate<BuffDataBase&> killTVBuff;
    // The income percentage changed: the HUD's text effect.
    Delegate<> incomeChanged;
    // The HUD's money and diamond text effects (only while the HUD is shown).
    Delegate<> hudMoney;
    Delegate<> hudDiamond;

    // ---- Records -> services ----
    Delegate<> reportGameData;
    Delegate<> newPlayer;
    Delegate<> setUserPropertiesOnce;
    Delegate<int> vibrate;
    // The save store makes the short-video platform client.
    Delegate<> makeShareClient;

    // ---- Records -> the root object ----
    // The sound template loaded under that name (the configuration loader's sound bundle); none
    // for an unknown name.
    std::function<engine::Handle<engine::SceneObject>(std::string_view)> soundTemplate;
    // The root object's parent for one-shot sound objects; null when there is none.
    std::function<engine::SceneObject*()> soundContainer;
    // The mixer group sound effects play through (the audio manager's); null when there is none.
    std::function<std::shared_ptr<engine::AudioMixerGroup>()> effectSoundGroup;
};
