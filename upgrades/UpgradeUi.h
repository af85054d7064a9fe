#pragma once

#include <string>

#include "engine/object/Handle.h"
#include "engine/object/SceneObject.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

// Small view helpers the upgrade screen's parts share; every one takes a missing view quietly
// (the content may leave a view out).
class UpgradeUi {
public:
    template <class T>
    static void Show(const engine::Handle<T>& view, bool shown) {
        if (T* v = view.Get()) {
            if constexpr (std::is_same_v<T, engine::SceneObject>)
                v->SetActive(shown);
            else
                v->gameObject()->SetActive(shown);
        }
    }
    template <class T>
    static bool Shown(const engine::Handle<T>& view) {
        T* v = view.Get();
        if constexpr (std::is_same_v<T, engine::SceneObject>)
            return v && v->activeSelf();
        else
            return v && v->gameObject()->activeSelf();
    }
    static void SetText(const engine::Handle<engine::Text>& text, const std::string& value) {
        if (engine::Text* t = text.Get()) t->SetText(value);
    }
    static std::string TextOf(const engine::Handle<engine::Text>& text) {
        const engine::Text* t = text.Get();
        return t ? t->text() : std::string();
    }
    // Sets the sprite unless the image already shows it.
    static void SetSprite(const engine::Handle<engine::Image>& image, const std::string& sprite) {
        if (engine::Image* i = image.Get(); i && i->sprite() != sprite) i->SetSprite(sprite);
    }
    // The grids' room for the banner advert: the area's rest pose is taken on the first call;
    // once the banner has been opened in this run it is 168 units shorter and 84 higher.
    struct BannerArea {
        bool stored = false;
        glm::vec2 defPos{0.0f};
        glm::vec2 defSize{0.0f};
    };
    static void BannerAdaptive(engine::RectTransform* area, BannerArea& pose);
    // A copy of the effect under the root of the user interface, where the effect stands,
    // played and removed 3 s later (the cell that owns the effect may be rebound meanwhile).
    static void PlayCopy(const engine::Handle<engine::ParticleSystem>& effect);
    // A float as the lists write it: up to 7 significant digits, no trailing zeros.
    static std::string General(float value);
    // With one decimal.
    static std::string OneDecimal(float value);
};
