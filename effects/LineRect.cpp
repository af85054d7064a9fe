/*
 * Builds a flat stroke mesh from a list of points. UpdateMesh sends each segment to Dottedline,
 * which lengthens it and cuts it into dashes; AddLine widens each piece into two triangles, and
 * AddPoint welds their corners into the shared vertex, index and colour lists while growing min
 * and max. Those lists and bounds are working state that UpdateMesh must reset before the first
 * segment. The optional fill and the collider fit come last because they depend on the finished
 * stroke.
 */
#include "effects/LineRect.h"

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include <glm/geometric.hpp>

#include "engine/object/SceneObject.h"
#include "engine/object/TypeRegistry.h"

namespace {
const bool registered = engine::TypeRegistry::Register<LineRect>("LineRect")
                            .Field("gizmo", &LineRect::gizmo)
                            .Field("boxCollider", &LineRect::boxCollider)
                            .Field("meshFilter", &LineRect::meshFilter)
                            .Field("forward", &LineRect::forward)
                            .Field("off", &LineRect::off)
                            .Field("points", &LineRect::points)
                            .Field("loop", &LineRect::loop)
                            .Field("fillBounds", &LineRect::fillBounds)
                            .Field("width", &LineRect::width)
                            .Field("dottedline_space", &LineRect::dottedline_space)
                            .Field("dottedline_width", &LineRect::dottedline_width)
                            .Field("color", &LineRect::color)
                            .Field("colorFill", &LineRect::colorFill)
                            .Done();

enum class Plane { XY, YZ, XZ };

Plane PlaneOf(const glm::vec3& forward) {
    if (forward.z == 1.0f) return Plane::XY;
    if (forward.x == 1.0f) return Plane::YZ;
    return Plane::XZ;
}

// Very short vectors become zero instead of being divided, so no NaN reaches the vertices.
glm::vec3 Unit(const glm::vec3& v) {
    const float length = glm::length(v);
    return length > 1e-5f ? v / length : glm::vec3(0.0f);
}
}  // namespace

engine::Mesh* LineRect::OwnMesh() {
    engine::MeshFilter* filter = meshFilter.Get();
    if (!filter) {
        filter = GetComponent<engine::MeshFilter>();
        if (!filter) filter = gameObject()->AddComponent<engine::MeshFilter>();
        meshFilter = filter;
    }
    // Only a mesh this component made is rewritten, also after its object was copied.
    const std::string own = std::to_string(GetInstanceID());
    engine::Mesh* mesh = filter->sharedMesh();
    // The mesh name serves as an ownership mark. A copied component has a different instance id,
    // so a mesh named after the original fails this test and the copy gets its own.
    if (!mesh || mesh->name() != own) {
        auto made = std::make_shared<engine::Mesh>(own);
        made->MarkDynamic();
        filter->SetSharedMesh(made);
        mesh = made.get();
    }
    return mesh;
}

void LineRect::UpdateMesh() {
    engine::Mesh* mesh = OwnMesh();
    vertices.clear();
    triangles.clear();
    colors.clear();
    const float big = std::numeric_limits<float>::max();
    // The bounds start inside out, so the first point added sets both ends.
    min = glm::vec3(big);
    max = glm::vec3(-big);
    for (std::size_t i = 1; i < points.size(); ++i) {
        Dottedline(points[i - 1], points[i]);
        // The closing segment is added in the last pass. Four looped points give 0-1, 1-2, 2-3 and
        // then 3-0.
        if (loop && i == points.size() - 1) Dottedline(points[i], points[0]);
    }
    const bool stroke = !vertices.empty();
    if (fillBounds && stroke) {
        // The quad spans the bounds in the outline's own plane.
        int a = 0, b = 2;
        switch (PlaneOf(forward)) {
            case Plane::XY: a = 0, b = 1; break;
            case Plane::YZ: a = 2, b = 1; break;
            case Plane::XZ: a = 0, b = 2; break;
        }
        // On the ground plane, min (0,0,0) and max (4,0,3) give second (4,0,0) and fourth (0,0,3),
        // so the loop below walks round the rectangle.
        glm::vec3 second = min, fourth = min;
        second[a] = max[a];
        fourth[b] = max[b];
        for (const glm::vec3& v : {min, second, max, fourth}) {
            // Appended directly, not through AddPoint, which could weld a fill corner to a stroke
            // vertex and lose colorFill.
            vertices.push_back(v);
            colors.push_back(colorFill);
        }
        const int n = static_cast<int>(vertices.size());
        for (int t : {n - 4, n - 3, n - 2, n - 4, n - 2, n - 1}) triangles.push_back(t);
    }
    // Cleared before the new lists go in, so old indices cannot point past a shorter vertex list.
    mesh->Clear();
    mesh->SetVertices(vertices);
    mesh->SetColors(colors);
    mesh->SetTriangles(triangles);
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    // Without a stroke the bounds would be the empty box: the collider keeps its size.
    if (!stroke) return;
    if (engine::BoxCollider* box = boxCollider.Get()) {
        const engine::Bounds& bounds = mesh->bounds();
        const glm::vec3 size = bounds.size(), center = bounds.center;
        box->SetSize(glm::vec3(size.x, box->size().y, size.z));
        box->SetCenter(glm::vec3(center.x, box->center().y, center.z));
    }
}

