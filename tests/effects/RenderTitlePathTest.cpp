// The tutorial's floor ribbon: samples along the smoothed path dropped onto the layer-9 floor,
// one quad per sample, read off the mesh it writes.
#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "effects/RenderTitlePath.h"
#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "support/GameFixture.h"

namespace {

using Points = std::vector<glm::vec3>;

class RenderTitlePathTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        engine::SceneObject* object = engine::SceneObject::Create("RenderTitlePath");
        filter = object->AddComponent<engine::MeshFilter>();
        renderer = object->AddComponent<engine::MeshRenderer>();
        renderer->SetSharedMaterial(std::make_shared<engine::Material>("TitlePath"));
        path = object->AddComponent<RenderTitlePath>();
    }
    // A floor whose top is at `height`, on `layer`.
    engine::SceneObject* Floor(float height, int layer = 9) {
        engine::SceneObject* floor = engine::SceneObject::Create("Floor");
        floor->SetLayer(layer);
        floor->transform()->SetPosition(glm::vec3(0.0f, height, 0.0f));
        auto* box = floor->AddComponent<engine::BoxCollider>();
        box->SetCenter(glm::vec3(0.0f, -0.05f, 0.0f));
        box->SetSize(glm::vec3(50.0f, 0.1f, 50.0f));
        return floor;
    }
    const engine::Mesh* Mesh() const { return filter->sharedMesh(); }
    // The sample under each quad: halfway between its back left and front right corners.
    std::vector<glm::vec3> Samples() const {
        std::vector<glm::vec3> out;
        const auto& v = Mesh()->vertices();
        for (std::size_t q = 0; q + 6 <= v.size(); q += 6) out.push_back((v[q] + v[q + 1]) * 0.5f);
        return out;
    }

    engine::MeshFilter* filter = nullptr;
    engine::MeshRenderer* renderer = nullptr;
    RenderTitlePath* path = nullptr;
};

void ExpectNear(const glm::vec3& a, const glm::vec3& b, float within = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, within);
    EXPECT_NEAR(a.y, b.y, within);
    EXPECT_NEAR(a.z, b.z, within);
}

TEST_F(RenderTitlePathTest, AStraightPathLaysTouchingQuadsLiftedAboveTheFloor) {
    Floor(0.0f);
    path->UpdateTitlePath(Points{{0, 0, 0}, {0, 0, 3}});
    ASSERT_NE(Mesh(), nullptr);
    EXPECT_TRUE(Mesh()->isDynamic());
    EXPECT_EQ(Mesh()->vertexCount(), 24);
    EXPECT_EQ(Mesh()->triangleCount(), 8);
    const std::vector<glm::vec3> samples = Samples();
    ASSERT_EQ(samples.size(), 4u);
    for (int k = 0; k < 4; ++k) ExpectNear(samples[k], glm::vec3(0.0f, 0.1f, float(k)));
    ExpectNear(Mesh()->bounds().min(), glm::vec3(-0.5f, 0.1f, -0.5f));
    ExpectNear(Mesh()->bounds().max(), glm::vec3(0.5f, 0.1f, 3.5f));
    // Every index in order, no vertex shared; each quad shows the whole texture.
    for (std::size_t i = 0; i < Mesh()->triangles().size(); ++i) EXPECT_EQ(Mesh()->triangles()[i], i);
    const std::vector<glm::vec2> uvs = {{0, 0}, {1, 1}, {1, 0}, {0, 0}, {0, 1}, {1, 1}};
    for (std::size_t i = 0; i < Mesh()->uv().size(); ++i) EXPECT_EQ(Mesh()->uv()[i], uvs[i % 6]);
    // Going +z, the right-hand side is +x: vertex 3 (uv (1, 0)) is the back right corner.
    ExpectNear(Mesh()->vertices()[2], glm::vec3(0.5f, 0.1f, -0.5f));
    // Clockwise seen from above: the front faces up.
    engine::Mesh copy = *Mesh();
    copy.RecalculateNormals();
    for (const glm::vec3& n : copy.normals()) ExpectNear(n, glm::vec3(0.0f, 1.0f, 0.0f));
}

