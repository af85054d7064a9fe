/*
 * Checks the data that renderers draw from: meshes, materials, bounds, line points, sprites and
 * glow. Two themes run through the tests. Bad input is refused or clamped and earlier data is
 * kept, and shared meshes and materials stay shared until a component takes a copy of its own.
 * Such a copy is made on first request and then reused, so writes through it do not reach the
 * other users. Materials are also loaded from JSON, saved back and passed on to copied objects.
 */
#include <cmath>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/object/FieldContext.h"
#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "engine/object/TypeRegistry.h"
#include "engine/render/HighlightEffect.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "support/EngineFixture.h"

using namespace engine;
using nlohmann::json;

namespace {

class RenderData : public EngineFixture {};

// Compares by component with a small tolerance, for values that have been through rotation or
// normalising.
void ExpectVec(const glm::vec3& a, const glm::vec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-5f);
    EXPECT_NEAR(a.y, b.y, 1e-5f);
    EXPECT_NEAR(a.z, b.z, 1e-5f);
}

// One quad of a floor ribbon: two triangles wound clockwise seen from above.
Mesh FloorQuad() {
    Mesh mesh("quad");
    mesh.SetVertices(
        {{-0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, -0.5f}, {-0.5f, 0, -0.5f}, {-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}});
    // EXPECT, because an ASSERT returns without a value and would not compile in a function that
    // returns a mesh.
    EXPECT_TRUE(mesh.SetTriangles(std::vector<int>{0, 1, 2, 3, 4, 5}));
    return mesh;
}

TEST_F(RenderData, MeshBoundsFollowTrianglesAndClear) {
    Mesh mesh = FloorQuad();
    ExpectVec(mesh.bounds().center, {0, 0, 0});
    ExpectVec(mesh.bounds().extents, {0.5f, 0, 0.5f});

    // New positions alone leave the bounds as they were until asked.
    auto moved = mesh.vertices();
    for (auto& v : moved) v += glm::vec3(2, 1, 0);
    // The vertex count is unchanged, so the triangles stay valid and only the bounds go stale.
    mesh.SetVertices(moved);
    ExpectVec(mesh.bounds().center, {0, 0, 0});
    mesh.RecalculateBounds();
    ExpectVec(mesh.bounds().center, {2, 1, 0});

    mesh.Clear();
    EXPECT_EQ(mesh.vertexCount(), 0);
    EXPECT_EQ(mesh.triangleCount(), 0);
    ExpectVec(mesh.bounds().extents, {0, 0, 0});
}

TEST_F(RenderData, NormalsPointOutOfTheFrontFace) {
    Mesh mesh = FloorQuad();
    mesh.RecalculateNormals();
    ASSERT_EQ(mesh.normals().size(), 6u);
    for (const glm::vec3& n : mesh.normals()) ExpectVec(n, {0, 1, 0});

    // A shared corner of two faces at a right angle: the sum of both, normalised; larger faces weigh more.
    Mesh corner("corner");
    corner.SetVertices({{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}, {0, 0, 2}, {99, 99, 99}});
    // Floor triangle (area 0.5, up) and a wall triangle in x = 0 (area 1, normal +x).
    ASSERT_TRUE(corner.SetTriangles(std::vector<int>{0, 1, 2, 0, 3, 4}));
    corner.RecalculateNormals();
    // The factors 1 and 2 are the lengths of the edge cross products, twice each triangle's area.
    // The sum (2, 1, 0) normalises to about (0.89, 0.45, 0), leaning towards the larger wall.
    const glm::vec3 expected = glm::normalize(glm::vec3(0, 1, 0) * 1.0f + glm::vec3(1, 0, 0) * 2.0f);
    ExpectVec(corner.normals()[0], expected);
    ExpectVec(corner.normals()[3], {1, 0, 0});
    // Its sum is zero and has to stay zero; dividing by that length would give NaN.
    ExpectVec(corner.normals()[5], {0, 0, 0});  // in no triangle
}

