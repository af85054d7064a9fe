#pragma once

#include "engine/object/Component.h"
#include "engine/physics/CollisionShape.h"
#include "engine/render/Material.h"

namespace engine {

// Base of the mesh, sprite and line renderers: what is drawn with which material.
// sharedMaterial() is the material as given: writes through it reach every renderer holding it.
// material() gives this renderer its own copy the first time it is asked ("<name> (Instance)"),
// makes that copy the shared material of this renderer, and answers the same copy afterwards;
// other renderers keep the original. Setting a shared material drops the copy. With no material
// at all, material() answers null.
class Renderer : public Component {
public:
    bool WantsFrameHooks() const override { return false; }

    Material* sharedMaterial() const { return shared_.get(); }
    const MaterialPtr& sharedMaterialPtr() const { return shared_; }
    void SetSharedMaterial(MaterialPtr material);
    Material* material();
    // True once material() made this renderer's own copy.
    bool hasInstanceMaterial() const { return instanced_; }

    int sortingOrder = 0;

    // The drawn shape's box in world space; a zero box at the object's position when empty.
    virtual Bounds bounds() const;

protected:
    // Local-space box of what is drawn.
    virtual Bounds LocalBounds() const { return Bounds{}; }

private:
    MaterialPtr shared_;
    bool instanced_ = false;
};

}  // namespace engine
