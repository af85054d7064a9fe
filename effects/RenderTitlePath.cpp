/*
 * Draws a path as a row of flat textured rectangles laid just above the floor, and fades the
 * material around changes. UpdateTitlePath with a path evens out its segments, smooths and samples
 * it, drops the samples onto the floor and fills one mesh. What went into that mesh is remembered,
 * so Unchanged can skip the work on later calls. The smooth variants raise the fade value first,
 * swap or clear the mesh at the end of that half, and then return the value to 0.
 */
#include "effects/RenderTitlePath.h"

#include <algorithm>
#include <memory>
#include <utility>

#include <glm/geometric.hpp>

#include "core/Enumerator.h"
#include "effects/MCurve.h"
#include "effects/Zor.h"
#include "engine/object/Transform.h"
#include "engine/object/TypeRegistry.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshRenderer.h"

namespace {
const bool registered = engine::TypeRegistry::Register<RenderTitlePath>("RenderTitlePath")
                            .Field("size", &RenderTitlePath::size)
                            .Field("stepLen", &RenderTitlePath::stepLen)
                            .Field("smooth", &RenderTitlePath::smooth)
                            .Field("fadeTime", &RenderTitlePath::fadeTime)
                            .Done();

// Points that nearly coincide give a zero direction instead of a division by almost zero; AddRect
// then makes a rectangle without length.
glm::vec3 Unit(const glm::vec3& v) {
    const float length = glm::length(v);
    return length > 1e-5f ? v / length : glm::vec3(0.0f);
}
}  // namespace

RenderTitlePath* RenderTitlePath::Existing() {
    engine::Engine* running = engine::Engine::Get();
    if (!running) return nullptr;
    for (RenderTitlePath* found : running->scenes().FindObjectsOfType<RenderTitlePath>())
        if (lmono::IsLive(found)) return found;
    return nullptr;
}

// Adds a filter to the object when it has none, then keeps the handle for later calls.
engine::MeshFilter* RenderTitlePath::meshFilter() {
    if (!m_MeshFilter) {
        engine::MeshFilter* own = GetComponent<engine::MeshFilter>();
        if (!own) own = gameObject()->AddComponent<engine::MeshFilter>();
        m_MeshFilter = own;
    }
    return m_MeshFilter.Get();
}

engine::Material* RenderTitlePath::material() {
    if (!m_Material)
        if (const auto* renderer = GetComponent<engine::MeshRenderer>()) m_Material = renderer->sharedMaterialPtr();
    return m_Material.get();
}

// built_ stays as it is, so only the mesh version checked in Unchanged can tell a later call that
// the strip was emptied.
void RenderTitlePath::Clear() {
    engine::MeshFilter* filter = meshFilter();
    if (engine::Mesh* mesh = filter ? filter->sharedMesh() : nullptr) {
        mesh->Clear();
        mesh->RecalculateBounds();
    }
}

void RenderTitlePath::UpdateTitlePath() { Clear(); }

// Compares the inputs, then the mesh and its version, then the physics bodies and the floor
// colliders that were hit. A collider that is gone or whose transform version differs forces a
// rebuild.
bool RenderTitlePath::Unchanged(const std::vector<glm::vec3>& path) const {
    if (!built_ || path != builtPath_ || size != builtSize_ || stepLen != builtStep_ || smooth != builtSmooth_)
        return false;
    const engine::MeshFilter* filter = m_MeshFilter.Get();
    const engine::Mesh* mesh = filter ? filter->sharedMesh() : nullptr;
    if (!mesh || mesh != builtMesh_ || mesh->version() != builtMeshVersion_) return false;
    if (engine::Physics::Instance().bodyKey() != builtBodies_) return false;
    for (const Floor& f : builtFloor_) {
        const engine::Collider* c = f.collider.Get();
        if (!c || c->transform()->worldVersion() != f.version) return false;
    }
    return true;
}

void RenderTitlePath::DropOntoFloor(std::vector<glm::vec3>& path) {
    builtFloor_.clear();
    for (glm::vec3& p : path) {
        engine::RaycastHit hit;
        // The ray starts 10 above the point and reaches 100 down, so floor up to 90 below it is
        // found. A point at height 2 over floor at 0 ends at 0.1; a point that hits nothing keeps
        // its place.
        if (!engine::Physics::Raycast(p + glm::vec3(0.0f, 10.0f, 0.0f), glm::vec3(0.0f, -1.0f, 0.0f), hit, 100.0f,
                                      kFloorMask))
            continue;
        p = hit.point + glm::vec3(0.0f, 0.1f, 0.0f);
        const engine::Collider* c = hit.collider.Get();
        // Neighbouring points often hit the same collider, so each is recorded once with its
        // version for Unchanged.
        const bool known =
            std::any_of(builtFloor_.begin(), builtFloor_.end(), [&](const Floor& f) { return f.collider.Get() == c; });
        if (c && !known) builtFloor_.push_back({hit.collider, c->transform()->worldVersion()});
    }
}