TEST_F(RenderData, MeshRefusesBrokenListsAndKeepsWhatItHad) {
    Mesh mesh = FloorQuad();
    struct Case {
        const char* what;
        std::vector<int> triangles;
    };
    // The quad has six vertices, so valid indices are 0 to 5 and 6 is the first one past the end.
    for (const Case& c :
         {Case{"not a multiple of three", {0, 1}}, Case{"past the end", {0, 1, 6}}, Case{"negative", {0, -1, 2}}}) {
        EXPECT_FALSE(mesh.SetTriangles(c.triangles)) << c.what;
        EXPECT_EQ(mesh.triangleCount(), 2) << c.what;
    }
    // Per-vertex lists must match the vertex count: one entry for six vertices is refused, while
    // six colours are taken.
    EXPECT_FALSE(mesh.SetUVs({{0, 0}}));
    EXPECT_TRUE(mesh.uv().empty());
    EXPECT_TRUE(mesh.SetColors(std::vector<glm::vec4>(6, glm::vec4(0, 1, 0, 1))));

    // Fewer positions: triangles that point past them and the per-vertex lists go.
    mesh.SetVertices({{0, 0, 0}, {1, 0, 0}});
    EXPECT_EQ(mesh.triangleCount(), 0);
    EXPECT_TRUE(mesh.colors().empty());
    // At least one error for each of the three triangle lists, the UV list and the data dropped by
    // the shrink.
    EXPECT_GE(CountLogs(LogType::Error), 5);
}

TEST_F(RenderData, MaterialKindsAreSeparateTablesWithDefaults) {
    Material m("mask");
    m.SetFloat("_Radius", 123.0f);
    m.SetVector("_Center", {1, 2, 0, 0});
    m.SetColor("_Color", {0, 0, 0, 0.9f});
    EXPECT_FLOAT_EQ(m.GetFloat("_Radius"), 123.0f);
    EXPECT_EQ(m.GetVector("_Center"), glm::vec4(1, 2, 0, 0));
    EXPECT_EQ(m.color(), glm::vec4(0, 0, 0, 0.9f));
    // Never written, or written as another kind: the kind's default.
    EXPECT_FLOAT_EQ(m.GetFloat("_SliderX"), 0.0f);
    // Asking for another kind finds nothing under the name, while HasProperty looks across the
    // kinds.
    EXPECT_FALSE(m.HasFloat("_Center"));
    EXPECT_EQ(m.GetColor("_Center"), glm::vec4(0.0f));
    EXPECT_TRUE(m.HasProperty("_Center"));
    const auto before = m.version();
    m.SetFloat("_Radius", 1.0f);
    // The version rises on overwriting a value too, so a reader can notice a change by comparing
    // numbers.
    EXPECT_GT(m.version(), before);
}

TEST_F(RenderData, SharedMaterialIsSharedAndMaterialIsTheRenderersOwnCopy) {
    auto shared = std::make_shared<Material>("Fade");
    shared->SetFloat("_Fade", 0.5f);
    auto* a = SceneObject::Create("a")->AddComponent<MeshRenderer>();
    auto* b = SceneObject::Create("b")->AddComponent<MeshRenderer>();
    a->SetSharedMaterial(shared);
    b->SetSharedMaterial(shared);

    // Writing through one renderer's shared material changes what the other one sees.
    a->sharedMaterial()->SetFloat("_Fade", 1.0f);
    EXPECT_FLOAT_EQ(b->sharedMaterial()->GetFloat("_Fade"), 1.0f);

    // The first call to material() makes the copy and puts it in the renderer's slot, so
    // sharedMaterial() returns the copy from then on.
    Material* own = a->material();
    ASSERT_NE(own, shared.get());
    EXPECT_EQ(own->name(), "Fade (Instance)");
    EXPECT_FLOAT_EQ(own->GetFloat("_Fade"), 1.0f);  // a copy of the values at that moment
    own->SetFloat("_Fade", 0.0f);
    EXPECT_FLOAT_EQ(shared->GetFloat("_Fade"), 1.0f);
    EXPECT_EQ(a->material(), own);  // copied once only
    EXPECT_EQ(a->sharedMaterial(), own);
    EXPECT_EQ(b->sharedMaterial(), shared.get());

    // Assigning a shared material drops the renderer's instance. own is a raw pointer that keeps
    // nothing alive, so it is not used after this.
    a->SetSharedMaterial(shared);
    EXPECT_FALSE(a->hasInstanceMaterial());
    // With no material to copy, the result is null; a mesh filter differs and makes an empty mesh.
    EXPECT_EQ(SceneObject::Create("c")->AddComponent<MeshRenderer>()->material(), nullptr);
}

