/*
 * Keeps a list of the street's door transforms and places the player and camera by a name search
 * in it. OutSceneInit has to run first: with an empty list the placement does nothing.
 */
#include "simulation/OutScene.h"

#include <glm/geometric.hpp>

#include "core/Util.h"
#include "engine/object/SceneObject.h"
#include "engine/object/TypeRegistry.h"
#include "simulation/CameraController.h"
#include "simulation/PlayerMove.h"

namespace {
const bool registered = engine::TypeRegistry::Register<OutScene>("OutScene").Done();
}

void OutScene::OutSceneInit() {
    _sceneTriggerList.clear();
    engine::SceneObject* points = gameObject()->FindChild("DoorPoints");
    if (!points) return;
    for (engine::Transform* child : Util::GetFirstChild(points->transform())) _sceneTriggerList.emplace_back(child);
}

void OutScene::SetPlayerGeneratePos(const std::string& name) {
    for (const auto& handle : _sceneTriggerList) {
        engine::Transform* point = handle.Get();
        // The first live point whose name contains the text wins, in list order; a destroyed point
        // is passed over.
        if (!point || point->gameObject()->name().find(name) == std::string::npos) continue;
        if (PlayerMove* player = PlayerMove::Instance()) {
            engine::Transform* body = player->transform();
            // Position comes before LookAt, which aims from where the body stands.
            body->SetPosition(point->position());
            body->LookAt(point->position() + point->forward());
        }
        if (CameraController* camera = CameraController::Instance()) camera->Move();
        return;
    }
}
