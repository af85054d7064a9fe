/*
 * Checks the geometry of CollisionShape against values worked out by hand: contact between pairs
 * of shapes, raycasts against single shapes, and bounding boxes. The contact and raycast tests
 * walk tables of cases and put the case name into each failure message, so a broken row can be
 * found without a debugger. The contact table is run in both argument orders, which makes the sign
 * convention of the normal part of what is checked. No engine is started here; shapes are plain
 * values built in world coordinates.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "engine/physics/CollisionShape.h"

using engine::CollisionShape;
using engine::ShapeContact;

namespace {

glm::quat Yaw(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0)); }

// Box takes half extents, so 0.5 on each axis gives a cube with sides of length 1.
CollisionShape UnitBox(const glm::vec3& c, float yaw = 0.0f) {
    return CollisionShape::Box(c, Yaw(yaw), glm::vec3(0.5f));
}

// Compares one component at a time, so a failure shows which axis is off; the tolerance applies to
// each axis, not to the length of the difference.
void ExpectVec(const glm::vec3& actual, const glm::vec3& expected, float tol, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, tol) << what;
    EXPECT_NEAR(actual.y, expected.y, tol) << what;
    EXPECT_NEAR(actual.z, expected.z, tol) << what;
}

}  // namespace

TEST(CollisionShape, ContactSeparationAndNormal) {
    const float s2 = std::sqrt(2.0f);
    struct Case {
        const char* name;
        // The order matters: the expected normal points from the second shape towards the first.
        CollisionShape first, second;
        // Gap between the surfaces, negative when they overlap. Two spheres 3 apart with radii 1
        // and 0.5 give 3 - 1 - 0.5 = 1.5.
        float separation;
        glm::vec3 normal;
    };
    // Some values worth retracing: the crossed capsules have segments 0.4 apart and radii summing
    // to 0.5, hence -0.1. The sunken capsule's segment ends 0.2 below the floor top at y = 0, and
    // its radius adds 0.5, hence -0.7. The box turned 45 degrees shows an edge at x = 0.707, so a
    // sphere of radius 0.5 at x = 2 is about 0.793 away.
    const Case cases[] = {
        {"spheres apart", CollisionShape::Sphere({3, 0, 0}, 1), CollisionShape::Sphere({0, 0, 0}, 0.5f), 1.5f,
         {1, 0, 0}},
        {"spheres overlapping", CollisionShape::Sphere({0, 1, 0}, 1), CollisionShape::Sphere({0, 0, 0}, 1), -1.0f,
         {0, 1, 0}},
        {"upright capsule beside capsule", CollisionShape::Capsule({0, 0, 0}, {0, 2, 0}, 0.5f),
         CollisionShape::Capsule({0, 1, 2}, {0, 3, 2}, 0.5f), 1.0f, {0, 0, -1}},
        {"crossed capsules", CollisionShape::Capsule({-1, 0, 0}, {1, 0, 0}, 0.25f),
         CollisionShape::Capsule({0, 0.4f, -1}, {0, 0.4f, 1}, 0.25f), -0.1f, {0, -1, 0}},
        {"capsule above a box face", CollisionShape::Capsule({0, 1, 0}, {0, 2, 0}, 0.5f), UnitBox({0, 0, 0}), 0.0f,
         {0, 1, 0}},
        {"capsule beside a box, segment level with it", CollisionShape::Capsule({2, -1, 0}, {2, 1, 0}, 0.5f),
         UnitBox({0, 0, 0}), 1.0f, {1, 0, 0}},
        {"sphere off a box corner", CollisionShape::Sphere({1.5f, 1.5f, 1.5f}, 0.5f), UnitBox({0, 0, 0}),
         std::sqrt(3.0f) - 0.5f, glm::normalize(glm::vec3(1, 1, 1))},
        {"sphere off the edge of a box turned 45 degrees", CollisionShape::Sphere({2, 0, 0}, 0.5f),
         UnitBox({0, 0, 0}, 45.0f), 2.0f - s2 * 0.5f - 0.5f, {1, 0, 0}},
        {"capsule segment sunk in a floor", CollisionShape::Capsule({0, -0.2f, 0}, {0, 1, 0}, 0.5f),
         CollisionShape::Box({0, -0.5f, 0}, Yaw(0), {10, 0.5f, 10}), -0.7f, {0, 1, 0}},
        {"boxes overlapping on x", UnitBox({0.8f, 0.1f, 0}), UnitBox({0, 0, 0}), -0.2f, {1, 0, 0}},
        {"boxes apart on z", UnitBox({0, 0, -3}), UnitBox({0, 0, 0}), 2.0f, {0, 0, -1}},
        {"box over a box turned 45 degrees", UnitBox({0, 0.9f, 0}), UnitBox({0, 0, 0}, 45.0f), -0.1f, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        const ShapeContact contact = CollisionShape::Contact(c.first, c.second);
        EXPECT_NEAR(contact.separation, c.separation, 1e-4f) << c.name;
        ExpectVec(contact.normal, c.normal, 1e-4f, c.name);
        // Touching counts as overlapping: the capsule above the box face has an expected
        // separation of 0, and Overlaps must return true for it.
        EXPECT_EQ(CollisionShape::Overlaps(c.first, c.second), c.separation <= 1e-6f) << c.name;
        // Swapped order: same separation, opposite normal.
        const ShapeContact swapped = CollisionShape::Contact(c.second, c.first);
        EXPECT_NEAR(swapped.separation, c.separation, 1e-4f) << c.name << " (swapped)";
        ExpectVec(swapped.normal, -c.normal, 1e-4f, std::string(c.name) + " (swapped)");
    }
}

TEST(CollisionShape, ContactPointLiesOnTheSecondShape) {
    const CollisionShape box = UnitBox({0, 0, 0});
    // The nearest point on the box is on its +x face at x = 0.5, and it keeps the segment's z of
    // 0.2.
    const ShapeContact c = CollisionShape::Contact(CollisionShape::Capsule({2, -1, 0.2f}, {2, 1, 0.2f}, 0.5f), box);
    // The segment runs along the face: any height on it will do.
    EXPECT_NEAR(c.point.x, 0.5f, 1e-5f);
    EXPECT_NEAR(c.point.z, 0.2f, 1e-5f);
    EXPECT_LE(std::fabs(c.point.y), 0.5f);
    // With the sphere passed second, the point moves to the sphere's surface: centre height 3 less
    // radius 1 gives y = 2.
    const ShapeContact s =
        CollisionShape::Contact(box, CollisionShape::Sphere({0, 3, 0}, 1.0f));  // sphere second
    ExpectVec(s.point, {0, 2, 0}, 1e-5f, "sphere surface point");
}

TEST(CollisionShape, Raycasts) {
    const glm::vec3 fwd(0, 0, 1);
    struct Case {
        const char* name;
        CollisionShape shape;
        glm::vec3 origin, direction;
        float maxDistance;
        // When this is false, the distance and normal in the row are placeholders and are not
        // compared.
        bool hit;
        float distance;
        glm::vec3 normal;
    };
    const float inf = std::numeric_limits<float>::infinity();
    // A ray that starts inside a shape is expected to miss it. For the turned box, the nearest
    // edge is at z = 5 - 0.707, and the face falls back by 0.1 at x = 0.1, so the ray travels
    // about 4.393.
    const Case cases[] = {
        {"box face", UnitBox({0, 0, 5}), {0, 0, 0}, fwd, inf, true, 4.5f, {0, 0, -1}},
        {"box beyond max distance", UnitBox({0, 0, 5}), {0, 0, 0}, fwd, 4.0f, false, 0, {}},
        {"box behind the ray", UnitBox({0, 0, -5}), {0, 0, 0}, fwd, inf, false, 0, {}},
        {"box missed sideways", UnitBox({0.6f, 0, 5}), {0, 0, 0}, fwd, inf, false, 0, {}},
        {"ray starting inside a box", UnitBox({0, 0, 0}), {0, 0, 0}, fwd, inf, false, 0, {}},
        {"box turned 45 degrees", UnitBox({0, 0, 5}, 45.0f), {0.1f, 0, 0}, fwd, inf, true,
         5.0f - std::sqrt(0.5f) + 0.1f, glm::normalize(glm::vec3(1, 0, -1))},
        {"box from above", UnitBox({0, 0, 0}), {0.2f, 10, 0.1f}, {0, -1, 0}, inf, true, 9.5f, {0, 1, 0}},
        {"sphere", CollisionShape::Sphere({0, 0, 5}, 1), {0, 0, 0}, fwd, inf, true, 4.0f, {0, 0, -1}},
        {"capsule side", CollisionShape::Capsule({0, -1, 5}, {0, 1, 5}, 0.5f), {0, 0.5f, 0}, fwd, inf, true, 4.5f,
         {0, 0, -1}},
        {"capsule cap", CollisionShape::Capsule({0, 0, 5}, {0, 0, 7}, 0.5f), {0, 0, 0}, fwd, inf, true, 4.5f,
         {0, 0, -1}},
        {"ray starting inside a capsule", CollisionShape::Capsule({0, -1, 0}, {0, 1, 0}, 0.5f), {0, 0.9f, 0.1f}, fwd,
         inf, false, 0, {}},
    };
    for (const Case& c : cases) {
        // Starts at a value that no row expects, so a hit that failed to write its distance would
        // be noticed.
        float distance = -1.0f;
        glm::vec3 normal(0.0f);
        const bool hit = c.shape.Raycast(c.origin, c.direction, c.maxDistance, distance, normal);
        EXPECT_EQ(hit, c.hit) << c.name;
        // A wrong hit flag has already been reported above; comparing the outputs as well would
        // only add noise.
        if (!hit || !c.hit) continue;
        EXPECT_NEAR(distance, c.distance, 1e-4f) << c.name;
        ExpectVec(normal, c.normal, 1e-4f, c.name);
    }
}

TEST(CollisionShape, BoundsOfTurnedBoxAndCapsule) {
    const auto box = CollisionShape::Box({1, 2, 3}, Yaw(45.0f), {1, 0.5f, 1});
    ExpectVec(box.bounds().center, {1, 2, 3}, 1e-6f, "box centre");
    // Turning a 1 by 1 half extent by 45 degrees widens it to cos 45 + sin 45 = 1.414 on x and z;
    // y is the turning axis and stays 0.5.
    ExpectVec(box.bounds().extents, {std::sqrt(2.0f), 0.5f, std::sqrt(2.0f)}, 1e-5f, "box extents");
    const auto capsule = CollisionShape::Capsule({0, 0, 0}, {0, 2, 0}, 0.5f);
    // The bounds are those of the segment, y from 0 to 2, grown by the radius of 0.5 on every
    // side.
    ExpectVec(capsule.bounds().min(), {-0.5f, -0.5f, -0.5f}, 1e-6f, "capsule min");
    ExpectVec(capsule.bounds().max(), {0.5f, 2.5f, 0.5f}, 1e-6f, "capsule max");
}