TEST_F(RenderData, AnInstanceCarriesEveryParameterAndWritesStayApart) {
    Material source("Fade", "UI/Fade");
    source.SetFloat("_progress", 0.25f);
    source.SetColor("_Color", {1, 0, 0, 1});
    source.SetVector("_Edge", {0, 1, 0, 0});
    source.SetTexture("_NoiseTex", "noise");
    const MaterialPtr a = source.Instantiate();
    const MaterialPtr b = source.Instantiate();
    ASSERT_TRUE(a && b);
    ASSERT_NE(a, b);
    EXPECT_EQ(a->name(), "Fade (Instance)");
    EXPECT_EQ(a->shader(), "UI/Fade");
    // Each kind has its own table, so each is compared; one left out of the copy would otherwise
    // go unnoticed.
    EXPECT_EQ(a->floats(), source.floats());
    EXPECT_EQ(a->colors(), source.colors());
    EXPECT_EQ(a->vectors(), source.vectors());
    EXPECT_EQ(a->textures(), source.textures());

    a->SetFloat("_progress", 1.0f);
    a->SetTexture("_NoiseTex", "other");
    EXPECT_FLOAT_EQ(source.GetFloat("_progress"), 0.25f);
    EXPECT_FLOAT_EQ(b->GetFloat("_progress"), 0.25f);
    EXPECT_EQ(source.GetTexture("_NoiseTex"), "noise");
    source.SetFloat("_progress", 0.5f);
    EXPECT_FLOAT_EQ(a->GetFloat("_progress"), 1.0f) << "later writes to the source stay there";

    // Copies of a graphic share its material until one is given an instance of its own.
    auto shared = std::make_shared<Material>("Fade");
    auto* image = SceneObject::Create("card")->AddComponent<Image>();
    image->SetMaterial(shared);
    SceneObject* copy = SceneObject::Instantiate(image->gameObject());
    auto* copied = copy->GetComponent<Image>();
    ASSERT_TRUE(copied);
    // An Image hands out the shared material itself and makes no copy on access, unlike a
    // MeshRenderer. A private one has to be set explicitly, as below.
    EXPECT_EQ(copied->material(), shared.get());
    copied->SetMaterial(shared->Instantiate());
    copied->material()->SetFloat("_progress", 1.0f);
    EXPECT_EQ(image->material(), shared.get());
    EXPECT_FALSE(shared->HasFloat("_progress"));
}

TEST_F(RenderData, MeshFilterCopiesASharedMeshOnceForItsOwn) {
    auto shared = std::make_shared<Mesh>(FloorQuad());
    auto* o = SceneObject::Create("outline");
    auto* filter = o->AddComponent<MeshFilter>();
    auto* renderer = o->AddComponent<MeshRenderer>();
    filter->SetSharedMesh(shared);
    Mesh* own = filter->mesh();
    EXPECT_NE(own, shared.get());
    // Emptying the copy shows that the vertex data was duplicated, not just the object holding it.
    own->Clear();
    EXPECT_EQ(shared->vertexCount(), 6);
    EXPECT_EQ(filter->mesh(), own);
    // The renderer finds its mesh through the filter on the same object, so it follows the switch
    // to the copy.
    EXPECT_EQ(renderer->drawnMesh(), own);

    // An empty filter makes an empty mesh of its own.
    auto* empty = SceneObject::Create("ribbon")->AddComponent<MeshFilter>();
    ASSERT_NE(empty->mesh(), nullptr);
    EXPECT_EQ(empty->sharedMesh(), empty->mesh());
}

TEST_F(RenderData, RendererBoundsAreInWorldSpace) {
    auto* o = SceneObject::Create("slot");
    o->transform()->SetPosition({10, 0, 0});
    o->transform()->SetEulerAngles({0, 90, 0});
    o->transform()->SetLocalScale({2, 2, 2});
    o->AddComponent<MeshFilter>()->SetSharedMesh(std::make_shared<Mesh>([] {
        Mesh m;
        m.SetVertices({{0, 0, 0}, {1, 0, 0}, {1, 0, 3}});
        // SetTriangles also brings the mesh's local bounds up to date, and the world bounds are
        // derived from those.
        m.SetTriangles(std::vector<int>{0, 2, 1});
        return m;
    }()));
    // Scale comes first, then the turn, then the move: (1, 0, 3) becomes (2, 0, 6), then (6, 0,
    // -2), then (16, 0, -2).
    const Bounds b = o->AddComponent<MeshRenderer>()->bounds();
    // x in 0..1 -> z in -2..0 after the turn; z in 0..3 -> x in 10..16.
    ExpectVec(b.min(), {10, 0, -2});
    ExpectVec(b.max(), {16, 0, 0});

    auto* s = SceneObject::Create("bubble")->AddComponent<SpriteRenderer>();
    s->SetSprite(std::make_shared<Sprite>("bubble", glm::ivec2(200, 100)));
    // 200 x 100 pixels give a size of 2 x 1 units, so 100 pixels make one unit; extents are half
    // the size.
    ExpectVec(s->bounds().extents, {1.0f, 0.5f, 0});
    // Setting a name drops the sprite held before, so the old picture is not kept under the new
    // name.
    s->SetSprite(std::string("later"));
    EXPECT_EQ(s->spriteName(), "later");
    EXPECT_EQ(s->sprite(), nullptr);
}

