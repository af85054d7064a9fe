/*
 * Runs one furniture slot: it switches colliders between the slot and its model, shows the outline
 * mesh, and scales an interaction hint in and out by the player's distance. Init collects the
 * children and components that the other methods reach through handles, and each use tests its
 * handle again. The hint is created by the first call that asks to show it; until then Update has
 * nothing to drive. The tweens' completion callbacks finish a change by resizing or disabling the
 * slot's box collider.
 */
#include "simulation/FurnitureTarget.h"

#include <glm/geometric.hpp>

#include "core/CFunc.h"
#include "core/PrefabContainer.h"
#include "core/Util.h"
#include "engine/object/TypeRegistry.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenShortcuts.h"
#include "simulation/PlayerTrigger.h"

namespace {
const bool registered = engine::TypeRegistry::Register<FurnitureTarget>("FurnitureTarget")
                            .Field("_id", &FurnitureTarget::_id)
                            .Field("_isUnlock", &FurnitureTarget::_isUnlock)
                            .Field("_scaleTime", &FurnitureTarget::_scaleTime)
                            .Field("_distance", &FurnitureTarget::_distance)
                            .Message("OpenInteractPopout", &FurnitureTarget::OpenInteractPopout)
                            .Done();

bool Contains(const std::string& text, const char* word) { return text.find(word) != std::string::npos; }
}  // namespace

void FurnitureTarget::Init(const Card& data) {
    engine::SceneObject* self = gameObject();
    self->SetTag("Prop");  // the player's trigger finds slots by it
    _thisData = data;
    _id = CFunc::ObjToInt32(data.id);
    _collider = self->GetComponent<engine::Collider>();
    if (engine::SceneObject* model = self->FindChild("Model")) {
        Furniture* furniture = model->GetComponent<Furniture>();
        // A model without the component gets one here, so RecoverModel and the collider switches
        // have a Furniture to work with.
        _furniture = furniture ? furniture : model->AddComponent<Furniture>();
        _furniture->Init();
    }
    if (engine::SceneObject* mesh = self->FindChild("Mesh")) {
        _mesh = mesh;
        mesh->SetActive(false);
    }
    _lineRect = self->GetComponent<LineRect>();
    _skinList.clear();
    for (engine::Transform* child : Util::GetFirstChild(transform())) {
        const std::string& name = child->gameObject()->name();
        // Matching is by substring and case-sensitive, which is why both spellings of "style" are
        // tested.
        if (!Contains(name, "Model") && !Contains(name, "style") && !Contains(name, "Style")) continue;
        bool listed = false;
        for (const auto& skin : _skinList) listed = listed || skin.Get() == child;
        if (!listed) _skinList.emplace_back(child);
    }
}

void FurnitureTarget::Unlock() {
    gameObject()->SetActive(true);
    _isUnlock = true;
    SetModelColliderState(true);
}

void FurnitureTarget::SetModelColliderState(bool state) {
    // Rebuilt on each call, so the list follows a model whose child colliders have changed since
    // the last one.
    _modelColliderList.clear();
    if (Furniture* furniture = _furniture.Get()) {
        for (engine::Collider* c : furniture->gameObject()->GetComponentsInChildren<engine::Collider>())
            _modelColliderList.emplace_back(c);
    }
    if (engine::Collider* own = _collider.Get()) own->SetEnabled(!state);
    for (const auto& handle : _modelColliderList) {
        if (engine::Collider* c = handle.Get()) {
            c->SetEnabled(state);
            // With false the model's colliders end up both disabled and triggers, so enabling one
            // later does not by itself make it block anything.
            c->SetIsTrigger(!state);
        }
    }
}

void FurnitureTarget::SetLineRectState(bool isShow) {
    engine::SceneObject* mesh = _mesh.Get();
    if (isShow) {
        if (mesh) mesh->SetActive(true);
        if (LineRect* line = _lineRect.Get()) {
            line->color = glm::vec4(0.0f, 1.0f, 0.0f, 1.0f);
            line->UpdateMesh();
        }
        // Only the trigger flag changes here; a collider that was disabled stays disabled.
        for (engine::Collider* c : gameObject()->GetComponents<engine::Collider>()) c->SetIsTrigger(true);
        return;
    }
    if (mesh) mesh->SetActive(false);
    Furniture* furniture = _furniture.Get();
    engine::Collider* modelCollider = furniture ? furniture->gameObject()->GetComponent<engine::Collider>() : nullptr;
    // Without a collider on the model nothing could take over, so the slot's own colliders are
    // left as they are.
    if (!modelCollider) return;
    for (engine::Collider* c : gameObject()->GetComponents<engine::Collider>()) c->SetEnabled(false);
    modelCollider->SetEnabled(true);
    modelCollider->SetIsTrigger(false);
}