TEST_F(RenderTitlePathTest, SizeSetsTheWidthAndTheQuadLength) {
    Floor(0.0f);
    path->size = glm::vec3(2.0f, 1.0f, 0.5f);
    path->UpdateTitlePath(Points{{0, 0, 0}, {0, 0, 3}});
    ASSERT_EQ(Mesh()->vertexCount(), 24);
    const auto& v = Mesh()->vertices();
    for (std::size_t q = 0; q < 4; ++q) {
        SCOPED_TRACE(q);
        // Back left (vertex 1) and front right (vertex 2) of each quad.
        ExpectNear(v[q * 6], glm::vec3(-1.0f, 0.1f, float(q) - 0.25f));
        ExpectNear(v[q * 6 + 1], glm::vec3(1.0f, 0.1f, float(q) + 0.25f));
        if (q > 0) {
            EXPECT_NEAR(v[q * 6].z - v[(q - 1) * 6 + 1].z, 0.5f, 1e-4f) << "a gap of 0.5";
        }
    }
}

TEST_F(RenderTitlePathTest, SamplesCountBackFromTheEndAndTurnWithThePath) {
    Floor(0.0f);
    path->UpdateTitlePath(Points{{0, 0, 0}, {0, 0, 2.4f}});
    const std::vector<glm::vec3> samples = Samples();
    ASSERT_EQ(samples.size(), 3u);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(samples[k].z, 0.4f + float(k), 1e-3f) << "the start is not among them";

    // Around a corner: the first quad takes the first step's direction, later ones the step into them.
    path->UpdateTitlePath(Points{{0, 0, 0}, {0, 0, 4}, {4, 0, 4}});
    const auto& v = Mesh()->vertices();
    ASSERT_GE(v.size(), 12u);
    const std::vector<glm::vec3> turned = Samples();
    for (std::size_t k = 0; k < turned.size(); ++k) {
        SCOPED_TRACE(k);
        // Vertex 5 (p + F - R) minus vertex 1 (p - F - R) is the quad's own direction x its length.
        const glm::vec3 along = glm::normalize(v[k * 6 + 4] - v[k * 6]);
        const glm::vec3 step =
            k == 0 ? glm::normalize(turned[1] - turned[0]) : glm::normalize(turned[k] - turned[k - 1]);
        EXPECT_GT(glm::dot(along, step), 0.999f);
    }
}

