#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "core/LMonoSingleton.h"
#include "engine/object/Handle.h"
#include "engine/physics/Collider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"

// The tutorial's glowing ribbon on the floor: the path is densified and smoothed, sampled every
// `stepLen`, each sample dropped onto the layer-9 floor, and one textured quad laid along the
// path per sample. The object sits at the origin unrotated: world points are written as local
// vertices. A path that gives fewer than two samples clears the ribbon, so a stale ribbon never
// points at a target already reached.
class RenderTitlePath : public LMonoSingleton<RenderTitlePath> {
public:
    // The floor the samples are dropped onto: layer 9 alone.
    static constexpr std::uint32_t kFloorMask = 1u << 9;

    bool WantsFrameHooks() const override { return false; }

    // x: the ribbon's width; z: each quad's length along the path; y unread.
    glm::vec3 size{1.0f, 1.0f, 1.0f};
    float stepLen = 1.0f;
    int smooth = 3;
    // The fade variant's whole time (half out, half in).
    float fadeTime = 0.85f;

    engine::Handle<engine::MeshFilter> m_MeshFilter;
    std::vector<glm::vec3> vertexs;
    std::vector<glm::vec2> uv;
    std::vector<int> triangles;

    // The live ribbon of the loaded scenes, without making one (clearing needs none); null when none.
    static RenderTitlePath* Existing();

    // Rebuilds the ribbon along the world points.
    void UpdateTitlePath(std::vector<glm::vec3> path_);
    // No path: clears the ribbon when there is one.
    void UpdateTitlePath();
    // The same between a fade out and a fade in of the material's "_Fade".
    void UpdateSmoothTitlePath(std::vector<glm::vec3> path_);
    void UpdateSmoothTitlePath();
    // Every point moved onto the floor under it (10 above, 100 down), in place.
    static std::vector<glm::vec3>& PathMake(std::vector<glm::vec3>& path);
    void AddRect(const glm::vec3& p, const glm::vec3& dir);
    void AddTriangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec2& i, const glm::vec2& j,
                     const glm::vec2& k);
    static std::vector<glm::vec3>& Filp(std::vector<glm::vec3>& vectors);

    // The object's own filter (added when missing), looked up once.
    engine::MeshFilter* meshFilter();
    // The shared material of the object's own renderer; null without one.
    engine::Material* material();

private:
    // PathMake, keeping the floor colliders the samples fell on and their world versions.
    void DropOntoFloor(std::vector<glm::vec3>& path);
    // The ribbon as last built still stands for the path: same points and settings, the same
    // mesh unchanged since, no collider enabled, disabled or destroyed anywhere, and the floor
    // pieces it lies on unmoved.
    bool Unchanged(const std::vector<glm::vec3>& path) const;
    void Clear();

    struct Floor {
        engine::Handle<engine::Collider> collider;
        std::uint64_t version;
    };
    bool built_ = false;
    std::vector<glm::vec3> builtPath_;
    glm::vec3 builtSize_{0.0f};
    float builtStep_ = 0.0f;
    int builtSmooth_ = 0;
    const engine::Mesh* builtMesh_ = nullptr;
    std::uint64_t builtMeshVersion_ = 0;
    std::uint64_t builtBodies_ = 0;
    std::vector<Floor> builtFloor_;
    void SetFade(float value);
    void FadeIn();

    engine::MaterialPtr m_Material;
};
