#pragma once

#include "engine/render/Renderer.h"

namespace engine {

class Mesh;

// Draws the mesh of the MeshFilter on its object.
class MeshRenderer : public Renderer {
public:
    // The filter's mesh, or null.
    const Mesh* drawnMesh() const;

protected:
    Bounds LocalBounds() const override;
};

}  // namespace engine
