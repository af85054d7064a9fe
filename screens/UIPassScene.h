#pragma once

#include <string>

#include "core/BaseUI.h"
#include "engine/object/Handle.h"
#include "engine/object/Transform.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

// The pop-up that shows the next restaurant's picture once this one is done; OK switches the
// street door on and draws the floor path from the player to it.
class UIPassScene : public BaseUI {
public:
    engine::Handle<engine::Image> _nextSceneImage;
    engine::Handle<engine::Button> _okBtn;
    engine::Handle<engine::ParticleSystem> _effect;

    void OnInit() override;
    void OnShow(const std::any& tuple) override;
    void OnHide() override;
    void ClickOkBtn();
    // "SceneIcon/scene" + (unlocked restaurants + 1).
    static std::string NextSceneSprite(int unlockedScenes);
    // The street door of the loaded restaurant: the OutDoor station, else the object tagged
    // "OutDoorStation" (the door trigger of the restaurant's scene); none in the street.
    static engine::Transform* StreetDoor();
};
