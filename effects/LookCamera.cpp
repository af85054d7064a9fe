/*
 * Turns an object toward a target transform. OnEnable fills in a missing target from the camera
 * tag, and LateUpdate runs Look, which picks a point to face, derives a direction and sets the
 * rotation. lastLookDirect carries the offset from one turn to the next so that unchanged frames
 * can be skipped.
 */
#include "effects/LookCamera.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/object/SceneObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/system/Log.h"

namespace {
const bool registered = engine::TypeRegistry::Register<LookCamera>("LookCamera")
                            .Field("lastLookDirect", &LookCamera::lastLookDirect)
                            .Field("lookTarget", &LookCamera::lookTarget)
                            .Field("cameraTag", &LookCamera::cameraTag)
                            .Field("faceBack", &LookCamera::faceBack)
                            .Field("always", &LookCamera::always)
                            .Field("lookType", &LookCamera::lookType)
                            .Done();

glm::vec3 Unit(const glm::vec3& v) {
    const float length = glm::length(v);
    return length > 1e-5f ? v / length : glm::vec3(0.0f);
}
}  // namespace

void LookCamera::OnEnable() {
    // An assigned target is kept. The search runs again on a later enable if none was found.
    if (!lookTarget && !cameraTag.empty()) {
        if (cameraTag == "MainCamera") {
            if (engine::Camera* camera = engine::Camera::main()) lookTarget = camera->transform();
        } else {
            for (engine::SceneObject* tagged : engine::SceneObject::FindGameObjectsWithTag(cameraTag)) {
                // The first tagged object that is active in the hierarchy wins.
                if (!tagged->activeInHierarchy()) continue;
                lookTarget = tagged->transform();
                break;
            }
        }
    }
    // Only logged: Look returns early while there is no target.
    if (!lookTarget) engine::Log::Error("lookTarget [error,]");
}

void LookCamera::LateUpdate() { Look(); }

void LookCamera::Look() {
    const engine::Transform* target = lookTarget.Get();
    if (!target) return;
    engine::Transform* own = transform();
    const glm::vec3 here = own->position();
    const glm::vec3 there = target->position();
    const glm::vec3 o = there - here;
    const glm::vec3 moved = lastLookDirect - o;
    // The limit is a squared distance, so shifts below about 0.00001 units count as no change.
    if (glm::dot(moved, moved) < 1e-10f && !always) return;
    glm::vec3 look = there;
    switch (lookType) {
        case LookType::FaceToFace: break;
        // Taking x from the object removes any sideways part. From (2,0,0) to a target at (5,3,10)
        // the point is (2,3,10), a direction of (0,3,10).
        case LookType::FaceToZ: look = glm::vec3(here.x, there.y, there.z); break;
        // The direction is the target's reversed forward wherever the object stands, so objects
        // using this mode turn parallel to each other.
        case LookType::OrthoGraphic: look = here - target->forward(); break;
    }
    glm::vec3 dir = Unit(look - here);
    if (faceBack) dir = -dir;
    // With the point on the object itself there is no direction to build a rotation from, so the
    // identity is used.
    if (dir == glm::vec3(0.0f)) {
        own->SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    } else {
        // Straight up or down has no turn about world up: take +z as up then.
        const glm::vec3 up = std::fabs(dir.y) > 0.9999f ? glm::vec3(0.0f, 0.0f, 1.0f) : glm::vec3(0.0f, 1.0f, 0.0f);
        own->SetRotation(glm::quatLookAtLH(dir, up));
    }
    // Stores the plain offset, not the direction faced, because the test above compares offsets.
    lastLookDirect = o;
}