void FurnitureTarget::RecoverModel() {
    // The model goes back under the slot first, so that it turns solid in its place and not at the
    // carry point.
    if (Furniture* furniture = _furniture.Get()) furniture->BindToTarget(transform());
    SetModelColliderState(true);
}

void FurnitureTarget::SetInteractHintState(bool isShow) {
    if (isShow) {
        // The completion step resizes the slot's box collider; another kind of collider gets no hint.
        if (!_collider.Get() || !_collider.As<engine::BoxCollider>().Get()) return;
        if (!_hintObj.Get()) {
            engine::SceneObject* prefab = PrefabContainer::Instance()->GetPrefab(EPrefabType::InteractHint);
            if (!prefab) return;
            engine::SceneObject* hint = engine::SceneObject::Instantiate(prefab, gameObject());
            _hintObj = hint;
            // Read before a tween touches the scale; it is the end value of each later scale-up.
            _hintObjDefaultSize = hint->transform()->localScale();
            hint->transform()->SetLocalPosition(hint->transform()->localPosition() + glm::vec3(0.0f, 0.9f, 0.0f));
        }
        engine::SceneObject* hint = _hintObj.Get();
        // Exact equality is enough, because the scale-up tween ends on this same stored value; a
        // hint resting at full size starts no new tween.
        if (hint->transform()->localScale() == _hintObjDefaultSize) return;
        hint->transform()->SetLocalScale(glm::vec3(0.0f));
        hint->SetActive(true);
        // The callback holds a handle and not this, as the slot can be destroyed while the tween
        // runs.
        engine::Handle<FurnitureTarget> self(this);
        engine::TweenShortcuts::Scale(hint->transform(), _hintObjDefaultSize, _scaleTime)
            .SetEase(engine::Ease::Linear)
            .OnComplete([self] {
                if (FurnitureTarget* slot = self.Get()) slot->OnHintShown();
            });
        return;
    }
    engine::SceneObject* hint = _hintObj.Get();
    if (!hint) return;
    engine::Handle<FurnitureTarget> self(this);
    engine::TweenShortcuts::Scale(hint->transform(), glm::vec3(0.0f), _scaleTime)
        .SetEase(engine::Ease::Linear)
        .OnComplete([self] {
            FurnitureTarget* slot = self.Get();
            if (!slot) return;
            if (engine::SceneObject* h = slot->_hintObj.Get()) h->SetActive(false);
            // Empty until OnHintShown has run once, so hiding before that leaves the slot's
            // collider alone.
            if (engine::BoxCollider* box = slot->_thisCollider.Get()) box->SetEnabled(false);
        });
}

void FurnitureTarget::OnHintShown() {
    // The size is taken once, before the first enlargement. Each showing then scales the original:
    // a side of 1.0 becomes 1.3 every time, not 1.69 on the second.
    if (!_thisCollider.Get()) {
        _thisCollider = _collider.As<engine::BoxCollider>();
        if (engine::BoxCollider* box = _thisCollider.Get()) _colliderSize = box->size();
    }
    if (engine::BoxCollider* box = _thisCollider.Get()) {
        box->SetEnabled(true);
        box->SetIsTrigger(true);
        box->SetSize(_colliderSize * 1.3f);
    }
}

void FurnitureTarget::Update() {
    if (!_checkDistance) return;
    PlayerTrigger* player = PlayerTrigger::Find();
    if (!player) return;
    const std::uint64_t at = transform()->worldVersion();
    const std::uint64_t playerAt = player->transform()->worldVersion();
    // The player's pointer is compared as well, since another player could happen to have the same
    // version number.
    if (player != _measuredPlayer || at != _measuredAt || playerAt != _measuredPlayerAt) {
        _curDistance = glm::distance(transform()->position(), player->transform()->position());
        _measuredPlayer = player;
        _measuredAt = at;
        _measuredPlayerAt = playerAt;
    }
    engine::SceneObject* hint = _hintObj.Get();
    if (!hint) return;
    // The limit itself counts as outside: with _distance at 2.5, a player at exactly 2.5 gets the
    // hint hidden, one at 2.49 gets it shown.
    if (_curDistance >= _distance && hint->activeSelf()) {
        SetInteractHintState(false);
    } else if (_curDistance < _distance && !hint->activeSelf()) {
        SetInteractHintState(true);
    }
}
