#pragma once

#include "engine/object/Component.h"
#include "engine/render/Mesh.h"

namespace engine {

// Holds the mesh its object's MeshRenderer draws. sharedMesh() is the mesh as given (possibly
// held by other filters too). mesh() answers this filter's own mesh: the first call copies a
// shared mesh (or makes an empty one when there is none) and keeps the copy as the filter's
// mesh. SetSharedMesh drops that copy.
class MeshFilter : public Component {
public:
    bool WantsFrameHooks() const override { return false; }

    Mesh* sharedMesh() const { return shared_.get(); }
    const MeshPtr& sharedMeshPtr() const { return shared_; }
    void SetSharedMesh(MeshPtr mesh);
    Mesh* mesh();
    // Gives the filter a mesh it owns (no copy on mesh()).
    void SetMesh(MeshPtr mesh);

private:
    MeshPtr shared_;
    bool owned_ = false;
};

}  // namespace engine
