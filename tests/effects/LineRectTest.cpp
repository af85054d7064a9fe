// Outline meshes: welded corners, dashes, the plane selector, the fill quad and the collider fit,
// read off the mesh the outline writes.
#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

#include "effects/LineRect.h"
#include "engine/object/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshFilter.h"
#include "support/GameFixture.h"

namespace {

// Builds outlines from point lists and checks the vertices, triangles, colours and bounds that
// LineRect::UpdateMesh produces. Make creates a fresh object with a filter and an outline joined
// to it, a test then sets dashes, plane, fill or collider, and UpdateMesh writes the result.
// Mesh() reads through the filter of the latest Make, so it is valid only after UpdateMesh has run
// on that outline. Some tests read the outline's own vertex and index lists instead of the
// filter's mesh.
class LineRectTest : public GameFixture {
protected:
    LineRect* Make(std::vector<glm::vec3> points, float width) {
        engine::SceneObject* object = engine::SceneObject::Create("Outline");
        filter = object->AddComponent<engine::MeshFilter>();
        LineRect* line = object->AddComponent<LineRect>();
        line->meshFilter = filter;
        line->points = std::move(points);
        line->width = width;
        return line;
    }
    const engine::Mesh& Mesh() const { return *filter->sharedMesh(); }
    // Corners run in order around a 2 by 2 square on the ground, and the first is not repeated:
    // closing it is left to the loop flag.
    static std::vector<glm::vec3> Square() {
        return {{0.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 2.0f}, {0.0f, 0.0f, 2.0f}};
    }

    engine::MeshFilter* filter = nullptr;
};

void ExpectNear(const glm::vec3& a, const glm::vec3& b, float within = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, within);
    EXPECT_NEAR(a.y, b.y, within);
    EXPECT_NEAR(a.z, b.z, within);
}

TEST_F(LineRectTest, AClosedSquareWeldsItsCornersAndFitsTheColliderInThePlaneOnly) {
    LineRect* line = Make(Square(), 0.1f);
    line->loop = true;
    auto* box = line->gameObject()->AddComponent<engine::BoxCollider>();
    // The starting size and centre are wrong in x and z on purpose, so the fit has something to
    // correct, while the y values 0.8 and 0.4 must survive it.
    box->SetSize(glm::vec3(5.0f, 0.8f, 5.0f));
    box->SetCenter(glm::vec3(7.0f, 0.4f, 7.0f));
    line->boxCollider = box;
    line->UpdateMesh();

    // Four segments of 4 corners would give 16 vertices; sharing one outer corner at each of the 4
    // joints leaves 12. The index count stays at 4 segments * 6 = 24.
    EXPECT_EQ(Mesh().vertexCount(), 12) << "neighbouring segments share their outer corners";
    EXPECT_EQ(Mesh().triangles().size(), 24u);
    EXPECT_EQ(Mesh().colors().size(), 12u);
    // The width of 0.1 is added on each side, so 0 to 2 becomes -0.1 to 2.1. The collider
    // therefore gets size 2.2 and centre 1.
    ExpectNear(line->min, glm::vec3(-0.1f, 0.0f, -0.1f));
    ExpectNear(line->max, glm::vec3(2.1f, 0.0f, 2.1f));
    ExpectNear(box->size(), glm::vec3(2.2f, 0.8f, 2.2f));
    ExpectNear(box->center(), glm::vec3(1.0f, 0.4f, 1.0f));
}

TEST_F(LineRectTest, TheFirstTriangleOfASegmentFacesUp) {
    LineRect* line = Make({{0.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 0.0f}}, 0.1f);
    line->UpdateMesh();
    ASSERT_GE(Mesh().triangles().size(), 3u);
    const auto& v = Mesh().vertices();
    const auto& t = Mesh().triangles();
    // The order of the corners decides the facing. The edges from the first corner are (2.2, 0,
    // 0.2) and (2.2, 0, 0), and their cross product has y = 0.2 * 2.2 = 0.44, which points up.
    // Swapping two indices would turn the face down.
    ExpectNear(v[t[0]], glm::vec3(-0.1f, 0.0f, -0.1f));
    ExpectNear(v[t[1]], glm::vec3(2.1f, 0.0f, 0.1f));
    ExpectNear(v[t[2]], glm::vec3(2.1f, 0.0f, -0.1f));
    for (const glm::vec3& n : Mesh().normals()) ExpectNear(n, glm::vec3(0.0f, 1.0f, 0.0f));
}

