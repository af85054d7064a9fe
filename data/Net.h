#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/object/Handle.h"
#include "engine/object/SceneObject.h"
#include "engine/physics/Collider.h"

// Base of damageable scene entities. The account facade derives from it; nothing else in the game
// makes such an entity, so its animator hooks answer fixed values.
class Net {
public:
    static constexpr const char* kDamageTag = "living_can_damage";

    Net() = default;
    virtual ~Net() = default;

    // A counter: every read adds one and returns the new value.
    static int GID();

    int mainLayer = 0;
    int childLayer = 0;
    int targetLayer = 0;
    engine::Handle<engine::SceneObject> ObjRoot;
    engine::Handle<engine::SceneObject> ObjPos;
    engine::Handle<engine::SceneObject> thisModel;
    engine::Handle<engine::SceneObject> objSoundContainer;
    engine::Handle<engine::Collider> defaultColl;
    std::vector<engine::Handle<engine::Collider>> allColl;
    int nettype = 0;
    int nForce = 0;
    bool haveDestroy = false;
    bool isDead = false;
    bool loadok = false;

    virtual bool GetAnimatorBool(std::string_view name);
    virtual float GetAnimatorFloat(std::string_view name);
    virtual int GetAnimatorInteger(std::string_view name);
    virtual void SetAnimator(std::string_view name, int type, float parameter, int sendtype);
    virtual void SetAnimatorUpdate(std::string_view name, int type, float parameter);
    virtual int getAttackForce();
    // Destroys ObjRoot.
    virtual void destory();
    // Logs the damage, marks the entity dead and destroys it.
    virtual void DoDamge(int amount);

    void SetAnimatorSelf(std::string_view name, int type, float parameter);
    // Collects the colliders under thisModel: the model's own becomes defaultColl on mainLayer,
    // every other one goes on childLayer with the damage tag.
    void InitCollider();

private:
    static inline int gid_ = 0;
};
