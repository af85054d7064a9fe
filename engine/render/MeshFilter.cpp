/*
 * Keeps one mesh pointer and a flag telling whether the filter may hand it out for writing; mesh()
 * copies a mesh that is merely shared first.
 */
#include "engine/render/MeshFilter.h"

#include "engine/object/TypeRegistry.h"

namespace engine {

namespace {
const bool registered = TypeRegistry::Register<MeshFilter>("MeshFilter").Done();
}

void MeshFilter::SetSharedMesh(MeshPtr mesh) {
    shared_ = std::move(mesh);
    owned_ = false;
}

void MeshFilter::SetMesh(MeshPtr mesh) {
    shared_ = std::move(mesh);
    // Null is not owned, so the next mesh() makes an empty mesh instead of answering null.
    owned_ = shared_ != nullptr;
}

Mesh* MeshFilter::mesh() {
    if (!owned_) {
        // The copy replaces the pointer, so sharedMesh() answers it too from here on.
        shared_ = shared_ ? std::make_shared<Mesh>(*shared_) : std::make_shared<Mesh>();
        if (shared_->name().empty()) shared_->SetName(name());
        owned_ = true;
    }
    return shared_.get();
}

}  // namespace engine
