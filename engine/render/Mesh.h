#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/physics/CollisionShape.h"

namespace engine {

// Triangles in the local space of the object that shows them: positions, and per vertex
// optional colours, texture coordinates and normals; three indices per triangle.
// - Per-vertex lists are empty or as long as the positions; a list of another length is
//   refused (logged) and the old one kept.
// - SetTriangles refuses (logged) an index count that is not a multiple of three or an index
//   past the positions; it recomputes the bounds. SetVertices drops triangles that would point
//   past the new positions (logged) and drops per-vertex lists of the old length.
// - Bounds: the box around every position (used by a triangle or not); zero box when empty.
//   Only SetTriangles, RecalculateBounds and Clear change them.
// - RecalculateNormals: each vertex gets the normalised sum of cross(b - a, c - a) of the
//   triangles (a, b, c) that use it, so larger triangles weigh more and a triangle wound
//   clockwise seen from above points up (+y). A vertex in no triangle, or whose triangles
//   cancel out, gets the zero vector.
class Mesh {
public:
    explicit Mesh(std::string name = {}) : name_(std::move(name)) {}

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    const std::vector<glm::vec3>& vertices() const { return vertices_; }
    const std::vector<glm::vec4>& colors() const { return colors_; }
    const std::vector<glm::vec2>& uv() const { return uv_; }
    const std::vector<glm::vec3>& normals() const { return normals_; }
    const std::vector<std::uint32_t>& triangles() const { return triangles_; }
    int vertexCount() const { return static_cast<int>(vertices_.size()); }
    int triangleCount() const { return static_cast<int>(triangles_.size() / 3); }

    void SetVertices(std::vector<glm::vec3> vertices);
    bool SetColors(std::vector<glm::vec4> colors);
    bool SetUVs(std::vector<glm::vec2> uv);
    bool SetNormals(std::vector<glm::vec3> normals);
    bool SetTriangles(std::vector<std::uint32_t> triangles);
    // Integer indices as game code builds them; a negative index is refused like one too large.
    bool SetTriangles(const std::vector<int>& triangles);

    // Drops every list and zeroes the bounds; the name and the dynamic mark stay.
    void Clear();
    void RecalculateBounds();
    void RecalculateNormals();
    const Bounds& bounds() const { return bounds_; }

    // Marks a mesh rewritten often. Kept for readers; changes nothing here.
    void MarkDynamic() { dynamic_ = true; }
    bool isDynamic() const { return dynamic_; }

    // Every change bumps it.
    std::uint64_t version() const { return version_; }

private:
    std::string name_;
    std::vector<glm::vec3> vertices_;
    std::vector<glm::vec4> colors_;
    std::vector<glm::vec2> uv_;
    std::vector<glm::vec3> normals_;
    std::vector<std::uint32_t> triangles_;
    Bounds bounds_;
    bool dynamic_ = false;
    std::uint64_t version_ = 0;
};

using MeshPtr = std::shared_ptr<Mesh>;

}  // namespace engine