void LineRect::Dottedline(const glm::vec3& s, const glm::vec3& e) {
    const glm::vec3 d = Unit(e - s);
    // Lengthening both ends fills the outer corner where two segments meet. From x = 0 to 10 with
    // width 1, the stroke covers -1 to 11.
    const glm::vec3 s1 = s - d * width;
    const glm::vec3 e1 = e + d * width;
    // Dashes need a direction and a positive dash and gap.
    const bool dashed = dottedline_space > 0.0f && dottedline_width > 0.0f && d != glm::vec3(0.0f);
    if (!dashed) {
        AddLine(s1, e1);
        return;
    }
    const float total = glm::length(e1 - s1);
    // A piece no longer than one dash is drawn solid; the loop below could leave it blank.
    if (total <= dottedline_width) {
        AddLine(s1, e1);
        return;
    }
    glm::vec3 c = s1;
    for (int dash = 0; dash < kMaxDashes; ++dash) {
        const glm::vec3 end = c + d * dottedline_width;
        // A dash that would overshoot is dropped, not shortened. With total 12, dash 2 and space
        // 1, dashes cover 0-2, 3-5, 6-8 and 9-11; the next would end at 14 and stops the loop.
        if (glm::length(end - s1) > total) break;
        AddLine(c, end);
        c += d * (dottedline_width + dottedline_space);
    }
}

// Works in the two axes of the plane and offsets both ends sideways by a quarter turn of the
// direction. On the ground with width 1, a line from (0,0,0) to (10,0,0) has n = (0,0,1), so its
// corners lie at z = -1 and z = 1. A line with no length in the plane gets a zero n and covers no
// area.
void LineRect::AddLine(const glm::vec3& s, const glm::vec3& e) {
    const Plane plane = PlaneOf(forward);
    glm::vec2 dir;
    switch (plane) {
        case Plane::XY: dir = glm::vec2(e.x - s.x, e.y - s.y); break;
        case Plane::YZ: dir = glm::vec2(e.z - s.z, e.y - s.y); break;
        case Plane::XZ: dir = glm::vec2(e.x - s.x, e.z - s.z); break;
    }
    const float length = glm::length(dir);
    dir = length > 1e-5f ? dir / length : glm::vec2(0.0f);
    const glm::vec2 r = Rotate(dir, 1.5707964f);
    glm::vec3 n;
    switch (plane) {
        case Plane::XY: n = glm::vec3(r.x, r.y, 0.0f) * width; break;
        // In this plane dir holds z first and y second, so r.x goes back into z.
        case Plane::YZ: n = glm::vec3(0.0f, r.y, r.x) * width; break;
        case Plane::XZ: n = glm::vec3(r.x, 0.0f, r.y) * width; break;
    }
    AddPoint(s - n);
    AddPoint(e + n);
    AddPoint(e - n);
    AddPoint(s - n);
    AddPoint(s + n);
    AddPoint(e + n);
}

void LineRect::AddTriangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
    AddPoint(a);
    AddPoint(b);
    AddPoint(c);
}

// Adds exactly one index per call, so callers must add points in threes. The offset is applied
// here, before welding and bounds, and must not be added by callers too. A welded point keeps the
// colour of the vertex it joins.
void LineRect::AddPoint(const glm::vec3& p) {
    const glm::vec3 q = p + off;
    const int k = IndexofNear(q);
    if (k >= 0) {
        triangles.push_back(k);
        return;
    }
    triangles.push_back(static_cast<int>(vertices.size()));
    vertices.push_back(q);
    colors.push_back(color);
    min = glm::min(min, q);
    max = glm::max(max, q);
}

// Scans the whole list for each point, so build time grows roughly with the square of the vertex
// count.
int LineRect::IndexofNear(const glm::vec3& p) const {
    for (std::size_t i = 0; i < vertices.size(); ++i)
        if (glm::distance(vertices[i], p) < kWeldDistance) return static_cast<int>(i);
    return -1;
}

glm::vec2 LineRect::Rotate(const glm::vec2& v, float a) {
    const float length = glm::length(v);
    const float theta = length > 1e-5f ? std::atan2(v.y, v.x) : 0.0f;
    return glm::vec2(length * std::cos(theta + a), length * std::sin(theta + a));
}
