/*
 * Holds the renderer's material, copying it the first time material() is asked for, and turns the
 * local box that subclasses supply into a world-space box.
 */
#include "engine/render/Renderer.h"

#include <glm/mat4x4.hpp>

#include "engine/object/Transform.h"
#include "engine/object/TypeRegistry.h"
#include "engine/render/MaterialField.h"

namespace engine {

namespace {
const bool registered =
    TypeRegistry::Register<Renderer>("Renderer")
        .Field("sortingOrder", &Renderer::sortingOrder)
        .Property<MaterialPtr>("sharedMaterial", &Renderer::sharedMaterialPtr, &Renderer::SetSharedMaterial)
        .Done();
}

void Renderer::SetSharedMaterial(MaterialPtr material) {
    shared_ = std::move(material);
    instanced_ = false;
}

Material* Renderer::material() {
    if (!shared_) return nullptr;
    if (!instanced_) {
        // The copy takes the place of the shared pointer, so sharedMaterial() answers it as well.
        shared_ = shared_->Instantiate();
        instanced_ = true;
    }
    return shared_.get();
}

Bounds Renderer::bounds() const {
    const Bounds local = LocalBounds();
    const glm::mat4 m = transform()->localToWorldMatrix();
    const glm::vec3 lo = local.min(), hi = local.max();
    glm::vec3 wlo(0.0f), whi(0.0f);
    // The bits of i pick the corner: 5 takes high x, low y, high z. All eight are needed because
    // rotation can make any of them the outermost; a box of half size 1 turned 45 degrees about y
    // reaches about 1.41 in x and z.
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 corner((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z);
        const glm::vec3 w = glm::vec3(m * glm::vec4(corner, 1.0f));
        // The first corner seeds both limits, so the world origin is not drawn into the box.
        wlo = i == 0 ? w : glm::min(wlo, w);
        whi = i == 0 ? w : glm::max(whi, w);
    }
    return Bounds{(wlo + whi) * 0.5f, (whi - wlo) * 0.5f};
}

}  // namespace engine
