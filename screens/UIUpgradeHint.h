#pragma once

#include "core/BaseUI.h"
#include "engine/object/Handle.h"
#include "engine/object/SceneObject.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/TweenHandle.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

// The level-up hint: the restaurant's new level number punched in front of a turning light, with
// particles and a sound. OK leads on to the level reward. Closing it in the first restaurant
// schedules the timed cat and the money heap when the level is the one that brings them.
class UIUpgradeHint : public BaseUI {
public:
    // Nothing uses it.
    engine::Handle<engine::SceneObject> _iconPrefab;
    engine::Handle<engine::RectTransform> _levelBgImage;
    // Parent of the unlocked items' icons; emptied on hiding.
    engine::Handle<engine::RectTransform> _content;
    engine::Handle<engine::Text> _levelIndexText;
    engine::Handle<engine::Button> _okBtn;
    engine::Handle<engine::ParticleSystem> _effect;
    bool _isInit = false;
    float _scaleTime = 0.5f;
    bool _isLightRotate = false;
    engine::Handle<engine::RectTransform> _outLight;
    float _rotateSpeed = 25.0f;

    void OnDestroy() override;
    void OnInit() override;
    void OnShow(const std::any& tuple) override;
    void OnHide() override;
    void FixedUpdate() override;

    void ClickOKBtn();
    void PlayLevelTextEffect();
    void RefreshUnlockIcon() {}

    bool Active() const { return gameObject()->activeSelf(); }
    // Opens the hint (nothing in the game does; content that raises the level would); while
    // another open screen holds the player (the cooking list) the pop-up would take over its
    // input, so only what its close brings happens.
    void Open();

private:
    // What closing the hint brings: the first restaurant's cat and heap at their level, the
    // pre-download check, the level-complete flag cleared.
    void AfterLevelUp();
    engine::TweenHandle punch_;
};
