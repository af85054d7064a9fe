#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "data/SceneCard.h"
#include "effects/LineRect.h"
#include "engine/object/Component.h"
#include "engine/object/Handle.h"
#include "engine/object/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "simulation/Furniture.h"

// One furniture slot under the restaurant's "Level", named after its card: the model, the green
// outline shown while the player brings the piece, the colliders that make a placed piece solid
// and the interaction hint that pops up over a placed piece when the player comes near.
class FurnitureTarget : public engine::Component {
public:
    Card _thisData;
    // The card's id; the furniture id of the placed and obtained lists.
    int _id = 0;
    engine::Handle<Furniture> _furniture;
    engine::Handle<engine::SceneObject> _mesh;
    engine::Handle<LineRect> _lineRect;
    bool _isUnlock = false;
    engine::Handle<engine::Collider> _collider;
    glm::vec3 _colliderSize{0.0f};
    std::vector<engine::Handle<engine::Transform>> _skinList;
    std::vector<engine::Handle<engine::Collider>> _modelColliderList;
    engine::Handle<engine::SceneObject> _hintObj;
    engine::Handle<engine::BoxCollider> _thisCollider;
    glm::vec3 _hintObjDefaultSize{0.0f};
    float _scaleTime = 0.15f;
    float _distance = 2.5f;
    bool _checkDistance = false;
    float _curDistance = 0.0f;

    void Init(const Card& data);
    void Unlock();
    // True: the model is solid and the slot's own collider inert; false the reverse.
    void SetModelColliderState(bool state);
    void SetLineRectState(bool isShow);
    void RecoverModel();
    void ShowInteractSign() { SetInteractHintState(true); }
    void HideInteractSign() { SetInteractHintState(false); }
    void SetInteractHintState(bool isShow);
    void OpenInteractPopout() {}

    void OnEnable() override { _checkDistance = true; }
    void OnDisable() override { _checkDistance = false; }
    void Update() override;

private:
    void OnHintShown();

    // The distance is measured again only when the slot or the player moved (or another player).
    const void* _measuredPlayer = nullptr;
    std::uint64_t _measuredAt = 0;
    std::uint64_t _measuredPlayerAt = 0;
};
