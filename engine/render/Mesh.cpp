/*
 * Holds a mesh's vertices, per-vertex attributes and triangle indices, and keeps them consistent
 * as they are replaced. Vertices come first: the attribute setters check their length against the
 * vertex count and SetTriangles checks its indices against it. Rejected input is logged and leaves
 * the mesh as it was. Bounds and normals are derived from the stored lists, and the version rises
 * as data changes.
 */
#include "engine/render/Mesh.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/system/Log.h"

namespace engine {

namespace {

template <class V>
bool CheckLength(const Mesh& mesh, const std::vector<V>& list, const char* what) {
    // An empty list passes whatever the vertex count, which is how an attribute is removed.
    if (list.empty() || static_cast<int>(list.size()) == mesh.vertexCount()) return true;
    Log::Error("Mesh \"" + mesh.name() + "\": " + what + " has " + std::to_string(list.size()) + " entries for " +
               std::to_string(mesh.vertexCount()) + " vertices; not set");
    return false;
}

}  // namespace

void Mesh::SetVertices(std::vector<glm::vec3> vertices) {
    const std::size_t old = vertices_.size();
    vertices_ = std::move(vertices);
    const std::size_t count = vertices_.size();
    // Attributes sized for the old count no longer match, so they are dropped; with an equal count
    // they stay and apply to the new vertices.
    if (count != old) {
        if (colors_.size() == old) colors_.clear();
        if (uv_.size() == old) uv_.clear();
        if (normals_.size() == old) normals_.clear();
    }
    // One bad index drops the whole list: going from 4 vertices to 3 makes index 3 invalid. Bounds
    // are not updated here; SetTriangles or RecalculateBounds does that.
    if (std::any_of(triangles_.begin(), triangles_.end(), [count](std::uint32_t i) { return i >= count; })) {
        Log::Error("Mesh \"" + name_ + "\": the triangles point past the new vertices; dropped");
        triangles_.clear();
    }
    ++version_;
}

bool Mesh::SetColors(std::vector<glm::vec4> colors) {
    if (!CheckLength(*this, colors, "colors")) return false;
    colors_ = std::move(colors);
    ++version_;
    return true;
}

bool Mesh::SetUVs(std::vector<glm::vec2> uv) {
    if (!CheckLength(*this, uv, "uv")) return false;
    uv_ = std::move(uv);
    ++version_;
    return true;
}

bool Mesh::SetNormals(std::vector<glm::vec3> normals) {
    if (!CheckLength(*this, normals, "normals")) return false;
    normals_ = std::move(normals);
    ++version_;
    return true;
}

bool Mesh::SetTriangles(std::vector<std::uint32_t> triangles) {
    // Seven indices, for example, would leave one over after two triangles.
    if (triangles.size() % 3 != 0) {
        Log::Error("Mesh \"" + name_ + "\": " + std::to_string(triangles.size()) +
                   " triangle indices is not a multiple of three; not set");
        return false;
    }
    const std::size_t count = vertices_.size();
    if (std::any_of(triangles.begin(), triangles.end(), [count](std::uint32_t i) { return i >= count; })) {
        Log::Error("Mesh \"" + name_ + "\": a triangle index is out of range (" + std::to_string(count) +
                   " vertices); not set");
        return false;
    }
    triangles_ = std::move(triangles);
    RecalculateBounds();
    // RecalculateBounds may already have bumped the version, so one call can raise it by two;
    // compare versions for inequality, not by counting.
    ++version_;
    return true;
}

bool Mesh::SetTriangles(const std::vector<int>& triangles) {
    std::vector<std::uint32_t> indices;
    indices.reserve(triangles.size());
    for (int i : triangles) {
        // Checked before the cast, which would turn -1 into 4294967295. The list is built aside,
        // so a refusal changes nothing.
        if (i < 0) {
            Log::Error("Mesh \"" + name_ + "\": a triangle index is negative; not set");
            return false;
        }
        indices.push_back(static_cast<std::uint32_t>(i));
    }
    return SetTriangles(std::move(indices));
}

void Mesh::Clear() {
    vertices_.clear();
    colors_.clear();
    uv_.clear();
    normals_.clear();
    triangles_.clear();
    bounds_ = Bounds{};
    ++version_;
}

void Mesh::RecalculateBounds() {
    if (vertices_.empty()) {
        bounds_ = Bounds{};
        return;
    }
    glm::vec3 lo = vertices_.front();
    glm::vec3 hi = lo;
    for (const glm::vec3& v : vertices_) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    // Extents are half sizes: x from 1 to 5 gives centre 3 and extent 2.
    bounds_.center = (lo + hi) * 0.5f;
    bounds_.extents = (hi - lo) * 0.5f;
    ++version_;
}

void Mesh::RecalculateNormals() {
    std::vector<glm::vec3> sums(vertices_.size(), glm::vec3(0.0f));
    for (std::size_t t = 0; t + 2 < triangles_.size(); t += 3) {
        const std::uint32_t a = triangles_[t], b = triangles_[t + 1], c = triangles_[t + 2];
        // The cross product is left unnormalised: its length is twice the triangle's area, so
        // larger faces weigh more in the shared vertices' sums. (0,0,0), (1,0,0), (0,1,0) give
        // (0,0,1); swapping two corners flips the sign. The unchecked indexing relies on the range
        // checks made when vertices and triangles are set.
        const glm::vec3 face = glm::cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
        sums[a] += face;
        sums[b] += face;
        sums[c] += face;
    }
    for (glm::vec3& n : sums) {
        const float length = glm::length(n);
        // Vertices used by no triangle, or only by ones without area, get the zero vector instead
        // of a division by zero.
        n = length > 1e-12f ? n / length : glm::vec3(0.0f);
    }
    normals_ = std::move(sums);
    ++version_;
}

}  // namespace engine
