/*
 * Checks that world points, screen pixels and rays convert into each other consistently under
 * perspective, orthographic and hand-set projections, and which camera counts as the main one. The
 * fixture builds one tagged camera with a tilted view, and the projection tests push the same
 * spread of points through it after changing its settings. The screen size is static state shared
 * by the cameras, so a test that changes it relies on teardown to put 1080 x 1920 back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "engine/physics/Ray.h"
#include "engine/render/Camera.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// Distance from a point to the endless line through the ray. The projection is right only for a
// unit direction: from the origin along (0, 0, 1), the point (3, 4, 7) projects to (0, 0, 7) and
// lies 5 away. Points behind the origin measure just as near, so callers test the side themselves.
float DistanceToRay(const Ray& ray, const glm::vec3& p) {
    const glm::vec3 along = ray.direction * glm::dot(p - ray.origin, ray.direction);
    return glm::length(p - ray.origin - along);
}

// Blends column by column without clamping t: 0 gives a and 1 gives b.
glm::mat4 Lerp(const glm::mat4& a, const glm::mat4& b, float t) {
    glm::mat4 m;
    for (int c = 0; c < 4; ++c) m[c] = a[c] + (b[c] - a[c]) * t;
    return m;
}

class CameraTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        auto* o = SceneObject::Create("Main Camera");
        o->SetTag("MainCamera");
        camera_ = o->AddComponent<Camera>();
        // The restaurant view: above and behind the player, looking down at it.
        o->transform()->SetPosition({2.0f, 12.0f, -9.0f});
        o->transform()->LookAt(glm::vec3(0.0f, 0.0f, 1.0f));
    }
    void TearDown() override {
        // Static, so it outlives the camera; without this the next test would start with whatever
        // size the last one set.
        Camera::SetScreenSize(1080, 1920);
        EngineFixture::TearDown();
    }

    // World -> screen -> world and world -> screen -> ray for a spread of points in view.
    void ExpectRoundTrips() {
        const std::vector<glm::vec3> points = {{0, 0, 1}, {3, 1, 2}, {-4, 0, 5}, {1, 2, -3}};
        for (const glm::vec3& p : points) {
            const glm::vec3 s = camera_->WorldToScreenPoint(p);
            // The z of a screen point is its distance in front of the camera, and
            // ScreenToWorldPoint needs it to find the way back.
            EXPECT_GT(s.z, 0.0f);
            const glm::vec3 back = camera_->ScreenToWorldPoint(s);
            EXPECT_NEAR(glm::length(back - p), 0.0f, 2e-3f) << p.x << "," << p.y << "," << p.z;
            const Ray ray = camera_->ScreenPointToRay(s);
            EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
            EXPECT_NEAR(DistanceToRay(ray, p), 0.0f, 2e-3f);
            // DistanceToRay would also accept a ray pointing the opposite way; this demands that
            // the point lies ahead of the ray's origin.
            EXPECT_GT(glm::dot(p - ray.origin, ray.direction), 0.0f);
        }
    }
    Camera* camera_ = nullptr;
};

TEST_F(CameraTest, PerspectiveRoundTripsAndLooksAlongForward) {
    ExpectRoundTrips();
    // Straight ahead lands in the middle of the screen, at its distance along forward.
    const Transform* t = camera_->transform();
    const glm::vec3 ahead = t->position() + t->forward() * 10.0f;
    const glm::vec3 s = camera_->WorldToScreenPoint(ahead);
    EXPECT_NEAR(s.x, 540.0f, 1e-2f);
    EXPECT_NEAR(s.y, 960.0f, 1e-2f);
    EXPECT_NEAR(s.z, 10.0f, 1e-4f);
    // Right of the camera is right on the screen, its up is up; camera space looks down -z.
    EXPECT_GT(camera_->WorldToScreenPoint(ahead + t->right()).x, 540.0f);
    EXPECT_GT(camera_->WorldToScreenPoint(ahead + t->up()).y, 960.0f);
    // The object's forward is its +z, so the view matrix has to flip the sign for points ahead to
    // get a negative z.
    EXPECT_LT((camera_->worldToCameraMatrix() * glm::vec4(ahead, 1.0f)).z, 0.0f);
    // The ray through the centre starts on the near plane.
    const Ray centre = camera_->ScreenPointToRay(glm::vec2(540.0f, 960.0f));
    EXPECT_NEAR(glm::dot(centre.origin - t->position(), t->forward()), camera_->nearClipPlane(), 1e-4f);
    EXPECT_NEAR(glm::dot(centre.direction, t->forward()), 1.0f, 1e-5f);
}

// Uses an unturned camera at the origin, so expected positions can be worked out by hand: at
// distance 10 the half height is tan(30°) * 10 = 5.77 and the half width is 5.77 * 0.5625 = 3.25.
TEST_F(CameraTest, VerticalFieldOfViewAndAspectComeFromTheScreen) {
    auto* o = SceneObject::Create("plain");
    auto* cam = o->AddComponent<Camera>();
    EXPECT_FLOAT_EQ(cam->aspect(), 1080.0f / 1920.0f);
    const float h = std::tan(glm::radians(30.0f)) * 10.0f;  // half of the default 60 degrees
    const glm::vec3 top = cam->WorldToScreenPoint({0.0f, h, 10.0f});
    EXPECT_NEAR(top.y, 1920.0f, 0.05f);
    EXPECT_NEAR(top.x, 540.0f, 0.05f);
    const glm::vec3 edge = cam->WorldToScreenPoint({h * cam->aspect(), 0.0f, 10.0f});
    EXPECT_NEAR(edge.x, 1080.0f, 0.05f);
    EXPECT_NEAR(cam->WorldToViewportPoint({h * cam->aspect(), 0.0f, 10.0f}).x, 1.0f, 1e-5f);

    Camera::SetScreenSize(540, 960);
    // The camera existed before the resize and is told nothing, yet the same world point must land
    // on the new top edge.
    EXPECT_NEAR(cam->WorldToScreenPoint({0.0f, h, 10.0f}).y, 960.0f, 0.05f);
    // A zero width would leave no usable aspect; the call is refused as a whole and the last
    // accepted size, 540 x 960, stays.
    Camera::SetScreenSize(0, 960);
    EXPECT_TRUE(Logged(LogType::Error, "screen size 0 x 960 refused"));
    EXPECT_EQ(Camera::screenWidth(), 540);
}

TEST_F(CameraTest, OrthographicRoundTripsWithParallelRays) {
    camera_->SetOrthographic(true);
    camera_->SetOrthographicSize(5.5f);
    ExpectRoundTrips();
    const Transform* t = camera_->transform();
    const Ray a = camera_->ScreenPointToRay(glm::vec2(10.0f, 20.0f));
    // Two pixels far apart must give the same direction; under a perspective projection these rays
    // would spread.
    const Ray b = camera_->ScreenPointToRay(glm::vec2(1000.0f, 1800.0f));
    EXPECT_NEAR(glm::dot(a.direction, t->forward()), 1.0f, 1e-5f);
    EXPECT_NEAR(glm::dot(b.direction, t->forward()), 1.0f, 1e-5f);
    // The size is half the view's height in world units.
    const glm::vec3 top = t->position() + t->forward() * 20.0f + t->up() * 5.5f;
    EXPECT_NEAR(camera_->WorldToScreenPoint(top).y, 1920.0f, 0.05f);
    const glm::vec3 right = t->position() + t->forward() * 20.0f + t->right() * (5.5f * camera_->aspect());
    EXPECT_NEAR(camera_->WorldToScreenPoint(right).x, 1080.0f, 0.05f);
}

TEST_F(CameraTest, CustomProjectionStaysUntilReset) {
    const glm::mat4 perspective = camera_->projectionMatrix();
    camera_->SetOrthographic(true);
    camera_->ResetProjectionMatrix();
    const glm::mat4 ortho = camera_->projectionMatrix();
    EXPECT_NE(perspective, ortho);
    camera_->SetOrthographic(false);
    camera_->ResetProjectionMatrix();
    // Exact equality is fair here: the matrix is computed again from the same inputs, so it must
    // come out bit for bit the same.
    EXPECT_EQ(camera_->projectionMatrix(), perspective);

    // A blend half way between the two, as the projection switch writes it each frame.
    const glm::mat4 blend = Lerp(perspective, ortho, 0.5f);
    camera_->SetProjectionMatrix(blend);
    // Changing the field of view must not disturb a matrix set by hand; the 30 degrees wait until
    // the reset below.
    camera_->SetFieldOfView(30.0f);
    EXPECT_EQ(camera_->projectionMatrix(), blend);
    // The blend no longer matches the camera's own settings, so the trips close only if both
    // directions work from the matrix in force.
    ExpectRoundTrips();
    camera_->ResetProjectionMatrix();
    EXPECT_FALSE(camera_->hasCustomProjection());
    EXPECT_EQ(camera_->projectionMatrix(), camera_->DefaultProjectionMatrix());
    // The reset picks up the 30 degrees set meanwhile, not the 60 that the first matrix was built
    // from.
    EXPECT_NE(camera_->projectionMatrix(), perspective);

    glm::mat4 bad(1.0f);
    bad[0][0] = std::nanf("");
    camera_->SetProjectionMatrix(bad);
    // A matrix holding a NaN is turned away on entry, so the default projection stays in use.
    EXPECT_FALSE(camera_->hasCustomProjection());
    // All zeros are finite but have no inverse. The failure shows only when a ray is asked for,
    // which then warns and falls back to the camera's forward.
    camera_->SetProjectionMatrix(glm::mat4(0.0f));
    const Ray r = camera_->ScreenPointToRay(glm::vec2(1.0f, 1.0f));
    EXPECT_TRUE(Logged(LogType::Warning, "the projection cannot be inverted"));
    EXPECT_NEAR(glm::dot(r.direction, camera_->transform()->forward()), 1.0f, 1e-5f);
}

TEST_F(CameraTest, MainIsTheFirstEnabledTaggedCameraElseTheFirstCamera) {
    auto* other = SceneObject::Create("ui camera")->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), camera_);
    camera_->SetEnabled(false);
    // No enabled camera carries the tag now, so the untagged one stands in.
    EXPECT_EQ(Camera::main(), other);
    auto* late = SceneObject::Create("late");
    late->SetTag("MainCamera");
    auto* tagged = late->AddComponent<Camera>();
    // A tagged camera wins over an untagged one created earlier.
    EXPECT_EQ(Camera::main(), tagged);
    camera_->SetEnabled(true);
    EXPECT_EQ(Camera::main(), camera_);  // creation order, not enable order
    EXPECT_EQ(Camera::allCameras().size(), 3u);
    // camera_ dangles from here on. Nothing below reads it, and this fixture's TearDown touches
    // only the static screen size.
    SceneObject::DestroyImmediate(camera_->gameObject());
    SceneObject::DestroyImmediate(late);
    EXPECT_EQ(Camera::main(), other);
    other->gameObject()->SetActive(false);
    // Deactivating the object takes its camera out of the choice just as disabling does, and with
    // none left the result is null.
    EXPECT_EQ(Camera::main(), nullptr);
}

}  // namespace
