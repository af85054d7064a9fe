/*
 * Looks up the object's MeshFilter on each call and stores no mesh, so a mesh swapped in the
 * filter shows at once in both the drawn mesh and the bounds.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/object/TypeRegistry.h"
#include "engine/render/MeshFilter.h"

namespace engine {

namespace {
const bool registered = TypeRegistry::Register<MeshRenderer>("MeshRenderer").Base<Renderer>().Done();
}

const Mesh* MeshRenderer::drawnMesh() const {
    const MeshFilter* filter = GetComponent<MeshFilter>();
    return filter ? filter->sharedMesh() : nullptr;
}

Bounds MeshRenderer::LocalBounds() const {
    const Mesh* mesh = drawnMesh();
    return mesh ? mesh->bounds() : Bounds{};
}

}  // namespace engine