void RenderTitlePath::UpdateTitlePath(std::vector<glm::vec3> path_) {
    // Drawn again each frame the tutorial line shows: rebuilt only when something it depends on changed.
    if (Unchanged(path_)) return;
    // Reset before the work starts, so leaving early below makes the next call try again.
    built_ = false;
    std::vector<glm::vec3> pts = MCurve::RectifyMin(path_);
    pts = MCurve::GetSmoothXPath(pts, stepLen, smooth);
    // The drop comes after smoothing, so the final samples follow the floor rather than a curve
    // drawn between floor points.
    DropOntoFloor(pts);
    engine::MeshFilter* filter = meshFilter();
    if (!filter) return;
    if (!filter->sharedMesh()) {
        auto mesh = std::make_shared<engine::Mesh>("RenderTitlePath");
        mesh->MarkDynamic();
        filter->SetSharedMesh(std::move(mesh));
    }
    // A single point has no direction to lay a rectangle along.
    if (pts.size() < 2) {
        Clear();
        return;
    }
    vertexs.clear();
    uv.clear();
    triangles.clear();
    glm::vec3 d = Unit(pts[1] - pts[0]);
    for (std::size_t k = 0; k < pts.size(); ++k) {
        AddRect(pts[k], d);
        // The direction is updated after the rectangle is added, so each rectangle follows the
        // segment leading into its point; the first uses the segment leaving it.
        if (k + 1 < pts.size()) d = Unit(pts[k + 1] - pts[k]);
    }
    engine::Mesh* mesh = filter->sharedMesh();
    mesh->Clear();
    mesh->SetVertices(vertexs);
    mesh->SetUVs(uv);
    mesh->SetTriangles(triangles);
    mesh->RecalculateBounds();
    built_ = true;
    builtPath_ = std::move(path_);
    builtSize_ = size;
    builtStep_ = stepLen;
    builtSmooth_ = smooth;
    builtMesh_ = mesh;
    // Read after the last write to the mesh, so the rebuild itself does not look like an outside
    // change.
    builtMeshVersion_ = mesh->version();
    builtBodies_ = engine::Physics::Instance().bodyKey();
}

// Changes the points in place and returns the same vector; unlike DropOntoFloor it records no
// colliders.
std::vector<glm::vec3>& RenderTitlePath::PathMake(std::vector<glm::vec3>& path) {
    for (glm::vec3& p : path) {
        engine::RaycastHit hit;
        if (engine::Physics::Raycast(p + glm::vec3(0.0f, 10.0f, 0.0f), glm::vec3(0.0f, -1.0f, 0.0f), hit, 100.0f,
                                     kFloorMask))
            p = hit.point + glm::vec3(0.0f, 0.1f, 0.0f);
    }
    return path;
}

// size.z is the length along dir and size.x scales the width. The side vector has no height, so
// the strip stays level across even on a slope. Texture v runs along dir and u across it.
void RenderTitlePath::AddRect(const glm::vec3& p, const glm::vec3& dir) {
    const glm::vec3 f = dir * size.z * 0.5f;
    const glm::vec2 n = Zor::NormRight90(glm::vec2(dir.x, dir.z));
    const glm::vec3 r = glm::vec3(n.x, 0.0f, n.y) * size.x * 0.5f;
    AddTriangle(p - f - r, p + f + r, p - f + r, {0.0f, 0.0f}, {1.0f, 1.0f}, {1.0f, 0.0f});
    AddTriangle(p - f - r, p + f - r, p + f + r, {0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f});
}

void RenderTitlePath::AddTriangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec2& i,
                                  const glm::vec2& j, const glm::vec2& k) {
    vertexs.push_back(a);
    vertexs.push_back(b);
    vertexs.push_back(c);
    uv.push_back(i);
    uv.push_back(j);
    uv.push_back(k);
    // Corners are not shared between triangles, so the indices are just the last three vertices:
    // 0, 1, 2 and then 3, 4, 5 for the first rectangle.
    const int n = static_cast<int>(vertexs.size());
    triangles.push_back(n - 3);
    triangles.push_back(n - 2);
    triangles.push_back(n - 1);
}

std::vector<glm::vec3>& RenderTitlePath::Filp(std::vector<glm::vec3>& vectors) {
    std::reverse(vectors.begin(), vectors.end());
    return vectors;
}

void RenderTitlePath::SetFade(float value) {
    if (engine::Material* m = material()) m->SetFloat("_Fade", value);
}

void RenderTitlePath::FadeIn() {
    // The closing callback sets exactly 0, whatever the last progress value was.
    Enumerator::TimeProcessOne(
        this, fadeTime * 0.5f, nullptr, [this](float p) { SetFade(1.0f - p); }, [this] { SetFade(0.0f); });
}

void RenderTitlePath::UpdateSmoothTitlePath(std::vector<glm::vec3> path_) {
    // Stops a fade still in progress, which would otherwise write the same material value or put
    // an older path into the mesh.
    StopAllRoutines();
    SetFade(0.0f);
    Enumerator::TimeProcessOne(
        this, fadeTime * 0.5f, nullptr, [this](float p) { SetFade(p); },
        [this, path = std::move(path_)] {
            UpdateTitlePath(path);
            FadeIn();
        });
}

void RenderTitlePath::UpdateSmoothTitlePath() {
    StopAllRoutines();
    SetFade(0.0f);
    Enumerator::TimeProcessOne(
        this, fadeTime * 0.5f, nullptr, [this](float p) { SetFade(p); },
        [this] {
            // The mesh is emptied once the fade value has risen; setting it back to 0 leaves the
            // material ready for the next path.
            UpdateTitlePath();
            SetFade(0.0f);
        });
}