TEST_F(RenderTitlePathTest, ShortPathsAndNoPathClearTheRibbon) {
    Floor(0.0f);
    // No path before any mesh makes none.
    path->UpdateTitlePath();
    EXPECT_EQ(Mesh(), nullptr);
    struct Case {
        const char* what;
        Points points;
        int quads;
    };
    const std::vector<Case> cases = {
        {"length 0.6: its start and end", {{0, 0, 0}, {0.6f, 0, 0}}, 2},
        // A ribbon left on screen would still point at a target just reached.
        {"one point clears", {{1, 0, 1}}, 0},
        {"length 0.5 clears", {{0, 0, 0}, {0.5f, 0, 0}}, 0},
        {"an empty path clears", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        path->UpdateTitlePath(Points{{0, 0, 0}, {0, 0, 3}});
        ASSERT_EQ(Mesh()->vertexCount(), 24);
        const engine::Mesh* before = Mesh();
        path->UpdateTitlePath(c.points);
        EXPECT_EQ(Mesh(), before) << "the mesh is reused";
        EXPECT_EQ(Mesh()->vertexCount(), c.quads * 6);
    }
    path->UpdateTitlePath();
    EXPECT_EQ(Mesh()->vertexCount(), 0);
    EXPECT_EQ(Mesh()->bounds().size(), glm::vec3(0.0f));
}

TEST_F(RenderTitlePathTest, OnlyALayerNineFloorWithinReachLiftsASample) {
    struct Case {
        const char* what;
        float floor;
        int layer;
        float height;  // of the samples
    };
    const std::vector<Case> cases = {
        {"floor at 0", 0.0f, 9, 0.1f},
        {"floor 2 above", 2.0f, 9, 2.1f},
        {"floor 11 above: not moved", 11.0f, 9, 0.0f},
        {"floor 89 below", -89.0f, 9, -88.9f},
        {"floor on another layer", 0.0f, 0, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::SceneObject* floor = Floor(c.floor, c.layer);
        path->UpdateTitlePath(Points{{0, 0, 0}, {0, 0, 3}});
        for (const glm::vec3& s : Samples()) EXPECT_NEAR(s.y, c.height, 1e-4f);
        engine::SceneObject::DestroyImmediate(floor);
    }
    Points one = {{0, 0, 0}};
    Floor(1.0f);
    RenderTitlePath::PathMake(one);
    ExpectNear(one[0], glm::vec3(0.0f, 1.1f, 0.0f));
}

// Drawn again every frame the tutorial line shows: the same path over the same floor leaves the
// ribbon as it is, and each thing it depends on, changed, rebuilds it.
TEST_F(RenderTitlePathTest, TheSamePathIsNotRebuiltButEveryChangeItDependsOnIs) {
    engine::SceneObject* floor = Floor(0.0f);
    const Points line{{0, 0, 0}, {0, 0, 3}};
    path->UpdateTitlePath(line);
    ASSERT_NE(Mesh(), nullptr);
    const std::uint64_t built = Mesh()->version();
    path->UpdateTitlePath(line);
    EXPECT_EQ(Mesh()->version(), built) << "nothing changed";

    floor->transform()->SetPosition({0, 1, 0});
    path->UpdateTitlePath(line);
    EXPECT_NEAR(Samples().front().y, 1.1f, 1e-4f) << "the floor moved";

    path->size = {2, 1, 1};
    path->UpdateTitlePath(line);
    EXPECT_NEAR(Mesh()->bounds().size().x, 2.0f, 1e-4f) << "a setting changed";

    path->UpdateTitlePath(Points{{0, 0, 0}, {0, 0, 5}});
    EXPECT_EQ(Samples().size(), 6u) << "another path";

    path->UpdateTitlePath();
    path->UpdateTitlePath(Points{{0, 0, 0}, {0, 0, 5}});
    EXPECT_EQ(Samples().size(), 6u) << "cleared in between";

    Floor(3.0f);
    path->UpdateTitlePath(Points{{0, 0, 0}, {0, 0, 5}});
    EXPECT_NEAR(Samples().front().y, 3.1f, 1e-4f) << "a floor added above";
}

TEST_F(RenderTitlePathTest, TheFadeVariantFadesOutRebuildsAndFadesIn) {
    Floor(0.0f);
    engine::Material* material = renderer->sharedMaterial();
    path->UpdateSmoothTitlePath(Points{{0, 0, 0}, {0, 0, 3}});
    EXPECT_EQ(Mesh(), nullptr) << "rebuilt only once faded out";
    std::vector<float> fades;
    for (int frame = 0; frame < 70; ++frame) {
        engine_->RunFrames(1);
        fades.push_back(material->GetFloat("_Fade"));
    }
    ASSERT_NE(Mesh(), nullptr);
    EXPECT_EQ(Mesh()->vertexCount(), 24);
    const auto peak = std::max_element(fades.begin(), fades.end());
    EXPECT_FLOAT_EQ(*peak, 1.0f);
    EXPECT_TRUE(std::is_sorted(fades.begin(), peak)) << "rising while it fades out";
    EXPECT_TRUE(std::is_sorted(peak, fades.end(), std::greater<float>())) << "falling as it fades in";
    EXPECT_EQ(fades.back(), 0.0f) << "fully shown after 0.85 s";

    std::vector<glm::vec3> flipped = {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
    RenderTitlePath::Filp(flipped);
    EXPECT_EQ(flipped, (std::vector<glm::vec3>{{3, 0, 0}, {2, 0, 0}, {1, 0, 0}}));
}

}  // namespace
