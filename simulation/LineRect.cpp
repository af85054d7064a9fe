/*
 * Builds a flat mesh from a polyline: each segment with a length becomes a rectangle of its own,
 * with four vertices and two triangles, and neighbours are not joined at the corners. The bounds
 * gathered on the way, offset included, give the optional fill quad and the box collider.
 * UpdateMesh starts from empty lists, so it has to be called again after the points or the look
 * change.
 */
#include "simulation/LineRect.h"

#include <algorithm>
#include <cmath>

#include "engine/object/TypeRegistry.h"

namespace {
const bool registered = engine::TypeRegistry::Register<LineRect>("LineRect")
                            .Field("gizmo", &LineRect::gizmo)
                            .Field("boxCollider", &LineRect::boxCollider)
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

// The two in-plane axes and the plane's normal for the plane selector.
void Axes(const glm::vec3& forward, int& a, int& b) {
    if (forward.z == 1.0f) {
        a = 0, b = 1;
    } else if (forward.x == 1.0f) {
        a = 1, b = 2;
    } else {
        a = 0, b = 2;
    }
}
}  // namespace

void LineRect::UpdateMesh() {
    ++updateCount;
    vertices.clear();
    triangles.clear();
    colors.clear();
    min = max = off;
    const std::size_t n = points.size();
    // Too few points leave the lists empty and both bounds at off; the collider keeps its former
    // box.
    if (n < 2) return;
    int a = 0, b = 2;
    Axes(forward, a, b);
    // A closed line has one more segment, from the last point back to the first: four points give
    // four segments closed and three open.
    const std::size_t segments = loop ? n : n - 1;
    bool first = true;
    for (std::size_t i = 0; i < segments; ++i) {
        const glm::vec3 p = points[i];
        const glm::vec3 q = points[(i + 1) % n];
        const float da = q[a] - p[a], db = q[b] - p[b];
        const float length = std::sqrt(da * da + db * db);
        // Only the in-plane length counts, so repeated points, or points that differ just along
        // the normal, are skipped before the division.
        if (length <= 0.0f) continue;
        const float ua = da / length, ub = db / length;
        // Along the segment, extended by the half width at both ends; across it by the half width.
        glm::vec3 corner[4];
        // From (0, 0) to (2, 0) with width 0.5 the ends move to -0.5 and 2.5, and the corners are
        // (-0.5, 0.5), (-0.5, -0.5), (2.5, 0.5) and (2.5, -0.5).
        const float ends[2][2] = {{p[a] - ua * width, p[b] - ub * width}, {q[a] + ua * width, q[b] + ub * width}};
        for (int e = 0; e < 2; ++e) {
            for (int s = 0; s < 2; ++s) {
                const float sign = s == 0 ? 1.0f : -1.0f;
                // Starting from p keeps the whole rectangle at the first point's position along
                // the normal.
                glm::vec3 v = p;
                v[a] = ends[e][0] - ub * width * sign;
                v[b] = ends[e][1] + ua * width * sign;
                corner[e * 2 + s] = v + off;
            }
        }
        const int base = static_cast<int>(vertices.size());
        for (const glm::vec3& v : corner) {
            vertices.push_back(v);
            colors.push_back(color);
            // The bounds still hold off here; the first vertex replaces it, so that off itself
            // does not widen them.
            if (first) {
                min = max = v;
                first = false;
            }
            min = glm::min(min, v);
            max = glm::max(max, v);
        }
        for (int t : {0, 1, 2, 2, 1, 3}) triangles.push_back(base + t);
    }
    if (fillBounds && !vertices.empty()) {
        const int base = static_cast<int>(vertices.size());
        glm::vec3 quad[4] = {min, min, min, min};
        quad[1][a] = max[a];
        quad[2][b] = max[b];
        quad[3][a] = max[a];
        quad[3][b] = max[b];
        for (const glm::vec3& v : quad) {
            vertices.push_back(v);
            colors.push_back(colorFill);
        }
        for (int t : {0, 1, 2, 2, 1, 3}) triangles.push_back(base + t);
    }
    if (engine::BoxCollider* box = boxCollider.Get()) {
        // If all segments were skipped, both bounds are still off and the box has no size.
        box->SetCenter((min + max) * 0.5f);
        box->SetSize(max - min);
    }
}