TEST_F(LineRectTest, DashesStartAtTheExtendedStartAndStopBeforeTheEnd) {
    struct Case {
        const char* what;
        float dash, space;
        std::vector<float> starts;  // x of each dash's first corner
    };
    // Width 0.05 extends the segment to run from -0.05 to 1.05, a length of 1.1. A dash of 0.25
    // and a gap of 0.1 repeat every 0.35, giving starts at -0.05, 0.3 and 0.65. The next would
    // start at 1.0 and end at 1.25, past 1.05, so it is dropped.
    const std::vector<Case> cases = {
        {"three dashes", 0.25f, 0.1f, {-0.05f, 0.3f, 0.65f}},
        {"a dash as long as the segment draws it whole", 1.1f, 0.1f, {-0.05f}},
        {"no gap: whole", 0.25f, 0.0f, {-0.05f}},
        // Mended: a dash of zero or negative length used to be drawn as no dash forever.
        {"zero dash: whole", 0.0f, 0.1f, {-0.05f}},
        {"negative dash: whole", -0.25f, 0.1f, {-0.05f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LineRect* line = Make({{0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}}, 0.05f);
        line->dottedline_width = c.dash;
        line->dottedline_space = c.space;
        line->UpdateMesh();
        EXPECT_EQ(line->triangles.size(), c.starts.size() * 6);
        std::vector<float> starts;
        // Each dash is a quad of 6 indices, and the first index of each quad names the corner
        // where the dash starts.
        for (std::size_t q = 0; q < line->triangles.size(); q += 6)
            starts.push_back(line->vertices[line->triangles[q]].x);
        ASSERT_EQ(starts.size(), c.starts.size());
        for (std::size_t i = 0; i < starts.size(); ++i) EXPECT_NEAR(starts[i], c.starts[i], 1e-5f);
        // Building a std::string compares the text; two plain char pointers would compare
        // addresses.
        if (c.what == std::string("three dashes")) {
            // The second index is a corner at the far end of the dash: -0.05 + 0.25 = 0.2.
            EXPECT_NEAR(line->vertices[line->triangles[1]].x, 0.2f, 1e-5f) << "each dash 0.25 long";
            EXPECT_NEAR(line->max.x, 0.9f, 1e-5f) << "the fourth dash would end at 1.25";
        }
    }
}

TEST_F(LineRectTest, OddDashValuesCannotStallAFrame) {
    // A tiny dash and gap over a long segment would take billions of steps.
    LineRect* line = Make({{0.0f, 0.0f, 0.0f}, {1.0e6f, 0.0f, 0.0f}}, 0.05f);
    // Near 1e6 neighbouring floats are 0.0625 apart, so adding a period of 0.02 to a running
    // position would not move it at all. A cap on the count ends the work whatever the position
    // does.
    line->dottedline_width = 0.01f;
    line->dottedline_space = 0.01f;
    line->UpdateMesh();
    EXPECT_EQ(line->triangles.size(), static_cast<std::size_t>(LineRect::kMaxDashes) * 6);
    // A segment of no length has no direction: never dashed, one collapsed quad.
    LineRect* still = Make({{1.0f, 0.0f, 1.0f}, {1.0f, 0.0f, 1.0f}}, 0.0f);
    still->dottedline_width = 0.25f;
    still->dottedline_space = 0.1f;
    still->UpdateMesh();
    // With no length and no width the four corners coincide and weld into one vertex, while the
    // quad keeps its 6 indices.
    EXPECT_EQ(still->vertices.size(), 1u);
    EXPECT_EQ(still->triangles.size(), 6u);
}

TEST_F(LineRectTest, ThePlaneFollowsForward) {
    struct Case {
        glm::vec3 forward;
        std::vector<glm::vec3> points;
        int flatAxis;  // the axis every vertex keeps
    };
    // A forward along z selects the xy plane and one along x the yz plane. The mixed (0, 0.5, 0.5)
    // selects the ground plane, xz.
    const std::vector<Case> cases = {
        {{0.0f, 0.0f, 1.0f}, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, 2},
        {{1.0f, 0.0f, 0.0f}, {{0, 0, 0}, {0, 0, 1}, {0, 1, 1}}, 0},
        {{0.0f, 0.5f, 0.5f}, {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flatAxis);
        LineRect* line = Make(c.points, 0.1f);
        line->forward = c.forward;
        line->fillBounds = true;
        line->UpdateMesh();
        ASSERT_FALSE(Mesh().vertices().empty());
        float spreadA = 0.0f;
        for (const glm::vec3& v : Mesh().vertices()) {
            EXPECT_NEAR(v[c.flatAxis], 0.0f, 1e-6f);
            // The modulo picks the two axes other than the flat one: for flatAxis 1 these are 2
            // and 0.
            spreadA = std::max(spreadA, std::abs(v[(c.flatAxis + 1) % 3]) + std::abs(v[(c.flatAxis + 2) % 3]));
        }
        EXPECT_GT(spreadA, 1.0f) << "the stroke spreads in the plane";
        // Mended: the fill quad lies in the outline's own plane with its corners on the bounds.
        const std::size_t n = Mesh().vertices().size();
        // a and b are the plane's two axes in the order the fill corners use: x and y for flat z,
        // z and y for flat x, x and z for flat y.
        const int a = c.flatAxis == 1 ? 0 : (c.flatAxis == 0 ? 2 : 0);
        const int b = c.flatAxis == 1 ? 2 : 1;
        // The fill quad comes after the stroke, so its last two corners are the last two vertices.
        // They lie on the far b edge, at max a and then at min a.
        const glm::vec3 third = Mesh().vertices()[n - 2];
        const glm::vec3 fourth = Mesh().vertices()[n - 1];
        EXPECT_NEAR(third[a], line->max[a], 1e-6f);
        EXPECT_NEAR(third[b], line->max[b], 1e-6f);
        EXPECT_NEAR(fourth[a], line->min[a], 1e-6f);
        EXPECT_NEAR(fourth[b], line->max[b], 1e-6f);
        EXPECT_EQ(Mesh().colors().back(), line->colorFill);
    }
}

TEST_F(LineRectTest, ARebuildRewritesTheSameMeshAndACopyGetsItsOwn) {
    LineRect* line = Make(Square(), 0.1f);
    line->UpdateMesh();
    const engine::Mesh* first = filter->sharedMesh();
    line->color = glm::vec4(0.0f, 1.0f, 0.0f, 1.0f);
    line->UpdateMesh();
    EXPECT_EQ(filter->sharedMesh(), first) << "the same mesh rewritten";
    for (const glm::vec4& c : first->colors()) EXPECT_EQ(c, glm::vec4(0.0f, 1.0f, 0.0f, 1.0f));

    // A copy whose filter still holds the source's mesh writes a mesh of its own.
    engine::SceneObject* copy = engine::SceneObject::Instantiate(line->gameObject());
    auto* copyFilter = copy->GetComponent<engine::MeshFilter>();
    // Sets up the shared state directly: both filters now hold one mesh, and writing through the
    // copy would repaint the source.
    copyFilter->SetSharedMesh(filter->sharedMeshPtr());
    LineRect* copied = copy->GetComponent<LineRect>();
    copied->meshFilter = copyFilter;
    // An unchanged version shows that the source's mesh was not written at all, even with equal
    // values.
    const std::uint64_t before = first->version();
    copied->color = glm::vec4(1.0f, 0.0f, 0.0f, 1.0f);
    copied->UpdateMesh();
    EXPECT_NE(copyFilter->sharedMesh(), first);
    EXPECT_EQ(first->version(), before) << "the source's mesh is left alone";
    EXPECT_EQ(copyFilter->sharedMesh()->colors().front(), glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));
}

TEST_F(LineRectTest, FewerThanTwoPointsWriteAnEmptyMeshAndLeaveTheCollider) {
    // One point makes no segment, so it must behave like none. The fill is switched on to show
    // that it adds no quad either, and the collider keeps its size and centre because there are no
    // bounds to fit.
    for (std::size_t count : {0u, 1u}) {
        SCOPED_TRACE(count);
        LineRect* line = Make(std::vector<glm::vec3>(count, glm::vec3(1.0f)), 0.1f);
        line->fillBounds = true;
        auto* box = line->gameObject()->AddComponent<engine::BoxCollider>();
        box->SetSize(glm::vec3(1.0f, 0.8f, 1.0f));
        line->boxCollider = box;
        line->UpdateMesh();
        EXPECT_EQ(Mesh().vertexCount(), 0);
        EXPECT_EQ(Mesh().triangleCount(), 0);
        EXPECT_EQ(box->size(), glm::vec3(1.0f, 0.8f, 1.0f));
        EXPECT_EQ(box->center(), glm::vec3(0.0f));
    }
    EXPECT_EQ(CountLogs(engine::LogType::Error), 0);
}

TEST_F(LineRectTest, RotateTurnsCounterClockwiseKeepingTheLength) {
    // The angle is in radians: a quarter turn takes (2, 0) to (0, 2).
    const glm::vec2 r = LineRect::Rotate(glm::vec2(2.0f, 0.0f), 1.5707964f);
    EXPECT_NEAR(r.x, 0.0f, 1e-5f);
    EXPECT_NEAR(r.y, 2.0f, 1e-5f);
    // A zero vector has no direction to normalise, so it must come back as exact zero and not as
    // NaN.
    EXPECT_EQ(LineRect::Rotate(glm::vec2(0.0f), 1.0f), glm::vec2(0.0f));
}

}  // namespace