TEST_F(RenderData, LineRendererPositionsAndBlends) {
    auto* o = SceneObject::Create("line");
    o->transform()->SetPosition({0, 1, 0});
    auto* line = o->AddComponent<LineRenderer>();
    line->SetPositionCount(2);
    line->SetPosition(1, {4, 0, 0});
    // With two positions the last valid index is 1. The write logs an error and does not grow the
    // list.
    line->SetPosition(2, {9, 9, 9});  // ignored
    EXPECT_EQ(line->positionCount(), 2);
    line->startWidth = 1.0f;
    line->endWidth = 3.0f;
    line->startColor = {1, 0, 0, 1};
    line->endColor = {0, 0, 1, 1};
    EXPECT_FLOAT_EQ(line->WidthAt(0.5f), 2.0f);
    // Past the end of the line the colour is clamped to endColor, not extrapolated.
    EXPECT_EQ(line->ColorAt(2.0f), glm::vec4(0, 0, 1, 1));
    line->useWorldSpace = false;
    // Without world space the stored points are relative to the object, so its height of 1 is
    // added to (4, 0, 0).
    ExpectVec(line->WorldPositions()[1], {4, 1, 0});
    EXPECT_TRUE(Logged(LogType::Error, "out of range"));
}

TEST_F(RenderData, MaterialsComeFromContentAndCopiesShareThem) {
    const FieldInfo* field = nullptr;
    // Looks the field up through the registry, so the test uses the same load and save functions
    // that the type registered.
    for (const FieldInfo* f : TypeRegistry::AllFields(*TypeRegistry::Find("MeshRenderer")))
        if (f->name == "sharedMaterial") field = f;
    ASSERT_NE(field, nullptr);
    auto* o = SceneObject::CreateAsset("template");
    auto* r = o->AddComponent<MeshRenderer>();
    FieldContext ctx;
    std::string error;
    const json content = json::parse(R"({"name": "Path", "floats": {"_Fade": 0.25},
        "vectors": {"_Center": [1, 2, 3, 4]}, "textures": {"_MainTex": "arrow"}})");
    ASSERT_TRUE(field->load(*r, content, ctx, error)) << error;
    EXPECT_FLOAT_EQ(r->sharedMaterial()->GetFloat("_Fade"), 0.25f);
    EXPECT_EQ(r->sharedMaterial()->mainTexture(), "arrow");
    // Saving gives back just the tables that were filled. The comparison can be exact because 0.25
    // has an exact float value and JSON numbers compare by value, so 1 equals 1.0.
    EXPECT_EQ(field->save(*r, ctx), content);

    EXPECT_FALSE(field->load(*r, json::parse(R"({"floats": {"_Fade": "high"}})"), ctx, error));
    // The message must name the faulty property, so that the mistake can be found in the content.
    EXPECT_NE(error.find("_Fade"), std::string::npos) << error;
    EXPECT_FLOAT_EQ(r->sharedMaterial()->GetFloat("_Fade"), 0.25f);  // unchanged on failure

    SceneObject* copy = SceneObject::Instantiate(o);
    // The pointers are compared: a copied object refers to the same material and does not load or
    // clone another.
    EXPECT_EQ(copy->GetComponent<MeshRenderer>()->sharedMaterial(), r->sharedMaterial());
}

TEST_F(RenderData, HighlightGlowIsNeverNegative) {
    auto* h = SceneObject::Create("coupon")->AddComponent<HighlightEffect>();
    EXPECT_FALSE(h->highlighted());
    h->SetHighlighted(true);
    h->SetInnerGlow(5.0f);
    EXPECT_FLOAT_EQ(h->innerGlow(), 5.0f);
    // Negative values are clamped to zero and do not leave the earlier 5 in place.
    h->SetInnerGlow(-0.1f);  // an overshooting ease
    EXPECT_FLOAT_EQ(h->innerGlow(), 0.0f);
    h->Refresh();
    EXPECT_EQ(h->refreshCount(), 1);
}

}  // namespace
